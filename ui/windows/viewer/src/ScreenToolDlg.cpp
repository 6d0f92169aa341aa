/*
 * Runs a tool bar across the top of the screen, with skinned buttons, an info text and a volume
 * slider. Row i of kButtons describes m_buttons[i], and the pin must stay in row 0, because the
 * pin code uses m_buttons[0] directly. Clicks pass through OnCommand to RunButton, which acts on
 * the bar itself, the control window or g_tvManager. State comes back through SetInfoText,
 * SetButtonCheck and SetVolumePos. Unless pinned, the bar is hidden by a timer once the cursor has
 * left it.
 */
#include "ScreenToolDlg.h"

#include <afxcmn.h>

#include <algorithm>

#include "BmpFrameDialog.h"
#include "TVControl.h"
#include "TVManager.h"
#include "TVVideoWnd.h"

namespace {

// The buttons at their places with their pictures (hover, normal, pressed,
// disabled) and tool tips; the pin, record and mute buttons stay down.
const struct {
    UINT nId;
    CRect place;
    UINT bitmaps[4];
    BOOL bTwoState;
    UINT nTip;
} kButtons[CScreenToolDlg::kButtonCount] = {
    {IDC_TOOLBAR_PIN, {13, 5, 33, 20}, {158, 159, 157, 160}, TRUE, 33821},
    {IDC_TOOLBAR_HIDE, {65, 14, 95, 34}, {174, 175, 173, 176}, FALSE, 33822},
    {IDC_TOOLBAR_SNAPSHOT, {130, 5, 150, 20}, {166, 167, 165, 168}, FALSE, 33810},
    {IDC_TOOLBAR_WALL, {154, 5, 174, 20}, {178, 179, 177, 180}, FALSE, 33808},
    {IDC_TOOLBAR_RECORD, {178, 5, 198, 20}, {170, 171, 169, 172}, TRUE, 33815},
    {IDC_TOOLBAR_PREV, {373, 4, 393, 19}, {186, 187, 185, 188}, FALSE, 33812},
    {IDC_TOOLBAR_NEXT, {400, 4, 420, 19}, {182, 183, 181, 184}, FALSE, 33811},
    {IDC_TOOLBAR_MUTE, {551, 5, 571, 20}, {154, 155, 153, 156}, TRUE, 33816},
};
const CRect kVolumePlace(435, 4, 538, 19);
const CRect kInfoPlace(241, 6, 351, 22);
const UINT kVolumeTip = 33817;
const UINT kInfoTip = 33803;
const int kVolumeLine = 5;
const int kVolumePage = 10;

// Null when the main window is missing or of another type, so callers test the result.
CTVControl* ControlWindow() { return dynamic_cast<CTVControl*>(AfxGetMainWnd()); }

BOOL LoadFromLibrary(CBitmap& bitmap, UINT nId)
{
    LPCTSTR name = MAKEINTRESOURCE(nId);
    HBITMAP loaded = ::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
    // The new bitmap is loaded before the old one is deleted, so a failure leaves the old one in
    // place.
    if (loaded == nullptr) return FALSE;
    bitmap.DeleteObject();
    return bitmap.Attach(loaded);
}

}  // namespace

BEGIN_MESSAGE_MAP(CScreenToolDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_WM_HSCROLL()
END_MESSAGE_MAP()

CScreenToolDlg::CScreenToolDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CScreenToolDlg::Create(CWnd* pParent) { return CDialog::Create(IDD, pParent); }

BOOL CScreenToolDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int i = 0; i < kButtonCount; ++i) {
        const auto& button = kButtons[i];
        // A control missing from the dialog template is passed over; later uses of the button
        // therefore check its handle.
        if (!m_buttons[i].SubclassDlgItem(button.nId, this)) continue;
        m_buttons[i].MoveWindow(&button.place);
        m_buttons[i].SetBitmaps(button.bitmaps[0], button.bitmaps[1], button.bitmaps[2], button.bitmaps[3]);
        if (button.bTwoState) m_buttons[i].SetTwoState(TRUE);
    }
    m_info.SetPosition(kInfoPlace.TopLeft());
    m_info.SetSize(kInfoPlace.Size());
    m_info.SetStyle(CSkinStatic::kNoBack);
    m_info.SetTextColor(RGB(255, 255, 255));
    m_info.SubclassDlgItem(IDC_TOOLBAR_INFO, this);
    // Also sizes the dialog and leaves it hidden, so the bar is first seen when ShowToolbar is
    // called.
    LoadBackground(IDB_TOOLBAR_LEFT, IDB_TOOLBAR_TILE);
    if (m_volume.SubclassDlgItem(IDC_TOOLBAR_VOLUME, this)) {
        m_volume.MoveWindow(&kVolumePlace);
        m_volume.SetBitmaps(IDB_TOOLBAR_LEFT, IDB_TOOLBAR_THUMB);
        m_volume.SetPos(0);
        m_volume.SetLineSize(kVolumeLine);
        m_volume.SetPageSize(kVolumePage);
    }
    m_tips.Create(this);
    for (const auto& button : kButtons) m_tips.AddToolRes(button.nId, button.nTip);
    m_tips.AddToolRes(IDC_TOOLBAR_VOLUME, kVolumeTip);
    m_tips.AddToolRes(IDC_TOOLBAR_INFO, kInfoTip);
    m_tips.Activate(TRUE);
    SetWindowText("ScreenTool");
    return TRUE;
}

