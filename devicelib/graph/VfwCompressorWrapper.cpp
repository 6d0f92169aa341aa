#include "VfwCompressorWrapper.h"

#include <mtype.h>

namespace {

constexpr REFERENCE_TIME kUnitsPerSecond = 10000000;

}  // namespace

CVfwCompressorWrapper::~CVfwCompressorWrapper()
{
    if (m_pCompressDialogs) m_pCompressDialogs->Release();
    m_pCompressDialogs = nullptr;
}

BOOL CVfwCompressorWrapper::Init()
{
    if (m_pCompressDialogs) m_pCompressDialogs->Release();
    m_pCompressDialogs = nullptr;
    if (!CFilterWrapper::Init()) return 0;
    if (FAILED(m_pFilter->QueryInterface(IID_IAMVfwCompressDialogs, reinterpret_cast<void**>(&m_pCompressDialogs)))) {
        m_pCompressDialogs = nullptr;
    }
    return 1;
}

BOOL CVfwCompressorWrapper::ShowDialog(int dialog, HWND parent)
{
    if (!m_pCompressDialogs) return 0;
    return SUCCEEDED(m_pCompressDialogs->ShowDialog(dialog, parent));
}

BOOL CVfwCompressorWrapper::GetState(LPVOID state, int* size)
{
    if (!m_pCompressDialogs || !size) return 0;
    return m_pCompressDialogs->GetState(state, size) == S_OK;
}

BOOL CVfwCompressorWrapper::SetState(LPVOID state, int size)
{
    if (!m_pCompressDialogs) return 0;
    return m_pCompressDialogs->SetState(state, size) == S_OK;
}

BOOL CVfwCompressorWrapper::SetFrameRate(int framesPerSecond)
{
    if (framesPerSecond < 1 || framesPerSecond > 30) return 0;
    CPinInfo* output = FindFreePin(PINDIR_OUTPUT, FALSE);
    if (!output) return 0;
    IAMStreamConfig* config = nullptr;
    if (output->m_pPin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config)) != S_OK || !config) {
        return 0;
    }
    AM_MEDIA_TYPE* type = nullptr;
    BOOL set = 0;
    if (config->GetFormat(&type) == S_OK && type) {
        // A format block too short for the header is not touched.
        if (IsEqualGUID(type->formattype, FORMAT_VideoInfo) && type->pbFormat &&
            type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
            reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat)->AvgTimePerFrame = kUnitsPerSecond / framesPerSecond;
            set = config->SetFormat(type) == S_OK;
        }
        DeleteMediaType(type);
    }
    config->Release();
    return set;
}
