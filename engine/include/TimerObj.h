// A periodic callback without a window: a thread timer of the window system,
// fired by the creating thread's message loop, that finds its object again
// from the timer id through a process-wide table.
#pragma once

#include <windows.h>

typedef int (*TIMEROBJCALLBACK)();

class CTimerObj {
public:
    CTimerObj() = default;
    virtual ~CTimerObj() { Stop(); }
    CTimerObj(const CTimerObj&) = delete;
    CTimerObj& operator=(const CTimerObj&) = delete;

    // Stops the timer, then starts it with a new id. When the system gives no
    // id the timer stays stopped.
    void Start(UINT nPeriod);
    // The id stays known, so that a stopped timer can be told from one never
    // started.
    void Stop();
    // Starts again with the last period.
    void Restart() { Start(m_nPeriod); }

    // The callback runs at every expiry: a negative result stops the timer.
    // A timer without a callback stops at its first expiry.
    void SetCallback(TIMEROBJCALLBACK pfnCallback) { m_pfnCallback = pfnCallback; }
    // Set while the callback runs, so that a callback shared by several
    // timers can tell which one fired.
    BOOL IsBusy() const { return m_bBusy; }
    void ClearBusy() { m_bBusy = FALSE; }
    BOOL IsRunning() const;

    // How many timers of the process run now.
    static int GetRunningCount();

    // The timer procedure every timer of this kind is created with.
    static VOID CALLBACK TimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

private:
    UINT_PTR m_nTimerId = 0;
    UINT m_nPeriod = 0;
    TIMEROBJCALLBACK m_pfnCallback = nullptr;
    BOOL m_bBusy = FALSE;
};
