/*
 * Describes the MPEG-1 splitter for wrapper creation and flags its pins for refreshing before the
 * base Init runs.
 */
#include "Mpeg1SplitterWrapper.h"

FilterDescriptor CMpeg1SplitterWrapper::s_descriptor{42, &CLSID_MPEG1Splitter, nullptr, "Mpeg1 Splitter",
                                                     CreateFilterWrapper<CMpeg1SplitterWrapper>};

BOOL CMpeg1SplitterWrapper::Init()
{
    m_bRefreshPins = 1;
    return CFilterWrapper::Init();
}
