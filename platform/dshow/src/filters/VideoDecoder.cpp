#include "platform/dshow/filters/VideoDecoder.h"

#include "uuids.h"

namespace platform::dshow {
namespace {

// What a decoder assumes of a stream whose type tells nothing: a PAL picture.
constexpr Picture kPalPicture = {720, 576, 400000};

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
}

std::vector<MediaType> VideoDecoder::OutputTypesFor(const MediaType& input)
{
    Picture picture = PictureOf(input, kPalPicture);
    return {VideoTypeOf(MEDIASUBTYPE_YUY2, MakeFourcc('Y', 'U', 'Y', '2'), 16, picture),
            VideoTypeOf(MEDIASUBTYPE_RGB24, BI_RGB, 24, picture), VideoTypeOf(MEDIASUBTYPE_RGB32, BI_RGB, 32, picture)};
}

}  // namespace platform::dshow
