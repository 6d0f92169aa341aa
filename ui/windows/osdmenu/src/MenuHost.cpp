/*
 * Runs the menu as a dialog that owns all pages and their shared bitmaps and has one current page.
 * Keys arrive through PreTranslateMessage or as WM_MCODE and go through OnMCode to the current
 * page; only what the page leaves over leads to navigation. GoTo makes every change of page, and
 * Place then fits the host to the new one. The page objects live from OnInitDialog until the
 * window is destroyed.
 */
#include "MenuHost.h"

#include <algorithm>
#include <initializer_list>

#include "ChannelMenuPages.h"
#include "MenuBitmaps.h"
#include "ScheduleMenuPages.h"
#include "SettingsMenuPages.h"

namespace {

BOOL IsMenuKey(WPARAM nKey)
{
    for (int nCode : {OSD_KEY_BACK, OSD_KEY_UP, OSD_KEY_DOWN, OSD_KEY_LEFT, OSD_KEY_RIGHT, OSD_KEY_OK, OSD_KEY_HIDE})
        if (nKey == static_cast<WPARAM>(nCode)) return TRUE;
    return FALSE;
}

}  // namespace

BEGIN_MESSAGE_MAP(MMenuHost, CDialog)
    ON_MESSAGE(WM_MCODE, OnMCodeMessage)
END_MESSAGE_MAP()

MMenuHost::MMenuHost() = default;

MMenuHost::~MMenuHost()
{
    // Destroyed here, while the object is still an MMenuHost, so that its own PostNcDestroy runs.
    // The clear below covers a host whose window no longer exists.
    if (::IsWindow(m_hWnd)) DestroyWindow();
    m_pages.clear();
}

BOOL MMenuHost::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Loaded before the pages are created, because SetBackground measures the bitmaps.
    LoadBitmaps(IDB_OSD_ROW, IDB_OSD_ROW_SELECTED, IDB_OSD_PAGE_TOP, IDB_OSD_PAGE_BOTTOM);
    CreatePages();
    m_pCurrent = m_pages.front().get();
    Place();
    RefreshAll();
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
    return TRUE;
}

BOOL MMenuHost::LoadBitmaps(UINT nRowId, UINT nRowSelectedId, UINT nTopId, UINT nBottomId)
{
    // The results are joined with &=, which does not short-circuit, so a failed load does not keep
    // the others from being tried.
    BOOL bLoaded = LoadMenuBitmap(m_bmpRow, nRowId);
    bLoaded &= LoadMenuBitmap(m_bmpRowSelected, nRowSelectedId);
    bLoaded &= LoadMenuBitmap(m_bmpTop, nTopId);
    bLoaded &= LoadMenuBitmap(m_bmpBottom, nBottomId);
    return bLoaded;
}

BOOL MMenuHost::CreatePages()
{
    // GetPage uses the OSD_PAGE_ constants as indices into this list, so the pages must be added
    // in the order of those constants.
    m_pages.emplace_back(new MRootFrame);
    m_pages.emplace_back(new MChannelFrame);
    m_pages.emplace_back(new MScanFrame);
    m_pages.emplace_back(new MPictureFrame);
    m_pages.emplace_back(new MScheduleFrame);
    m_pages.emplace_back(new MRecordFrame);
    m_pages.emplace_back(new MTimerFrame);
    m_pages.emplace_back(new MScheduleListFrame);
    m_pages.emplace_back(new MVideoFrame);
    for (auto& pPage : m_pages) {
        pPage->Create(CRect(0, 0, 120, 120), this, 0);
        // The heights set here are needed by AddRow inside InitItems. The row bitmaps can only be
        // given to existing rows and may resize them, hence Layout after that.
        pPage->SetBackground(&m_bmpTop, &m_bmpBottom);
        pPage->InitItems();
        pPage->SetRowBitmaps(&m_bmpRow, &m_bmpRowSelected);
        pPage->Layout();
        pPage->SetCheck(0);
    }
    // The children follow the order of the root page's rows, because the row's index selects the
    // child; a change here needs the same change in kRootRows.
    for (int nChild : {OSD_PAGE_CHANNEL, OSD_PAGE_PICTURE, OSD_PAGE_SCHEDULE, OSD_PAGE_RECORD, OSD_PAGE_VIDEO})
        GetPage(OSD_PAGE_ROOT)->AddChild(GetPage(nChild));
    GetPage(OSD_PAGE_CHANNEL)->AddChild(GetPage(OSD_PAGE_SCAN));
    GetPage(OSD_PAGE_VIDEO)->AddChild(GetPage(OSD_PAGE_TIMER));
    GetPage(OSD_PAGE_SCHEDULE)->AddChild(GetPage(OSD_PAGE_SCHEDULE_LIST));
    for (int nPage : {OSD_PAGE_VIDEO, OSD_PAGE_RECORD, OSD_PAGE_SCHEDULE, OSD_PAGE_PICTURE, OSD_PAGE_CHANNEL})
        GetPage(nPage)->SetParentFrame(GetPage(OSD_PAGE_ROOT));
    GetPage(OSD_PAGE_SCAN)->SetParentFrame(GetPage(OSD_PAGE_CHANNEL));
    GetPage(OSD_PAGE_TIMER)->SetParentFrame(GetPage(OSD_PAGE_VIDEO));
    GetPage(OSD_PAGE_SCHEDULE_LIST)->SetParentFrame(GetPage(OSD_PAGE_SCHEDULE));
    // Starts after the root page, which stays visible as the first current page.
    for (int nPage = OSD_PAGE_CHANNEL; nPage < OSD_PAGE_COUNT; nPage++) GetPage(nPage)->Show(0);
    return 1;
}

