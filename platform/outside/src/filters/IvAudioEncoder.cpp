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

constexpr DWORD kDefaultRate = 44100;
constexpr LONG kDefaultKbits = 224;

class IvAudioEncoder final : public SoundEncoderFilter {
public:
    IvAudioEncoder(CLSID clsid, std::string name)
        : SoundEncoderFilter(clsid, std::move(name), LayerTwoType(kDefaultRate, kDefaultKbits * 1000))
    {
        m_properties.SetDefault(IV_AUDIO_SAMPLE_RATE, kDefaultRate);
        m_properties.SetDefault(IV_AUDIO_BIT_RATE, kDefaultKbits);
        m_properties.Serve<IIVAudioParams>(*this, IID_IIVAudioParams, "IIVAudioParams");
        m_properties.OnChange([this](LONG) { Output().SetTypes({LayerTwoType(Rate(), BitRate())}); });
    }

protected:
    // A rate that is not set (0 or less) counts as the default.
    DWORD Rate() const override { return Positive(IV_AUDIO_SAMPLE_RATE, kDefaultRate); }
    DWORD BitRate() const override { return Positive(IV_AUDIO_BIT_RATE, kDefaultKbits) * 1000; }

private:
    DWORD Positive(LONG id, LONG fallback) const
    {
        LONG value = m_properties.Value(id);
        return static_cast<DWORD>(value > 0 ? value : fallback);
    }

    McParameters m_properties;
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
