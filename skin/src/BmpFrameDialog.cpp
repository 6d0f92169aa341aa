#include "BmpFrameDialog.h"

#include <algorithm>
#include <initializer_list>

#include "ResourceBitmap.h"
#include "UiHelpers.h"

namespace {

constexpr int kMinimumWidth = 256;
constexpr int kMinimumHeight = 192;

// The caption buttons: their size, and their left edges from the right
// caption piece's left edge, 2 pixels below its top.
constexpr int kButtonWidth = 22;
constexpr int kButtonHeight = 21;
constexpr int kButtonTop = 2;
constexpr int kCloseButtonLeft = 72;
constexpr int kMaxButtonLeft = 49;
constexpr int kMinButtonLeft = 25;

CRect ButtonRect(const CRect& rightPiece, int left)
{
    return CRect(rightPiece.left + left, rightPiece.top + kButtonTop, rightPiece.left + left + kButtonWidth,
                 rightPiece.top + kButtonTop + kButtonHeight);
}

CSize SizeOf(const CBitmap& bitmap)
{
    BITMAP info{};
    if (!bitmap.GetSafeHandle() || !bitmap.GetBitmap(&info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
}

struct BitmapLoad {
    CBitmap& bitmap;
    UINT id;
};

// Loads every picture of a set; true when all of them loaded.
bool LoadAll(std::initializer_list<BitmapLoad> loads)
{
    bool all = true;
    for (const BitmapLoad& load : loads) all = LoadResourceBitmap(load.bitmap, load.id) && all;
    return all;
}

bool LoadButton(CBitmap (&bitmaps)[3], UINT normalId, UINT hoverId, UINT pressedId)
{
    return LoadAll({{bitmaps[0], normalId}, {bitmaps[1], hoverId}, {bitmaps[2], pressedId}});
}

}  // namespace

void TileBitmap(CDC* pDC, const CRect& rect, CBitmap* pBitmap)
{
    if (!pDC || !pBitmap || !pBitmap->GetSafeHandle()) return;
    const CSize tile = SizeOf(*pBitmap);
    const int width = rect.Width(), height = rect.Height();
    if (tile.cx <= 0 || tile.cy <= 0 || width <= 0 || height <= 0) return;
    CDC source, canvas;
    source.CreateCompatibleDC(pDC);
    canvas.CreateCompatibleDC(pDC);
    CBitmap offscreen;
    offscreen.CreateCompatibleBitmap(pDC, width, height);
    CBitmap* oldSource = source.SelectObject(pBitmap);
    CBitmap* oldCanvas = canvas.SelectObject(&offscreen);
    for (int i = 0; i < (width + tile.cx) / tile.cx; ++i)
        for (int j = 0; j < (height + tile.cy) / tile.cy; ++j)
            canvas.BitBlt(i * tile.cx, j * tile.cy, tile.cx, tile.cy, &source, 0, 0, SRCCOPY);
    pDC->BitBlt(rect.left, rect.top, width, height, &canvas, 0, 0, SRCCOPY);
    source.SelectObject(oldSource);
    canvas.SelectObject(oldCanvas);
}

BEGIN_MESSAGE_MAP(CBmpFrameDialog, CDialog)
    ON_WM_NCCALCSIZE()
    ON_WM_NCPAINT()
    ON_WM_NCACTIVATE()
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_NCMOUSEMOVE()
    ON_WM_NCLBUTTONDOWN()
    ON_WM_NCLBUTTONUP()
    ON_WM_NCLBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_SIZING()
    ON_WM_SIZE()
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

CBmpFrameDialog::CBmpFrameDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

BOOL CBmpFrameDialog::SetCaptionBitmaps(UINT nLeftId, UINT nRightId, UINT nMiddleId)
{
    if (!LoadAll({{m_CaptionLeft, nLeftId}, {m_CaptionRight, nRightId}, {m_CaptionMiddle, nMiddleId}})) return 0;
    m_nCaptionHeight = SizeOf(m_CaptionLeft).cy;
    return 1;
}

BOOL CBmpFrameDialog::SetBorderBitmaps(UINT nLeftId, UINT nRightId, UINT nBottomId)
{
    if (!LoadAll({{m_BorderLeft, nLeftId}, {m_BorderRight, nRightId}, {m_BorderBottom, nBottomId}})) return 0;
    m_nBorderWidth = SizeOf(m_BorderLeft).cx;
    m_nBottomHeight = SizeOf(m_BorderBottom).cy;
    return 1;
}

BOOL CBmpFrameDialog::SetMinButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId)
{
    return LoadButton(m_MinButton.bitmaps, nNormalId, nHoverId, nPressedId);
}

BOOL CBmpFrameDialog::SetMaxButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId)
{
    return LoadButton(m_MaxButton.bitmaps, nNormalId, nHoverId, nPressedId);
}

