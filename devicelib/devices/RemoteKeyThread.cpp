#include "RemoteKeyThread.h"

#include "CaptureDevice.h"

CRemoteKeyThread::CRemoteKeyThread(CCaptureDevice* device)
    : m_pDevice(device), m_remoteLock("Mutex_Remote_Control", FALSE)
{
}

CRemoteKeyThread::~CRemoteKeyThread() { Stop(); }

BOOL CRemoteKeyThread::IsValid()
{
    if (!m_pDevice || !m_pDevice->m_pBus) return 0;
    return CThread::IsValid();
}

int CRemoteKeyThread::SetInterval(int ms)
{
    if (ms <= 0) return 0;
    InterlockedExchange(&m_nInterval, ms);
    return 1;
}

int CRemoteKeyThread::PollKey(BYTE* key)
{
    if (!m_pDevice) return 0;
    if (!m_remoteLock.Lock()) return 0;
    int result = m_pDevice->ReadRemoteKey(key);
    m_remoteLock.Unlock();
    return result;
}

void CRemoteKeyThread::Run()
{
    HWND window = m_pDevice->m_hNotifyWnd;
    InterlockedExchange(&m_nInterval, m_pDevice->m_nRemotePollMs);
    if (!window) return;
    while (!m_bStop) {
        if (WaitForSingleObject(m_hStopEvent, static_cast<DWORD>(m_nInterval)) != WAIT_TIMEOUT) break;
        BYTE key = 0;
        if (PollKey(&key)) PostMessageA(window, WM_REMOTE_KEY, key & 0xFF, 0);
    }
    InterlockedExchange(&m_nResult, 1);
}
