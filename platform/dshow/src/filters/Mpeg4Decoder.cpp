// The system's MPEG-4 video decoder, {82CCD3E0-F71A-11D0-9FE5-00609778EA66}
// ("Mpeg4 Decoder DMO"), as the preview of the capture box's MPEG-4 stream
// uses it.
#include "platform/dshow/filters/VideoDecoder.h"

namespace platform::dshow {
namespace {

// {82CCD3E0-F71A-11D0-9FE5-00609778EA66}
DEFINE_GUID(CLSID_Mpeg4Decoder, 0x82CCD3E0, 0xF71A, 0x11D0, 0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78, 0xEA, 0x66);

class Mpeg4Decoder final : public VideoDecoder {
public:
    Mpeg4Decoder() : VideoDecoder(CLSID_Mpeg4Decoder, "Mpeg4 Decoder DMO", Mpeg4Fourccs(), "in0", "out0") {}
};

const com::ClassRegistrar s_mpeg4Decoder{
    {.clsid = CLSID_Mpeg4Decoder, .name = "Mpeg4 Decoder DMO", .create = com::CreateInstance<Mpeg4Decoder>}};

}  // namespace
}  // namespace platform::dshow
