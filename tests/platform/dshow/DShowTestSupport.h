// What the stand-in's tests share: a machine with COM initialised and a leak
// check at the end, a sound format, and a small source and sink that move
// real bytes.
#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "TestMachine.h"
#include "dshow.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/dshow.h"

namespace dshow_test {

using platform::com::Ref;
using platform::dshow::Filter;
using platform::dshow::MediaType;
using platform::dshow::Pin;
using platform::dshow::PinDescription;
using platform::dshow::PlainFilter;

// {5A0C8E31-7C2B-4E55-9D1A-0B6F2C3D4E01} and on: classes of the tests' own filters.
DEFINE_GUID(CLSID_TestSource, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x01);
DEFINE_GUID(CLSID_TestSink, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x02);
DEFINE_GUID(CLSID_TestPlain, 0x5A0C8E31, 0x7C2B, 0x4E55, 0x9D, 0x1A, 0x0B, 0x6F, 0x2C, 0x3D, 0x4E, 0x03);

class DShowTest : public testing_support::MachineTest {
protected:
    void SetUp() override { ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK); }
    void TearDown() override
    {
        CoUninitialize();
        platform::UseRealClock();
        EXPECT_EQ(m_leaks.Leaks(), "");
    }

    Ref<IGraphBuilder> NewGraph()
    {
        Ref<IGraphBuilder> graph;
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(graph.Put())), S_OK);
        return graph;
    }

    template <typename T, typename... Args>
    static Ref<T> Make(Args&&... args)
    {
        return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
    }

    template <typename T>
    static IPin* PinOf(const Ref<T>& filter, const char* name)
    {
        return filter->PinNamed(name);
    }

private:
    platform::com::LeakCheck m_leaks;
};

// 8 kHz, 8-bit mono: 8000 bytes a second.
inline MediaType Pcm8k()
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 1;
    format.nSamplesPerSec = 8000;
    format.nAvgBytesPerSec = 8000;
    format.nBlockAlign = 1;
    format.wBitsPerSample = 8;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, format);
}

inline MediaType Yuy2Video()
{
    VIDEOINFOHEADER format{};
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = 320;
    format.bmiHeader.biHeight = 240;
    format.bmiHeader.biCompression = 0x32595559;
    return MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo, format);
}

// Delivers 20 ms blocks of 8 kHz sound, each byte the low byte of its sample
// number, so that a sink can tell that nothing was lost or repeated.
class ByteSource final : public Filter {
public:
    ByteSource() : Filter(CLSID_TestSource, "Byte Source") { AddOutput("Out", {Pcm8k()}); }

protected:
    void Advance(REFERENCE_TIME now) override
    {
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            std::vector<BYTE> block(160);
            for (BYTE& byte : block) byte = static_cast<BYTE>(m_produced++);
            DeliverToOutputs(platform::dshow::NewSample(block, start, start + m_ticker.Period()).Get());
        }
    }
    void OnStop() override { m_ticker.Reset(); }

private:
    platform::dshow::Ticker m_ticker{200000};
    size_t m_produced = 0;
};

// Keeps every byte and sample time that reaches its input.
class ByteSink final : public Filter {
public:
    ByteSink() : Filter(CLSID_TestSink, "Byte Sink") { AddInput("In", {MediaType(MEDIATYPE_Audio, GUID_NULL, GUID_NULL)}); }

    std::vector<BYTE> Bytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }
    std::vector<REFERENCE_TIME> Starts() const
    {
        std::lock_guard lock(m_mutex);
        return m_starts;
    }

protected:
    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        auto payload = platform::dshow::PayloadOf(sample);
        REFERENCE_TIME start = 0, stop = 0;
        sample->GetTime(&start, &stop);
        std::lock_guard lock(m_mutex);
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        m_starts.push_back(start);
        return S_OK;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<BYTE> m_bytes;
    std::vector<REFERENCE_TIME> m_starts;
};

}  // namespace dshow_test
