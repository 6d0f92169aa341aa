/*
 * Implements the base of the menu pages: a child window with rows stacked between a top and a
 * bottom bitmap, and a footer text over the bottom one. OnCode offers a key to the current row
 * first, then either moves the row selection or calls OnCodeOK, and its result tells the host
 * whether to navigate. The page owns its rows, but only points to the bitmaps, which must outlive
 * it. Set-up has a fixed order: Create, SetBackground, the rows, SetRowBitmaps, then Layout.
 */
#include "MenuFrame.h"

#include "MenuBitmaps.h"
#include "MenuHost.h"
#include "TVManager.h"
#include "Trace.h"

namespace {

const CRect kRowRect(20, 0, 229, 45);
const CRect kLabelRect(20, 0, 229, 45);
const COLORREF kFooterColour = 0xFF;

}  // namespace

BEGIN_MESSAGE_MAP(MFrame, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_MCODE, OnMCodeMessage)
END_MESSAGE_MAP()

MFrame::~MFrame() = default;

// The current row's index picks the child: row 2 opens the third one. A row beyond the last child
// gives null, and the host then stays on this page.
MFrame* MFrame::GetChildFrame()
{
    return m_nCurRow >= 0 && m_nCurRow < static_cast<int>(m_children.size()) ? m_children[static_cast<size_t>(m_nCurRow)]
                                                                             : nullptr;
}

void MFrame::Show(BOOL bShow)
{
    if (bShow) {
        // Refreshed before it becomes visible, so the page does not appear with old values.
        Refresh();
        ShowWindow(SW_SHOW);
    } else {
        OnHide();
        ShowWindow(SW_HIDE);
    }
}

// The default for pages without actions of their own: the key counts as not taken, so the host may
// act on it, for example open the child page on OK.
int MFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    TraceMessage("MFrame::OnCodeOK() %d\n", nCode);
    return OSD_NOT_TAKEN;
}

int MFrame::SetCheck(int nRow)
{
    const int nOld = m_nCurRow;
    if (nRow >= 0 && nRow < GetRowCount()) {
        // The old row is deselected first; in the opposite order, choosing the current row again
        // would leave it unselected. An index out of range changes nothing.
        GetRow(m_nCurRow)->Select(0);
        m_nCurRow = nRow;
        GetRow(m_nCurRow)->Select(1);
    }
    return nOld;
}

// Wraps from the first row to the last: with five rows, 0 goes to 4. The page must have a row,
// since the selection is changed through GetRow without a null check.
int MFrame::CheckPrev()
{
    const int nOld = m_nCurRow;
    if (GetRowCount() == 0) return nOld;
    GetRow(m_nCurRow)->Select(0);
    m_nCurRow = m_nCurRow - 1 < 0 ? GetRowCount() - 1 : m_nCurRow - 1;
    GetRow(m_nCurRow)->Select(1);
    return nOld;
}

int MFrame::CheckNext()
{
    const int nOld = m_nCurRow;
    if (GetRowCount() == 0) return nOld;
    GetRow(m_nCurRow)->Select(0);
    m_nCurRow = m_nCurRow + 1 >= GetRowCount() ? 0 : m_nCurRow + 1;
    GetRow(m_nCurRow)->Select(1);
    return nOld;
}

BOOL MFrame::Create(const RECT& rect, CWnd* pParent, UINT nId)
{
    // An identifier given to the constructor takes precedence over nId.
    const UINT nControlId = m_nControlId != 0 ? m_nControlId : nId;
    if (!CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, rect, pParent, nControlId)) return 0;
    CString strFooter;
    strFooter.LoadString(IDS_OSD_FOOTER);
    // The size is a placeholder; AddRow places the footer each time the page grows.
    if (!m_footer.Create(CRect(0, 0, 1, 1), this, nControlId, strFooter)) return 0;
    m_footer.SetCentred(0);
    m_footer.SetNormalColor(kFooterColour);
    m_footer.SetFont(20, 32);
    return 1;
}

// The bottom bitmap is anchored to the lower edge, so it moves down as rows are added. The rows
// are child windows and paint themselves.
void MFrame::Draw(CDC& dc)
{
    CRect client;
    GetClientRect(&client);
    if (IsMenuBitmapLoaded(m_pTop)) CopyMenuBitmap(dc, *m_pTop, 0, 0, m_nTopWidth, m_nTopHeight);
    if (IsMenuBitmapLoaded(m_pBottom))
        CopyMenuBitmap(dc, *m_pBottom, 0, client.Height() - m_nBottomHeight, m_nBottomWidth, m_nBottomHeight);
}

