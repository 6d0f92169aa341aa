// The InterVideo video encoder: uncompressed pictures in (see
// VideoEncodingStage), MPEG video out. Its properties choose the picture
// size (3, 4), the bit rate in kbit/s (9), MPEG-1 or MPEG-2 video (8: 0 or
// 1) and the line standard (7: 1 for 25 pictures a second, 2 for 29.97);
// until set, 720 x 576 MPEG-2 at 6000 kbit/s and 25 pictures a second. The
// other properties are kept and read back.
#include "McParameters.h"
#include "VideoEncodingStage.h"
#include "platform/outside/InterVideoFilters.h"

namespace platform::outside {
namespace {

class IvVideoEncoder final : public VideoEncoderFilter {
public:
    IvVideoEncoder() : VideoEncoderFilter(CLSID_IVVideoEncoder, "InterVideo Video Encoder for Orvane")
    {
        m_properties.SetDefault(IV_VIDEO_WIDTH, 720);
        m_properties.SetDefault(IV_VIDEO_HEIGHT, 576);
        m_properties.SetDefault(IV_VIDEO_BIT_RATE, 6000);
        m_properties.SetDefault(IV_VIDEO_MPEG2, 1);
        m_properties.SetDefault(IV_VIDEO_LINE_STANDARD, 1);
        m_properties.Serve<IIVVideoParams>(*this, IID_IIVVideoParams, "IIVVideoParams");
        m_properties.OnChange([this](LONG) { OfferOutputType(); });
        OfferOutputType();
    }

protected:
    dshow::VideoSettings Settings() const override
    {
        dshow::VideoSettings settings;
        settings.codec = m_properties.Value(IV_VIDEO_MPEG2) ? dshow::VideoCodec::Mpeg2 : dshow::VideoCodec::Mpeg1;
        settings.width = m_properties.Value(IV_VIDEO_WIDTH);
        settings.height = m_properties.Value(IV_VIDEO_HEIGHT);
        settings.bitRate = m_properties.Value(IV_VIDEO_BIT_RATE) * 1000;
        settings.frameTime = m_properties.Value(IV_VIDEO_LINE_STANDARD) == 2 ? 333667 : 400000;
        return settings;
    }

private:
    McParameters m_properties;
};

com::ClassRegistrar s_videoEncoderClass{{.clsid = CLSID_IVVideoEncoder,
                                         .name = "InterVideo Video Encoder for Orvane",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "IVOrvane.ax",
                                         .create = com::CreateInstance<IvVideoEncoder>}};

}  // namespace
}  // namespace platform::outside
