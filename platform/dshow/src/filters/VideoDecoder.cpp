#include "platform/dshow/filters/VideoDecoder.h"

#include <optional>

#include "uuids.h"

namespace platform::dshow {
namespace {

// What a decoder assumes of a stream whose type tells nothing: a PAL picture.
constexpr Picture kPalPicture = {720, 576, 400000};

std::optional<PixelLayout> LayoutOf(const GUID& subtype)
{
    static const std::pair<const GUID*, PixelLayout> kLayouts[] = {
        {&MEDIASUBTYPE_YUY2, PixelLayout::Yuy2},     {&MEDIASUBTYPE_UYVY, PixelLayout::Uyvy},
        {&MEDIASUBTYPE_YV12, PixelLayout::Yv12},     {&MEDIASUBTYPE_RGB24, PixelLayout::Rgb24},
        {&MEDIASUBTYPE_RGB32, PixelLayout::Rgb32},   {&MEDIASUBTYPE_RGB555, PixelLayout::Rgb555},
        {&MEDIASUBTYPE_RGB565, PixelLayout::Rgb565},
    };
    for (const auto& [candidate, layout] : kLayouts) {
        if (IsEqualGUID(*candidate, subtype)) return layout;
    }
    return std::nullopt;
}

// The output type at the decoded picture's size, when the connected filter
// takes it; the stream's own size wins over the size its type announced.
std::optional<MediaType> FollowPictureSize(Pin& output, const MediaType& type, const YuvPicture& decoded)
{
    const auto* info = type.FormatAs<VIDEOINFOHEADER>();
    if (!info || !IsEqualGUID(type.FormatType(), FORMAT_VideoInfo)) return std::nullopt;
    Picture size{decoded.width, decoded.height, info->AvgTimePerFrame};
    MediaType resized = VideoTypeOf(type.Sub(), info->bmiHeader.biCompression, info->bmiHeader.biBitCount, size);
    if (output.ChangeType(resized) != S_OK) return std::nullopt;
    return resized;
}

}  // namespace

std::vector<DWORD> Mpeg4Fourccs()
{
    return {MakeFourcc('M', 'P', '4', 'S'),
            MakeFourcc('M', '4', 'S', '2'),
            MakeFourcc('M', 'P', '4', 'V'),
            MakeFourcc('M', 'P', 'G', '4'),
            MakeFourcc('M', 'P', '4', '2'),
            MakeFourcc('M', 'P', '4', '3'),
            MakeFourcc('D', 'I', 'V', 'X'),
            MakeFourcc('d', 'i', 'v', 'x'),
            MakeFourcc('D', 'X', '5', '0'),
            MakeFourcc('X', 'V', 'I', 'D'),
            0x04504D57};
}

VideoDecoder::VideoDecoder(REFCLSID clsid, std::string className, const std::vector<DWORD>& fourccs,
                           std::string inputName, std::string outputName)
    : TransformFilter(clsid, std::move(className))
{
    std::vector<MediaType> accepted;
    for (DWORD fourcc : fourccs) accepted.emplace_back(MEDIATYPE_Video, FourccSubtype(fourcc), GUID_NULL);
    Pin& input = AddInput(std::move(inputName), std::move(accepted));
    UsePins(input, AddOutput(std::move(outputName)));
    PrepareCodecs();
}

std::vector<MediaType> VideoDecoder::OutputTypesFor(const MediaType& input)
{
    Picture picture = PictureOf(input, kPalPicture);
    return {VideoTypeOf(MEDIASUBTYPE_YUY2, MakeFourcc('Y', 'U', 'Y', '2'), 16, picture),
            VideoTypeOf(MEDIASUBTYPE_RGB24, BI_RGB, 24, picture), VideoTypeOf(MEDIASUBTYPE_RGB32, BI_RGB, 32, picture)};
}

HRESULT DecodingStage::Start()
{
    std::lock_guard lock(m_mutex);
    // Pausing a running decoder keeps its reference pictures.
    if (!m_decoder) m_decoder = PictureDecoder::Open(m_codec);
    return m_decoder ? S_OK : E_FAIL;
}

void DecodingStage::Stop()
{
    std::lock_guard lock(m_mutex);
    m_decoder.reset();
}

HRESULT DecodingStage::Receive(IMediaSample* sample, Pin& output)
{
    if (!output.IsConnected()) return VFW_E_NOT_CONNECTED;
    MediaType type = output.ConnectionType();
    std::optional<PixelLayout> layout = LayoutOf(type.Sub());
    if (!layout) return VFW_E_TYPE_NOT_ACCEPTED;
    Picture picture = PictureOf(type, kPalPicture);
    REFERENCE_TIME start = 0, stop = 0;
    std::optional<REFERENCE_TIME> sampleTime;
    if (sample->GetTime(&start, &stop) == S_OK) sampleTime = start;
    std::vector<com::Ref<IMediaSample>> pictures;
    {
        std::lock_guard lock(m_mutex);
        if (!m_decoder) return VFW_E_WRONG_STATE;
        m_decoder->Decode(PayloadOf(sample), sampleTime, [&](const YuvPicture& decoded, std::optional<REFERENCE_TIME> shown) {
            std::optional<MediaType> changed;
            if (decoded.width != picture.width || decoded.height != picture.height) {
                changed = FollowPictureSize(output, type, decoded);
                if (changed) {
                    type = *changed;
                    picture = PictureOf(type, kPalPicture);
                }
            }
            // Packed straight into the sample that carries it on.
            const size_t bytes = PackedPictureBytes(*layout, picture.width, picture.height);
            com::Ref<IMediaSample> packed = NewSample(bytes);
            BYTE* buffer = nullptr;
            packed->GetPointer(&buffer);
            if (FAILED(PackPicture(decoded, *layout, picture.width, picture.height, {buffer, bytes}))) return;
            packed->SetActualDataLength(static_cast<LONG>(bytes));
            REFERENCE_TIME time = shown.value_or(sampleTime.value_or(0)), end = time + picture.frameTime;
            packed->SetTime(&time, &end);
            pictures.push_back(std::move(packed));
            if (changed) {
                AM_MEDIA_TYPE view = changed->View();
                pictures.back()->SetMediaType(&view);
            }
        });
    }
    HRESULT result = S_OK;
    for (const auto& decoded : pictures) result = output.Deliver(decoded.Get());
    return result;
}

}  // namespace platform::dshow
