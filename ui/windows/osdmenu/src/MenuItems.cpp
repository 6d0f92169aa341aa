/*
 * Draws the items that sit in a menu row and turns key codes into changes of their state. A code
 * arrives as WM_MCODE; OnMCode hands it to the type's own OnKey, whose answer tells the row
 * whether the item used the key or the focus should move on. A change of state, text or value ends
 * in Repaint, and the later OnPaint selects font and colour and calls the type's Draw. SetBitmaps
 * can resize only an item whose window already exists.
 */
#include "MenuItems.h"

#include <algorithm>
#include <cstdio>

#include "MenuBitmaps.h"

namespace {

const int kFontWeight = 600;
const char kFontFace[] = "Arial";

BOOL IsSideKey(int nCode) { return nCode == OSD_KEY_LEFT || nCode == OSD_KEY_RIGHT; }

CString NumberText(int nValue)
{
    CString text;
    text.Format("%d", nValue);
    return text;
}

}  // namespace

// ---- MItem ----

BEGIN_MESSAGE_MAP(MItem, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_MCODE, OnMCode)
END_MESSAGE_MAP()

MItem::MItem()
{
    m_logFont.lfWidth = 15;
    m_logFont.lfHeight = 30;
    m_logFont.lfWeight = kFontWeight;
    std::snprintf(m_logFont.lfFaceName, LF_FACESIZE, "%s", kFontFace);
    m_font.CreateFontIndirect(&m_logFont);
}

int MItem::OnKey(int, LPARAM) { return OSD_NOT_TAKEN; }

void MItem::Draw(CDC& dc) { DrawItemText(dc, m_strText, m_bCentred); }

int MItem::SetState(int nValue)
{
    const int nOld = m_nState;
    if (nValue != m_nState) {
        m_nState = nValue;
        Repaint();
    }
    return nOld;
}

void MItem::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText;
    Repaint();
}

BOOL MItem::Create(const RECT& rect, CWnd* pParent, UINT nId, LPCTSTR lpszText)
{
    m_strText = lpszText;
    // The class has no background brush, so Windows erases nothing under the text; the text is
    // stored first so that the first paint already has it.
    return CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nId);
}

void MItem::SetFont(int nWidth, int nHeight)
{
    m_logFont.lfWidth = nWidth;
    m_logFont.lfHeight = nHeight;
    // The old font goes first: CreateFontIndirect must attach its handle to an empty CFont, and
    // the constructors of derived items come here with a font already made.
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&m_logFont);
    Repaint();
}

void MItem::SetHighlightColor(COLORREF crColor)
{
    m_crHighlight = crColor;
    Repaint();
}

void MItem::SetNormalColor(COLORREF crColor)
{
    m_crNormal = crColor;
    Repaint();
}

BOOL MItem::SetHighlight(BOOL bHighlight)
{
    if (bHighlight != m_bHighlight) {
        m_bHighlight = bHighlight;
        Repaint();
    }
    return m_bHighlight;
}

BOOL MItem::Enable(BOOL bEnable)
{
    const BOOL bOld = m_bEnabled;
    m_bEnabled = bEnable;
    return bOld;
}

BOOL MItem::SetCentred(BOOL bCentred)
{
    const BOOL bOld = m_bCentred;
    m_bCentred = bCentred;
    return bOld;
}

void MItem::DrawItemText(CDC& dc, const CString& strText, BOOL bCentred)
{
    CRect rect;
    GetClientRect(&rect);
    DrawItemText(dc, strText, bCentred, rect);
}

