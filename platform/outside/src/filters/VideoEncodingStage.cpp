/*
 * Turns uncompressed pictures into timed samples of coded video. A received sample goes through
 * Encode, which unpacks it to RGB, has YuvFrom scale and convert it, and passes it to the encoder;
 * Stamp wraps the units that come back as samples, and DeliverAll sends them on. Start has to
 * succeed before Encode accepts anything, and Flush has to run before Stop, which destroys the
 * encoder along with the pictures it holds. One mutex guards the encoder and the first picture's
 * time, and it is released before delivery starts.
 */
#include "VideoEncodingStage.h"

#include <algorithm>

#include "PictureFile.h"
#include "uuids.h"

namespace platform::outside {
namespace {

BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// BT.601 studio range, nearest-pixel scaling; chroma from the top-left pixel
// of each 2x2 block.
dshow::YuvPicture YuvFrom(const RgbPicture& rgb, int width, int height)
{
    dshow::YuvPicture picture = dshow::YuvPicture::Blank(width, height);
    auto pixel = [&](int x, int y) {
        // Since x < width, sx stays below rgb.width, and likewise for rows. Going from 640 to 320
        // columns, x = 100 reads source column 200.
        int sx = x * rgb.width / width, sy = y * rgb.height / height;
        return &rgb.bgr[(static_cast<size_t>(sy) * rgb.width + sx) * 3];
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const BYTE* p = pixel(x, y);
            int b = p[0], g = p[1], r = p[2];
            // White gives (220 * 255 + 128) >> 8 = 219, plus 16 = 235; black gives 16.
            picture.Luma()[static_cast<size_t>(y) * width + x] = Clamp(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
            // Only even x and y write chroma, so each 2x2 block is written once: pixel (4, 2)
            // fills column 2 of chroma row 1.
            if (x % 2 || y % 2) continue;
            size_t at = static_cast<size_t>(y / 2) * picture.ChromaWidth() + x / 2;
            // The weights of each chroma sum add up to zero, so any grey lands on 128.
            picture.Cb()[at] = Clamp(((-38 * r - 74 * g + 112 * b + 128) >> 8) + 128);
            picture.Cr()[at] = Clamp(((112 * r - 94 * g - 18 * b + 128) >> 8) + 128);
        }
    }
    return picture;
}

}  // namespace

bool IsUncompressedVideo(const dshow::MediaType& type)
{
    static const GUID* const kReadable[] = {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_RGB555,
                                            &MEDIASUBTYPE_RGB565, &MEDIASUBTYPE_YUY2,  &MEDIASUBTYPE_UYVY,
                                            &MEDIASUBTYPE_YV12,  &MEDIASUBTYPE_I420};
    const BITMAPINFOHEADER* header = BitmapHeaderOf(type);
    // The null test must come before the header is read. A negative height is let through, as it
    // marks a picture stored from the top.
    return IsEqualGUID(type.Major(), MEDIATYPE_Video) && header && header->biWidth > 0 && header->biHeight != 0 &&
           std::any_of(std::begin(kReadable), std::end(kReadable),
                       [&](const GUID* subtype) { return IsEqualGUID(*subtype, type.Sub()); });
}

dshow::MediaType CodedVideoType(const dshow::VideoSettings& settings)
{
    MPEG1VIDEOINFO info{};
    info.hdr.AvgTimePerFrame = settings.frameTime;
    info.hdr.dwBitRate = static_cast<DWORD>(settings.bitRate);
    info.hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.hdr.bmiHeader.biWidth = settings.width;
    info.hdr.bmiHeader.biHeight = settings.height;
    // MPEG-1 carries the whole structure, its sequence header length left at zero; any other codec
    // carries only the leading hdr part, under FORMAT_VideoInfo.
    if (settings.codec == dshow::VideoCodec::Mpeg1) {
        return dshow::MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload, FORMAT_MPEGVideo, info);
    }
    return dshow::MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_VideoInfo, info.hdr);
}

HRESULT VideoEncodingStage::Start(const dshow::VideoSettings& settings)
{
    std::lock_guard lock(m_mutex);
    m_encoder = dshow::VideoEncoder::Open(settings);
    // A new run takes its time base from its own first picture, not from the run before.
    m_firstTime.reset();
    return m_encoder ? S_OK : E_FAIL;
}

void VideoEncodingStage::Stop()
{
    std::lock_guard lock(m_mutex);
    m_encoder.reset();
}

