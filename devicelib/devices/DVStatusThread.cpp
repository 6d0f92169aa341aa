#include "DVStatusThread.h"

#include "1394Access.h"
#include "DvCameraCapture.h"

CDVStatusThread::CDVStatusThread(CDvCameraCapture* device) : m_pDevice(device) {}

CDVStatusThread::~CDVStatusThread() { Stop(); }

BOOL CDVStatusThread::IsValid()
{
    if (!m_pDevice || !m_pDevice->m_p1394) return 0;
    return CThread::IsValid();
}

void CDVStatusThread::Run()
{
    HWND window = m_pDevice->m_hNotifyWnd;
    if (!window) return;
    C1394Access& access = *m_pDevice->m_p1394;
    int type = 0;
    while (!m_bStop) {
        if (WaitForSingleObject(m_hStopEvent, kPollMs) != WAIT_TIMEOUT) break;
        access.PollDeviceType(&type);
        WPARAM wParam = static_cast<WPARAM>(type) << 16;
        LPARAM lParam = 0;
        if (type == 2) {
            LONG mode = 0;
            access.PollTransportMode(&mode);
            wParam += static_cast<WPARAM>(mode & 0xFFFF);
            BYTE timecode[4];
            if (access.GetTimecode(timecode)) {
                lParam = static_cast<LPARAM>(timecode[0] | timecode[1] << 8 | timecode[2] << 16 |
                                             static_cast<DWORD>(timecode[3]) << 24);
            }
        }
        PostMessageA(window, WM_DV_STATUS, wParam, lParam);
    }
}
