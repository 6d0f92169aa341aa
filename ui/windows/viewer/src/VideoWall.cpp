/*
 * Shows a full-screen wall of channel cells, with live video in the current cell and a still
 * picture or the background in the others. Show lays out the grid, fills the channel array,
 * selects the first cell and starts a timer. Timer steps, arrow keys and mouse clicks then all end
 * in SelectCell, which saves a picture of the cell being left, tunes the next channel and moves
 * the video there. These paths stop the timer before a selection and restart it afterwards, so
 * each cell gets a full period. Grid coordinates follow the window rectangle and are shifted for
 * drawing and hit testing.
 */
#include "VideoWall.h"

#include <filesystem>

#include "ChannelList.h"
#include "TVControl.h"
#include "TVManager.h"
#include "platform/paths.h"

namespace {

constexpr int kRows = 4;
constexpr int kColumns = 4;
constexpr int kCentred = 1;

// Null when there is no main window or it is of another class, so callers test the result.
CTVControl* ControlWindow() { return dynamic_cast<CTVControl*>(AfxGetMainWnd()); }

void HideVideo() { g_tvManager.m_tvGraph.m_saRootGraph.ShowVideoWindow(FALSE); }

}  // namespace

BEGIN_MESSAGE_MAP(CVideoWall, CWnd)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_TIMER()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CVideoWall::CVideoWall()
{
    m_brFrame.CreateSolidBrush(m_crFrame);
    m_brSelFrame.CreateSolidBrush(m_crSelFrame);
}

CVideoWall::~CVideoWall()
{
    // A wall that was never created, or is already destroyed, has no valid handle and is passed
    // over.
    if (::IsWindow(m_hWnd)) DestroyWindow();
}

BOOL CVideoWall::Create(const RECT& rect, CWnd* pParent)
{
    // Without CS_DBLCLKS Windows would send no double-click messages, and OnLButtonDblClk would
    // not run.
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW | CS_NOCLOSE,
                                            ::LoadCursor(nullptr, IDC_ARROW),
                                            static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    if (!CreateEx(WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE, lpszClass, "Wall", WS_POPUP, rect, pParent, 0)) return FALSE;
    m_grid.Build(CRect(rect), kRows, kColumns, kCentred, kCentred);
    return TRUE;
}

BOOL CVideoWall::DestroyWindow()
{
    // The timer is killed while the window handle is still valid, since StopTimer needs it.
    StopTimer();
    return CWnd::DestroyWindow();
}

BOOL CVideoWall::LoadBackgroundFile(LPCTSTR lpszPath) { return m_bmpBackground.LoadFromFile(lpszPath); }

BOOL CVideoWall::LoadBackgroundBitmap(UINT nId)
{
    m_bmpBackground.DeleteObject();
    LPCTSTR name = MAKEINTRESOURCE(nId);
    HBITMAP hBitmap = ::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
    return hBitmap != nullptr && m_bmpBackground.Attach(hBitmap);
}

void CVideoWall::SetFolder(LPCTSTR lpszFolder)
{
    // A null or empty folder leaves the former one in place.
    if (lpszFolder == nullptr || *lpszFolder == '\0') return;
    if (auto host = platform::TranslatePath(lpszFolder)) {
        std::error_code error;
        // The error_code overload reports failure without throwing; the result is ignored, and the
        // folder is stored as it was given, not in translated form.
        std::filesystem::create_directories(host.path, error);
    }
    m_strFolder = lpszFolder;
}

const CChannel* CVideoWall::GetCellChannel(int nIndex) const
{
    // The array can be shorter than the grid, as FillChannels adds no entry for a null channel;
    // such cells yield null and are drawn without a caption.
    if (nIndex < 0 || nIndex >= m_arrChannels.GetSize()) return nullptr;
    return static_cast<const CChannel*>(m_arrChannels[nIndex]);
}

// ---- showing and closing ----

void CVideoWall::Show()
{
    SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Layout and channels must be ready before SelectCell, which reads both to tune the channel
    // and place the video.
    UpdateLayout();
    FillChannels();
    ShowWindow(SW_SHOW);
    SelectCell(0);
    StartTimer();
}