void MItem::DrawItemText(CDC& dc, const CString& strText, BOOL bCentred, CRect rect)
{
    if (!bCentred) {
        dc.DrawText(strText, &rect, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        return;
    }
    // A text wider than the item is drawn smaller, in proportion, whole,
    // instead of losing its ends to the item's edges.
    CSize extent = dc.GetTextExtent(strText.IsEmpty() ? CString(" ") : strText);
    // Declared outside the block below because it must live until the old font is selected back; a
    // font still selected in a DC must not be deleted.
    CFont smaller;
    CFont* pOldFont = nullptr;
    if (extent.cx > rect.Width() && rect.Width() > 0) {
        LOGFONT fitted = m_logFont;
        // Multiplies before dividing, in 64 bits, to keep the proportion without overflow. A text
        // 400 wide in an item 300 wide turns a 15 by 30 font into 11 by 22.
        auto scaled = [&](LONG value) {
            return static_cast<LONG>(static_cast<long long>(value) * rect.Width() / extent.cx);
        };
        fitted.lfWidth = scaled(m_logFont.lfWidth);
        // Height 0 would make GDI choose its default height, so at least 1 is kept.
        fitted.lfHeight = std::max<LONG>(1, scaled(m_logFont.lfHeight));
        if (smaller.CreateFontIndirect(&fitted)) {
            pOldFont = dc.SelectObject(&smaller);
            extent = dc.GetTextExtent(strText);
        }
    }
    // DT_TOP does not centre vertically, so the spare height is split here: 45 high with text 30
    // high moves the top down by 7. Taller text starts at the top edge.
    if (extent.cy < rect.Height()) rect.DeflateRect(0, (rect.Height() - extent.cy) / 2);
    dc.DrawText(strText, &rect, DT_CENTER | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    if (pOldFont) dc.SelectObject(pOldFont);
}

// The item has no background of its own: what lies under it is the row's
// bitmap, so the row's area under the item is painted again first.
void MItem::Repaint()
{
    // Lets constructors and setters run before Create; the first paint shows whatever they stored.
    if (!::IsWindow(m_hWnd)) return;
    if (CWnd* pParent = GetParent()) {
        CRect rect;
        GetWindowRect(&rect);
        pParent->ScreenToClient(&rect);
        pParent->InvalidateRect(&rect, FALSE);
    }
    Invalidate(FALSE);
}

void MItem::OnPaint()
{
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    // Set before Draw, so a type may replace it, as MNumber does while editing.
    dc.SetTextColor(TextColor());
    CFont* pOldFont = dc.SelectObject(&m_font);
    Draw(dc);
    dc.SelectObject(pOldFont);
}

LRESULT MItem::OnMCode(WPARAM wParam, LPARAM lParam)
{
    // A disabled item answers as if it had no use for the key, so on left and right the row moves
    // the focus past it.
    return m_bEnabled ? OnKey(static_cast<int>(wParam), lParam) : OSD_NOT_TAKEN;
}

void MItem::OnLButtonDown(UINT, CPoint)
{
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), m_nNotifyCode), reinterpret_cast<LPARAM>(m_hWnd));
    Default();
}

// ---- MLabel ----

MLabel::MLabel()
{
    m_crNormal = m_crHighlight = 0xFFFFFF;
    m_nNotifyCode = 1;
    SetFont(12, 24);
}

BOOL MLabel::SetBitmaps(UINT nNormalId, UINT nHighlightId)
{
    // A single & makes both loads run even when the first fails; && would skip the second.
    const BOOL bLoaded = LoadMenuBitmap(m_bmpNormal, nNormalId) & LoadMenuBitmap(m_bmpHighlight, nHighlightId);
    const CSize size = MenuBitmapSize(m_bmpNormal);
    if (::IsWindow(m_hWnd) && size.cx > 0) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    return bLoaded;
}

// The answer follows the mark before the flip: an unmarked label becomes marked and lets the key
// go on to the next item, a marked one is cleared and keeps the key.
int MLabel::OnKey(int nCode, LPARAM)
{
    if (!IsSideKey(nCode)) return OSD_NOT_TAKEN;
    const int nWasMarked = m_nState;
    SetState(!nWasMarked);
    return nWasMarked ? OSD_TAKEN : OSD_NOT_TAKEN;
}

void MLabel::Draw(CDC& dc)
{
    CBitmap& bitmap = m_bHighlight ? m_bmpHighlight : m_bmpNormal;
    if (IsMenuBitmapLoaded(&bitmap)) {
        CRect client;
        GetClientRect(&client);
        CopyMenuBitmap(dc, bitmap, 0, 0, client.Width(), client.Height());
    }
    DrawItemText(dc, m_strText, TRUE);
}

// ---- MNumber ----

