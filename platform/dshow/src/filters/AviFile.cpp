/*
 * Lays out an AVI file as headers, a movie list of chunks and an index, and completes a written
 * file so that all three agree. AddChunk returns the bytes for the caller to append and records
 * where they lie; Headers and Index are computed from those records for a given movie length, so
 * one layout can also describe a shortened file. FinishAviFile depends on the headers' size being
 * set by the streams alone, which lets it overwrite them in place.
 */
#include "AviFile.h"

#include <algorithm>
#include <cstring>

#include "amvideo.h"
#include "dvdmedia.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "handleapi.h"
#include "mmreg.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kIsInterleaved = 0x100;
// Goes into index entries, whereas kHasIndex, with the same value, goes into the main header's
// flags.
constexpr uint32_t kKeyFrame = 0x10;
constexpr uint32_t kUnitsPerSecond = 10'000'000;

class Writer {
public:
    explicit Writer(std::vector<BYTE>& out) : m_out(out) {}
    void Code(const char* fourcc)
    {
        for (int i = 0; i < 4; ++i) m_out.push_back(static_cast<BYTE>(fourcc[i]));
    }
    // Writes the low 32 bits, lowest byte first; higher bits of the value are dropped.
    void U32(uint64_t value)
    {
        for (int shift = 0; shift < 32; shift += 8) m_out.push_back(static_cast<BYTE>(value >> shift));
    }
    void U16(uint32_t value)
    {
        m_out.push_back(static_cast<BYTE>(value));
        m_out.push_back(static_cast<BYTE>(value >> 8));
    }
    void Bytes(const void* data, size_t length)
    {
        const auto* bytes = static_cast<const BYTE*>(data);
        m_out.insert(m_out.end(), bytes, bytes + length);
    }
    // Writes a chunk's id and a length filled in by the returned closer.
    size_t Open(const char* id)
    {
        Code(id);
        U32(0);
        return m_out.size();
    }
    // Takes the offset Open returned and fills in the length just before it. Odd data gets a pad
    // byte that the length leaves out: 5 bytes are stored as 6 with length 5. Inner chunks must be
    // closed before the list around them, so that its length covers their padding.
    void Close(size_t begin)
    {
        uint32_t length = static_cast<uint32_t>(m_out.size() - begin);
        for (int i = 0; i < 4; ++i) m_out[begin - 4 + i] = static_cast<BYTE>(length >> (8 * i));
        if (length % 2) m_out.push_back(0);
    }

private:
    std::vector<BYTE>& m_out;
};

struct VideoShape {
    BITMAPINFOHEADER bitmap{};
    REFERENCE_TIME frameTime = 400000;
};

VideoShape VideoShapeOf(const MediaType& type)
{
    VideoShape shape;
    const GUID& format = type.FormatType();
    if (format == FORMAT_VideoInfo || format == FORMAT_MPEGVideo) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER>()) {
            shape.bitmap = info->bmiHeader;
            shape.frameTime = info->AvgTimePerFrame;
        }
    } else if (format == FORMAT_VideoInfo2 || format == FORMAT_MPEG2Video) {
        if (const auto* info = type.FormatAs<VIDEOINFOHEADER2>()) {
            shape.bitmap = info->bmiHeader;
            shape.frameTime = info->AvgTimePerFrame;
        }
    }
    // Only the plain header is written to the file, so its size field is set to match whatever the
    // source block said.
    shape.bitmap.biSize = sizeof(BITMAPINFOHEADER);
    // A missing or negative frame time falls back to 25 frames per second, as a zero would leave
    // the stream without a usable rate.
    if (shape.frameTime <= 0) shape.frameTime = 400000;
    return shape;
}

