// Property sheets and their pages, tabbed or as a wizard. The sheet is a
// dialog of its own: a tab strip with one tab per page (labelled with the
// page's title, else its template's caption), the page area sized to the
// largest page, and the buttons below (OK, Cancel, Apply unless
// PSH_NOAPPLYNOW, Help with PSH_HASHELP; a wizard has Back, Next or Finish,
// Cancel and Help, and no tabs). Pages are child dialogs made from their
// templates (a resource by id, or one in memory with PSP_DLGINDIRECT) when
// first shown. The sheet speaks to pages with the PSN_ notifications, which a
// page turns into its virtual handlers (OnSetActive, OnKillActive, OnApply,
// OnWizardNext ...); the buttons' commands pass through the sheet's own
// command routing (OnCmdMsg) first, so that a derived sheet may take them.
#pragma once

#include <vector>

#include "afxcmn.h"
#include "afxwin.h"

#define PSN_FIRST (0U - 200U)
#define PSN_SETACTIVE (PSN_FIRST - 0)
#define PSN_KILLACTIVE (PSN_FIRST - 1)
#define PSN_APPLY (PSN_FIRST - 2)
#define PSN_RESET (PSN_FIRST - 3)
#define PSN_HELP (PSN_FIRST - 5)
#define PSN_WIZBACK (PSN_FIRST - 6)
#define PSN_WIZNEXT (PSN_FIRST - 7)
#define PSN_WIZFINISH (PSN_FIRST - 8)
#define PSN_QUERYCANCEL (PSN_FIRST - 9)
#define PSNRET_NOERROR 0
#define PSNRET_INVALID 1
#define PSNRET_INVALID_NOCHANGEPAGE 2

#define PSM_SETCURSEL (WM_USER + 101)
#define PSM_CHANGED (WM_USER + 104)
#define PSM_UNCHANGED (WM_USER + 109)
#define PSM_APPLY (WM_USER + 110)
#define PSM_SETTITLEA (WM_USER + 111)
#define PSM_SETTITLE PSM_SETTITLEA
#define PSM_SETWIZBUTTONS (WM_USER + 112)
#define PSM_PRESSBUTTON (WM_USER + 113)
#define PSM_GETCURRENTPAGEHWND (WM_USER + 118)

#define PSWIZB_BACK 0x00000001
#define PSWIZB_NEXT 0x00000002
#define PSWIZB_FINISH 0x00000004
#define PSWIZB_DISABLEDFINISH 0x00000008

#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

#define PSH_PROPTITLE 0x00000001  // the title is shown in the platform's "... Properties" form
#define PSH_PROPSHEETPAGE 0x00000008
#define PSH_WIZARD 0x00000020
#define PSH_NOAPPLYNOW 0x00000080
#define PSH_HASHELP 0x00000200
#define PSH_WIZARD97 0x00002000
#define PSP_DLGINDIRECT 0x00000001
#define PSP_USETITLE 0x00000008
#define PSP_HASHELP 0x00000020

// The framework's help command, which the Help button sends to the page (the
// framework's ID_HELP; named apart, as programs use ID_HELP for their own).
#define AFX_ID_HELP 0xE146

#define ID_APPLY_NOW 0x3021
#define ID_WIZBACK 0x3023
#define ID_WIZNEXT 0x3024
#define ID_WIZFINISH 0x3025

typedef struct _PSHNOTIFY {
    NMHDR hdr;
    LPARAM lParam;
} PSHNOTIFY, *LPPSHNOTIFY;

// The parts of the page and sheet records the framework reads.
struct PROPSHEETPAGEA {
    DWORD dwSize = sizeof(PROPSHEETPAGEA);
    DWORD dwFlags = PSP_HASHELP;
    LPCSTR pszTemplate = nullptr;
    LPCDLGTEMPLATE pResource = nullptr;  // with PSP_DLGINDIRECT
    LPCSTR pszTitle = nullptr;           // with PSP_USETITLE
};
struct PROPSHEETHEADERA {
    DWORD dwSize = sizeof(PROPSHEETHEADERA);
    DWORD dwFlags = PSH_PROPSHEETPAGE | PSH_HASHELP;
    UINT nStartPage = 0;
};
typedef PROPSHEETPAGEA PROPSHEETPAGE;
typedef PROPSHEETHEADERA PROPSHEETHEADER;

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);

    PROPSHEETPAGE m_psp;

    void SetModified(BOOL bChanged = TRUE);
    CPropertySheet* GetSheet() const { return m_pSheet; }
    // The template the page is made from: in memory, or the resource.
    LPCDLGTEMPLATE PageTemplate() const;
    // The tab's label: the page's title, else its template's caption.
    CString TabTitle() const;

    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // 0 goes to the neighbouring page, -1 stays.
    virtual LRESULT OnWizardBack();
    virtual LRESULT OnWizardNext();
    virtual BOOL OnWizardFinish();

    // The sheet's page keys (Ctrl+Tab, Ctrl+Page Down ...) go to the sheet
    // before the page's dialog keys.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    CPropertySheet* m_pSheet = nullptr;
    CString m_strCaption;  // the title given by string id
    friend class CPropertySheet;
};

class CPropertySheet : public CWnd {
public:
    explicit CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

    PROPSHEETHEADER m_psh;

    void AddPage(CPropertyPage* pPage);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int nPage) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    int GetPageIndex(CPropertyPage* pPage) const;
    CTabCtrl* GetTabControl() { return m_wndTab.m_hWnd ? &m_wndTab : nullptr; }
    // The caption; with PSH_PROPTITLE in nStyle it shows as "<text> Properties".
    void SetTitle(LPCTSTR lpszText, UINT nStyle = 0);
    BOOL SetActivePage(int nPage);
    void SetWizardMode() { m_psh.dwFlags |= PSH_WIZARD; }
    // Tabs that do not fit in one row stack in rows (the default), or with
    // FALSE scroll in one row behind arrows. Before DoModal.
    void EnableStackedTabs(BOOL bStacked) { m_bStacked = bStacked; }
    void SetWizardButtons(DWORD dwFlags) { SendMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(dwFlags)); }
    void PressButton(int nButton) { SendMessage(PSM_PRESSBUTTON, static_cast<WPARAM>(nButton)); }
    virtual INT_PTR DoModal();
    // Once the sheet has its tabs, buttons and first page, before it shows.
    virtual BOOL OnInitDialog() { return TRUE; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

private:
    bool IsWizard() const { return (m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0; }
    LRESULT Notify(CPropertyPage* page, UINT code);
    CSize LargestPage() const;
    void Layout();
    void CreateButtons(int top);
    void CreateTabs(const CRect& pageArea);
    void ShowTitle(const CString& text, UINT style);
    bool ShowPage(int index);
    bool OnTabNotify(UINT code, LRESULT& result);
    bool LeaveActivePage();
    // Ctrl+Tab / Ctrl+Page Down to the next page, with Shift / Page Up to the
    // one before; true when the message was such a key.
    bool MovePageByKey(const MSG& msg);
    bool ApplyAll();
    void Command(UINT id);
    void SetButtons(DWORD flags);

    CString m_strCaption;
    CWnd* m_pParentWnd;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    CTabCtrl m_wndTab;
    CRect m_pageArea;  // where pages go, in the sheet's client area
    BOOL m_bStacked = TRUE;
    friend class CPropertyPage;
};