BOOL CScreenToolDlg::LoadBackground(UINT nLeftId, UINT nTileId)
{
    const BOOL bLeft = LoadFromLibrary(m_bmpLeft, nLeftId);
    const BOOL bTile = LoadFromLibrary(m_bmpTile, nTileId);
    // Without both pictures the bar is neither resized nor hidden here.
    if (!bLeft || !bTile) return 0;
    BITMAP left{};
    m_bmpLeft.GetBitmap(&left);
    m_nLeftWidth = left.bmWidth;
    m_nBarHeight = left.bmHeight;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), m_nBarHeight, SWP_NOACTIVATE);
    ShowWindow(SW_HIDE);
    return 1;
}

void CScreenToolDlg::OnPaint()
{
    CPaintDC dc(this);
    if (m_bmpLeft.GetSafeHandle() == nullptr) return;
    CRect client;
    GetClientRect(&client);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_bmpLeft);
    // The left picture is drawn once at its own size, cut to the client area; the tile fills
    // whatever width remains to its right.
    dc.BitBlt(0, 0, std::min(m_nLeftWidth, client.Width()), std::min(m_nBarHeight, client.Height()), &memory, 0, 0,
              SRCCOPY);
    memory.SelectObject(old);
    if (m_nLeftWidth > 0 && client.right > m_nLeftWidth)
        TileBitmap(&dc, CRect(m_nLeftWidth, 0, client.right, client.bottom), &m_bmpTile);
}

// ---- showing and hiding ----

void CScreenToolDlg::ShowToolbar(BOOL bShow)
{
    if (bShow) {
        m_bPinned = m_buttons[0].GetCheck();
        ShowWindow(SW_SHOW);
        // Started even for a pinned bar; OnTimer does nothing while m_bPinned is set.
        StartHideTimer();
    } else {
        ShowWindow(SW_HIDE);
    }
    // The texts over the picture make room for the bar and take it back.
    if (auto* pVideo = dynamic_cast<CTVVideoWnd*>(GetParent())) pVideo->PlaceOsdWindows();
}

// Changes the flag, the button's look and the timer together, so that they always agree.
void CScreenToolDlg::SetPinned(BOOL bPinned)
{
    m_bPinned = bPinned;
    if (m_buttons[0].GetSafeHwnd() != nullptr) {
        m_buttons[0].SetCheck(bPinned);
        m_buttons[0].Invalidate();
    }
    if (bPinned)
        StopHideTimer();
    else
        StartHideTimer();
}

// The same id is used each time, so a second start restarts the delay. A failed SetTimer gives 0,
// which StopHideTimer takes as no timer.
void CScreenToolDlg::StartHideTimer() { m_nTimerId = SetTimer(TIMER_TOOLBAR_HIDE, static_cast<UINT>(m_nHideDelay), nullptr); }

void CScreenToolDlg::StopHideTimer()
{
    if (m_nTimerId != 0) KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CScreenToolDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    // The bar must not vanish under a moving cursor; OnMouseLeave starts the delay again.
    StopHideTimer();
    TRACKMOUSEEVENT leave{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    ::TrackMouseEvent(&leave);
    CDialog::OnMouseMove(nFlags, point);
}

LRESULT CScreenToolDlg::OnMouseLeave(WPARAM, LPARAM)
{
    if (!m_bPinned) StartHideTimer();
    return 0;
}

// With the cursor still over the bar the timer keeps checking.
void CScreenToolDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_TOOLBAR_HIDE && !m_bPinned) {
        CPoint cursor;
        ::GetCursorPos(&cursor);
        CRect bar;
        GetWindowRect(&bar);
        // The position is checked because WM_MOUSELEAVE also arrives when the cursor moves onto
        // one of the bar's own buttons.
        if (!bar.PtInRect(cursor)) {
            ShowWindow(SW_HIDE);
            StopHideTimer();
        }
    }
    CDialog::OnTimer(nIDEvent);
}

