#include "platform/dshow/filters/SoundRenderer.h"

#include <cmath>

#include "mmreg.h"
#include "platform/clock.h"
#include "platform/dshow/Devices.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

constexpr LONG kSilent = -10000;
constexpr LONG kFull = 0;
constexpr LONG kFullLeft = -10000;
constexpr LONG kFullRight = 10000;

// The renderer's clock runs on the platform clock, as the sound card's would
// run beside it. It is an object of its own, so that a graph holding it as
// its sync source does not hold the renderer alive, nor the renderer itself.
class RendererClock final : public com::Object<IReferenceClock> {
public:
    HRESULT GetTime(REFERENCE_TIME* time) override
    {
        if (!time) return E_POINTER;
        *time = static_cast<REFERENCE_TIME>(TickMs()) * 10000;
        return S_OK;
    }
    // Nothing in the stand-in waits on a clock.
    HRESULT AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override { return E_NOTIMPL; }
    HRESULT Unadvise(DWORD_PTR) override { return E_NOTIMPL; }
};

// The loudness of a volume: hundredths of a decibel below full, silent at
// the bottom of the range.
double GainOf(LONG volume) { return volume <= kSilent ? 0.0 : std::pow(10.0, volume / 2000.0); }

mm::PcmFormat PcmFormatOf(const MediaType& type)
{
    const auto format = type.FormatAs<WAVEFORMATEX>();
    if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return {};
    return {.rate = static_cast<int>(format->nSamplesPerSec),
            .channels = format->nChannels,
            .bitsPerSample = format->wBitsPerSample};
}

com::CreateFunction RendererFactory(CLSID clsid, std::string className)
{
    return [=](REFIID iid, void** object) {
        auto* filter = new SoundRenderer(clsid, className);
        HRESULT result = filter->QueryInterface(iid, object);
        filter->Release();
        return result;
    };
}

const com::ClassRegistrar s_directSound{{.clsid = CLSID_DSoundRender,
                                         .name = "Direct Sound Filter",
                                         .create = RendererFactory(CLSID_DSoundRender, "Direct Sound Filter")}};
const com::ClassRegistrar s_waveOut{
    {.clsid = CLSID_AudioRender, .name = "Audio Render", .create = RendererFactory(CLSID_AudioRender, "Audio Render")}};
// The sound card's wave-out renderer as the audio renderer category lists it.
const DevicePlug s_waveOutDevice(
    {.category = CLSID_AudioRendererCategory, .friendlyName = "Default WaveOut Device", .clsid = CLSID_AudioRender});

}  // namespace

SoundRenderer::SoundRenderer(REFCLSID clsid, std::string className)
    : Implements(clsid, std::move(className)), m_clock(com::Ref<IReferenceClock>::Adopt(new RendererClock))
{
    AddInput("Audio Input pin (rendered)", {MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_PCM, GUID_NULL)});
    Serve(IID_IReferenceClock, m_clock.Get());
}

HRESULT SoundRenderer::put_Volume(LONG volume)
{
    if (volume < kSilent || volume > kFull) return E_INVALIDARG;
    if (auto refused = Faults().Check("put_Volume")) return *refused;
    std::lock_guard lock(m_mutex);
    m_volume = volume;
    Record("put_Volume(" + std::to_string(volume) + ")");
    return S_OK;
}

HRESULT SoundRenderer::get_Volume(LONG* volume)
{
    if (!volume) return E_POINTER;
    if (auto refused = Faults().Check("get_Volume")) return *refused;
    std::lock_guard lock(m_mutex);
    *volume = m_volume;
    return S_OK;
}

HRESULT SoundRenderer::put_Balance(LONG balance)
{
    if (balance < kFullLeft || balance > kFullRight) return E_INVALIDARG;
    std::lock_guard lock(m_mutex);
    m_balance = balance;
    return S_OK;
}

HRESULT SoundRenderer::get_Balance(LONG* balance)
{
    if (!balance) return E_POINTER;
    std::lock_guard lock(m_mutex);
    *balance = m_balance;
    return S_OK;
}

uint64_t SoundRenderer::RenderedBytes() const
{
    std::lock_guard lock(m_mutex);
    return m_renderedBytes;
}

HRESULT SoundRenderer::OnReceive(Pin& input, IMediaSample* sample)
{
    std::lock_guard lock(m_mutex);
    const std::span<const BYTE> pcm = PayloadOf(sample);
    Speaker(input).Play(pcm, GainOf(m_volume));
    m_renderedBytes += pcm.size();
    return S_OK;
}

void SoundRenderer::OnStop()
{
    std::unique_ptr<mm::DesktopSound> closing;
    {
        std::lock_guard lock(m_mutex);
        closing = std::move(m_speaker);
    }
}

mm::DesktopSound& SoundRenderer::Speaker(const Pin& input)
{
    if (!m_speaker) m_speaker = std::make_unique<mm::DesktopSound>(PcmFormatOf(input.ConnectionType()));
    return *m_speaker;
}

}  // namespace platform::dshow
