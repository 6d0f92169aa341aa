/*
 * Describes the MPEG-2 splitter for wrapper creation and flags its pins for refreshing before the
 * base Init.
 */
#include "Mpeg2SplitterWrapper.h"

FilterDescriptor CMpeg2SplitterWrapper::s_descriptor{47, &CLSID_Mpeg2Splitter, nullptr, "Mpeg2 Splitter",
                                                     CreateFilterWrapper<CMpeg2SplitterWrapper>};

BOOL CMpeg2SplitterWrapper::Init()
{
    m_bRefreshPins = 1;
    return CFilterWrapper::Init();
}
