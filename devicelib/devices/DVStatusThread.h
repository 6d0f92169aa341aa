// Polls a DV camcorder every 200 ms and posts WM_DV_STATUS to the device's
// notify window each time: the device type code in the high word of wParam
// and, for a recorder, the transport mode in its low word and the timecode in
// lParam (hours, minutes, seconds, frames from the lowest byte). The window
// is read once, when the thread starts; without one the thread ends at once.
#pragma once

#include <windows.h>

#include "Thread.h"

inline constexpr UINT WM_DV_STATUS = 0x3982;

class CDvCameraCapture;

class CDVStatusThread : public CThread {
public:
    // Created suspended; the device resumes it.
    explicit CDVStatusThread(CDvCameraCapture* device);
    ~CDVStatusThread() override;

    // 0 without a device or without its control: the body then never runs.
    BOOL IsValid() override;

protected:
    void Run() override;
    int GetExitCode() override { return 0; }

private:
    static constexpr DWORD kPollMs = 200;

    CDvCameraCapture* m_pDevice;
};