BOOL CBmpFrameDialog::SetCloseButtonBitmaps(UINT nNormalId, UINT nHoverId, UINT nPressedId)
{
    return LoadButton(m_CloseButton.bitmaps, nNormalId, nHoverId, nPressedId);
}

void CBmpFrameDialog::SetAspect(CSize szAspect)
{
    if (szAspect.cx <= 0 || szAspect.cy <= 0) return;
    m_szAspect = szAspect;
    CRect window;
    GetWindowRect(&window);
    ApplySizing(WMSZ_RIGHT, window);
    MoveWindow(&window, TRUE);
}

CRect CBmpFrameDialog::GetCloseButtonRect(const CRect& rcRightPiece) { return ButtonRect(rcRightPiece, kCloseButtonLeft); }
CRect CBmpFrameDialog::GetMaxButtonRect(const CRect& rcRightPiece) { return ButtonRect(rcRightPiece, kMaxButtonLeft); }
CRect CBmpFrameDialog::GetMinButtonRect(const CRect& rcRightPiece) { return ButtonRect(rcRightPiece, kMinButtonLeft); }

BOOL CBmpFrameDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Shows the window and makes the system ask for its frame again.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW);
    return TRUE;
}

CBmpFrameDialog::FrameLayout CBmpFrameDialog::LayoutOf(const CRect& rcWindow) const
{
    const int l = rcWindow.left, t = rcWindow.top, r = rcWindow.right, b = rcWindow.bottom;
    const int C = m_nCaptionHeight, B = m_nBorderWidth, H = m_nBottomHeight;
    FrameLayout layout;
    layout.caption = CRect(l, t, r, t + C);
    layout.leftBorder = CRect(l, t + C, l + B, b - H);
    layout.rightBorder = CRect(r - B, t + C, r, b - H);
    layout.bottom = CRect(l, b - H, r, b);
    layout.topLeft = CRect(l, t, l + B, t + C);
    layout.topRight = CRect(r - B, t, r, t + C);
    layout.bottomLeft = CRect(l, b - H, l + B, b);
    layout.bottomRight = CRect(r - B, b - H, r, b);
    layout.leftPiece = CRect(l, t, l + std::min(layout.caption.Width(), SizeOf(m_CaptionLeft).cx), t + C);
    layout.rightPiece = CRect(std::max(layout.leftPiece.right, r - SizeOf(m_CaptionRight).cx), t, r, t + C);
    layout.middlePiece =
        CRect(layout.leftPiece.right, t, layout.rightPiece.left, t + SizeOf(m_CaptionMiddle).cy);
    return layout;
}

void CBmpFrameDialog::PaintFrame()
{
    CRect window;
    GetWindowRect(&window);
    window.OffsetRect(-window.left, -window.top);
    const FrameLayout layout = LayoutOf(window);
    CWindowDC dc(this);
    TileBitmap(&dc, layout.leftBorder, &m_BorderLeft);
    TileBitmap(&dc, layout.rightBorder, &m_BorderRight);
    TileBitmap(&dc, layout.bottom, &m_BorderBottom);
    if (m_CaptionLeft.GetSafeHandle()) PaintCaption(dc, layout);
}

