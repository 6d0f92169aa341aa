// The vendor's MPEG video encoder: uncompressed pictures in (see
// VideoEncodingStage), MPEG-1 video for the MPEG-1 and VCD stream types and
// MPEG-2 video for the others out, at the size, bit rate and line count of
// its current video record (see McSettings).
#include "McParameters.h"
#include "McSettings.h"
#include "VideoEncodingStage.h"

namespace platform::outside {
namespace {

class McVideoEncoder final : public VideoEncoderFilter {
public:
    McVideoEncoder() : VideoEncoderFilter(CLSID_MCVideoEncoder, "MainConcept Demo MPEG Video Encoder")
    {
        m_settings.Serve(*this);
        m_settings.OnChange([this] { OfferOutputType(); });
        m_parameters.Serve<IMCVideoParams>(*this, IID_IMCVideoParams, "IMCVideoParams");
        OfferOutputType();
    }

protected:
    dshow::VideoSettings Settings() const override { return m_settings.Settings(); }

private:
    McVideoSettings m_settings;
    McParameters m_parameters;
};

com::ClassRegistrar s_videoEncoderClass{{.clsid = CLSID_MCVideoEncoder,
                                         .name = "MainConcept Demo MPEG Video Encoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "mcvempeg.ax",
                                         .create = com::CreateInstance<McVideoEncoder>}};

}  // namespace
}  // namespace platform::outside
