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
    // The end of the pictures: those the encoder still holds to reorder.
    HRESULT Flush(std::vector<com::Ref<IMediaSample>>& out);

private:
    void Stamp(std::vector<dshow::CodedUnit>& units, std::vector<com::Ref<IMediaSample>>& out) const;

    std::mutex m_mutex;
    std::unique_ptr<dshow::VideoEncoder> m_encoder;
    std::optional<REFERENCE_TIME> m_firstTime;
};

// A filter that encodes the pictures of its "Input" on its "Output" as its
// subclass's settings say; the output's type follows the settings.
class VideoEncoderFilter : public dshow::Filter {
protected:
    VideoEncoderFilter(REFCLSID clsid, std::string className);

    virtual dshow::VideoSettings Settings() const = 0;
    // Offers the output type of the current settings; a subclass calls it
    // once its settings are in place and whenever they change.
    void OfferOutputType();

    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override;
    HRESULT OnPause() override;
    void OnStop() override;
    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override;
    void OnEndOfStream(dshow::Pin& input) override;

private:
    HRESULT DeliverAll(const std::vector<com::Ref<IMediaSample>>& coded);

    dshow::Pin* m_output = nullptr;
    VideoEncodingStage m_stage;
};

}  // namespace platform::outside
