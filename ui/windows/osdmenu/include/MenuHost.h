// The on-screen menu: a modeless dialog (template 257) owned by the control
// window, holding the nine pages of the menu and knowing which one is
// current. It turns the keyboard's menu keys into WM_MCODE, takes the remote's
// from the control window, gives each to the current page and moves between
// pages with what the page leaves to it: back goes to the parent page (and
// hides the menu from the root), OK opens the page's child, the hide code
// hides the menu.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

#include <memory>
#include <vector>

#include "MenuFrame.h"
#include "OsdMenuIds.h"

// The pages by index.
enum OsdPage {
    OSD_PAGE_ROOT,
    OSD_PAGE_CHANNEL,
    OSD_PAGE_SCAN,
    OSD_PAGE_PICTURE,
    OSD_PAGE_SCHEDULE,
    OSD_PAGE_RECORD,
    OSD_PAGE_TIMER,
    OSD_PAGE_SCHEDULE_LIST,
    OSD_PAGE_VIDEO,
    OSD_PAGE_COUNT
};

class MMenuHost : public CDialog {
public:
    enum { IDD = IDD_OSD_MENU };

    MMenuHost();
    ~MMenuHost() override;

    using CDialog::Create;
    BOOL Create(CWnd* pOwner) { return CDialog::Create(IDD, pOwner); }
    // Shown: every page refreshed from the engine, the root page current.
    void ShowMenu(BOOL bShow);
    BOOL IsMenuVisible() const { return ::IsWindow(m_hWnd) && IsWindowVisible(); }
    // Always 0.
    int OnMCode(int nCode, LPARAM lParam);
    // Each 1 when it moved to another page.
    BOOL GoParent();
    BOOL GoChild();
    BOOL GoRoot();
    void SetScanProgress(int nMin, int nMax, int nPos);
    void RefreshAll();
    void HideAll();
    // Null outside the pages.
    MFrame* GetPage(int nIndex) const;
    MFrame* GetCurrentPage() const { return m_pCurrent; }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    afx_msg LRESULT OnMCodeMessage(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL LoadBitmaps(UINT nRowId, UINT nRowSelectedId, UINT nTopId, UINT nBottomId);
    BOOL CreatePages();
    // Makes the page current: the old one hidden, the new one shown and placed.
    BOOL GoTo(MFrame* pPage);
    void Place();

    std::vector<std::unique_ptr<MFrame>> m_pages;
    MFrame* m_pCurrent = nullptr;
    CBitmap m_bmpRow;
    CBitmap m_bmpRowSelected;
    CBitmap m_bmpTop;
    CBitmap m_bmpBottom;
};
