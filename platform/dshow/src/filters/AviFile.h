// The layout of an AVI file as the stock multiplexer writes it: the RIFF
// headers (main header; per stream its header and format), the movie list of
// chunks, and the index after it. The layout counts what was added, so that
// the headers can be written again with the final sizes once a run ends.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/dshow/MediaType.h"

namespace platform::dshow {

class AviLayout {
public:
    // One stream per type, numbered from 0 in this order.
    explicit AviLayout(std::vector<MediaType> streams);

    // RIFF header, header list and the movie list's header, counting the
    // chunks within the first `movieBytes` bytes of the movie list (0 while
    // a run goes on); always the same length.
    std::vector<BYTE> Headers(uint64_t movieBytes) const;
    // The chunk that carries `payload` for `stream`, recorded for the index.
    std::vector<BYTE> AddChunk(int stream, std::span<const BYTE> payload, bool key);
    // The index of the chunks that lie within the first `movieBytes` bytes
    // of the movie list.
    std::vector<BYTE> Index(uint64_t movieBytes) const;
    uint64_t MovieBytes() const { return m_movieBytes; }
    // The end of the last whole chunk within the first `movieBytes` bytes.
    uint64_t WholeChunksWithin(uint64_t movieBytes) const;

private:
    struct Entry {
        int stream;
        uint32_t offset;  // from the movie list's "movi"
        uint32_t length;
        bool key;
    };
    struct Stream {
        MediaType type;
        bool video = false;
    };
    struct Counts {
        uint32_t chunks = 0;
        uint64_t bytes = 0;
        uint32_t largest = 0;
    };
    std::vector<Counts> CountsWithin(uint64_t movieBytes) const;

    std::vector<Stream> m_streams;
    std::vector<Entry> m_entries;
    uint64_t m_movieBytes = 0;
};

// Finishes a file that holds a run's headers and chunks: appends the index
// and writes the headers again with the run's sizes. Chunks the file lost
// (a full disk) are left out of the index; when the disk has no room for the
// index, the last chunks are dropped to make it.
HRESULT FinishAviFile(const std::string& path, const AviLayout& layout);

}  // namespace platform::dshow
