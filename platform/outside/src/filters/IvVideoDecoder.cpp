// The InterVideo video decoder: MPEG-1 or MPEG-2 video in, YUY2 pictures out
// at the input's size, decoded by the codec library (see DecodingStage).
#include "FilterSupport.h"
#include "platform/dshow/filters/VideoDecoder.h"
#include "platform/outside/InterVideoFilters.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr dshow::Picture kDefaultPicture{720, 480, 333667};

bool IsMpegVideo(const AM_MEDIA_TYPE& type)
{
    return IsEqualGUID(type.majortype, MEDIATYPE_Video) &&
           (IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG2_VIDEO) || IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Payload) ||
            IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Packet));
}

class IvVideoDecoder final : public dshow::TransformFilter {
public:
    IvVideoDecoder() : TransformFilter(CLSID_IVVideoDecoder, "InterVideo Video Decoder")
    {
        UsePins(AddInput("Video In"), AddOutput("Video Out"));
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) return IsMpegVideo(type) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        return TransformFilter::CheckMediaType(pin, type);
    }
    std::vector<dshow::MediaType> OutputTypesFor(const dshow::MediaType& input) override
    {
        dshow::Picture picture = dshow::PictureOf(input, kDefaultPicture);
        if (!picture.frameTime) picture.frameTime = kDefaultPicture.frameTime;
        return {dshow::VideoTypeOf(MEDIASUBTYPE_YUY2, dshow::MakeFourcc('Y', 'U', 'Y', '2'), 16, picture)};
    }
    HRESULT OnPause() override { return m_stage.Start(); }
    void OnStop() override { m_stage.Stop(); }
    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override { return m_stage.Receive(sample, OutputPin()); }

private:
    dshow::DecodingStage m_stage{dshow::VideoCodec::Mpeg2};
};

com::ClassRegistrar s_videoDecoderClass{{.clsid = CLSID_IVVideoDecoder,
                                         .name = "InterVideo Video Decoder",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = "ivivideo.ax",
                                         .create = com::CreateInstance<IvVideoDecoder>}};

}  // namespace
}  // namespace platform::outside
