#include "platform/dshow/filters/TransformFilter.h"

#include <algorithm>

namespace platform::dshow {

TransformFilter::TransformFilter(REFCLSID clsid, std::string className) : Filter(clsid, std::move(className)) {}

void TransformFilter::UsePins(Pin& input, Pin& output)
{
    m_input = &input;
    m_output = &output;
}

std::vector<MediaType> TransformFilter::OutputTypesFor(const MediaType& input) { return {input}; }

HRESULT TransformFilter::CheckMediaType(const Pin& pin, const AM_MEDIA_TYPE& type)
{
    if (&pin != m_output) return Filter::CheckMediaType(pin, type);
    if (!m_input->IsConnected()) return VFW_E_TYPE_NOT_ACCEPTED;
    std::vector<MediaType> allowed = OutputTypesFor(m_input->ConnectionType());
    MediaType offered(type);
    bool found = std::any_of(allowed.begin(), allowed.end(), [&](const MediaType& own) { return own == offered; });
    return found ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

void TransformFilter::OnConnected(Pin& pin)
{
    if (&pin == m_input) m_output->SetTypes(OutputTypesFor(pin.ConnectionType()));
}

void TransformFilter::OnDisconnected(Pin& pin)
{
    if (&pin == m_input) m_output->SetTypes({});
}

}  // namespace platform::dshow
