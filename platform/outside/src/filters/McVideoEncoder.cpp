// The vendor's MPEG video encoder: uncompressed pictures in (see
// VideoEncodingStage), MPEG-1 video for the MPEG-1 and VCD stream types and
// MPEG-2 video for the others out, at the size, bit rate and line count of
// its current video record (see McSettings).
#include "McParameters.h"
#include "McSettings.h"
#include "VideoEncodingStage.h"

namespace platform::outside {
namespace {

class McVideoEncoder final : public dshow::Filter {
public:
    McVideoEncoder() : Filter(CLSID_MCVideoEncoder, "MainConcept Demo MPEG Video Encoder")
    {
        AddInput("Input");
        m_output = &AddOutput("Output", {CodedVideoType(m_settings.Settings())});
        m_settings.Serve(*this);
        m_settings.OnChange([this] { m_output->SetTypes({CodedVideoType(m_settings.Settings())}); });
        m_parameters.Serve<IMCVideoParams>(*this, IID_IMCVideoParams, "IMCVideoParams");
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) {
            return IsUncompressedVideo(dshow::MediaType(type)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    HRESULT OnPause() override { return m_stage.Start(m_settings.Settings()); }
    void OnStop() override { m_stage.Stop(); }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        std::vector<com::Ref<IMediaSample>> coded;
        if (HRESULT result = m_stage.Encode(input.ConnectionType(), sample, coded); FAILED(result)) return result;
        for (const com::Ref<IMediaSample>& picture : coded) {
            if (HRESULT result = m_output->Deliver(picture.Get()); FAILED(result)) return result;
        }
        return S_OK;
    }

private:
    dshow::Pin* m_output = nullptr;
    McVideoSettings m_settings;
    McParameters m_parameters;
    VideoEncodingStage m_stage;
};

com::ClassRegistrar s_videoEncoderClass{{.clsid = CLSID_MCVideoEncoder,
                                         .name = "MainConcept Demo MPEG Video Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mcvempeg.ax",
                                         .create = com::CreateInstance<McVideoEncoder>}};

}  // namespace
}  // namespace platform::outside
