#include "CheckCombo.h"

#include <algorithm>
#include <cstring>

CCheckCombo* g_pActiveCheckCombo = nullptr;

namespace {

// One for all combos: every drop-down list has the same class procedure.
WNDPROC g_previousListProc = nullptr;

constexpr int kSeparatorBytes = 10;

}  // namespace

BEGIN_MESSAGE_MAP(CCheckCombo, CComboBox)
    ON_MESSAGE(WM_CTLCOLORLISTBOX, OnCtlColorListBox)
    ON_MESSAGE(WM_GETTEXT, OnGetText)
    ON_MESSAGE(WM_GETTEXTLENGTH, OnGetTextLength)
    ON_CONTROL_REFLECT(CBN_DROPDOWN, OnDropDown)
END_MESSAGE_MAP()

CCheckCombo::CCheckCombo() = default;

CCheckCombo::~CCheckCombo()
{
    if (g_pActiveCheckCombo == this) g_pActiveCheckCombo = nullptr;
}

BOOL CCheckCombo::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    dwStyle &= ~0xCu;
    dwStyle |= CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS;
    return CComboBox::Create(dwStyle, rect, pParentWnd, nID);
}

LRESULT CCheckCombo::OnCtlColorListBox(WPARAM wParam, LPARAM lParam)
{
    HWND list = reinterpret_cast<HWND>(lParam);
    if (!m_hListBox && list && list != m_hWnd) {
        m_hListBox = list;
        g_previousListProc = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ListBoxProc)));
    }
    return DefWindowProc(WM_CTLCOLORLISTBOX, wParam, lParam);
}

void CCheckCombo::OnDropDown() { g_pActiveCheckCombo = this; }

void CCheckCombo::ToggleItem(int nIndex)
{
    RECT item;
    if (m_hListBox && ::CallWindowProcA(g_previousListProc, m_hListBox, LB_GETITEMRECT, static_cast<WPARAM>(nIndex),
                                        reinterpret_cast<LPARAM>(&item)) != LB_ERR)
        ::InvalidateRect(m_hListBox, &item, FALSE);
    SetCheck(nIndex, !GetCheck(nIndex));
    GetParent()->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CALLBACK CCheckCombo::ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CCheckCombo* combo = g_pActiveCheckCombo;
    switch (message) {
    case WM_CHAR:
        if (wParam != VK_SPACE || !combo) break;
        if (int index = static_cast<int>(::CallWindowProcA(g_previousListProc, hWnd, LB_GETCURSEL, 0, 0)); index >= 0)
            combo->ToggleItem(index);
        return 0;
    case WM_LBUTTONDOWN: {
        RECT client;
        ::GetClientRect(hWnd, &client);
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (combo && point.x >= client.left && point.x < client.right && point.y >= client.top && point.y < client.bottom) {
            const int itemHeight = static_cast<int>(::CallWindowProcA(g_previousListProc, hWnd, LB_GETITEMHEIGHT, 0, 0));
            const int top = static_cast<int>(::CallWindowProcA(g_previousListProc, hWnd, LB_GETTOPINDEX, 0, 0));
            const int index = top + point.y / (itemHeight > 0 ? itemHeight : 1);
            RECT item;
            if (::CallWindowProcA(g_previousListProc, hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                  reinterpret_cast<LPARAM>(&item)) != LB_ERR &&
                point.y >= item.top && point.y < item.bottom)
                combo->ToggleItem(index);
        }
        break;  // the selection bar follows the click
    }
    case WM_LBUTTONUP: return 0;  // the list stays open
    case LB_GETCURSEL: return -1;  // the combo never takes an item as its selection
    default: break;
    }
    return ::CallWindowProcA(g_previousListProc, hWnd, message, wParam, lParam);
}

INT_PTR CCheckCombo::SetCheck(int nIndex, BOOL bFlag)
{
    INT_PTR result = SetItemData(nIndex, static_cast<DWORD_PTR>(bFlag));
    if (result >= 0) {
        m_bTextValid = FALSE;
        if (::IsWindow(m_hWnd)) Invalidate();
    }
    return result;
}

BOOL CCheckCombo::GetCheck(int nIndex) { return static_cast<BOOL>(GetItemData(nIndex)); }

void CCheckCombo::SetCheckAll(BOOL bFlag)
{
    for (int i = 0, count = GetCount(); i < count; ++i) SetCheck(i, bFlag);
}

void CCheckCombo::BuildText()
{
    if (m_bTextValid) return;
    char list[kSeparatorBytes + 1] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SLIST, list, kSeparatorBytes);
    CString separator = *list ? list : ";";
    separator.TrimRight(' ');
    separator += ' ';
    CString text;
    for (int i = 0, count = GetCount(); i < count; ++i) {
        if (!GetItemData(i)) continue;
        CString item;
        GetLBText(i, item);
        if (!text.IsEmpty()) text += separator;
        text += item;
    }
    m_strText = text;
    m_bTextValid = TRUE;
}

LRESULT CCheckCombo::OnGetText(WPARAM wParam, LPARAM lParam)
{
    BuildText();
    if (!lParam) return 0;
    const int capacity = static_cast<int>(wParam);
    if (capacity > 0) {
        const int copied = std::min(capacity - 1, m_strText.GetLength());
        std::memcpy(reinterpret_cast<char*>(lParam), static_cast<LPCTSTR>(m_strText), static_cast<size_t>(copied));
        reinterpret_cast<char*>(lParam)[copied] = '\0';
    }
    return m_strText.GetLength();
}

LRESULT CCheckCombo::OnGetTextLength(WPARAM, LPARAM)
{
    BuildText();
    return m_strText.GetLength();
}

namespace {

// The font's text height plus its external leading, measured on a memory DC.
int LineHeightOf(HFONT font)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ previous = ::SelectObject(dc, font ? font : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA metrics{};
    ::GetTextMetricsA(dc, &metrics);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

}  // namespace

void CCheckCombo::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    const int height = LineHeightOf(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) + 2;
    lpMeasureItemStruct->itemHeight = static_cast<UINT>(height);
    if (!m_bItemHeightSet) {
        m_bItemHeightSet = TRUE;
        SetItemHeight(-1, static_cast<UINT>(height));
    }
}

void CCheckCombo::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    HDC dc = lpDrawItemStruct->hDC;
    RECT textArea = lpDrawItemStruct->rcItem;
    CString text;
    const int index = static_cast<int>(lpDrawItemStruct->itemID);
    if (index < 0 || lpDrawItemStruct->itemState & ODS_COMBOBOXEDIT) {
        BuildText();
        text = m_strText;
    } else {
        GetLBText(index, text);
        // The check box: a square as wide as a line plus 6, 1 pixel in from top and bottom.
        const int side = LineHeightOf(reinterpret_cast<HFONT>(SendMessage(WM_GETFONT))) + 6;
        RECT box{textArea.left, textArea.top + 1, textArea.left + side, textArea.bottom - 1};
        ::DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | (lpDrawItemStruct->itemData ? DFCS_CHECKED : 0));
        textArea.left = box.right;
    }
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    ::FillRect(dc, &textArea, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    ::SetBkMode(dc, TRANSPARENT);
    CString shown = " " + text;
    ::DrawTextA(dc, shown, shown.GetLength(), &textArea, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    if (selected && (lpDrawItemStruct->itemState & ODS_FOCUS)) ::DrawFocusRect(dc, &textArea);
}
