/*
 * Models a crossbar with two outputs, one for video and one for audio, and joins an input only to
 * the output of its own kind. Route stores the accepted input under a lock and then, for the video
 * output, calls the handler the filter was made with. CrossbarDevice builds the entry whose bind
 * creates a new filter, so routes set on one filter do not show on another.
 */
#include "CardCrossbar.h"

#include <iterator>
#include <optional>

#include "uuids.h"

namespace platform::outside {
namespace {

// The position is the input number, and get_CrossbarPinInfo pairs inputs by these same numbers, so
// a change of order has to be made in both.
constexpr LONG kInputs[] = {PhysConn_Video_Tuner, PhysConn_Video_Composite, PhysConn_Video_SVideo,
                            PhysConn_Audio_Tuner, PhysConn_Audio_Line};
constexpr LONG kOutputs = 2;

// Inputs past the five listed are further audio lines.
LONG PhysicalType(LONG input) { return input < static_cast<LONG>(std::size(kInputs)) ? kInputs[input] : PhysConn_Audio_Line; }

// Relies on the audio connector constants being numbered above the video ones.
bool IsAudio(LONG input) { return PhysicalType(input) >= PhysConn_Audio_Tuner; }

}  // namespace

dshow::MediaType AnalogVideoType() { return dshow::MediaType(MEDIATYPE_AnalogVideo, MEDIASUBTYPE_None, FORMAT_None); }

dshow::MediaType AnalogAudioType() { return dshow::MediaType(MEDIATYPE_AnalogAudio, MEDIASUBTYPE_None, FORMAT_None); }

CardCrossbarFilter::CardCrossbarFilter(REFCLSID clsid, std::string name, VideoRoute onVideoRoute, LONG inputs)
    : Implements(clsid, std::move(name)), m_onVideoRoute(std::move(onVideoRoute)), m_inputs(inputs)
{
    AddOutput("0: Video Decoder Out", {AnalogVideoType()});
    AddOutput("1: Audio Decoder Out", {AnalogAudioType()});
}

HRESULT CardCrossbarFilter::get_PinCounts(LONG* outputs, LONG* inputs)
{
    if (!outputs || !inputs) return E_POINTER;
    if (std::optional<HRESULT> refused = Faults().Check("get_PinCounts")) return *refused;
    *outputs = kOutputs;
    *inputs = m_inputs;
    return S_OK;
}

HRESULT CardCrossbarFilter::CanRoute(LONG output, LONG input)
{
    if (!Valid(output, input)) return E_INVALIDARG;
    // Both sides must agree: input 4 to output 1 is true == true, while input 4 to output 0 is
    // true == false and gives S_FALSE, which Route turns into E_INVALIDARG.
    return IsAudio(input) == (output == 1) ? S_OK : S_FALSE;
}

HRESULT CardCrossbarFilter::Route(LONG output, LONG input)
{
    Record("Route " + std::to_string(output) + " " + std::to_string(input));
    if (std::optional<HRESULT> refused = Faults().Check("Route")) return *refused;
    if (CanRoute(output, input) != S_OK) return E_INVALIDARG;
    {
        std::lock_guard lock(m_routeLock);
        m_routed[output] = input;
    }
    // Called after the lock is released, so the handler may ask get_IsRoutedTo without a deadlock.
    // An audio route is only stored.
    if (output == 0 && m_onVideoRoute) m_onVideoRoute(input);
    return S_OK;
}

HRESULT CardCrossbarFilter::get_IsRoutedTo(LONG output, LONG* input)
{
    if (!input) return E_POINTER;
    if (output < 0 || output >= kOutputs) return E_INVALIDARG;
    std::lock_guard lock(m_routeLock);
    *input = m_routed[output];
    return S_OK;
}

HRESULT CardCrossbarFilter::get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* relatedIndex, LONG* physicalType)
{
    if (!relatedIndex || !physicalType) return E_POINTER;
    const LONG count = isInput ? m_inputs : kOutputs;
    // Related pins belong together: tuner 0 with 3, composite 1 with 4, and the two outputs with
    // each other. S-Video and the further audio lines have no partner and get -1.
    if (index < 0 || index >= count) return E_INVALIDARG;
    *physicalType = isInput ? PhysicalType(index) : (index == 0 ? PhysConn_Video_VideoDecoder : PhysConn_Audio_AudioDecoder);
    *relatedIndex = isInput ? (index == 0 ? 3 : index == 3 ? 0 : index == 1 ? 4 : index == 4 ? 1 : -1) : 1 - index;
    return S_OK;
}

bool CardCrossbarFilter::Valid(LONG output, LONG input) const
{
    return output >= 0 && output < kOutputs && input >= 0 && input < m_inputs;
}

dshow::Device CrossbarDevice(std::string name, std::string path, REFCLSID clsid,
                             CardCrossbarFilter::VideoRoute onVideoRoute, LONG inputs)
{
    dshow::Device device;
    device.category = AM_KSCATEGORY_CROSSBAR;
    device.friendlyName = name;
    device.clsid = clsid;
    device.devicePath = std::move(path);
    // Captured by value, because a bind can come after these arguments are gone.
    device.bind = [name, clsid, onVideoRoute, inputs](REFIID iid, void** object) {
        auto* filter = new CardCrossbarFilter(clsid, name, onVideoRoute, inputs);
        HRESULT result = filter->QueryInterface(iid, object);
        filter->Release();
        return result;
    };
    return device;
}

}  // namespace platform::outside
