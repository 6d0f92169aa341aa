// Reads a capture device's remote control by polling: every interval the
// thread asks the device for a key under the machine-wide
// "Mutex_Remote_Control" and posts each key it gets to the device's notify
// window as WM_REMOTE_KEY (key in wParam, 0 in lParam). A poll whose mutex
// wait times out is skipped. The window is read once, when the thread starts.
#pragma once

#include <windows.h>

#include "NamedMutex.h"
#include "Thread.h"

inline constexpr UINT WM_REMOTE_KEY = 0x3981;

class CCaptureDevice;

class CRemoteKeyThread : public CThread {
public:
    // Created suspended; the device resumes it.
    explicit CRemoteKeyThread(CCaptureDevice* device);
    ~CRemoteKeyThread() override;

    // 0 without a device or without its bus: the body then never runs.
    BOOL IsValid() override;
    // Only > 0; the next wait uses it.
    int SetInterval(int ms);
    // The device's key, read under the mutex; 0 when none or not obtained.
    int PollKey(BYTE* key);
    // 1 when the body ran to its end, 0 when it found no window.
    int Result() const { return m_nResult; }

protected:
    void Run() override;
    int GetExitCode() override { return 0; }

private:
    CCaptureDevice* m_pDevice;
    CNamedMutex m_remoteLock;
    volatile LONG m_nInterval = 100;
    volatile LONG m_nResult = 0;
};
