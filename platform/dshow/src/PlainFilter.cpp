/*
 * Builds a filter from a list of pin descriptions. A growing filter keeps one output free:
 * whenever the last unconnected output connects, another is added with that pin's types.
 */
#include <algorithm>

#include "platform/dshow/Filter.h"

namespace platform::dshow {

PlainFilter::PlainFilter(REFCLSID clsid, std::string className, std::vector<PinDescription> pins, bool growing)
    : Filter(clsid, std::move(className)), m_growing(growing)
{
    for (PinDescription& pin : pins) {
        // Read before the move below empties the name; the first output supplies the stem for
        // grown pins.
        if (pin.direction == PINDIR_OUTPUT && m_outputStem.empty()) m_outputStem = pin.name;
        AddPin<Pin>(pin.direction, std::move(pin.name), std::move(pin.types));
    }
}

com::CreateFunction PlainFilter::Factory(CLSID clsid, std::string className, std::vector<PinDescription> pins, bool growing)
{
    return [=](REFIID iid, void** object) {
        auto* filter = new PlainFilter(clsid, className, pins, growing);
        HRESULT result = filter->QueryInterface(iid, object);
        // Drops the creation reference: a failed query destroys the filter, a successful one
        // leaves it held by the caller's pointer.
        filter->Release();
        return result;
    };
}

void PlainFilter::OnConnected(Pin& pin)
{
    if (!m_growing || pin.Direction() != PINDIR_OUTPUT) return;
    std::vector<Pin*> pins = Pins();
    bool freeOutputLeft = std::any_of(pins.begin(), pins.end(), [](Pin* candidate) {
        return candidate->Direction() == PINDIR_OUTPUT && !candidate->IsConnected();
    });
    if (!freeOutputLeft) AddOutput(m_outputStem + " " + std::to_string(++m_grown), pin.Types());
}

}  // namespace platform::dshow