// The three pieces only when the middle one has room; the buttons always.
void CBmpFrameDialog::PaintCaption(CDC& dc, const FrameLayout& layout)
{
    if (layout.rightPiece.left > layout.leftPiece.right) {
        TileBitmap(&dc, layout.middlePiece, &m_CaptionMiddle);
        DrawBitmapRect(&dc, layout.leftPiece, &m_CaptionLeft);
        DrawBitmapRect(&dc, layout.rightPiece, &m_CaptionRight);
    }
    DrawBitmapRect(&dc, GetMinButtonRect(layout.rightPiece), &m_MinButton.bitmaps[m_MinButton.state]);
    DrawBitmapRect(&dc, GetMaxButtonRect(layout.rightPiece), &m_MaxButton.bitmaps[m_MaxButton.state]);
    DrawBitmapRect(&dc, GetCloseButtonRect(layout.rightPiece), &m_CloseButton.bitmaps[m_CloseButton.state]);
}

// Signed division, truncating toward zero; the products are taken wide so
// that a large aspect part cannot overflow them.
void CBmpFrameDialog::ApplySizing(UINT nEdge, CRect& rcWindow) const
{
    const long long a = m_szAspect.cx, b = m_szAspect.cy;
    const int frameWidth = 2 * m_nBorderWidth, frameHeight = m_nCaptionHeight + m_nBottomHeight;
    if (a != b) {
        long long clientWidth, clientHeight;
        if (nEdge == WMSZ_TOP || nEdge == WMSZ_BOTTOM) {
            clientHeight = rcWindow.bottom - m_nBottomHeight - m_nCaptionHeight - rcWindow.top;
            clientWidth = a * clientHeight / b;
        } else {
            clientWidth = rcWindow.right - rcWindow.left - frameWidth;
            clientHeight = b * clientWidth / a;
        }
        rcWindow.right = static_cast<LONG>(rcWindow.left + frameWidth + clientWidth);
        rcWindow.bottom = static_cast<LONG>(rcWindow.top + frameHeight + clientHeight);
    }
    if (rcWindow.Width() < kMinimumWidth) rcWindow.right = rcWindow.left + kMinimumWidth;
    if (rcWindow.Height() < kMinimumHeight) rcWindow.bottom = rcWindow.top + kMinimumHeight;
}

CBmpFrameDialog::CaptionButton* CBmpFrameDialog::ButtonOf(UINT nHitTest)
{
    switch (nHitTest) {
    case HTMINBUTTON: return &m_MinButton;
    case HTMAXBUTTON: return &m_MaxButton;
    case HTCLOSE: return &m_CloseButton;
    default: return nullptr;
    }
}

// Maximised, the frame lies just outside the screen on every side.
CSize CBmpFrameDialog::MaximisedSize() const
{
    return CSize(::GetSystemMetrics(SM_CXSCREEN) + 2 * m_nBorderWidth,
                 ::GetSystemMetrics(SM_CYSCREEN) + m_nCaptionHeight + m_nBottomHeight);
}

void CBmpFrameDialog::OnNcCalcSize(BOOL bCalcValidRects, NCCALCSIZE_PARAMS* lpncsp)
{
    if (!bCalcValidRects || !lpncsp) {
        CDialog::OnNcCalcSize(bCalcValidRects, lpncsp);
        return;
    }
    RECT& proposed = lpncsp->rgrc[0];
    proposed.left += m_nBorderWidth;
    proposed.right -= m_nBorderWidth;
    proposed.top += m_nCaptionHeight;
    proposed.bottom -= m_nBottomHeight;
}

void CBmpFrameDialog::OnNcPaint() { PaintFrame(); }

BOOL CBmpFrameDialog::OnNcActivate(BOOL bActive)
{
    PaintFrame();
    return bActive ? FALSE : TRUE;
}

void CBmpFrameDialog::OnPaint()
{
    {
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 0, 0));
    }
    PaintFrame();
}

