#include "platform/outside/DivXDecoder.h"

#include "platform/dshow/filters/VideoDecoder.h"

namespace platform::outside {
namespace {

class DivXDecoder final : public dshow::VideoDecoder {
public:
    DivXDecoder()
        : VideoDecoder(CLSID_DivXDecoder, "DivX Decoder Filter", dshow::Mpeg4Fourccs(), "XForm In", "XForm Out")
    {
    }
};

const com::ClassRegistrar s_divxDecoder{{.clsid = CLSID_DivXDecoder,
                                         .name = "DivX Decoder Filter",
                                         .origin = com::ClassOrigin::Vendor,
                                         .moduleFile = kDivXDecoderModule,
                                         .create = com::CreateInstance<DivXDecoder>}};

}  // namespace
}  // namespace platform::outside
