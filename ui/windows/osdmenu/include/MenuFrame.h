// The base of the on-screen menu's pages: a child window of the menu host
// with a top and a bottom bitmap, a stack of rows between them, a footer text
// in the bottom band, a parent page and child pages. A menu key goes to the
// current row; what no item takes moves between rows (Up, Down) or is left
// to the page's OnCodeOK (OK, Left, Right, hide) and then to the host.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "MenuItems.h"
#include "MenuRow.h"

class MMenuHost;

class MFrame : public CWnd {
public:
    ~MFrame() override;

    using CWnd::Create;
    virtual void OnHide() {}
    // Loads the engine's values into the items.
    virtual void Refresh() {}
    virtual MFrame* GetParentFrame() const { return m_pParentFrame; }
    // The child at the current row's index; null when there is none.
    virtual MFrame* GetChildFrame();
    // Refresh and show, or OnHide and hide.
    virtual void Show(BOOL bShow);
    // The page's own action for a key its row left to it: OSD_TAKEN,
    // OSD_IGNORED, or OSD_ROW_TAKEN / OSD_NOT_TAKEN to leave it to the host.
    virtual int OnCodeOK(int nCode, LPARAM lParam);
    // Builds the rows; 0 when the page could not build them.
    virtual BOOL InitItems() { return 1; }
    // Makes the row current and selected; the previous current index.
    virtual int SetCheck(int nRow);
    virtual int CheckPrev();
    virtual int CheckNext();
    // The page's own control id replaces nId when it has one.
    virtual BOOL Create(const RECT& rect, CWnd* pParent, UINT nId);
    virtual void Draw(CDC& dc);
    // The page's answer to WM_MCODE.
    virtual int OnCode(int nCode, LPARAM lParam);

    // Takes ownership of a row created in this page.
    void AddRow(MRow* pRow);
    void AddChild(MFrame* pPage) { m_children.push_back(pPage); }
    void SetParentFrame(MFrame* pPage) { m_pParentFrame = pPage; }
    int GetCurRow() const { return m_nCurRow; }
    MRow* GetRow(int nIndex) const;
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    void SetBackground(CBitmap* pTop, CBitmap* pBottom);
    void SetRowBitmaps(CBitmap* pNormal, CBitmap* pSelected);
    void Layout();
    void SetFooterText(LPCTSTR lpszText) { m_footer.SetText(lpszText); }
    const MItem& GetFooter() const { return m_footer; }
    // Items by row and index; null where there is none of that kind.
    MItem* ItemAt(int nRow, int nItem) const;
    MNumber* Number(int nRow, int nItem) const;
    MChoice* Choice(int nRow, int nItem = 1) const;
    MSlider* Slider(int nRow, int nItem = 1) const;

protected:
    explicit MFrame(UINT nControlId) : m_nControlId(nControlId) {}

    MMenuHost* Host() const;
    void SetCurRow(int nRow) { m_nCurRow = nRow; }
    MFrame* FirstChild() const { return m_children.empty() ? nullptr : m_children.front(); }

    // Builders of the pages' rows: a row (20, 0, 229, 45) that starts with a
    // label (20, 0, 229, 45) of the string given, still to be added with
    // AddRow; and the items that follow a label.
    MRow* CreateLabelledRow(UINT nRowId, UINT nLabelId);
    MRow* CreateRow(UINT nRowId);
    MItem* AddText(MRow* pRow, const CRect& rect, LPCTSTR lpszText);
    MChoice* AddChoice(MRow* pRow, const CRect& rect, UINT nId, std::initializer_list<UINT> entries,
                       LPCTSTR lpszText = "");
    MSlider* AddSlider(MRow* pRow, const CRect& rect, UINT nId, int nMin, int nMax, LPCTSTR lpszText = "");
    // Three numbers, each followed by a separator of the string given: the
    // numbers at (249 + 110k, 6, 319 + 110k, 38), the separators from
    // nSeparatorLeft + 110k to nSeparatorRight + 110k.
    void AddNumberTriple(MRow* pRow, const int (&ranges)[3][2], UINT nSeparatorId, int nSeparatorLeft,
                         int nSeparatorRight);

    afx_msg void OnPaint();
    afx_msg LRESULT OnMCodeMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

protected:
    const UINT m_nControlId;

private:
    CBitmap* m_pTop = nullptr;
    CBitmap* m_pBottom = nullptr;
    int m_nTopWidth = 0;
    int m_nTopHeight = 0;
    int m_nBottomWidth = 0;
    int m_nBottomHeight = 0;
    int m_nCurRow = 0;
    std::vector<std::unique_ptr<MRow>> m_rows;
    MFrame* m_pParentFrame = nullptr;
    std::vector<MFrame*> m_children;
    MItem m_footer;
};