HRESULT VideoEncodingStage::Encode(const dshow::MediaType& type, IMediaSample* sample,
                                   std::vector<com::Ref<IMediaSample>>& out)
{
    const BITMAPINFOHEADER* header = BitmapHeaderOf(type);
    if (!header) return VFW_E_NOT_CONNECTED;
    // Unpacking needs no shared state, so it is done before the lock is taken.
    std::optional<RgbPicture> rgb = PictureFromFrame(type.Sub(), *header, dshow::PayloadOf(sample));
    if (!rgb) return S_OK;  // a short frame is dropped
    std::lock_guard lock(m_mutex);
    if (!m_encoder) return VFW_E_WRONG_STATE;
    const dshow::VideoSettings& settings = m_encoder->Settings();
    // Set once a run. A first sample without times makes the run start at 0.
    if (!m_firstTime) {
        REFERENCE_TIME start = 0, stop = 0;
        m_firstTime = sample->GetTime(&start, &stop) == S_OK ? start : 0;
    }
    std::vector<dshow::CodedUnit> units;
    if (HRESULT result = m_encoder->Encode(YuvFrom(*rgb, settings.width, settings.height), units); FAILED(result)) {
        return result;
    }
    Stamp(units, out);
    return S_OK;
}

HRESULT VideoEncodingStage::Flush(std::vector<com::Ref<IMediaSample>>& out)
{
    std::lock_guard lock(m_mutex);
    // Without a first picture there is nothing to flush, and Stamp would dereference an empty
    // m_firstTime.
    if (!m_encoder || !m_firstTime) return S_OK;
    std::vector<dshow::CodedUnit> units;
    if (HRESULT result = m_encoder->Flush(units); FAILED(result)) return result;
    Stamp(units, out);
    return S_OK;
}

// The caller holds m_mutex and has made sure that both the encoder and m_firstTime are set.
void VideoEncodingStage::Stamp(std::vector<dshow::CodedUnit>& units, std::vector<com::Ref<IMediaSample>>& out) const
{
    const REFERENCE_TIME frameTime = m_encoder->Settings().frameTime;
    for (dshow::CodedUnit& unit : units) {
        // With a first time of 1000000, a unit start of 400000 and a picture time of 400000, the
        // sample runs from 1800000 to 2200000.
        REFERENCE_TIME shown = *m_firstTime + unit.start + frameTime;
        com::Ref<IMediaSample> coded = dshow::NewSample(unit.bytes, shown, shown + frameTime);
        coded->SetSyncPoint(unit.key ? TRUE : FALSE);
        out.push_back(std::move(coded));
    }
}

// The output type can't be offered here: Settings() is pure virtual until the subclass is
// constructed, which is why OfferOutputType is left to the subclass.
VideoEncoderFilter::VideoEncoderFilter(REFCLSID clsid, std::string className) : Filter(clsid, std::move(className))
{
    AddInput("Input");
    m_output = &AddOutput("Output");
}

void VideoEncoderFilter::OfferOutputType() { m_output->SetTypes({CodedVideoType(Settings())}); }

HRESULT VideoEncoderFilter::CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type)
{
    if (pin.Direction() == PINDIR_INPUT) {
        return IsUncompressedVideo(dshow::MediaType(type)) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    return Filter::CheckMediaType(pin, type);
}

// The settings are read afresh at each pause, and a refusal by the encoder is returned as the
// result of the pause.
HRESULT VideoEncoderFilter::OnPause() { return m_stage.Start(Settings()); }

void VideoEncoderFilter::OnStop() { m_stage.Stop(); }

HRESULT VideoEncoderFilter::OnReceive(dshow::Pin& input, IMediaSample* sample)
{
    std::vector<com::Ref<IMediaSample>> coded;
    // Success with nothing in coded is normal, for a dropped frame or one the encoder holds back;
    // DeliverAll then does nothing.
    if (HRESULT result = m_stage.Encode(input.ConnectionType(), sample, coded); FAILED(result)) return result;
    return DeliverAll(coded);
}

// The pictures held for reordering go out before the end.
void VideoEncoderFilter::OnEndOfStream(dshow::Pin& input)
{
    std::vector<com::Ref<IMediaSample>> held;
    // A failed flush or delivery doesn't keep the end of the stream from being passed on below.
    if (SUCCEEDED(m_stage.Flush(held))) DeliverAll(held);
    Filter::OnEndOfStream(input);
}

HRESULT VideoEncoderFilter::DeliverAll(const std::vector<com::Ref<IMediaSample>>& coded)
{
    for (const com::Ref<IMediaSample>& picture : coded) {
        // The first failure ends the loop, and the samples after it are not delivered.
        if (HRESULT result = m_output->Deliver(picture.Get()); FAILED(result)) return result;
    }
    return S_OK;
}

}  // namespace platform::outside
