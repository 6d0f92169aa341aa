// The overlay mixer (CLSID_OverlayMixer, "Overlay Mixer"): the video from its
// mixer pin "Input0" goes on to "Output", for a video renderer to show.
#include "MixerPin.h"
#include "platform/dshow/filters/TransformFilter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

class OverlayMixer final : public TransformFilter {
public:
    OverlayMixer() : TransformFilter(CLSID_OverlayMixer, "Overlay Mixer")
    {
        Pin& input =
            AddPin<MixerPin>("Input0", std::vector<MediaType>{MediaType(MEDIATYPE_Video, GUID_NULL, GUID_NULL)});
        UsePins(input, AddOutput("Output"));
    }
};

const com::ClassRegistrar s_overlayMixer{
    {.clsid = CLSID_OverlayMixer, .name = "Overlay Mixer", .create = com::CreateInstance<OverlayMixer>}};

}  // namespace
}  // namespace platform::dshow
