#include "TimerObj.h"

#include <algorithm>
#include <map>

namespace {

// Running timers by id. A timer leaves the table when it stops, so the table
// holds only what runs now. Made on first use and never destroyed, because
// timer objects of static duration stop themselves while the program exits.
std::map<UINT_PTR, CTimerObj*>& TimerMap()
{
    static auto* timers = new std::map<UINT_PTR, CTimerObj*>;
    return *timers;
}

CTimerObj* FindTimer(UINT_PTR nId)
{
    auto found = TimerMap().find(nId);
    return found == TimerMap().end() ? nullptr : found->second;
}

bool IsRegistered(const CTimerObj* pTimer)
{
    return std::any_of(TimerMap().begin(), TimerMap().end(),
                       [pTimer](const auto& entry) { return entry.second == pTimer; });
}

}  // namespace

void CTimerObj::Start(UINT nPeriod)
{
    Stop();
    m_nTimerId = SetTimer(nullptr, 0, nPeriod, TimerProc);
    if (m_nTimerId == 0) return;
    m_nPeriod = nPeriod;
    TimerMap()[m_nTimerId] = this;
}

void CTimerObj::Stop()
{
    if (m_nTimerId == 0) return;
    // An old id may since have been given to another timer; only our own
    // entry is ours to kill.
    if (FindTimer(m_nTimerId) == this) {
        KillTimer(nullptr, m_nTimerId);
        TimerMap().erase(m_nTimerId);
    }
    m_bBusy = FALSE;
}

BOOL CTimerObj::IsRunning() const { return m_nTimerId != 0 && FindTimer(m_nTimerId) == this; }

int CTimerObj::GetRunningCount() { return static_cast<int>(TimerMap().size()); }

VOID CALLBACK CTimerObj::TimerProc(HWND, UINT, UINT_PTR nIdEvent, DWORD)
{
    CTimerObj* pTimer = FindTimer(nIdEvent);
    if (pTimer == nullptr) {
        // A stopped timer whose expiry was already on its way.
        KillTimer(nullptr, nIdEvent);
        return;
    }
    if (pTimer->m_pfnCallback == nullptr) {
        pTimer->Stop();
        return;
    }
    pTimer->m_bBusy = TRUE;
    int nResult = pTimer->m_pfnCallback();
    // The callback may have stopped and restarted its timer under a new id,
    // or stopped it for good (which clears the flag); an object that no
    // longer runs may even be gone, so it is left alone.
    if (!IsRegistered(pTimer)) return;
    if (nResult >= 0) {
        pTimer->m_bBusy = FALSE;
    } else {
        pTimer->Stop();
    }
}
