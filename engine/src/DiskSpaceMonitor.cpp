#include "DiskSpaceMonitor.h"

namespace {

// Every monitor of the process, oldest first. Made on first use and never
// destroyed, so that monitors of static duration can leave it at exit.
CTypedPtrList<CPtrList, CDiskSpaceMonitor*>& Monitors()
{
    static auto* monitors = new CTypedPtrList<CPtrList, CDiskSpaceMonitor*>(10);
    return *monitors;
}

}  // namespace

CDiskSpaceMonitor::CDiskSpaceMonitor() { Monitors().AddTail(this); }

CDiskSpaceMonitor::~CDiskSpaceMonitor()
{
    if (POSITION pos = Monitors().Find(this)) Monitors().RemoveAt(pos);
}

BOOL CDiskSpaceMonitor::Init(HWND hOwner)
{
    BOOL bFilled = m_drives.Fill();
    // Filling replaced the records: look the watched drive up again rather
    // than keep a pointer to a deleted one.
    m_pDrive = m_strRoot.IsEmpty() ? nullptr : m_drives.FindByRoot(m_strRoot);
    m_timer.SetCallback(OnTimer);
    m_hOwner = hOwner;
    return bFilled;
}

BOOL CDiskSpaceMonitor::SetDrive(LPCTSTR lpszRoot, int nThresholdMB)
{
    // A root that is not a fixed drive of the list leaves nothing watched,
    // not the drive watched before.
    m_pDrive = m_drives.FindByRoot(lpszRoot);
    if (m_pDrive == nullptr) {
        m_strRoot.Empty();
        return FALSE;
    }
    m_strRoot = lpszRoot;
    m_nThresholdMB = nThresholdMB;
    return TRUE;
}

void CDiskSpaceMonitor::Start(UINT nPeriod)
{
    m_timer.Start(nPeriod);
    m_bStarted = TRUE;
}

void CDiskSpaceMonitor::Stop()
{
    m_timer.Stop();
    m_bStarted = FALSE;
}

void CDiskSpaceMonitor::Check()
{
    if (m_pDrive == nullptr) return;
    int nFreeMB = m_pDrive->RefreshFree();
    if (nFreeMB <= m_nThresholdMB)
        PostMessage(m_hOwner, WM_DISK_FULL, reinterpret_cast<WPARAM>(static_cast<LPCTSTR>(m_pDrive->GetRoot())),
                    nFreeMB);
}

int CDiskSpaceMonitor::OnTimer()
{
    if (Monitors().IsEmpty()) return -1;
    for (POSITION pos = Monitors().GetHeadPosition(); pos != nullptr;) {
        CDiskSpaceMonitor* pMonitor = Monitors().GetNext(pos);
        if (!pMonitor->m_timer.IsBusy()) continue;
        pMonitor->m_timer.Stop();
        pMonitor->Check();
        pMonitor->m_timer.Restart();
    }
    return 0;
}
