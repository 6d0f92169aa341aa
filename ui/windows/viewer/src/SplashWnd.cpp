/*
 * Shows a centred popup window with a bitmap, sized to the picture, or a blank square of 100 by
 * 100 without one. The bitmap may be loaded before or after Show: Create reads the size itself,
 * and an open window is resized when a new picture arrives. The window goes away through Close,
 * called directly or by the optional timer, and can then be shown again.
 */
#include "SplashWnd.h"

#include <utility>

namespace {

// The size of the window when there is no picture to show.
constexpr int kBlankSide = 100;

}  // namespace

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd()
{
    Close();
    m_bitmap.DeleteObject();
}

void CSplashWnd::LoadBitmapFile(LPCTSTR lpszPath)
{
    TakeBitmap(static_cast<HBITMAP>(::LoadImage(nullptr, lpszPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE)));
}

BOOL CSplashWnd::LoadBitmapRes(UINT nIDResource)
{
    LPCTSTR name = MAKEINTRESOURCE(nIDResource);
    HBITMAP bitmap = ::LoadBitmap(AfxFindResourceHandle(name, RT_BITMAP), name);
    TakeBitmap(bitmap);
    return bitmap != nullptr;
}

// Takes ownership of the handle. The former picture is deleted first, so a failed load leaves
// none, and an open window then keeps its size.
void CSplashWnd::TakeBitmap(HBITMAP hBitmap)
{
    m_bitmap.DeleteObject();
    if (!hBitmap) return;
    m_bitmap.Attach(hBitmap);
    FitToBitmap();
}

CSize CSplashWnd::WindowSize() const
{
    BITMAP info{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info)) return {kBlankSide, kBlankSide};
    return {info.bmWidth, info.bmHeight};
}

void CSplashWnd::FitToBitmap()
{
    if (!::IsWindow(m_hWnd)) return;
    const CSize size = WindowSize();
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
}

void CSplashWnd::Show(CWnd* pParent, BOOL bAutoClose, UINT nPeriodMs)
{
    if (::IsWindow(m_hWnd) || !Create(pParent)) return;
    // Paints at once, without waiting for a message loop that may not be running yet.
    UpdateWindow();
    if (bAutoClose) m_nTimerId = SetTimer(TIMER_SPLASH_CLOSE, nPeriodMs, nullptr);
}

BOOL CSplashWnd::Create(CWnd* pParent)
{
    const CSize size = WindowSize();
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CreateEx(0, windowClass, nullptr, WS_POPUP | WS_VISIBLE, 0, 0, size.cx, size.cy,
                    pParent ? pParent->GetSafeHwnd() : nullptr, nullptr);
}

void CSplashWnd::Close()
{
    if (!::IsWindow(m_hWnd)) return;
    // The id is set to 0 as the timer is stopped, so a later Show without a timer does not leave a
    // stale one behind.
    if (m_nTimerId) KillTimer(std::exchange(m_nTimerId, 0));
    DestroyWindow();
}

BOOL CSplashWnd::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindow();
    return 0;
}

void CSplashWnd::OnPaint()
{
    // Needed even without a picture: it marks the window as painted, and Windows would otherwise
    // keep sending WM_PAINT.
    CPaintDC dc(this);
    if (!m_bitmap.GetSafeHandle()) return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc)) return;
    CBitmap* old = memory.SelectObject(&m_bitmap);
    const CSize size = WindowSize();
    dc.BitBlt(0, 0, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
    // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
    // back in first.
    memory.SelectObject(old);
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_SPLASH_CLOSE) Close();
    CWnd::OnTimer(nIDEvent);
}
