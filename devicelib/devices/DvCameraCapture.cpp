#include "DvCameraCapture.h"

#include <new>

#include "1394Access.h"
#include "DVStatusThread.h"

FilterDescriptor CDvCameraCapture::s_descriptor{87, nullptr, &CLSID_VideoInputDeviceCategory,
                                                "Microsoft DV Camera and VCR", CreateFilterWrapper<CDvCameraCapture>};

CDvCameraCapture::~CDvCameraCapture() { Close(); }

BOOL CDvCameraCapture::Init()
{
    m_hNotifyWnd = nullptr;
    m_p1394 = nullptr;
    m_pStatusThread = nullptr;
    if (!CFilterWrapper::Init()) return 0;
    m_p1394 = new (std::nothrow) C1394Access();
    if (m_p1394 && m_p1394->Attach(this)) return 1;
    MessageBoxA(nullptr, " Create C1394Access Failed ! \n Please Insert 1394Card!", "Alert", MB_ICONWARNING | MB_OK);
    return 0;
}

int CDvCameraCapture::StartStatusThread()
{
    StopStatusThread();
    m_pStatusThread = new (std::nothrow) CDVStatusThread(this);
    if (!m_pStatusThread || !m_pStatusThread->IsValid()) return 0;
    m_pStatusThread->Resume();
    return 1;
}

int CDvCameraCapture::StopStatusThread()
{
    delete m_pStatusThread;
    m_pStatusThread = nullptr;
    return 1;
}

int CDvCameraCapture::Close()
{
    // The thread calls through the control: it is joined before the control goes.
    StopStatusThread();
    delete m_p1394;
    m_p1394 = nullptr;
    return 1;
}

int CDvCameraCapture::GetTransportMode()
{
    LONG mode = 0;
    if (!m_p1394 || !m_p1394->GetTransportMode(&mode)) return 0;
    return static_cast<int>(mode);
}

int CDvCameraCapture::SetTransportMode(int mode) { return m_p1394 ? m_p1394->SetTransportMode(mode) : 0; }

int CDvCameraCapture::GetDeviceType()
{
    int type = 0;
    if (!m_p1394 || !m_p1394->GetDeviceType(&type)) return 0;
    return type;
}

int CDvCameraCapture::GetTimecode(BYTE out[4]) { return m_p1394 ? m_p1394->GetTimecode(out) : 0; }

int CDvCameraCapture::StoreValue(int value)
{
    if (!m_p1394) return 0;
    m_p1394->StoreValue(value);
    return 1;
}
