// A small modal notice that closes itself after a number of seconds, as if
// OK (or, on request, Cancel) had been pressed. It shows an optional icon, a
// message and an optional Cancel button.
#pragma once

#include <afxwin.h>

#include "resource.h"

// The countdown's window timer.
#define TIMER_AUTO_CLOSE 1016

class CAutoCloseMsgDlg : public CDialog {
public:
    enum { IDD = IDD_AUTOCLOSE_NOTICE };
    enum CloseMode { CloseWithOk = 1, CloseWithCancel = 2 };

    CAutoCloseMsgDlg(UINT nIconId, BOOL bShowCancel, CWnd* pParent = nullptr);

    // 0 keeps the delay; a running countdown starts again with the new one.
    void SetSeconds(UINT nSeconds);
    UINT GetSeconds() const { return m_nSeconds; }
    // 2 closes with Cancel, anything else with OK.
    void SetCloseMode(int nMode);
    int GetCloseMode() const { return m_nCloseMode; }
    void SetCaption(LPCTSTR lpszCaption);
    CString GetCaption() const { return m_strCaption; }
    void SetMessage(LPCTSTR lpszMessage);
    // The text of that string resource (empty when there is none).
    void SetMessageId(UINT nStringId);
    CString GetMessage() const { return m_strMessage; }

protected:
    CStatic m_wndIcon;
    CStatic m_wndMessage;
    UINT_PTR m_nTimerId = 0;
    UINT m_nSeconds = 5;
    int m_nCloseMode = CloseWithOk;
    CString m_strCaption;
    CString m_strMessage;
    UINT m_nIconId;
    BOOL m_bShowCancel;

    void DoDataExchange(CDataExchange* pDX) override;
    void ShowIcon();
    BOOL OnInitDialog() override;
    // Esc, the Cancel button, the close box, or a timeout in close mode 2.
    void OnCancel() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();

    void StartTimer();
    void StopTimer();
    void OnTimeout();

    DECLARE_MESSAGE_MAP()
};
