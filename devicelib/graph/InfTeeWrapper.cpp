/*
 * Switches pin refreshing on before handing over to the base Init, whose result it returns.
 */
#include "InfTeeWrapper.h"

FilterDescriptor CInfTeeWrapper::s_descriptor{118, &CLSID_InfTee, nullptr, "Infinite Pin Tee Filter",
                                              CreateFilterWrapper<CInfTeeWrapper>};

BOOL CInfTeeWrapper::Init()
{
    m_bRefreshPins = 1;
    return CFilterWrapper::Init();
}
