// The vendor's MPEG audio encoder: PCM in, MPEG-1 Layer II out at 224
// kbit/s in stereo, 44.1 kHz for the MPEG-1, VCD and SVCD stream types and
// 48 kHz for MPEG-2 and DVD (see LayerTwoStage). Index 13 of its settings
// fills a settings record with the defaults of a stream type.
#include <atomic>

#include "McParameters.h"
#include "McSettings.h"
#include "SoundEncodingStage.h"

namespace platform::outside {
namespace {

constexpr DWORD kBitRate = 224000;

DWORD SampleRateOf(LONG streamType) { return McSampleRateOf(streamType); }

class McAudioEncoder final : public dshow::Filter {
public:
    McAudioEncoder() : Filter(CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder")
    {
        AddInput("Input");
        m_output = &AddOutput("Output", {LayerTwoType(SampleRateOf(m_streamType), kBitRate)});
        ServeSettings();
        m_parameters.Serve<IMCAudioParams>(*this, IID_IMCAudioParams, "IMCAudioParams");
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) return IsPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return Filter::CheckMediaType(pin, type);
    }

    HRESULT OnPause() override { return m_stage.Start(SampleRateOf(m_streamType), kBitRate); }
    void OnStop() override { m_stage.Stop(); }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        dshow::MediaType type = input.ConnectionType();
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return VFW_E_NOT_CONNECTED;
        com::Ref<IMediaSample> frames;
        if (HRESULT result = m_stage.Encode(*format, sample, frames); FAILED(result) || !frames) return result;
        return m_output->Deliver(frames.Get());
    }

private:
    void ServeSettings()
    {
        dshow::ScriptedInterface& settings = Script<IMCAudioSettings>(IID_IMCAudioSettings, "IMCAudioSettings");
        for (size_t slot = com::SlotOf(&IMCAudioSettings::Setting3); slot <= com::SlotOf(&IMCAudioSettings::Setting11);
             ++slot) {
            settings.LogArguments(slot, 1);
        }
        settings.LogArguments(com::SlotOf(&IMCAudioSettings::Setting13), 1);
        settings.LogArguments(com::SlotOf(&IMCAudioSettings::SetStreamType), 1);
        settings.Script(com::SlotOf(&IMCAudioSettings::Setting13), [](const dshow::SlotCall& call) {
            return FillMcAudioDefaults(call.Argument<LONG>(0), call.Argument<void*>(1));
        });
        settings.Script(com::SlotOf(&IMCAudioSettings::SetStreamType), [this](const dshow::SlotCall& call) {
            LONG type = call.Argument<LONG>(0);
            if (type < MC_STREAM_MPEG1 || type > MC_STREAM_DVD) return E_INVALIDARG;
            m_streamType = type;
            m_output->SetTypes({LayerTwoType(SampleRateOf(type), kBitRate)});
            return S_OK;
        });
    }

    dshow::Pin* m_output = nullptr;
    McParameters m_parameters;
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
    LayerTwoStage m_stage;
};

com::ClassRegistrar s_audioEncoderClass{{.clsid = CLSID_MCAudioEncoder,
                                         .name = "MainConcept Demo MPEG Audio Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mceampeg.ax",
                                         .create = com::CreateInstance<McAudioEncoder>}};

}  // namespace
}  // namespace platform::outside
