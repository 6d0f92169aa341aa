// A list view whose rows the user reorders by dragging them with the left
// button: a drag image follows the pointer, an insertion bar marks where the
// row will land, and the list scrolls when the pointer leaves the rows. On
// release the row moves with all its column texts, image, state, data and
// check box, and the list keeps its scroll position.
#pragma once

#include <afxcmn.h>

class CDragListCtrl : public CListCtrl {
public:
    CDragListCtrl();
    ~CDragListCtrl() override;

    // Whether a row may land at `nInsertAt` (a row index, or the row count).
    virtual BOOL CanDrop(int nInsertAt);
    virtual void DoDrop(int nDragIndex, int nDropIndex, int x, int y);
    // Moves row `nFrom` to the place before `nTo` as it was before the removal.
    virtual void MoveItem(int nFrom, int nTo);

    void EndDrag();
    void CancelDrag() { EndDrag(); }

    BOOL m_bDragEnabled = TRUE;
    BOOL m_bDragging = FALSE;
    int m_nDragIndex = -1;
    int m_nDropIndex = -1;

protected:
    HCURSOR m_hArrowCursor = nullptr;
    HCURSOR m_hNoDropCursor = nullptr;
    HCURSOR m_hSavedCursor = nullptr;
    CPoint m_ptHotSpot;
    CPoint m_ptOrigin;
    CPoint m_ptImageOffset;  // click point minus the drag image's corner
    CImageList* m_pDragImage = nullptr;
    RECT* m_pInsertRect = nullptr;

    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();

    // The insertion bar at a place, remembered so that it can be taken away.
    void DrawInsertMark(int nInsertAt);
    void EraseInsertMark();
    CRect ListArea() const;

    DECLARE_MESSAGE_MAP()
};
