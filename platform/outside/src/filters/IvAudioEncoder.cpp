// The two InterVideo audio encoders ("InteAudioEx Encoder Filter" and the
// one "for Orvane"): PCM in, MPEG-1 Layer II out (see LayerTwoStage) at the
// sample rate and bit rate of their properties (261 in Hz, 258 in kbit/s;
// 44.1 kHz and 224 kbit/s until set). The other properties are kept and
// read back.
#include "McParameters.h"
#include "SoundEncodingStage.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

class IvAudioEncoder final : public dshow::Filter {
public:
    IvAudioEncoder(CLSID clsid, std::string name) : Filter(clsid, std::move(name))
    {
        m_properties.SetDefault(IV_AUDIO_SAMPLE_RATE, 44100);
        m_properties.SetDefault(IV_AUDIO_BIT_RATE, 224);
        AddInput("Input");
        m_output = &AddOutput("Output", {OutputType()});
        m_properties.Serve<IIVAudioParams>(*this, IID_IIVAudioParams, "IIVAudioParams");
        m_properties.OnChange([this](LONG) { m_output->SetTypes({OutputType()}); });
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) return IsPcm(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return Filter::CheckMediaType(pin, type);
    }

    HRESULT OnPause() override { return m_stage.Start(Rate(), BitRate()); }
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
    DWORD Rate() const { return static_cast<DWORD>(m_properties.Value(IV_AUDIO_SAMPLE_RATE)); }
    DWORD BitRate() const { return static_cast<DWORD>(m_properties.Value(IV_AUDIO_BIT_RATE)) * 1000; }
    dshow::MediaType OutputType() const { return LayerTwoType(Rate() ? Rate() : 44100, BitRate() ? BitRate() : 224000); }

    dshow::Pin* m_output = nullptr;
    McParameters m_properties;
    LayerTwoStage m_stage;
};

com::ClassRegistrar s_audioExClass{{.clsid = CLSID_IVAudioExEncoder,
                                    .name = "InteAudioEx Encoder Filter",
                                    .origin = com::ClassOrigin::Vendor,
                                    .moduleFile = "IVAudioEx.ax",
                                    .create = FilterFactory<IvAudioEncoder>(CLSID_IVAudioExEncoder,
                                                                            std::string("InteAudioEx Encoder Filter"))}};
com::ClassRegistrar s_audioEncoderClass{
    {.clsid = CLSID_IVAudioEncoder,
     .name = "InterVideo Audio Encoder for Orvane",
     .origin = com::ClassOrigin::Vendor,
     .moduleFile = "IVOrvane.ax",
     .create = FilterFactory<IvAudioEncoder>(CLSID_IVAudioEncoder, std::string("InterVideo Audio Encoder for Orvane"))}};

}  // namespace
}  // namespace platform::outside
