// The modal countdown before the computer is switched off: it ends with OK
// when the count runs out, on the switch-off button or Enter, and with
// Cancel on its cancel button or Esc. A row of three to six dots swings while
// it counts, and goes on from where the previous countdown left it.
#pragma once

#include <afxwin.h>

#include "resource.h"

#define TIMER_SHUTDOWN_TICK 1

class CShutdownDlg : public CDialog {
public:
    enum { IDD = IDD_SHUTDOWN };

    explicit CShutdownDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    int m_nSeconds = 30;
    int m_nRemaining = 0;

protected:
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnShutdownNow();
    afx_msg void OnCancelClicked() { EndDialog(IDCANCEL); }

    DECLARE_MESSAGE_MAP()

private:
    void AdvanceDots();
};
