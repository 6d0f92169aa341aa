/*
 * Shows a notice that closes itself when a countdown ends, with the OK or Cancel result chosen
 * beforehand. Caption, message and seconds may be set before or while the window exists: the
 * setters store them, and OnInitDialog applies the stored values and starts the timer. Closing by
 * hand stops the timer in OnDestroy.
 */
#include "AutoCloseMsgDlg.h"

BEGIN_MESSAGE_MAP(CAutoCloseMsgDlg, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAutoCloseMsgDlg::CAutoCloseMsgDlg(UINT nIconId, BOOL bShowCancel, CWnd* pParent)
    : CDialog(IDD, pParent), m_nIconId(nIconId), m_bShowCancel(bShowCancel)
{
}

void CAutoCloseMsgDlg::SetSeconds(UINT nSeconds)
{
    // Zero keeps the previous length.
    if (nSeconds == 0) return;
    m_nSeconds = nSeconds;
    // A running countdown starts over at full length: 10 set after 4 elapsed seconds closes the
    // notice 10 seconds from now, not 6.
    if (m_nTimerId) {
        StopTimer();
        StartTimer();
    }
}

// Any value other than CloseWithCancel counts as CloseWithOk.
void CAutoCloseMsgDlg::SetCloseMode(int nMode) { m_nCloseMode = nMode == CloseWithCancel ? CloseWithCancel : CloseWithOk; }

void CAutoCloseMsgDlg::SetCaption(LPCTSTR lpszCaption)
{
    m_strCaption = lpszCaption;
    if (::IsWindow(m_hWnd)) SetWindowText(m_strCaption);
}

void CAutoCloseMsgDlg::SetMessage(LPCTSTR lpszMessage)
{
    m_strMessage = lpszMessage;
    // Before DoDataExchange has attached the control, the text is only stored.
    if (::IsWindow(m_wndMessage.GetSafeHwnd())) m_wndMessage.SetWindowText(m_strMessage);
}

void CAutoCloseMsgDlg::SetMessageId(UINT nStringId)
{
    CString text;
    text.LoadString(nStringId);
    SetMessage(text);
}

void CAutoCloseMsgDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTICE_ICON, m_wndIcon);
    DDX_Control(pDX, IDC_NOTICE_TEXT, m_wndMessage);
}

BOOL CAutoCloseMsgDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    if (!m_strMessage.IsEmpty()) m_wndMessage.SetWindowText(m_strMessage);
    if (m_nIconId) ShowIcon();
    if (!m_bShowCancel)
        if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->ShowWindow(SW_HIDE);
    StartTimer();
    return TRUE;
}

// The icon of that id from the module holding it, the resource library first.
void CAutoCloseMsgDlg::ShowIcon()
{
    LPCTSTR name = MAKEINTRESOURCE(m_nIconId & 0xFFFF);
    m_wndIcon.SetIcon(::LoadIconA(AfxFindResourceHandle(name, RT_GROUP_ICON), name));
}

void CAutoCloseMsgDlg::StartTimer() { m_nTimerId = SetTimer(TIMER_AUTO_CLOSE, m_nSeconds * 1000, nullptr); }

void CAutoCloseMsgDlg::StopTimer()
{
    if (m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CAutoCloseMsgDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == m_nTimerId) OnTimeout();
    CDialog::OnTimer(nIDEvent);
}

// The countdown fires once.
void CAutoCloseMsgDlg::OnTimeout()
{
    // Stopped first, so no further tick can end the dialog a second time.
    StopTimer();
    if (m_nCloseMode == CloseWithOk)
        OnOK();
    else
        OnCancel();
}

// A notice without a Cancel button never answers IDCANCEL.
void CAutoCloseMsgDlg::OnCancel() { EndDialog(m_bShowCancel ? IDCANCEL : IDOK); }

void CAutoCloseMsgDlg::OnDestroy()
{
    StopTimer();
    CDialog::OnDestroy();
}