// The wave format with its extra bytes, as far as the format block holds them.
std::vector<BYTE> WaveFormatBytes(const MediaType& type)
{
    const auto* wave = type.FormatAs<WAVEFORMATEX>();
    // Zeros of full size, so that the copy into a WAVEFORMATEX in Headers has enough bytes to
    // read.
    if (!wave) return std::vector<BYTE>(sizeof(WAVEFORMATEX), 0);
    size_t length = std::min(type.Format().size(), sizeof(WAVEFORMATEX) + wave->cbSize);
    return {type.Format().begin(), type.Format().begin() + static_cast<ptrdiff_t>(length)};
}

// Two digits for the stream and two letters for the kind: stream 1 is 01dc as video and 01wb as
// audio.
std::string ChunkId(int stream, bool video)
{
    return {static_cast<char>('0' + stream / 10 % 10), static_cast<char>('0' + stream % 10), video ? 'd' : 'w',
            video ? 'c' : 'b'};
}

}  // namespace

AviLayout::AviLayout(std::vector<MediaType> streams)
{
    for (MediaType& type : streams) {
        bool video = IsEqualGUID(type.Major(), MEDIATYPE_Video);
        m_streams.push_back({std::move(type), video});
    }
}

std::vector<AviLayout::Counts> AviLayout::CountsWithin(uint64_t movieBytes) const
{
    std::vector<Counts> counts(m_streams.size());
    for (const Entry& entry : m_entries) {
        if (entry.stream < 0 || static_cast<size_t>(entry.stream) >= counts.size()) continue;
        // Offsets count from the "movi" code, which puts them 4 ahead of movieBytes; the 8 is the
        // chunk's id and length. A first chunk of 100 bytes has offset 4 and is counted once
        // movieBytes reaches 108. Entries lie in file order, so the first one beyond the cut ends
        // the count.
        if (entry.offset + 8ull + entry.length > movieBytes + 4) break;
        Counts& count = counts[static_cast<size_t>(entry.stream)];
        ++count.chunks;
        count.bytes += entry.length;
        count.largest = std::max(count.largest, entry.length);
    }
    return counts;
}

