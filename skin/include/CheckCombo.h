// A drop-down list combo box whose items carry check boxes. A click or the
// space bar in the open list toggles an item without closing the list; the
// closed combo shows the checked items' texts joined by the user's list
// separator. Each item's check is its item data (0 unchecked).
//
// The combo must be a drop-down list, owner-drawn with variable heights and
// strings. The drop-down list is taken over the first time it asks the combo
// for its colours.
#pragma once

#include <afxwin.h>

class CCheckCombo : public CComboBox {
public:
    CCheckCombo();
    ~CCheckCombo() override;

    using CWnd::Create;
    // Forces CBS_DROPDOWNLIST, CBS_OWNERDRAWVARIABLE and CBS_HASSTRINGS.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    INT_PTR SetCheck(int nIndex, BOOL bFlag);
    BOOL GetCheck(int nIndex);
    void SetCheckAll(BOOL bFlag);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    HWND m_hListBox = nullptr;
    CString m_strText;
    BOOL m_bTextValid = FALSE;
    BOOL m_bItemHeightSet = FALSE;

    afx_msg LRESULT OnCtlColorListBox(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDropDown();

    void BuildText();
    // Toggles the item and tells the combo's parent, as a selection change.
    void ToggleItem(int nIndex);

    static LRESULT CALLBACK ListBoxProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()
};

// The combo whose list was dropped down last; the list's toggles act on it.
extern CCheckCombo* g_pActiveCheckCombo;
