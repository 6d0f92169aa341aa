#include "G729EncoderWrapper.h"

#include "InterfaceCall.h"
#include "Trace.h"

FilterDescriptor CG729EncoderWrapper::s_descriptor{119, &CLSID_G729AudioEncoder, nullptr, "G729 Audio Enc",
                                                   CreateFilterWrapper<CG729EncoderWrapper>};

IG729EncoderSettings* CG729EncoderWrapper::QuerySettings(HRESULT* result)
{
    IG729EncoderSettings* settings = nullptr;
    *result = m_pFilter ? m_pFilter->QueryInterface(IID_PPV_ARGS(&settings)) : E_POINTER;
    return SUCCEEDED(*result) ? settings : nullptr;
}

BOOL CG729EncoderWrapper::SetBitRate(int rate)
{
    HRESULT result = S_OK;
    IG729EncoderSettings* settings = QuerySettings(&result);
    if (!settings) return 0;
    int current = 0;
    settings->GetBitRate(&current);
    TraceMessage("Set Before BitRate: %d", current);
    result = settings->SetBitRate(rate);
    settings->GetBitRate(&current);
    TraceMessage("Set After BitRate: %d", current);
    settings->Release();
    return SUCCEEDED(result);
}

BOOL CG729EncoderWrapper::GetBitRate(int* out)
{
    HRESULT result = S_OK;
    IG729EncoderSettings* settings = QuerySettings(&result);
    if (!settings) return 0;
    result = settings->GetBitRate(out);
    settings->Release();
    return SUCCEEDED(result);
}
