#include "McParameters.h"

namespace platform::outside {

LONG McParameters::Value(LONG id) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_values.find(id);
    return found == m_values.end() ? 0 : found->second;
}

void McParameters::SetDefault(LONG id, LONG value)
{
    std::lock_guard lock(m_mutex);
    m_values[id] = value;
}

void McParameters::Attach(dshow::ScriptedInterface& face)
{
    size_t get = com::SlotOf(&IMCParameters::GetParameter);
    size_t set = com::SlotOf(&IMCParameters::SetParameter);
    face.LogArguments(get, 1);
    face.LogArguments(set, 2);
    face.Script(get, [this](const dshow::SlotCall& call) {
        auto* value = call.Argument<LONG*>(1);
        if (!value) return E_POINTER;
        *value = Value(call.Argument<LONG>(0));
        return S_OK;
    });
    face.Script(set, [this](const dshow::SlotCall& call) {
        LONG id = call.Argument<LONG>(0);
        {
            std::lock_guard lock(m_mutex);
            m_values[id] = call.Argument<LONG>(1);
        }
        if (m_onChange) m_onChange(id);
        return S_OK;
    });
}

}  // namespace platform::outside