MFrame* MMenuHost::GetPage(int nIndex) const
{
    return nIndex >= 0 && nIndex < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(nIndex)].get() : nullptr;
}

void MMenuHost::ShowMenu(BOOL bShow)
{
    if (!::IsWindow(m_hWnd)) return;
    if (bShow) {
        // Every page is refreshed, since GoRoot does nothing when the root page is already
        // current.
        RefreshAll();
        GoRoot();
        ShowWindow(SW_SHOW);
    } else {
        HideAll();
        ShowWindow(SW_HIDE);
    }
}

int MMenuHost::OnMCode(int nCode, LPARAM lParam)
{
    if (m_pCurrent == nullptr) return 0;
    const int r = static_cast<int>(m_pCurrent->SendMessage(WM_MCODE, static_cast<WPARAM>(nCode), lParam));
    // The page dealt with the key, so there is no navigation. The host itself returns 0 in every
    // case.
    if (r != OSD_ROW_TAKEN && r != OSD_NOT_TAKEN) return 0;
    switch (nCode) {
    case OSD_KEY_BACK:
        // Back opens a hidden menu, otherwise steps to the parent page, and closes the menu on the
        // root page, which has no parent.
        if (!IsWindowVisible())
            ShowMenu(TRUE);
        else if (!GoParent())
            ShowMenu(FALSE);
        break;
    case OSD_KEY_OK:
        GoChild();
        break;
    case OSD_KEY_HIDE:
        ShowMenu(FALSE);
        break;
    default:
        break;
    }
    return 0;
}

LRESULT MMenuHost::OnMCodeMessage(WPARAM wParam, LPARAM lParam) { return OnMCode(static_cast<int>(wParam), lParam); }

// Menu keys are caught before the dialog's standard handling, which would use the arrows to move
// the focus and Escape to cancel the dialog. Escape acts as Back while the menu is visible and
// opens it otherwise.
BOOL MMenuHost::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN) {
        if (IsMenuKey(pMsg->wParam)) {
            OnMCode(static_cast<int>(pMsg->wParam), pMsg->lParam);
            return TRUE;
        }
        if (pMsg->wParam == VK_ESCAPE) {
            if (IsWindowVisible())
                OnMCode(OSD_KEY_BACK, pMsg->lParam);
            else
                ShowMenu(TRUE);
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// A null page, from a row without a child or a page without a parent, returns 0 and leaves the
// current page in place. Place comes last because it measures the new current page.
BOOL MMenuHost::GoTo(MFrame* pPage)
{
    if (pPage == nullptr) return 0;
    m_pCurrent->Show(0);
    m_pCurrent = pPage;
    m_pCurrent->Show(1);
    Place();
    return 1;
}

BOOL MMenuHost::GoChild() { return m_pCurrent != nullptr && GoTo(m_pCurrent->GetChildFrame()); }

BOOL MMenuHost::GoParent() { return m_pCurrent != nullptr && GoTo(m_pCurrent->GetParentFrame()); }

BOOL MMenuHost::GoRoot()
{
    if (m_pCurrent == GetPage(OSD_PAGE_ROOT)) return 1;
    return GoTo(GetPage(OSD_PAGE_ROOT));
}

void MMenuHost::SetScanProgress(int nMin, int nMax, int nPos)
{
    if (auto* pScan = dynamic_cast<MScanFrame*>(GetPage(OSD_PAGE_SCAN))) pScan->SetProgress(nMin, nMax, nPos);
}

// The host takes the current page's size and place; the page then sits in
// the host's client area as near the screen's centre as it fits.
void MMenuHost::Place()
{
    CRect rcPage;
    m_pCurrent->GetWindowRect(&rcPage);
    MoveWindow(&rcPage, TRUE);
    CRect rcDesktop, rcClient;
    ::GetWindowRect(::GetDesktopWindow(), &rcDesktop);
    GetClientRect(&rcClient);
    CPoint centre = rcDesktop.CenterPoint();
    ScreenToClient(&centre);
    // The inner max keeps the upper limit from falling below 0, as clamp requires. When the client
    // area is as wide as the page the limit is 0 and the page sits at the left edge.
    const int x = std::clamp(centre.x - rcPage.Width() / 2, 0, std::max(0, rcClient.Width() - rcPage.Width()));
    const int y = std::clamp(centre.y - rcPage.Height() / 2, 0, std::max(0, rcClient.Height() - rcPage.Height()));
    m_pCurrent->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void MMenuHost::RefreshAll()
{
    for (auto& pPage : m_pages) pPage->Refresh();
}

void MMenuHost::HideAll()
{
    // Gives every page its OnHide without hiding its window; the current page stays current until
    // ShowMenu goes back to the root.
    for (auto& pPage : m_pages) pPage->OnHide();
}

// The pages' windows went with the host's; the page objects go now.
void MMenuHost::PostNcDestroy()
{
    // The list must be empty before the dialog can be created again, because CreatePages appends
    // to it and the indices would otherwise still lead to the old pages.
    m_pages.clear();
    m_pCurrent = nullptr;
    CDialog::PostNcDestroy();
}
