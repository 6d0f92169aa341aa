#include "AVSwitchWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CAVSwitchWrapper::s_descriptor{57, &CLSID_OrvaneAVSwitch, nullptr, "Orvane AV Switch",
                                                CreateFilterWrapper<CAVSwitchWrapper>};

CAVSwitchWrapper::~CAVSwitchWrapper() { ReleaseInterface(m_pSwitch); }

BOOL CAVSwitchWrapper::Init()
{
    ReleaseInterface(m_pSwitch);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pSwitch))) && m_pSwitch;
}

BOOL CAVSwitchWrapper::SetSwitch(BOOL on)
{
    return CallReturnsOk(m_pSwitch, &IAVSwitchControl::SetSwitch, on ? VARIANT_TRUE : VARIANT_FALSE);
}

BOOL CAVSwitchWrapper::GetSwitch(int* out)
{
    if (!m_pSwitch || !out) return 0;
    VARIANT_BOOL on = VARIANT_FALSE;
    if (m_pSwitch->GetSwitch(&on) != S_OK) return 0;
    *out = on != VARIANT_FALSE;
    return 1;
}