std::vector<BYTE> AviLayout::Headers(uint64_t movieBytes) const
{
    std::vector<Counts> counts = CountsWithin(movieBytes);
    const Stream* firstVideo = nullptr;
    const Counts* videoCounts = nullptr;
    uint32_t largest = 0;
    for (size_t i = 0; i < m_streams.size(); ++i) {
        largest = std::max(largest, counts[i].largest);
        // The first video stream supplies the main header's picture size, frame time and frame
        // count; the largest chunk is taken over all streams.
        if (m_streams[i].video && !firstVideo) {
            firstVideo = &m_streams[i];
            videoCounts = &counts[i];
        }
    }
    VideoShape mainShape = firstVideo ? VideoShapeOf(firstVideo->type) : VideoShape{};
    uint64_t indexBytes = movieBytes > 0 ? Index(movieBytes).size() : 0;

    std::vector<BYTE> out;
    Writer write(out);
    write.Code("RIFF");
    size_t riffSizeAt = out.size();
    write.U32(0);
    write.Code("AVI ");
    size_t list = write.Open("LIST");
    write.Code("hdrl");
    size_t main = write.Open("avih");
    // From 100-ns units to microseconds: 400000 becomes 40000.
    write.U32(static_cast<uint32_t>(mainShape.frameTime / 10));
    write.U32(0);  // no byte rate promised
    write.U32(0);
    write.U32(kHasIndex | kIsInterleaved);
    write.U32(videoCounts ? videoCounts->chunks : 0);
    write.U32(0);
    write.U32(m_streams.size());
    write.U32(largest);
    write.U32(static_cast<uint32_t>(mainShape.bitmap.biWidth));
    // A negative height marks a top-down picture; the header takes the size without the sign.
    write.U32(static_cast<uint32_t>(std::abs(mainShape.bitmap.biHeight)));
    for (int i = 0; i < 4; ++i) write.U32(0);
    write.Close(main);
    for (size_t i = 0; i < m_streams.size(); ++i) {
        const Stream& stream = m_streams[i];
        size_t streamList = write.Open("LIST");
        write.Code("strl");
        size_t header = write.Open("strh");
        if (stream.video) {
            VideoShape shape = VideoShapeOf(stream.type);
            write.Code("vids");
            write.U32(shape.bitmap.biCompression);
            write.U32(0);
            write.U32(0);  // priority and language
            write.U32(0);
            // Scale, followed by rate: their quotient is the seconds per frame, so 400000 over
            // 10,000,000 is 1/25.
            write.U32(static_cast<uint32_t>(shape.frameTime));
            write.U32(kUnitsPerSecond);
            write.U32(0);
            write.U32(counts[i].chunks);
            write.U32(counts[i].largest);
            write.U32(0xFFFFFFFF);
            write.U32(0);
            write.U16(0);
            write.U16(0);
            write.U16(static_cast<uint32_t>(shape.bitmap.biWidth));
            write.U16(static_cast<uint32_t>(std::abs(shape.bitmap.biHeight)));
            write.Close(header);
            size_t format = write.Open("strf");
            write.Bytes(&shape.bitmap, sizeof shape.bitmap);
            write.Close(format);
        } else {
            std::vector<BYTE> wave = WaveFormatBytes(stream.type);
            WAVEFORMATEX fields{};
            std::memcpy(&fields, wave.data(), sizeof fields);
            // At least 1, because the stream's length below is divided by it.
            uint32_t block = std::max<uint32_t>(fields.nBlockAlign, 1);
            write.Code("auds");
            write.U32(0);
            write.U32(0);
            write.U32(0);
            write.U32(0);
            // For sound the scale is one block and the rate is bytes per second: 4 and 176400 make
            // 44100 blocks per second. The length further down is therefore counted in blocks, not
            // chunks.
            write.U32(block);
            write.U32(fields.nAvgBytesPerSec);
            write.U32(0);
            write.U32(static_cast<uint32_t>(counts[i].bytes / block));
            write.U32(counts[i].largest);
            write.U32(0xFFFFFFFF);
            write.U32(block);
            for (int k = 0; k < 4; ++k) write.U16(0);
            write.Close(header);
            size_t format = write.Open("strf");
            write.Bytes(wave.data(), wave.size());
            write.Close(format);
        }
        write.Close(streamList);
    }
    write.Close(list);
    write.Code("LIST");
    // Written directly instead of through Open and Close, because the movie's bytes are not in
    // this buffer. The 4 is the "movi" code.
    write.U32(4 + movieBytes);
    write.Code("movi");
    // The RIFF length leaves out its own id and length field, hence the 8, and takes in the movie
    // and index that follow in the file.
    uint64_t riffSize = out.size() - 8 + movieBytes + indexBytes;
    for (int i = 0; i < 4; ++i) out[riffSizeAt + i] = static_cast<BYTE>(riffSize >> (8 * i));
    return out;
}

// Calls must come in the order the chunks are appended to the file, since each offset is the sum
// of the chunks before it.
std::vector<BYTE> AviLayout::AddChunk(int stream, std::span<const BYTE> payload, bool key)
{
    bool video = stream >= 0 && static_cast<size_t>(stream) < m_streams.size() && m_streams[stream].video;
    std::vector<BYTE> chunk;
    Writer write(chunk);
    size_t begin = write.Open(ChunkId(stream, video).c_str());
    write.Bytes(payload.data(), payload.size());
    write.Close(begin);
    // The entry holds the payload's size without padding, while m_movieBytes grows by the whole
    // chunk. A first payload of 5 bytes takes 14, so the next offset is 18. Chunks that are not
    // video are marked as key frames regardless of the argument.
    m_entries.push_back({stream, static_cast<uint32_t>(4 + m_movieBytes), static_cast<uint32_t>(payload.size()),
                         key || !video});
    m_movieBytes += chunk.size();
    return chunk;
}

