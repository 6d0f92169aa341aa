// One row of an on-screen menu page: a left-to-right list of items over a
// row bitmap (normal or selected), with one item holding the focus. A menu
// key goes to the focused item; Left and Right move the focus on around the
// row while items do not take them.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

#include <memory>
#include <vector>

#include "MenuItems.h"

class MRow : public CWnd {
public:
    MRow() = default;
    ~MRow() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pPage, UINT nId);
    // Takes ownership; the item takes the row's highlight.
    void AddItem(MItem* pItem);
    // Null outside 0 .. count-1.
    MItem* GetItem(int nIndex) const;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // The selected flag after the call; repaints when it changes.
    BOOL Select(BOOL bSelect);
    BOOL IsSelected() const { return m_bSelected; }
    int GetCurItem() const { return m_nCurItem; }
    // Wraps at both ends; the old index.
    int SetCurItem(int nIndex);
    void MoveFocus(BOOL bForward) { SetCurItem(m_nCurItem + (bForward ? 1 : -1)); }
    // Each sizes the row to the normal bitmap; 0 when either bitmap is missing.
    BOOL SetOwnBitmaps(UINT nNormalId, UINT nSelectedId);
    void SetSharedBitmaps(CBitmap* pNormal, CBitmap* pSelected);

    virtual void DrawBackground(CDC& dc);

protected:
    afx_msg void OnPaint();
    afx_msg LRESULT OnMCode(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    int SendToFocused(int nCode, LPARAM lParam);
    void ResizeTo(const CBitmap& bitmap);

    std::vector<std::unique_ptr<MItem>> m_items;
    CBitmap m_bmpOwnNormal;
    CBitmap m_bmpOwnSelected;
    BOOL m_bSelected = 0;
    int m_nCurItem = 0;
    BOOL m_bUseShared = 1;
    CBitmap* m_pSharedNormal = nullptr;
    CBitmap* m_pSharedSelected = nullptr;
};