void CVideoWall::Close()
{
    StopTimer();
    ShowWindow(SW_HIDE);
    // SendMessage returns only after the parent has handled the notice, by which time the wall is
    // hidden and its timer stopped.
    if (CWnd* pParent = GetParent()) pParent->SendMessage(WM_WALL_CLOSED, 0, 0);
}

void CVideoWall::UpdateLayout()
{
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    m_grid.Build(rcWindow, kRows, kColumns, kCentred, kCentred);
}

// Each fill goes on after the last channel placed, through the list's own
// next-channel rule (skipped channels and, in favourites mode, others are
// passed over); a short list repeats.
void CVideoWall::FillChannels()
{
    CChannelList& channels = g_tvManager.m_tvChannels;
    m_arrChannels.RemoveAll();
    for (int i = 0; i < kCells; ++i) {
        // -1 means that no channel has been placed yet, so the first cell starts from the current
        // channel.
        CChannel* pChannel = m_nLastFrequency == -1 ? channels.GetCurrent() : channels.Next(m_nLastFrequency);
        if (pChannel == nullptr) continue;
        m_nLastFrequency = pChannel->m_lFrequency;
        m_arrChannels.Add(pChannel);
    }
}

// ---- cells ----

BOOL CVideoWall::CellRect(int nIndex, CRect& rect) const
{
    if (!m_grid.GetCellRectAt(nIndex, rect)) return FALSE;
    // The grid's cells lie relative to its corner; the window's client area starts at the outer corner.
    const CRect grid = m_grid.GetGridRect(), outer = m_grid.GetOuterRect();
    // For example, a grid starting at x = 110 inside an outer rectangle starting at x = 100 moves
    // its cells 10 pixels to the right.
    rect.OffsetRect(grid.left - outer.left, grid.top - outer.top);
    return TRUE;
}

CString CVideoWall::CellFile(int nIndex) const
{
    CString strName;
    strName.Format("%d.bmp", nIndex);
    return m_strFolder + "\\" + strName;
}

void CVideoWall::CaptureCell(int nIndex)
{
    const CString strFile = CellFile(nIndex);
    // When the snapshot fails, the cell keeps the picture it had.
    if (g_tvManager.SnapshotToFile(strFile)) m_bmpCells[nIndex].LoadFromFile(strFile);
}

void CVideoWall::SelectCell(int nIndex)
{
    if (CTVControl* pControl = ControlWindow()) pControl->MuteDuringSwitch();
    // The snapshot must come before the video is hidden and the channel changes, or it would not
    // show the cell being left.
    CaptureCell(m_nCurrent);
    HideVideo();
    // A cell without a channel leaves the tuned channel as it is.
    if (nIndex < m_arrChannels.GetSize()) g_tvManager.m_tvChannels.SetCurrent(static_cast<CChannel*>(m_arrChannels[nIndex]));
    {
        CClientDC dc(this);
        DrawCell(&dc, m_nCurrent, FALSE);
        m_nCurrent = nIndex;
        DrawCell(&dc, m_nCurrent, TRUE);
    }
    CRect rect;
    if (CellRect(m_nCurrent, rect)) {
        // One pixel is left free on each side so that the video does not cover the selection
        // frame.
        rect.DeflateRect(1, 1);
        g_tvManager.SetVideoPosition(rect);
        g_tvManager.ShowVideoWindow();
    }
}

void CVideoWall::DrawCell(CDC* pDC, int nIndex, BOOL bSelected)
{
    CRect rect;
    if (!CellRect(nIndex, rect)) return;
    CSkinBitmap& picture = m_bmpCells[nIndex].GetSafeHandle() ? m_bmpCells[nIndex] : m_bmpBackground;
    if (picture.GetSafeHandle()) picture.Draw(pDC, &rect);
    ::FrameRect(pDC->m_hDC, &rect, static_cast<HBRUSH>((bSelected ? m_brSelFrame : m_brFrame).GetSafeHandle()));
    if (const CChannel* pChannel = GetCellChannel(nIndex)) {
        // The old mode and colour are put back below because OnPaint draws all cells through one
        // device context.
        const int nOldMode = pDC->SetBkMode(TRANSPARENT);
        const COLORREF crOld = pDC->SetTextColor(m_crText);
        CString strCaption;
        strCaption.Format("%d.%s", g_tvManager.m_tvChannels.IndexOf(pChannel) + 1,
                          static_cast<LPCTSTR>(pChannel->m_strName));
        CRect rcText = rect;
        rcText.DeflateRect(2, 2);
        pDC->DrawText(strCaption, &rcText, 0);
        pDC->SetTextColor(crOld);
        pDC->SetBkMode(nOldMode);
    }
}

