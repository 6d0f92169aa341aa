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

class McAudioEncoder final : public SoundEncoderFilter {
public:
    McAudioEncoder()
        : SoundEncoderFilter(CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder",
                             LayerTwoType(SampleRateOf(MC_STREAM_MPEG2), kBitRate))
    {
        ServeSettings();
        m_parameters.Serve<IMCAudioParams>(*this, IID_IMCAudioParams, "IMCAudioParams");
    }

protected:
    DWORD Rate() const override { return SampleRateOf(m_streamType); }
    DWORD BitRate() const override { return kBitRate; }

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
            Output().SetTypes({LayerTwoType(SampleRateOf(type), kBitRate)});
            return S_OK;
        });
    }

    McParameters m_parameters;
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
};

com::ClassRegistrar s_audioEncoderClass{{.clsid = CLSID_MCAudioEncoder,
                                         .name = "MainConcept Demo MPEG Audio Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mceampeg.ax",
                                         .create = com::CreateInstance<McAudioEncoder>}};

}  // namespace
}  // namespace platform::outside