int MFrame::OnCode(int nCode, LPARAM lParam)
{
    // Back is not offered to the row, so it goes straight to the host, which steps to the parent
    // page.
    if (nCode == OSD_KEY_BACK) return OSD_NOT_TAKEN;
    MRow* pRow = GetRow(m_nCurRow);
    const int r = pRow != nullptr ? static_cast<int>(pRow->SendMessage(WM_MCODE, static_cast<WPARAM>(nCode), lParam))
                                  : OSD_NOT_TAKEN;
    // Any other result means that an item dealt with the key and the page has nothing left to do.
    if (r != OSD_ROW_TAKEN && r != OSD_NOT_TAKEN) return OSD_TAKEN;
    switch (nCode) {
    case OSD_KEY_OK:
    case OSD_KEY_LEFT:
    case OSD_KEY_RIGHT:
    case OSD_KEY_HIDE:
        return OnCodeOK(nCode, lParam);
    case OSD_KEY_UP:
    case OSD_KEY_DOWN:
        // Up or Down that the row used, such as a number being stepped, goes to OnCodeOK so that
        // the page can apply it; otherwise the key moves the selection.
        if (r == OSD_ROW_TAKEN) return OnCodeOK(nCode, lParam);
        if (nCode == OSD_KEY_UP)
            CheckPrev();
        else
            CheckNext();
        return OSD_TAKEN;
    default:
        return OSD_TAKEN;
    }
}