std::vector<BYTE> AviLayout::Index(uint64_t movieBytes) const
{
    std::vector<BYTE> out;
    Writer write(out);
    size_t begin = write.Open("idx1");
    for (const Entry& entry : m_entries) {
        // Cuts at the same place as CountsWithin, so the header's counts and the index describe
        // the same chunks.
        if (entry.offset + 8ull + entry.length > movieBytes + 4) break;
        bool video = static_cast<size_t>(entry.stream) < m_streams.size() && m_streams[entry.stream].video;
        write.Code(ChunkId(entry.stream, video).c_str());
        write.U32(entry.key ? kKeyFrame : 0);
        write.U32(entry.offset);
        write.U32(entry.length);
    }
    write.Close(begin);
    return out;
}

uint64_t AviLayout::WholeChunksWithin(uint64_t movieBytes) const
{
    uint64_t end = 0;
    for (const Entry& entry : m_entries) {
        // Subtracting 4 turns the offset back into a position within the movie; header and pad
        // byte are included so that the end is a real chunk boundary. With payloads of 5 and 100
        // bytes the ends are 14 and 122: a limit of 121 gives 14, and one below 14 gives 0.
        uint64_t chunkEnd = entry.offset - 4 + 8 + entry.length + entry.length % 2;
        if (chunkEnd > movieBytes) break;
        end = chunkEnd;
    }
    return end;
}

namespace {

bool IsDiskFull(DWORD error) { return error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL; }

// Cuts the file after the movie's first `movieBytes` and writes the index
// there and the headers at the front.
bool WriteIndexAndHeaders(HANDLE file, const AviLayout& layout, size_t headerBytes, uint64_t movieBytes)
{
    std::vector<BYTE> index = layout.Index(movieBytes);
    std::vector<BYTE> headers = layout.Headers(movieBytes);
    LARGE_INTEGER place{};
    place.QuadPart = static_cast<LONGLONG>(headerBytes + movieBytes);
    DWORD done = 0;
    // Truncating comes first, to free the room the index then takes. The chain stops at the first
    // failure, so GetLastError still belongs to that step when the caller reads it.
    return SetFilePointerEx(file, place, nullptr, FILE_BEGIN) && SetEndOfFile(file) &&
           WriteFile(file, index.data(), static_cast<DWORD>(index.size()), &done, nullptr) &&
           SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) &&
           WriteFile(file, headers.data(), static_cast<DWORD>(headers.size()), &done, nullptr);
}

}  // namespace

HRESULT FinishAviFile(const std::string& path, const AviLayout& layout)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
    LARGE_INTEGER size{};
    // The length passed does not matter here, as it changes the values in the headers but not
    // their size.
    size_t headerBytes = layout.Headers(0).size();
    HRESULT result = S_OK;
    if (!GetFileSizeEx(file, &size) || static_cast<uint64_t>(size.QuadPart) < headerBytes) {
        result = E_FAIL;
    } else {
        // Takes the smaller of what reached the disk and what was laid out, so the index names no
        // bytes beyond either.
        uint64_t movieBytes = std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart) - headerBytes, layout.MovieBytes());
        // On a full disk the index has no room after the movie: the last
        // chunks give up theirs, so that the file keeps its index, and with
        // it its duration and frame count, instead of its last moments.
        while (!WriteIndexAndHeaders(file, layout, headerBytes, movieBytes)) {
            DWORD error = GetLastError();
            // Errors other than a full disk end the attempt, and so does an empty movie, which has
            // nothing left to give up.
            if (!IsDiskFull(error) || movieBytes == 0) {
                result = HRESULT_FROM_WIN32(error);
                break;
            }
            uint64_t indexBytes = layout.Index(movieBytes).size();
            // Gives up at least the index's size and rounds down to a chunk boundary. For the two
            // chunks ending at 14 and 122 the index takes 40 bytes, so 122 becomes 82 and then 14.
            // An index is never smaller than its 8-byte header, so the movie shrinks on each turn
            // and the loop ends.
            movieBytes = layout.WholeChunksWithin(movieBytes > indexBytes ? movieBytes - indexBytes : 0);
        }
    }
    CloseHandle(file);
    return result;
}

}  // namespace platform::dshow
