// Stand-in filters the wrapper tests stream with: a sound source of counting
// bytes, a camera of numbered RGB24 pictures, and a sink that keeps what
// reaches it.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

#include "FilterWrapper.h"
#include "GraphTestSupport.h"
#include "amvideo.h"
#include "mmreg.h"

namespace graph_test::sources {

// {6B1D9F42-8D3C-4F66-AE2B-1C7D3E4F50A1} and on.
DEFINE_GUID(CLSID_TestSoundSource, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0xA1);
DEFINE_GUID(CLSID_TestCamera, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0xA2);
DEFINE_GUID(CLSID_TestKeepingSink, 0x6B1D9F42, 0x8D3C, 0x4F66, 0xAE, 0x2B, 0x1C, 0x7D, 0x3E, 0x4F, 0x50, 0xA3);

// 8 kHz, 8-bit mono PCM: 8000 bytes a second.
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

inline constexpr LONG kCameraWidth = 32;
inline constexpr LONG kCameraHeight = 24;

inline MediaType Rgb24Picture()
{
    VIDEOINFOHEADER format{};
    format.AvgTimePerFrame = 400000;
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = kCameraWidth;
    format.bmiHeader.biHeight = kCameraHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 24;
    format.bmiHeader.biSizeImage = kCameraWidth * kCameraHeight * 3;
    return MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_RGB24, FORMAT_VideoInfo, format);
}

// Every `period` of stream time, one block from `make(number)` on "Out".
class TickingSource final : public Filter {
public:
    TickingSource(REFCLSID clsid, MediaType type, REFERENCE_TIME period, std::function<std::vector<BYTE>(int)> make)
        : Filter(clsid, "Ticking Source"), m_ticker(period), m_make(std::move(make))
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

// 20 ms blocks of 160 bytes, each byte the low byte of its number in the stream.
inline HRESULT CreateSoundSource(REFIID iid, void** object)
{
    auto* source = new TickingSource(CLSID_TestSoundSource, Pcm8k(), 200000, [](int block) {
        std::vector<BYTE> bytes(160);
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(block * 160 + i);
        return bytes;
    });
    HRESULT result = source->QueryInterface(iid, object);
    source->Release();
    return result;
}

// A picture every 40 ms, each filled with its number from 1.
inline HRESULT CreateCamera(REFIID iid, void** object)
{
    auto* camera = new TickingSource(CLSID_TestCamera, Rgb24Picture(), 400000, [](int picture) {
        return std::vector<BYTE>(kCameraWidth * kCameraHeight * 3, static_cast<BYTE>(picture + 1));
    });
    HRESULT result = camera->QueryInterface(iid, object);
    camera->Release();
    return result;
}

// Takes any type; keeps every byte.
class KeepingSink final : public Filter {
public:
    KeepingSink() : Filter(CLSID_TestKeepingSink, "Keeping Sink") { AddInput("In"); }

    std::vector<BYTE> Bytes() const
    {
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

protected:
    HRESULT OnReceive(platform::dshow::Pin&, IMediaSample* sample) override
    {
        auto payload = platform::dshow::PayloadOf(sample);
        std::lock_guard lock(m_mutex);
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        return S_OK;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<BYTE> m_bytes;
};

inline platform::com::ClassRegistrar s_soundSourceClass{
    {.clsid = CLSID_TestSoundSource, .name = "Test Sound Source", .create = CreateSoundSource}};
inline platform::com::ClassRegistrar s_cameraClass{
    {.clsid = CLSID_TestCamera, .name = "Test Camera", .create = CreateCamera}};
inline platform::com::ClassRegistrar s_keepingSinkClass{{.clsid = CLSID_TestKeepingSink,
                                                         .name = "Test Keeping Sink",
                                                         .create = platform::com::CreateInstance<KeepingSink>}};

// The stand-in filter behind a wrapper, as its class.
template <typename T>
T& StandInOf(CFilterWrapper* wrapper)
{
    return *dynamic_cast<T*>(Filter::From(wrapper->m_pFilter));
}

}  // namespace graph_test::sources
