#include "SampleGrabberWrapper.h"

#include <cstring>

#include <mtype.h>

FilterDescriptor CSampleGrabberWrapper::s_descriptor{53, &CLSID_SampleGrabber, nullptr, "SampleGrabber",
                                                     CreateFilterWrapper<CSampleGrabberWrapper>};

namespace {

// ISampleGrabber::SetCallback: the buffer callback.
constexpr LONG kBufferCallback = 1;

}  // namespace

CSampleGrabberWrapper::~CSampleGrabberWrapper()
{
    if (m_pGrabber) m_pGrabber->Release();
    m_pGrabber = nullptr;
}

BOOL CSampleGrabberWrapper::Init()
{
    if (m_pGrabber) m_pGrabber->Release();
    m_pGrabber = nullptr;
    m_pTarget = nullptr;
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_ISampleGrabber, reinterpret_cast<void**>(&m_pGrabber)));
}

BOOL CSampleGrabberWrapper::SetVideoRgb24()
{
    if (!m_pGrabber) return 0;
    AM_MEDIA_TYPE type{};
    type.majortype = MEDIATYPE_Video;
    type.subtype = MEDIASUBTYPE_RGB24;
    HRESULT result = m_pGrabber->SetMediaType(&type);
    FreeMediaType(type);
    return SUCCEEDED(result);
}

BOOL CSampleGrabberWrapper::SetTarget(SnapshotTarget* target)
{
    if (!m_pGrabber) return 0;
    if (!target) {
        m_pGrabber->SetCallback(nullptr, kBufferCallback);
        m_pTarget = nullptr;
        return 0;
    }
    if (FindFreePin(PINDIR_INPUT, TRUE) || FindFreePin(PINDIR_OUTPUT, TRUE)) return 0;
    AM_MEDIA_TYPE type{};
    if (SUCCEEDED(m_pGrabber->GetConnectedMediaType(&type))) {
        if (IsEqualGUID(type.formattype, FORMAT_VideoInfo) && type.pbFormat &&
            type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
            std::memcpy(&target->m_bmiHeader, &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader,
                        sizeof(BITMAPINFOHEADER));
        }
        FreeMediaType(type);
    }
    m_pGrabber->SetBufferSamples(FALSE);
    m_pGrabber->SetOneShot(FALSE);
    HRESULT result = m_pGrabber->SetCallback(target, kBufferCallback);
    m_pTarget = target;
    return SUCCEEDED(result);
}

BOOL CSampleGrabberWrapper::RequestSnapshot(const char* path)
{
    if (!m_pTarget || m_pTarget->m_bPending || !path) return 0;
    size_t length = strnlen(path, sizeof m_pTarget->m_szPath - 1);
    std::memcpy(m_pTarget->m_szPath, path, length);
    m_pTarget->m_szPath[length] = '\0';
    m_pTarget->m_bPending = 1;
    return 1;
}
