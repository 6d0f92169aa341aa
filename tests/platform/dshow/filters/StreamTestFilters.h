// Filters the stand-in filters' tests stream with: a source that delivers
// given pieces of bytes once, and a sink that takes any type and keeps what
// reaches it with the sample times.
#pragma once

#include <mutex>
#include <optional>
#include <vector>

#include "../DShowTestSupport.h"

namespace dshow_test {

// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E40} and on.
DEFINE_GUID(CLSID_TestPieceSource, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x40);
DEFINE_GUID(CLSID_TestKeepAllSink, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x41);

// Delivers its pieces, in order, the first time the graph lets it stream.
class PieceSource final : public Filter {
public:
    PieceSource(MediaType type, std::vector<std::vector<BYTE>> pieces)
        : Filter(CLSID_TestPieceSource, "Piece Source"), m_pieces(std::move(pieces))
    {
        AddOutput("Out", {std::move(type)});
    }

    // The same bytes in pieces of `size`.
    static std::vector<std::vector<BYTE>> Cut(const std::vector<BYTE>& bytes, size_t size)
    {
        std::vector<std::vector<BYTE>> pieces;
        for (size_t at = 0; at < bytes.size(); at += size) {
            pieces.emplace_back(bytes.begin() + at, bytes.begin() + std::min(bytes.size(), at + size));
        }
        return pieces;
    }

protected:
    void Advance(REFERENCE_TIME) override
    {
        if (m_sent) return;
        m_sent = true;
        for (const std::vector<BYTE>& piece : m_pieces) {
            Ref<IMediaSample> sample = platform::dshow::NewSample(piece, 0, 0);
            sample->SetTime(nullptr, nullptr);
            DeliverToOutputs(sample.Get());
        }
    }

private:
    std::vector<std::vector<BYTE>> m_pieces;
    bool m_sent = false;
};

struct KeptSample {
    std::vector<BYTE> bytes;
    std::optional<REFERENCE_TIME> start;
};

class KeepAllSink final : public Filter {
public:
    KeepAllSink() : Filter(CLSID_TestKeepAllSink, "Keep-All Sink") { AddInput("In"); }

    std::vector<KeptSample> Samples() const
    {
        std::lock_guard lock(m_mutex);
        return m_samples;
    }
    std::vector<BYTE> Bytes() const
    {
        std::vector<BYTE> all;
        for (const KeptSample& sample : Samples()) all.insert(all.end(), sample.bytes.begin(), sample.bytes.end());
        return all;
    }

protected:
    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        auto payload = platform::dshow::PayloadOf(sample);
        REFERENCE_TIME start = 0, stop = 0;
        KeptSample kept{{payload.begin(), payload.end()}, std::nullopt};
        if (sample->GetTime(&start, &stop) == S_OK) kept.start = start;
        std::lock_guard lock(m_mutex);
        m_samples.push_back(std::move(kept));
        return S_OK;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<KeptSample> m_samples;
};

}  // namespace dshow_test
