// The shape of the stand-in filters with one input and one output whose
// output type follows from what the input was connected with: in-place
// filters (the output carries the input's own type), decoders, compressors
// and converters (the output offers types made from the input's).
//
// The output connects only once the input is connected, and only with one of
// the types the input's connection allows; disconnecting the input takes the
// output's types away again. What arrives goes on unchanged to the output
// unless a subclass overrides OnReceive: the place where real decoding or
// encoding drops in.
#pragma once

#include <string>
#include <vector>

#include "platform/dshow/Filter.h"

namespace platform::dshow {

class TransformFilter : public Filter {
protected:
    TransformFilter(REFCLSID clsid, std::string className);

    // Called once by the subclass's constructor with the two pins it added.
    void UsePins(Pin& input, Pin& output);
    Pin& InputPin() const { return *m_input; }
    Pin& OutputPin() const { return *m_output; }

    // The types the output offers while the input is connected with `input`.
    // The default: the input's type itself.
    virtual std::vector<MediaType> OutputTypesFor(const MediaType& input);

    HRESULT CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type) override;
    void OnConnected(Pin& pin) override;
    void OnDisconnected(Pin& pin) override;

private:
    Pin* m_input = nullptr;
    Pin* m_output = nullptr;
};

}  // namespace platform::dshow