void CVideoWall::OnPaint()
{
    CPaintDC dc(this);
    for (int i = 0; i < kCells; ++i) DrawCell(&dc, i, FALSE);
}

// ---- the walk ----

void CVideoWall::StartTimer() { m_nTimerId = SetTimer(TIMER_WALL_STEP, static_cast<UINT>(m_nPeriod), nullptr); }

void CVideoWall::StopTimer()
{
    // Clearing the id makes repeated calls harmless, as when a double click stops the timer and
    // Close does so again.
    if (m_nTimerId != 0 && ::IsWindow(m_hWnd)) KillTimer(m_nTimerId);
    m_nTimerId = 0;
}

void CVideoWall::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_WALL_STEP) {
        StopTimer();
        int nNext = m_nCurrent + 1;
        if (nNext >= kCells) {
            // Past the last cell the walk returns to cell 0, and with auto-advance on, the wall
            // takes its next set of channels first.
            nNext -= kCells;
            if (m_bAutoAdvance) FillChannels();
        }
        SelectCell(nNext);
        StartTimer();
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CVideoWall::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN) return CWnd::PreTranslateMessage(pMsg);
    StopTimer();
    int nRow = 0, nColumn = 0;
    m_grid.IndexToRowCol(m_nCurrent, nRow, nColumn);
    const int nRows = m_grid.GetRowCount();
    switch (pMsg->wParam) {
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_F5: Close(); return FALSE;
    // Adding kColumns - 1 avoids a negative remainder: column 0 gives (0 + 3) % 4 = 3, the last
    // column of the same row.
    case VK_LEFT: nColumn = (nColumn + kColumns - 1) % kColumns; break;
    case VK_RIGHT:
    case VK_F4: nColumn = (nColumn + 1) % kColumns; break;
    case VK_UP: nRow = (nRow + nRows - 1) % nRows; break;
    case VK_DOWN: nRow = (nRow + 1) % nRows; break;
    // Other keys change no cell but still restart the period.
    default: StartTimer(); return FALSE;
    }
    int nIndex = 0;
    if (m_grid.RowColToIndex(nRow, nColumn, nIndex)) SelectCell(nIndex);
    StartTimer();
    return FALSE;
}

// ---- the mouse ----

// A point of the client area in the coordinates the grid was built in.
CPoint CVideoWall::InOuter(CPoint point) const
{
    const CRect outer = m_grid.GetOuterRect();
    return CPoint(point.x + outer.left, point.y + outer.top);
}

void CVideoWall::SelectCellAt(CPoint point)
{
    int nIndex = 0;
    if (!m_grid.HitTest(InOuter(point), nIndex)) return;
    StopTimer();
    SelectCell(nIndex);
    StartTimer();
}

void CVideoWall::OnLButtonDown(UINT nFlags, CPoint point)
{
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The cell is chosen by where the pointer is now; the message's own point goes only to the
    // base class.
    ScreenToClient(&cursor);
    SelectCellAt(cursor);
    CWnd::OnLButtonDown(nFlags, point);
}

void CVideoWall::OnRButtonDown(UINT nFlags, CPoint point)
{
    SelectCellAt(point);
    CWnd::OnRButtonDown(nFlags, point);
}

// The cell becomes current without a new selection step, and the wall closes.
void CVideoWall::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    int nIndex = 0;
    if (m_grid.HitTest(InOuter(point), nIndex)) {
        StopTimer();
        m_nCurrent = nIndex;
        Close();
    }
    CWnd::OnLButtonDblClk(nFlags, point);
}
