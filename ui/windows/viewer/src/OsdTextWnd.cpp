/*
 * Shows text over an owner window by cutting a small window to a region made from the text's
 * outlines. SetText stores the text and calls Layout, which covers the owner's client area, sizes
 * the font by its height, turns the text into a region and gives that to the window. Painting then
 * merely fills the client area with colour, and the region decides what is seen. The derived
 * classes replace Layout to stack several lines or to add a bar beside the text. The owner must
 * exist whenever a layout or move runs.
 */
#include "OsdTextWnd.h"

#include <algorithm>
#include <vector>

namespace {

// The bar's marks sit this far right of the text.
constexpr int kBarGap = 10;

// The window keeps its shape when `region` is null; otherwise the window
// owns it from here on.
void GiveRegion(CWnd& window, HRGN region)
{
    if (region) window.SetWindowRgn(region, TRUE);
}

}  // namespace

BEGIN_MESSAGE_MAP(COsdTextWnd, CWnd)
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL COsdTextWnd::Create(CWnd* pOwner)
{
    m_pOwner = pOwner;
    // Starts with no size; MoveOverOwner gives it one at the first layout.
    if (!CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_POPUP | WS_CHILD, 0, 0, 0, 0, pOwner->GetSafeHwnd(), nullptr))
        return FALSE;
    HGDIOBJ font = ::GetStockObject(DEFAULT_GUI_FONT);
    if (!font || !::GetObject(font, sizeof m_logFont, &m_logFont)) return FALSE;
    m_logFont.lfWeight = FW_HEAVY;
    return TRUE;
}

void COsdTextWnd::SetText(LPCTSTR lpszText)
{
    SetWindowText(lpszText);
    // The text is stored even when no layout follows, and the window then keeps its former shape.
    if (!lpszText || !*lpszText || (m_pOwner && m_pOwner->IsIconic())) return;
    m_rcText.SetRectEmpty();
    Layout();
}

void COsdTextWnd::SetTextById(UINT nStringId)
{
    CString text;
    text.LoadString(nStringId);
    SetText(text);
}

CString COsdTextWnd::GetText() const
{
    CString text;
    GetWindowText(text);
    return text;
}

void COsdTextWnd::Show(BOOL bShow)
{
    if (!::IsWindow(m_hWnd)) return;
    if (bShow) {
        ShowWindow(SW_SHOWNOACTIVATE);
        // Setting a timer under the same id restarts it, so each Show(TRUE) begins the full delay
        // again.
        if (m_nAutoHideMs > 0) SetTimer(TIMER_OSD_AUTO_HIDE, m_nAutoHideMs, nullptr);
    } else {
        ShowWindow(SW_HIDE);
        KillTimer(TIMER_OSD_AUTO_HIDE);
    }
}

void COsdTextWnd::SetAutoHide(UINT nMs)
{
    // Kept even before the window exists. A delay of 0 turns hiding off, and a hidden window gets
    // its timer from the next Show.
    m_nAutoHideMs = nMs;
    if (!::IsWindow(m_hWnd)) return;
    if (nMs == 0)
        KillTimer(TIMER_OSD_AUTO_HIDE);
    else if (IsWindowVisible())
        SetTimer(TIMER_OSD_AUTO_HIDE, nMs, nullptr);
}

void COsdTextWnd::Reposition()
{
    // Moves and resizes only; fitting the font and shape to a new size takes Refresh.
    if (::IsWindow(m_hWnd)) MoveOverOwner();
}

void COsdTextWnd::Refresh()
{
    if (!::IsWindow(m_hWnd) || !IsWindowVisible()) return;
    if (IsIconic())
        Show(FALSE);
    else
        SetText(GetText());
}

void COsdTextWnd::MoveOverOwner()
{
    CRect client;
    m_pOwner->GetClientRect(&client);
    m_pOwner->ClientToScreen(&client);
    SetWindowPos(nullptr, client.left, client.top, client.Width(), client.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void COsdTextWnd::ComputeFont(int nClientHeight)
{
    const int height = nClientHeight * m_nHeightPercent / 100;
    // std::clamp requires low <= high, so with crossed limits the maximum is used. At 5 percent a
    // client height of 600 gives 30, which limits of 12 and 40 leave alone.
    m_logFont.lfHeight = m_nMinHeight > m_nMaxHeight ? m_nMaxHeight : std::clamp(height, m_nMinHeight, m_nMaxHeight);
    m_logFont.lfWeight = 0;
}

// The client area less the margins.
CRect COsdTextWnd::TextArea() const
{
    CRect area;
    GetClientRect(&area);
    area.DeflateRect(m_rcMargins.left, m_rcMargins.top, m_rcMargins.right, m_rcMargins.bottom);
    return area;
}

HRGN COsdTextWnd::TextToRegion(CDC& dc, const CString& text, const CRect& rect, UINT nFormat)
{
    CRect area = rect;
    dc.SetBkMode(TRANSPARENT);
    // Between BeginPath and EndPath the text is recorded as outlines, not painted. The caller must
    // have selected the font, and it owns the returned region.
    if (!dc.BeginPath()) return nullptr;
    dc.DrawText(text, &area, nFormat);
    if (!dc.EndPath()) return nullptr;
    return ::PathToRegion(dc.GetSafeHdc());
}

// Replaces a region by the rest of its bounding box, which is returned in `box`. Takes over and
// deletes `letters`; the caller owns the result.
HRGN COsdTextWnd::CutOut(HRGN letters, CRect& box)
{
    ::GetRgnBox(letters, &box);
    HRGN shape = ::CreateRectRgnIndirect(&box);
    ::CombineRgn(shape, shape, letters, RGN_XOR);
    ::DeleteObject(letters);
    return shape;
}

void COsdTextWnd::Layout()
{
    const CString text = GetText();
    // Comes before the font is computed, because the client height it sets decides the font size.
    MoveOverOwner();
    CRect client;
    GetClientRect(&client);
    ComputeFont(client.Height());
    CFont font;
    if (!font.CreateFontIndirect(&m_logFont)) return;

    CClientDC dc(this);
    CFont* old = dc.SelectObject(&font);
    HRGN letters = TextToRegion(dc, text, TextArea(), m_nFormat);
    // The font must leave the device context before its CFont is destroyed at the end of this
    // method.
    dc.SelectObject(old);
    if (!letters) return;
    CRect box;
    // CutOut fills `box`, so m_rcText can be set only after this.
    GiveRegion(*this, CutOut(letters, box));
    m_rcText = box;
}

void COsdTextWnd::OnTimer(UINT_PTR nIDEvent)
{
    // Show(FALSE) also kills the timer, so it fires once per showing.
    if (nIDEvent == TIMER_OSD_AUTO_HIDE) Show(FALSE);
    CWnd::OnTimer(nIDEvent);
}

// Claims the background as erased; OnPaint fills the whole client area, so erasing would only add
// flicker.
BOOL COsdTextWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void COsdTextWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_crBack);
}