// Takes ownership of the row and selects it if it is the first. The page has no border, so its
// client height plus the row's is also its new window height. With a top of 60 and rows of 45, the
// third row is placed at 60 + 2 * 45 = 150.
void MFrame::AddRow(MRow* pRow)
{
    if (m_rows.empty()) pRow->Select(1);
    m_rows.emplace_back(pRow);
    CRect rowClient, pageClient;
    pRow->GetClientRect(&rowClient);
    GetClientRect(&pageClient);
    const int nHeight = pageClient.Height() + rowClient.Height();
    SetWindowPos(nullptr, 0, 0, pageClient.Width(), nHeight, SWP_NOMOVE | SWP_NOZORDER);
    pRow->SetWindowPos(nullptr, 0, m_nTopHeight + (GetRowCount() - 1) * rowClient.Height(), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    m_footer.MoveWindow(20, nHeight - m_nBottomHeight, pageClient.Width() - 40, m_nBottomHeight);
}

MRow* MFrame::GetRow(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetRowCount() ? m_rows[static_cast<size_t>(nIndex)].get() : nullptr;
}

// Both pointers must be valid and are kept. The page is cut to the two bitmaps with no space for
// rows, so this has to precede AddRow, which also needs the heights stored here.
void MFrame::SetBackground(CBitmap* pTop, CBitmap* pBottom)
{
    m_pTop = pTop;
    m_pBottom = pBottom;
    const CSize top = MenuBitmapSize(*pTop), bottom = MenuBitmapSize(*pBottom);
    m_nTopWidth = top.cx;
    m_nTopHeight = top.cy;
    m_nBottomWidth = bottom.cx;
    m_nBottomHeight = bottom.cy;
    SetWindowPos(nullptr, 0, 0, m_nTopWidth, m_nTopHeight + m_nBottomHeight, SWP_NOMOVE | SWP_NOZORDER);
}

// Reaches only rows already added. Each row takes the size of the normal bitmap, so Layout must
// follow.
void MFrame::SetRowBitmaps(CBitmap* pNormal, CBitmap* pSelected)
{
    for (auto& pRow : m_rows) pRow->SetSharedBitmaps(pNormal, pSelected);
}

void MFrame::Layout()
{
    // The first row's height is used for all the rows, which therefore have to be equally high.
    int nRowHeight = 0;
    if (MRow* pFirst = GetRow(0)) {
        CRect client;
        pFirst->GetClientRect(&client);
        nRowHeight = client.Height();
    }
    SetWindowPos(nullptr, 0, 0, m_nTopWidth, m_nTopHeight + GetRowCount() * nRowHeight + m_nBottomHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    for (int i = 0; i < GetRowCount(); i++)
        GetRow(i)->SetWindowPos(nullptr, 0, m_nTopHeight + i * nRowHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

// Null when the parent window is not a menu host.
MMenuHost* MFrame::Host() const { return dynamic_cast<MMenuHost*>(GetParent()); }

MItem* MFrame::ItemAt(int nRow, int nItem) const
{
    MRow* pRow = GetRow(nRow);
    return pRow != nullptr ? pRow->GetItem(nItem) : nullptr;
}

// The row is freed if its window cannot be created; otherwise the caller owns it until AddRow.
MRow* MFrame::CreateRow(UINT nRowId)
{
    auto pRow = std::make_unique<MRow>();
    if (!pRow->Create(kRowRect, this, nRowId)) return nullptr;
    return pRow.release();
}

// The label becomes item 0, so a row's value items start at index 1.
MRow* MFrame::CreateLabelledRow(UINT nRowId, UINT nLabelId)
{
    MRow* pRow = CreateRow(nRowId);
    if (pRow == nullptr) return nullptr;
    CString strLabel;
    strLabel.LoadString(nLabelId);
    auto* pLabel = new MLabel;
    pLabel->Create(kLabelRect, pRow, m_nControlId, strLabel);
    pRow->AddItem(pLabel);
    return pRow;
}

MItem* MFrame::AddText(MRow* pRow, const CRect& rect, LPCTSTR lpszText)
{
    auto* pItem = new MItem;
    pItem->Create(rect, pRow, m_nControlId, lpszText);
    pRow->AddItem(pItem);
    return pItem;
}

MChoice* MFrame::AddChoice(MRow* pRow, const CRect& rect, UINT nId, std::initializer_list<UINT> entries, LPCTSTR lpszText)
{
    auto* pChoice = new MChoice;
    pChoice->Create(rect, pRow, nId, lpszText);
    pChoice->SetBitmaps(IDB_OSD_LEFT, IDB_OSD_LEFT_HIGHLIGHT, IDB_OSD_RIGHT, IDB_OSD_RIGHT_HIGHLIGHT);
    for (UINT nEntry : entries) pChoice->AddString(nEntry);
    pRow->AddItem(pChoice);
    return pChoice;
}

MSlider* MFrame::AddSlider(MRow* pRow, const CRect& rect, UINT nId, int nMin, int nMax, LPCTSTR lpszText)
{
    auto* pSlider = new MSlider;
    pSlider->Create(rect, pRow, nId, lpszText);
    pSlider->SetBitmaps(IDB_OSD_SLIDER, IDB_OSD_SLIDER_BAR);
    pSlider->SetRange(nMin, nMax);
    pRow->AddItem(pSlider);
    return pSlider;
}

// Each number is followed by a separator, so after the label the numbers are items 1, 3 and 5,
// where the date and time functions expect them.
void MFrame::AddNumberTriple(MRow* pRow, const int (&ranges)[3][2], UINT nSeparatorId, int nSeparatorLeft,
                             int nSeparatorRight)
{
    CString strSeparator;
    strSeparator.LoadString(nSeparatorId);
    for (int k = 0; k < 3; k++) {
        auto* pNumber = new MNumber;
        pNumber->Create(CRect(249 + 110 * k, 6, 319 + 110 * k, 38), pRow, m_nControlId, "");
        pNumber->SetRange(ranges[k][0], ranges[k][1]);
        pRow->AddItem(pNumber);
        AddText(pRow, CRect(nSeparatorLeft + 110 * k, 6, nSeparatorRight + 110 * k, 38), strSeparator);
    }
}

MNumber* MFrame::Number(int nRow, int nItem) const { return dynamic_cast<MNumber*>(ItemAt(nRow, nItem)); }

MChoice* MFrame::Choice(int nRow, int nItem) const { return dynamic_cast<MChoice*>(ItemAt(nRow, nItem)); }

MSlider* MFrame::Slider(int nRow, int nItem) const { return dynamic_cast<MSlider*>(ItemAt(nRow, nItem)); }

void MFrame::OnPaint()
{
    {
        CPaintDC dc(this);
        Draw(dc);
    }
    // The footer is drawn transparently over the page's bitmap, so it is repainted after the page,
    // once the block above has ended the page's own painting.
    m_footer.Invalidate(FALSE);
}

LRESULT MFrame::OnMCodeMessage(WPARAM wParam, LPARAM lParam) { return OnCode(static_cast<int>(wParam), lParam); }