void CScreenToolDlg::OnDestroy()
{
    // The timer is killed while the window handle is still valid.
    StopHideTimer();
    CDialog::OnDestroy();
}

// ---- what the control window feeds it ----

void CScreenToolDlg::SetInfoText(LPCTSTR lpszText)
{
    // Ignored until the info control has been subclassed.
    if (m_info.GetSafeHwnd() == nullptr) return;
    m_info.SetText(lpszText);
    m_info.SetWindowText(lpszText);
    Invalidate();
}

// Sets the look only and runs no command. An id that is not in kButtons changes nothing.
void CScreenToolDlg::SetButtonCheck(UINT nId, BOOL bCheck)
{
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].nId == nId && m_buttons[i].GetSafeHwnd() != nullptr) {
            m_buttons[i].SetCheck(bCheck ? 1 : 0);
            m_buttons[i].Invalidate();
        }
}

void CScreenToolDlg::SetVolumePos(int nVolume)
{
    if (m_volume.GetSafeHwnd() != nullptr) m_volume.SetPos(nVolume);
}

// ---- commands ----

BOOL CScreenToolDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control's id; ids that are not buttons of this bar fall through
    // RunButton without effect.
    RunButton(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
}

void CScreenToolDlg::RunButton(UINT nId)
{
    CTVControl* pControl = ControlWindow();
    // Snapshot, preview wall and channel changes are blocked while recording or scanning. Record
    // is blocked only by a scan, so that a running recording can still be stopped. Pin, hide and
    // mute work at any time.
    const BOOL bRecording = g_tvManager.IsRecording(), bScanning = g_tvManager.IsScanning() != nullptr;
    switch (nId) {
    case IDC_TOOLBAR_PIN: SetPinned(!m_bPinned); break;
    case IDC_TOOLBAR_HIDE: ShowToolbar(0); break;
    case IDC_TOOLBAR_SNAPSHOT:
        if (pControl != nullptr && !bRecording && !bScanning) pControl->TakeSnapshot();
        break;
    case IDC_TOOLBAR_WALL:
        // Sent as a command, so the control window handles it like its own menu item.
        if (pControl != nullptr && !bRecording && !bScanning) pControl->SendMessage(WM_COMMAND, ID_PREVIEW_WALL);
        break;
    case IDC_TOOLBAR_RECORD:
        if (pControl != nullptr && !bScanning) {
            pControl->ToggleRecord();
            // Asks the manager again instead of assuming that the toggle worked, so the display
            // follows the real state.
            pControl->SetRecordingUi(g_tvManager.IsRecording());
        }
        break;
    case IDC_TOOLBAR_PREV:
        if (pControl != nullptr && !bRecording && !bScanning) pControl->PrevChannel();
        break;
    case IDC_TOOLBAR_NEXT:
        if (pControl != nullptr && !bRecording && !bScanning) pControl->NextChannel();
        break;
    case IDC_TOOLBAR_MUTE: g_tvManager.SetMute(!g_tvManager.GetMute()); break;
    default: break;
    }
}

// Dragging the thumb changes the volume continuously, a step when it ends.
void CScreenToolDlg::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // Only the volume slider's drag and end codes set the volume; everything still reaches the
    // base class.
    if (pScrollBar != nullptr && pScrollBar->GetDlgCtrlID() == IDC_TOOLBAR_VOLUME &&
        (nSBCode == TB_THUMBTRACK || nSBCode == TB_ENDTRACK))
        if (CTVControl* pControl = ControlWindow()) pControl->SetVolume(m_volume.GetPos(), TRUE);
    CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
}

BOOL CScreenToolDlg::PreTranslateMessage(MSG* pMsg)
{
    // Keys go to the main window, so its shortcuts work while the bar has the focus. Returning
    // TRUE keeps the dialog from acting on Enter or Esc itself. System keys are passed on as plain
    // WM_KEYDOWN, so F10 arrives like any other key.
    if (pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) {
        if (CWnd* pControl = AfxGetMainWnd()) pControl->PostMessage(WM_KEYDOWN, pMsg->wParam, pMsg->lParam);
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}
