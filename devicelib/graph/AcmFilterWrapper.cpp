#include "AcmFilterWrapper.h"

#include "InterfaceCall.h"
#include "RootGraph.h"
#include "mtype.h"

FilterDescriptor CAcmFilterWrapper::s_descriptor{26, &CLSID_ACMWrapper, nullptr, "ACM Wrapper",
                                                 CreateFilterWrapper<CAcmFilterWrapper>};

namespace {

const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type)
{
    if (!IsEqualGUID(type.formattype, FORMAT_WaveFormatEx) || type.cbFormat < sizeof(WAVEFORMATEX) || !type.pbFormat) {
        return nullptr;
    }
    return reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
}

}  // namespace

CAcmFilterWrapper::~CAcmFilterWrapper() { ReleaseInterface(m_pStreamConfig); }

BOOL CAcmFilterWrapper::Init()
{
    ReleaseInterface(m_pStreamConfig);
    if (!m_pFilter || !m_pGraph || !m_pGraph->m_pBuilder) return 0;
    return m_pGraph->m_pBuilder->FindInterface(&LOOK_DOWNSTREAM_ONLY, &MEDIATYPE_Audio, m_pFilter, IID_IAMStreamConfig,
                                               reinterpret_cast<void**>(&m_pStreamConfig)) == S_OK;
}

BOOL CAcmFilterWrapper::FindOutputType(AM_MEDIA_TYPE** out, DWORD samplesPerSec, WORD bitsPerSample)
{
    if (!out) return 0;
    *out = nullptr;
    CPinInfo* output = FindFreePin(PINDIR_OUTPUT, TRUE);
    if (!output) return 0;
    IEnumMediaTypes* types = nullptr;
    if (output->EnumMediaTypes(&types) != S_OK || !types) return 0;
    types->Reset();
    AM_MEDIA_TYPE* type = nullptr;
    while (!*out && types->Next(1, &type, nullptr) == S_OK) {
        const WAVEFORMATEX* format = WaveFormatOf(*type);
        if (format && format->nSamplesPerSec == samplesPerSec && format->wBitsPerSample == bitsPerSample) {
            *out = type;
        } else {
            DeleteMediaType(type);
        }
    }
    types->Release();
    return *out != nullptr;
}

BOOL CAcmFilterWrapper::GetOutputFormat(WAVEFORMATEX* out, DWORD samplesPerSec, WORD bitsPerSample)
{
    AM_MEDIA_TYPE* type = nullptr;
    if (!out || !FindOutputType(&type, samplesPerSec, bitsPerSample)) return 0;
    *out = *WaveFormatOf(*type);
    DeleteMediaType(type);
    return 1;
}

BOOL CAcmFilterWrapper::SetOutputFormat(DWORD samplesPerSec, WORD bitsPerSample)
{
    AM_MEDIA_TYPE* type = nullptr;
    if (!m_pStreamConfig || !FindOutputType(&type, samplesPerSec, bitsPerSample)) return 0;
    BOOL set = m_pStreamConfig->SetFormat(type) == S_OK;
    DeleteMediaType(type);
    return set;
}
