// What the tests of the outside stand-in filters share: the stand-in's test
// machine, a source that ticks out blocks of a given type, the vendor's
// modules registered on demand, and a small graph to run filters in.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "../../dshow/filters/StreamTestFilters.h"
#include "amvideo.h"
#include "dvdmedia.h"
#include "platform/outside/MainConceptFilters.h"

namespace outside_test {

using dshow_test::ByteSource;
using dshow_test::KeepAllSink;
using dshow_test::KeptSample;
using dshow_test::PieceSource;
using platform::com::Ref;
using platform::dshow::Filter;
using platform::dshow::MediaType;
using platform::dshow::Pin;

// {7C4E2A10-5B3D-4F21-8E6A-9D0C1B2A3F01}
DEFINE_GUID(CLSID_TestTickSource, 0x7C4E2A10, 0x5B3D, 0x4F21, 0x8E, 0x6A, 0x9D, 0x0C, 0x1B, 0x2A, 0x3F, 0x01);

// Every `period` of stream time, block `make(n)` on "Out", stamped with its period.
class TickSource final : public Filter {
public:
    TickSource(MediaType type, REFERENCE_TIME period, std::function<std::vector<BYTE>(int)> make)
        : Filter(CLSID_TestTickSource, "Tick Source"), m_ticker(period), m_make(std::move(make))
    {
        AddOutput("Out", {std::move(type)});
    }

protected:
    void Advance(REFERENCE_TIME now) override
    {
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            DeliverToOutputs(platform::dshow::NewSample(m_make(m_blocks++), start, start + m_ticker.Period()).Get());
        }
    }
    void OnStop() override { m_ticker.Reset(); }

private:
    platform::dshow::Ticker m_ticker;
    std::function<std::vector<BYTE>(int)> m_make;
    int m_blocks = 0;
};

// MPEG-2 video as the demultiplexer and the capture box describe it.
inline MediaType Mpeg2Video(LONG width = 720, LONG height = 480)
{
    std::vector<BYTE> block(sizeof(MPEG2VIDEOINFO));
    auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(block.data());
    info->hdr.AvgTimePerFrame = 400000;
    info->hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->hdr.bmiHeader.biWidth = width;
    info->hdr.bmiHeader.biHeight = height;
    return MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_MPEG2Video, block);
}

inline MediaType Pcm(DWORD rate, WORD bits, WORD channels)
{
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = bits;
    format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, FORMAT_WaveFormatEx, format);
}

class OutsideFilterTest : public dshow_test::DShowTest {
protected:
    void SetUp() override
    {
        DShowTest::SetUp();
        platform::UseVirtualClock(1'700'000'000'000);
        m_graph = NewGraph();
        m_graph->QueryInterface(IID_PPV_ARGS(m_control.Put()));
    }
    void TearDown() override
    {
        if (m_control) m_control->Stop();
        m_control.Reset();
        m_graph.Reset();
        m_filters.clear();
        DShowTest::TearDown();
    }

    // What the vendor's installer does for its filter modules.
    static void RegisterModules(std::initializer_list<const char*> files)
    {
        for (const char* file : files) {
            std::string path = std::string("C:\\Program Files\\Orvane\\Filters\\") + file;
            ASSERT_EQ(platform::com::RegisterModuleServer(path.c_str()), S_OK) << file;
        }
    }

    // Creates a filter by class and adds it to the graph.
    Filter& Add(REFCLSID clsid, const char16_t* name)
    {
        Ref<IBaseFilter> filter;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(filter.Put())), S_OK);
        return Add(filter, name);
    }
    template <typename T>
    T& Add(Ref<T> filter, const char16_t* name)
    {
        T& added = *filter.Get();
        m_graph->AddFilter(&added, name);
        m_filters.push_back(Ref<IBaseFilter>::Share(&added));
        return added;
    }
    Filter& Add(Ref<IBaseFilter> filter, const char16_t* name)
    {
        m_graph->AddFilter(filter.Get(), name);
        m_filters.push_back(filter);
        return *Filter::From(filter.Get());
    }

    HRESULT Connect(Filter& from, const char* output, Filter& to, const char* input)
    {
        return m_graph->Connect(from.PinNamed(output), to.PinNamed(input));
    }

    void RunFor(int milliseconds)
    {
        ASSERT_EQ(m_control->Run(), S_OK);
        platform::AdvanceClock(milliseconds);
    }

    Ref<IGraphBuilder> m_graph;
    Ref<IMediaControl> m_control;

private:
    std::vector<Ref<IBaseFilter>> m_filters;
};

// A stream type as part of a test's name.
inline std::string StreamTypeName(LONG type)
{
    static const char* const kNames[] = {"Mpeg1", "Vcd", "Mpeg2", "Svcd", "Dvd"};
    return type >= 0 && type < 5 ? kNames[type] : "Type" + std::to_string(type);
}

}  // namespace outside_test
