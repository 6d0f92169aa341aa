// The analog crossbar that comes with a capture card or box: video inputs
// tuner, composite, S-Video (0-2) and audio inputs tuner, line (3-4), routed
// to the video decoder (output 0) or the audio decoder (output 1). Every
// Route is recorded as "Route <out> <in>"; a video route is also handed to
// the hardware behind it, which switches the encoder's source.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/dshow.h"
#include "platform/dshow/Devices.h"

namespace platform::outside {

// What a crossbar's decoder outputs carry to the capture filter beside it,
// as the kernel-streaming proxy names the medium.
dshow::MediaType AnalogVideoType();
dshow::MediaType AnalogAudioType();

// The inputs of the plain crossbar; the PCI TV cards' crossbars have eight.
inline constexpr LONG kCardInputs = 5;
inline constexpr LONG kTvCardInputs = 8;

// Outputs are named "<index>: <kind> Decoder Out", as the proxy names the
// pins of a crossbar.
class CardCrossbarFilter final : public dshow::Implements<dshow::Filter, IAMCrossbar> {
public:
    using VideoRoute = std::function<void(LONG input)>;
    // Inputs past the first five are further audio lines.
    CardCrossbarFilter(REFCLSID clsid, std::string name, VideoRoute onVideoRoute, LONG inputs = kCardInputs);

    HRESULT get_PinCounts(LONG* outputs, LONG* inputs) override;
    HRESULT CanRoute(LONG output, LONG input) override;
    HRESULT Route(LONG output, LONG input) override;
    HRESULT get_IsRoutedTo(LONG output, LONG* input) override;
    HRESULT get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType) override;

private:
    bool Valid(LONG output, LONG input) const;

    const VideoRoute m_onVideoRoute;
    const LONG m_inputs;
    std::mutex m_routeLock;
    LONG m_routed[2] = {0, 3};
};

// The device enumerator's entry of a crossbar; each bind makes a new filter.
dshow::Device CrossbarDevice(std::string name, std::string path, REFCLSID clsid,
                             CardCrossbarFilter::VideoRoute onVideoRoute = {}, LONG inputs = kCardInputs);

}  // namespace platform::outside
