// The audio and video switch: what reaches "Input" goes on to "Output" while
// the switch is on (as it starts) and is dropped while it is off.
#include <atomic>

#include "FilterSupport.h"
#include "platform/outside/OrvaneFilters.h"

namespace platform::outside {
namespace {

class AvSwitchFilter final : public dshow::Filter {
public:
    AvSwitchFilter() : Filter(CLSID_OrvaneAVSwitch, "Orvane AV Switch")
    {
        AddInput("Input");
        m_output = &AddOutput("Output");
        dshow::ScriptedInterface& control = Script<IAVSwitchControl>(IID_IAVSwitchControl, "IAVSwitchControl");
        control.LogArguments(com::SlotOf(&IAVSwitchControl::SetSwitch), 1);
        control.Script(com::SlotOf(&IAVSwitchControl::GetSwitch), [this](const dshow::SlotCall& call) {
            auto* on = call.Argument<VARIANT_BOOL*>(0);
            if (!on) return E_POINTER;
            *on = m_on ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        });
        control.Script(com::SlotOf(&IAVSwitchControl::SetSwitch), [this](const dshow::SlotCall& call) {
            m_on = call.Argument<VARIANT_BOOL>(0) != VARIANT_FALSE;
            return S_OK;
        });
    }

protected:
    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() == PINDIR_INPUT) m_output->SetTypes({pin.ConnectionType()});
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override { return m_on ? m_output->Deliver(sample) : S_FALSE; }

private:
    dshow::Pin* m_output = nullptr;
    std::atomic<bool> m_on{true};
};

com::ClassRegistrar s_avSwitchClass{
    {.clsid = CLSID_OrvaneAVSwitch, .name = "Orvane AV Switch", .create = com::CreateInstance<AvSwitchFilter>}};

}  // namespace
}  // namespace platform::outside
