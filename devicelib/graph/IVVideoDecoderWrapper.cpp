/*
 * Switches pin refreshing on before the base Init runs, and returns that Init's result as its own.
 */
#include "IVVideoDecoderWrapper.h"

FilterDescriptor CIVVideoDecoderWrapper::s_descriptor{46, &CLSID_IVVideoDecoder, nullptr, "InterVideo Video Decoder",
                                                      CreateFilterWrapper<CIVVideoDecoderWrapper>};

BOOL CIVVideoDecoderWrapper::Init()
{
    m_bRefreshPins = 1;
    return CFilterWrapper::Init();
}