MNumber::MNumber() { m_nNotifyCode = 5; }

// Left and right toggle editing. Starting it keeps the key; ending it gives the key back, so the
// row offers it to the next item, and one press moves the editing from one number to the next. Up
// and down change the value without asking whether editing is on.
int MNumber::OnKey(int nCode, LPARAM)
{
    switch (nCode) {
    case OSD_KEY_LEFT:
    case OSD_KEY_RIGHT: {
        const int nWasEditing = m_nState;
        SetState(!nWasEditing);
        return nWasEditing ? OSD_NOT_TAKEN : OSD_TAKEN;
    }
    case OSD_KEY_UP:
        Increment();
        return OSD_TAKEN;
    case OSD_KEY_DOWN:
        Decrement();
        return OSD_TAKEN;
    default:
        return OSD_NOT_TAKEN;
    }
}

void MNumber::Draw(CDC& dc)
{
    if (m_bHighlight) {
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, m_crFill);
    }
    if (m_nState) dc.SetTextColor(m_crEdit);
    // Written from the value at each paint, so a text given by SetText does not last.
    m_strText = NumberText(m_nValue);
    DrawItemText(dc, m_strText, TRUE);
}

int MNumber::SetValue(int nValue)
{
    const int nOld = m_nValue;
    m_nValue = std::min(std::max(nValue, m_nMin), m_nMax);
    Repaint();
    return nOld;
}

void MNumber::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    SetValue(m_nValue);
}

// ---- MRangeItem, MSlider, MPosBar ----

MRangeItem::MRangeItem(int nStep, int nFontWidth, int nFontHeight, int nNotifyCode) : m_nStep(nStep)
{
    m_nNotifyCode = nNotifyCode;
    SetFont(nFontWidth, nFontHeight);
}

// Side keys are kept even at the end of the range, so they do not move the row's focus off this
// item.
int MRangeItem::OnKey(int nCode, LPARAM)
{
    if (!IsSideKey(nCode)) return OSD_NOT_TAKEN;
    Offset(nCode == OSD_KEY_LEFT ? -m_nStep : m_nStep);
    return OSD_TAKEN;
}

void MRangeItem::SetRange(int nMin, int nMax)
{
    m_nMin = nMin;
    m_nMax = nMax;
    m_nPos = Clamp(m_nPos);
    Repaint();
}

int MRangeItem::SetPos(int nPos)
{
    const int nOld = m_nPos;
    m_nPos = Clamp(nPos);
    Repaint();
    return nOld;
}

// Equal limits would divide by zero, so they count as 0. The division truncates: 25 in a range of
// 10 to 50 gives 1500 / 40 = 37.
int MRangeItem::Percent() const { return m_nMax == m_nMin ? 0 : (m_nPos - m_nMin) * 100 / (m_nMax - m_nMin); }

int MRangeItem::Clamp(int nValue) const { return std::min(std::max(nValue, m_nMin), m_nMax); }

BOOL MRangeItem::LoadPair(UINT nBackgroundId, UINT nForegroundId)
{
    const BOOL bLoaded = LoadMenuBitmap(m_bmpBackground, nBackgroundId) & LoadMenuBitmap(m_bmpForeground, nForegroundId);
    const CSize size = MenuBitmapSize(m_bmpBackground);
    if (::IsWindow(m_hWnd) && size.cx > 0) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
    return bLoaded;
}

BOOL MSlider::SetBitmaps(UINT nBackgroundId, UINT nBarId) { return LoadPair(nBackgroundId, nBarId); }

void MSlider::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    if (IsMenuBitmapLoaded(&m_bmpBackground) && IsMenuBitmapLoaded(&m_bmpForeground)) {
        CopyMenuBitmap(dc, m_bmpBackground, 0, 0, client.Width(), client.Height());
        CopyMenuBitmap(dc, m_bmpForeground, 0, 0, Percent() * client.Width() / 100, client.Height());
    }
    DrawItemText(dc, NumberText(m_nPos), TRUE);
}

