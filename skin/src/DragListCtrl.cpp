/*
 * Lets the user drag one item of a list control to another place, moving a drag image with the
 * mouse and marking the place with an inverted bar. A drag runs from OnBeginDrag through
 * OnMouseMove to OnLButtonUp, which calls DoDrop and then EndDrag; OnDestroy ends a drag still
 * under way. The handlers share m_bDragging, the item's index and the insertion place, where -1
 * means no valid place. In report and list view a drop reorders the rows through MoveItem; in the
 * icon views it sets the item's position.
 */
#include "DragListCtrl.h"

#include <algorithm>
#include <vector>

namespace {

// The insertion bar: the top of the place's row, this many pixels high,
// drawn as an inverted frame this thick (which fills a bar so thin).
constexpr int kInsertBarHeight = 2;
const SIZE kInsertBarBorder{1, 1};

}  // namespace

BEGIN_MESSAGE_MAP(CDragListCtrl, CListCtrl)
    ON_NOTIFY_REFLECT(LVN_BEGINDRAG, OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDragListCtrl::CDragListCtrl()
    : m_hArrowCursor(::LoadCursor(nullptr, IDC_ARROW)), m_hNoDropCursor(::LoadCursor(nullptr, IDC_NO))
{
}

CDragListCtrl::~CDragListCtrl()
{
    delete m_pDragImage;
    delete m_pInsertRect;
    ::DestroyCursor(m_hArrowCursor);
    ::DestroyCursor(m_hNoDropCursor);
}

BOOL CDragListCtrl::CanDrop(int nInsertAt) { return nInsertAt != -1; }

void CDragListCtrl::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bDragEnabled) return;
    auto* note = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    m_bDragging = TRUE;
    m_nDragIndex = note->iItem;
    CPoint itemPosition, imageCorner;
    GetItemPosition(m_nDragIndex, &itemPosition);
    GetOrigin(&m_ptOrigin);
    delete m_pDragImage;
    m_pDragImage = CreateDragImage(m_nDragIndex, &imageCorner);
    const CPoint click(note->ptAction);
    m_ptImageOffset = click - imageCorner;
    // The hot spot is the click's distance from the item's position in view coordinates, and
    // DoDrop subtracts it again. With origin (0,0), an item at (100,40) grabbed at (110,45) gives
    // (10,5), so a drop at (210,145) puts the item at (200,140).
    m_ptHotSpot = click + m_ptOrigin - itemPosition;
    if (m_pDragImage) {
        CImageList::DragShowNolock(FALSE);
        m_pDragImage->SetDragCursorImage(0, m_ptHotSpot);
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
        CImageList::DragEnter(this, click - m_ptImageOffset);
        CImageList::DragMove(click - m_ptImageOffset);
    }
    m_hSavedCursor = ::GetCursor();
    ::SetCursor(m_hArrowCursor);
    // Capture keeps the moves and the button release coming when the mouse leaves the control,
    // which the scrolling in OnMouseMove needs.
    SetCapture();
}

CRect CDragListCtrl::ListArea() const
{
    CRect area;
    GetClientRect(&area);
    CWnd* header = GetHeaderCtrl();
    if (header && (header->GetStyle() & WS_VISIBLE)) {
        CRect headerRect;
        header->GetWindowRect(&headerRect);
        area.top += headerRect.Height();
    }
    return area;
}

void CDragListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        CImageList::DragMove(point - m_ptImageOffset);
        const CRect area = ListArea();
        int insertAt = HitTest(point);
        // A point inside the list but on no item means the place after the last one, so the index
        // may equal the item count. ListArea leaves the header out, so a point over it does not
        // count as that place.
        if (insertAt == -1 && area.PtInRect(point)) insertAt = GetItemCount();
        if (insertAt != -1 && CanDrop(insertAt)) {
            m_nDropIndex = insertAt;
            // The drag image is taken off the screen while the bar is drawn, because it saves and
            // restores the pixels beneath it and would bring back an old bar.
            CImageList::DragLeave(this);
            DrawInsertMark(insertAt);
            CImageList::DragEnter(this, point - m_ptImageOffset);
            ::SetCursor(m_hArrowCursor);
        } else {
            m_nDropIndex = -1;
            EraseInsertMark();
            // The scroll distance is how far the mouse is outside the list: with area.top at 20, a
            // mouse at y 12 gives -8.
            const int dy = point.y < area.top ? point.y - area.top : point.y >= area.bottom ? point.y - area.bottom : 0;
            const int dx = point.x < area.left ? point.x - area.left : point.x >= area.right ? point.x - area.right : 0;
            if (dx || dy) Scroll(CSize(dx, dy));
            ::SetCursor(m_hNoDropCursor);
        }
    }
    CListCtrl::OnMouseMove(nFlags, point);
}

void CDragListCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_bDragging) {
        if (m_nDragIndex != -1 && m_nDropIndex != -1) DoDrop(m_nDragIndex, m_nDropIndex, point.x, point.y);
        EndDrag();
    }
    CListCtrl::OnLButtonUp(nFlags, point);
}

void CDragListCtrl::OnDestroy()
{
    EndDrag();
    CListCtrl::OnDestroy();
}

void CDragListCtrl::DoDrop(int nDragIndex, int nDropIndex, int x, int y)
{
    // Places count the gaps before rows, so dropping row 3 at place 3 or 4 would leave it where it
    // is.
    if (nDropIndex == nDragIndex || nDropIndex == nDragIndex + 1) return;
    const DWORD view = GetStyle() & LVS_TYPEMASK;
    if (view == LVS_REPORT || view == LVS_LIST) {
        MoveItem(nDragIndex, nDropIndex);
        return;
    }
    CPoint origin;
    GetOrigin(&origin);
    POINT place{x + origin.x - m_ptHotSpot.x, y + origin.y - m_ptHotSpot.y};
    SendMessage(LVM_SETITEMPOSITION32, static_cast<WPARAM>(nDragIndex), reinterpret_cast<LPARAM>(&place));
}

void CDragListCtrl::MoveItem(int nFrom, int nTo)
{
    const int oldTop = GetTopIndex();
    CRect oldTopRect;
    GetItemRect(oldTop, &oldTopRect, LVIR_BOUNDS);

    LVITEM item{};
    item.mask = LVIF_IMAGE | LVIF_PARAM | LVIF_STATE;
    item.iItem = nFrom;
    item.stateMask = static_cast<UINT>(-1);
    GetItem(&item);
    const BOOL checked = GetCheck(nFrom);
    const int columns = static_cast<int>(GetHeaderCtrl()->SendMessage(HDM_GETITEMCOUNT));
    std::vector<CString> texts;
    for (int column = 0; column < std::max(columns, 1); ++column) texts.push_back(GetItemText(nFrom, column));

    DeleteItem(nFrom);
    // Deleting the row has moved the later ones up by one: taking row 2 to place 5 inserts at 4,
    // while taking it to place 0 inserts at 0. The returned index is used from here on, since a
    // sorting list may choose another.
    const int at = InsertItem(nFrom < nTo ? nTo - 1 : nTo, texts[0]);
    for (int column = 1; column < static_cast<int>(texts.size()); ++column) SetItemText(at, column, texts[static_cast<size_t>(column)]);
    item.iItem = at;
    item.iSubItem = 0;
    SetItem(&item);
    SetCheck(at, checked);

    const int newTop = GetTopIndex();
    if (newTop != oldTop) {
        CRect newTopRect;
        GetItemRect(newTop, &newTopRect, LVIR_BOUNDS);
        Scroll(CSize(0, newTopRect.top - oldTopRect.top));
    }
}

void CDragListCtrl::EndDrag()
{
    if (!m_bDragging) return;
    m_bDragging = FALSE;
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    delete m_pDragImage;
    m_pDragImage = nullptr;
    m_nDragIndex = m_nDropIndex = -1;
    EraseInsertMark();
    ::SetCursor(m_hSavedCursor);
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    Invalidate(TRUE);
}

void CDragListCtrl::DrawInsertMark(int nInsertAt)
{
    CRect row;
    const int count = GetItemCount();
    if (nInsertAt < count) {
        GetItemRect(nInsertAt, &row, LVIR_BOUNDS);
    } else if (count > 0) {
        GetItemRect(count - 1, &row, LVIR_BOUNDS);
        row.OffsetRect(0, row.Height());
    }
    CRect client;
    GetClientRect(&client);
    const RECT bar{row.left, row.top, row.left + client.Width(), row.top + kInsertBarHeight};
    CClientDC dc(this);
    // DrawDragRect inverts the old bar away and the new one in, so it needs the last rectangle
    // drawn; a null one means no bar is on screen.
    dc.DrawDragRect(&bar, kInsertBarBorder, m_pInsertRect, kInsertBarBorder);
    if (!m_pInsertRect) m_pInsertRect = new RECT{};
    *m_pInsertRect = bar;
}

void CDragListCtrl::EraseInsertMark()
{
    if (!m_pInsertRect) return;
    const RECT none{0, 0, 0, 0};
    CClientDC dc(this);
    dc.DrawDragRect(&none, SIZE{0, 0}, m_pInsertRect, kInsertBarBorder);
    delete m_pInsertRect;
    m_pInsertRect = nullptr;
}
