// Video encoding as the stand-in encoders do it: each uncompressed picture
// that arrives (any format PictureFromFrame reads) is scaled to the
// encoder's size and encoded by the codec library. The coded pictures leave
// in decoding order, each stamped with its presentation time from the count
// of pictures taken, from the time of the first picture; a picture is shown
// one picture time after its capture, the time the encoder holds it back.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "FilterSupport.h"
#include "platform/dshow/MediaCodecs.h"

namespace platform::outside {

// Whether a video type carries pictures the stage can read.
bool IsUncompressedVideo(const dshow::MediaType& type);
// The elementary-stream type of the settings' codec and size.
dshow::MediaType CodedVideoType(const dshow::VideoSettings& settings);

class VideoEncodingStage {
public:
    // E_FAIL when the codec library refuses the settings.
    HRESULT Start(const dshow::VideoSettings& settings);
    void Stop();
    // The coded pictures that leave on taking this one, one sample each.
    HRESULT Encode(const dshow::MediaType& type, IMediaSample* sample, std::vector<com::Ref<IMediaSample>>& out);

private:
    std::mutex m_mutex;
    std::unique_ptr<dshow::VideoEncoder> m_encoder;
    std::optional<REFERENCE_TIME> m_firstTime;
};

}  // namespace platform::outside