BOOL MPosBar::SetBitmaps(UINT nBackgroundId, UINT nThumbId)
{
    const BOOL bLoaded = LoadPair(nBackgroundId, nThumbId);
    const CSize thumb = MenuBitmapSize(m_bmpForeground);
    if (thumb.cx > 0) m_nThumbWidth = thumb.cx;
    return bLoaded;
}

void MPosBar::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    if (IsMenuBitmapLoaded(&m_bmpBackground) && IsMenuBitmapLoaded(&m_bmpForeground)) {
        CopyMenuBitmap(dc, m_bmpBackground, 0, 0, client.Width(), client.Height());
        CopyMenuBitmap(dc, m_bmpForeground, Percent() * client.Width() / 100, 0, m_nThumbWidth, client.Height());
    }
    DrawItemText(dc, NumberText(m_nPos), TRUE);
}

int MPosBar::SetStep(int nStep)
{
    const int nOld = m_nStep;
    // A step above half the range is refused, such as 60 in 0 to 100, so the range has to be set
    // first. The former step is returned either way.
    if (nStep <= (m_nMax - m_nMin) / 2) m_nStep = nStep;
    return nOld;
}

// ---- MChoice ----

MChoice::MChoice()
{
    m_crHighlight = 0x0000FF;
    m_nNotifyCode = 4;
}

BOOL MChoice::SetBitmaps(UINT nLeftId, UINT nLeftHighlightId, UINT nRightId, UINT nRightHighlightId)
{
    LoadMenuBitmap(m_bmpLeft, nLeftId);
    LoadMenuBitmap(m_bmpLeftHighlight, nLeftHighlightId);
    LoadMenuBitmap(m_bmpRight, nRightId);
    if (!LoadMenuBitmap(m_bmpRightHighlight, nRightHighlightId)) return 0;
    m_nLeftWidth = MenuBitmapSize(m_bmpLeft).cx;
    const CSize right = MenuBitmapSize(m_bmpRight);
    m_nRightWidth = right.cx;
    if (::IsWindow(m_hWnd)) {
        CRect rect;
        GetClientRect(&rect);
        SetWindowPos(nullptr, 0, 0, rect.Width(), right.cy, SWP_NOMOVE | SWP_NOZORDER);
    }
    return 1;
}

int MChoice::OnKey(int nCode, LPARAM)
{
    if (!IsSideKey(nCode)) return OSD_NOT_TAKEN;
    SetCurSel(m_nCurSel + (nCode == OSD_KEY_LEFT ? -1 : 1));
    return OSD_TAKEN;
}

void MChoice::AddString(UINT nStringId)
{
    CString text;
    text.LoadString(nStringId);
    AddString(text);
}

void MChoice::ResetContent()
{
    m_arrTexts.RemoveAll();
    m_nCurSel = 0;
    Repaint();
}

// Wraps at both ends: with three entries, 3 becomes 0 and -1 becomes 2. An empty list gives 0,
// which GetText and Draw guard against.
int MChoice::SetCurSel(int nIndex)
{
    const int nOld = m_nCurSel;
    const int nCount = GetCount();
    if (nCount == 0 || nIndex >= nCount)
        m_nCurSel = 0;
    else
        m_nCurSel = nIndex < 0 ? nCount - 1 : nIndex;
    m_nState = m_nCurSel;
    Repaint();
    return nOld;
}

CString MChoice::GetText() const { return GetCount() == 0 ? CString() : m_arrTexts[m_nCurSel]; }

void MChoice::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    CBitmap& left = m_bHighlight ? m_bmpLeftHighlight : m_bmpLeft;
    CBitmap& right = m_bHighlight ? m_bmpRightHighlight : m_bmpRight;
    if (IsMenuBitmapLoaded(&left) && IsMenuBitmapLoaded(&right)) {
        // The left bitmap gets the whole width and the right one is laid over its end, so the
        // order matters.
        CopyMenuBitmap(dc, left, 0, 0, client.Width(), client.Height());
        CopyMenuBitmap(dc, right, client.Width() - m_nRightWidth, 0, m_nRightWidth, client.Height());
    }
    if (GetCount() > 0) DrawItemText(dc, GetText(), TRUE, CRect(m_nLeftWidth, 0, client.Width() - m_nRightWidth, client.Height()));
}
