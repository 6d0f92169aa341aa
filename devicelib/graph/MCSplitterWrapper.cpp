/*
 * Gives access to the splitter's numbered parameters through one interface, obtained in Init and
 * released in the destructor.
 */
#include "MCSplitterWrapper.h"

#include "InterfaceCall.h"

FilterDescriptor CMCSplitterWrapper::s_descriptor{69, &CLSID_MCSplitter, nullptr, "MainConcept Demo MPEG Splitter",
                                                  CreateFilterWrapper<CMCSplitterWrapper>};

CMCSplitterWrapper::~CMCSplitterWrapper() { ReleaseInterface(m_pSplitterParams); }

BOOL CMCSplitterWrapper::Init()
{
    // A repeated Init would otherwise overwrite the pointer and lose its reference.
    ReleaseInterface(m_pSplitterParams);
    // The splitter shows its outputs once its input is connected.
    m_bRefreshPins = 1;
    if (!CFilterWrapper::Init()) return 0;
    // The base Init has to come first, since the query needs m_pFilter.
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pSplitterParams)));
}

BOOL CMCSplitterWrapper::SplitterParams3(LONG id, LONG* value)
{
    return CallSucceeded(m_pSplitterParams, &IMCSplitterParams::GetParameter, id, value);
}
BOOL CMCSplitterWrapper::SplitterParams4(LONG id, LONG value)
{
    return CallSucceeded(m_pSplitterParams, &IMCSplitterParams::SetParameter, id, value);
}