void COsdLinesWnd::Layout()
{
    const CString text = GetText();
    if (text.IsEmpty()) return;
    std::vector<CString> lines;
    // Splits at line feeds and drops empty lines: "A\n\nB" gives "A" and "B", so a blank line
    // takes no room. Stepping to end + 1 passes the length after the last line and ends the loop.
    for (int start = 0; start <= text.GetLength();) {
        int end = text.Find('\n', start);
        if (end < 0) end = text.GetLength();
        if (end > start) lines.push_back(text.Mid(start, end - start));
        start = end + 1;
    }

    MoveOverOwner();
    CRect client;
    GetClientRect(&client);
    ComputeFont(client.Height());
    CFont font;
    if (!font.CreateFontIndirect(&m_logFont)) return;

    CClientDC dc(this);
    CFont* old = dc.SelectObject(&font);
    CRect area = TextArea();
    // Starts as an empty region that each line's shape is merged into.
    HRGN total = ::CreateRectRgn(0, 0, 0, 0);
    int lineHeight = 0;  // the last line that gave a shape
    for (const CString& line : lines) {
        if (HRGN letters = TextToRegion(dc, line, area, m_nFormat)) {
            CRect box;
            HRGN shape = CutOut(letters, box);
            ::CombineRgn(total, total, shape, RGN_OR);
            ::DeleteObject(shape);
            m_rcText.SetRect(std::min(m_rcText.left, box.left), std::min(m_rcText.top, box.top),
                             std::max(m_rcText.right, box.right), std::max(m_rcText.bottom, box.bottom));
            lineHeight = box.Height();
        }
        // Moves down by the height of the line just shaped. A line that gave no region moves by
        // the last known height, or by 0 if there was none.
        area.OffsetRect(0, lineHeight);
    }
    dc.SelectObject(old);
    GiveRegion(*this, total);
}

BEGIN_MESSAGE_MAP(COsdBigTextWnd, COsdTextWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void COsdBigTextWnd::Layout()
{
    const CString text = GetText();
    MoveOverOwner();
    CRect client;
    GetClientRect(&client);
    ComputeFont(client.Height());
    LOGFONT barLogFont = m_logFont;
    // The bar's marks use two thirds of the text height: 30 gives 20.
    barLogFont.lfHeight = 2 * m_logFont.lfHeight / 3;
    CFont font;
    if (!font.CreateFontIndirect(&m_logFont)) return;

    CClientDC dc(this);
    CFont* old = dc.SelectObject(&font);
    const CRect area = TextArea();
    HRGN letters = TextToRegion(dc, text, area, m_nFormat);
    if (!letters) {
        dc.SelectObject(old);
        return;
    }
    CRect box;
    HRGN shape = CutOut(letters, box);
    CRect barBox;
    CFont barFont;
    if (barFont.CreateFontIndirect(&barLogFont)) {
        dc.SelectObject(&barFont);
        m_nBarLeft = box.right + kBarGap;
        const CRect barArea(m_nBarLeft, box.top, area.right, box.bottom);
        const CSize mark = dc.GetTextExtent("|", 1);
        // With the bar from 200 to 500 and marks 7 wide, 300 / 7 gives 42 marks. Long text can
        // push the bar's start past the right edge, which makes this negative, hence the std::max
        // below.
        const int count = mark.cx > 0 ? (area.right - m_nBarLeft) / mark.cx : 0;
        if (HRGN marks = TextToRegion(dc, CString('|', std::max(count, 0)), barArea, DT_SINGLELINE | DT_VCENTER)) {
            HRGN bar = CutOut(marks, barBox);
            ::CombineRgn(shape, shape, bar, RGN_OR);
            ::DeleteObject(bar);
        }
    }
    dc.SelectObject(old);
    GiveRegion(*this, shape);
    // barBox stays null when no marks were made, and the text's box then stands alone.
    m_rcText = barBox.IsRectNull() ? box
                                   : CRect(box.left, std::min(box.top, barBox.top), barBox.right,
                                           std::max(box.bottom, barBox.bottom));
}

void COsdBigTextWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_crBack);
    CRect rest = client;
    // The part beyond the percentage gets m_crBar: with the bar from 200 to 600, 25 percent puts
    // the change at 300. m_nBarLeft comes from the last Layout.
    rest.left = m_nBarLeft + m_nPercent * (client.right - m_nBarLeft) / 100;
    dc.FillSolidRect(&rest, m_crBar);
}
