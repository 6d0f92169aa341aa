/*
 * Shows a countdown that ticks once a second and ends the dialog with IDOK when it reaches zero or
 * the user asks for it at once. Each earlier tick updates the number and a row of dots that grows
 * and shrinks.
 */
#include "ShutdownDlg.h"

namespace {

const UINT kTickMs = 1000;
const int kMostDots = 6;
const int kFewestDots = 3;

// Shared by every countdown of the run.
int g_nDots = kMostDots;
int g_nDotStep = -1;

}  // namespace

BEGIN_MESSAGE_MAP(CShutdownDlg, CDialog)
    ON_WM_TIMER()
    ON_BN_CLICKED(IDC_SHUTDOWN_NOW, OnShutdownNow)
    ON_BN_CLICKED(IDC_SHUTDOWN_CANCEL, OnCancelClicked)
END_MESSAGE_MAP()

BOOL CShutdownDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_nRemaining = m_nSeconds;
    SetDlgItemInt(IDC_SHUTDOWN_SECONDS, static_cast<UINT>(m_nRemaining), TRUE);
    SetTimer(TIMER_SHUTDOWN_TICK, kTickMs, nullptr);
    return TRUE;
}

void CShutdownDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SHUTDOWN_TICK) {
        // Starting from 3, the ticks show 2 and 1, and the third one ends the dialog.
        if (--m_nRemaining <= 0) {
            OnShutdownNow();
            return;
        }
        SetDlgItemInt(IDC_SHUTDOWN_SECONDS, static_cast<UINT>(m_nRemaining), TRUE);
        AdvanceDots();
    }
    CDialog::OnTimer(nIDEvent);
}

// The row runs 6, 5, 4, 3, 4, 5, 6 and turns at both ends. Count and direction outlive the dialog,
// so the next countdown carries on from there.
void CShutdownDlg::AdvanceDots()
{
    if (g_nDots >= kMostDots) g_nDotStep = -1;
    if (g_nDots <= kFewestDots) g_nDotStep = 1;
    g_nDots += g_nDotStep;
    SetDlgItemText(IDC_SHUTDOWN_DOTS, CString('.', g_nDots));
}

void CShutdownDlg::OnShutdownNow()
{
    KillTimer(TIMER_SHUTDOWN_TICK);
    EndDialog(IDOK);
}