LRESULT CBmpFrameDialog::OnNcHitTest(CPoint point)
{
    CRect window;
    GetWindowRect(&window);
    const FrameLayout layout = LayoutOf(window);
    const struct {
        const CRect& area;
        LRESULT code;
    } edges[] = {
        {layout.bottomLeft, HTBOTTOMLEFT}, {layout.topLeft, HTTOPLEFT},   {layout.bottomRight, HTBOTTOMRIGHT},
        {layout.topRight, HTTOPRIGHT},     {layout.leftBorder, HTLEFT},   {layout.rightBorder, HTRIGHT},
        {layout.bottom, HTBOTTOM},
    };
    for (const auto& edge : edges)
        if (edge.area.PtInRect(point)) return edge.code;
    if (!layout.caption.PtInRect(point)) return CDialog::OnNcHitTest(point);
    CRect rightPiece = layout.rightPiece;
    if (GetMinButtonRect(rightPiece).PtInRect(point)) return HTMINBUTTON;
    if (GetMaxButtonRect(rightPiece).PtInRect(point)) return HTMAXBUTTON;
    if (GetCloseButtonRect(rightPiece).PtInRect(point)) return HTCLOSE;
    if (point.x - window.left < ::GetSystemMetrics(SM_CXICON) && point.y - window.top < ::GetSystemMetrics(SM_CYICON))
        return HTSYSMENU;
    return point.y - window.top < ::GetSystemMetrics(SM_CYBORDER) ? HTTOP : HTCAPTION;
}

void CBmpFrameDialog::OnNcMouseMove(UINT nHitTest, CPoint point)
{
    for (CaptionButton* button : {&m_MinButton, &m_MaxButton, &m_CloseButton}) button->state = BUTTON_NORMAL;
    if (CaptionButton* hovered = ButtonOf(nHitTest)) hovered->state = BUTTON_HOVER;
    PaintFrame();
    CDialog::OnNcMouseMove(nHitTest, point);
}

void CBmpFrameDialog::OnNcLButtonDown(UINT nHitTest, CPoint point)
{
    if (CaptionButton* pressed = ButtonOf(nHitTest)) {
        pressed->state = BUTTON_PRESSED;
        PaintFrame();
        return;
    }
    PaintFrame();
    CDialog::OnNcLButtonDown(nHitTest, point);
}

// A release over a button acts on it wherever the press began.
void CBmpFrameDialog::OnNcLButtonUp(UINT nHitTest, CPoint point)
{
    if (CaptionButton* released = ButtonOf(nHitTest)) released->state = BUTTON_NORMAL;
    switch (nHitTest) {
    case HTMINBUTTON: SendMessage(WM_SYSCOMMAND, SC_MINIMIZE); break;
    case HTMAXBUTTON: ShowWindow(m_bMaximised ? SW_RESTORE : SW_SHOWMAXIMIZED); break;
    case HTCLOSE: SendMessage(WM_CLOSE); break;
    default: break;
    }
    CDialog::OnNcLButtonUp(nHitTest, point);
}

void CBmpFrameDialog::OnNcLButtonDblClk(UINT nHitTest, CPoint point)
{
    if (!m_bMaximised) {
        ShowWindow(SW_SHOWMAXIMIZED);
        return;
    }
    CDialog::OnNcLButtonDblClk(nHitTest, point);
}

void CBmpFrameDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!m_bMaximised) SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CBmpFrameDialog::OnSizing(UINT fwSide, LPRECT pRect)
{
    if (!pRect) return;
    CRect proposed(pRect);
    ApplySizing(fwSide, proposed);
    *pRect = proposed;
}

void CBmpFrameDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (nType == SIZE_RESTORED) m_bMaximised = 0;
    if (nType != SIZE_MAXIMIZED) return;
    m_bMaximised = 1;
    const CSize size = MaximisedSize();
    SetWindowPos(nullptr, -m_nBorderWidth, -m_nCaptionHeight, size.cx, size.cy, SWP_NOZORDER);
}

void CBmpFrameDialog::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    if (m_bMaximised && lpMMI) {
        const CSize size = MaximisedSize();
        lpMMI->ptMaxSize = CPoint(size.cx, size.cy);
        lpMMI->ptMaxTrackSize = CPoint(size.cx, size.cy);
    }
    CDialog::OnGetMinMaxInfo(lpMMI);
}
