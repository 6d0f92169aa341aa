// Property sheets: page switching with kill and set activation, the apply
// pass over every page made so far, cancel with its question, and the wizard
// buttons.

#include "afxdlgs.h"

#include <iterator>
#include "platform/user.h"

namespace {

// The sheet's own dialog: a caption and a frame, its buttons added in code.
#pragma pack(push, 2)
struct EmptyDialogTemplate {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};
#pragma pack(pop)

constexpr EmptyDialogTemplate kSheetTemplate{
    {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 260, 190}, 0, 0, 0};

constexpr int kPageMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

struct SheetButton {
    UINT id;
    const char* text;
    bool wizard;  // a wizard's button, else a tabbed sheet's
};

constexpr SheetButton kButtons[] = {
    {IDOK, "OK", false},           {IDCANCEL, "Cancel", false},    {ID_APPLY_NOW, "&Apply", false},
    {ID_WIZBACK, "< &Back", true}, {ID_WIZNEXT, "&Next >", true},  {ID_WIZFINISH, "Finish", true},
    {IDCANCEL, "Cancel", true},
};

}  // namespace

// ---------------------------------------------------------------------------
// Pages

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT) : CDialog(nIDTemplate)
{
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
}

void CPropertyPage::SetModified(BOOL bChanged)
{
    if (m_pSheet) m_pSheet->SendMessage(bChanged ? PSM_CHANGED : PSM_UNCHANGED, reinterpret_cast<WPARAM>(m_hWnd));
}

BOOL CPropertyPage::OnSetActive() { return TRUE; }
BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }
BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
LRESULT CPropertyPage::OnWizardBack() { return 0; }
LRESULT CPropertyPage::OnWizardNext() { return 0; }
BOOL CPropertyPage::OnWizardFinish() { return TRUE; }

// A page never ends itself; the sheet decides.
void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}

BOOL CPropertyPage::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    LRESULT result;
    switch (header ? header->code : 0) {
    case PSN_SETACTIVE: result = OnSetActive() ? 0 : -1; break;
    case PSN_KILLACTIVE: result = !OnKillActive(); break;
    case PSN_APPLY: result = OnApply() ? PSNRET_NOERROR : PSNRET_INVALID_NOCHANGEPAGE; break;
    case PSN_RESET: OnReset(); result = 0; break;
    case PSN_QUERYCANCEL: result = !OnQueryCancel(); break;
    case PSN_WIZBACK: result = OnWizardBack(); break;
    case PSN_WIZNEXT: result = OnWizardNext(); break;
    case PSN_WIZFINISH: result = !OnWizardFinish(); break;
    default: return CDialog::OnNotify(wParam, lParam, pResult);
    }
    if (pResult) *pResult = result;
    return TRUE;
}

// ---------------------------------------------------------------------------
// The sheet

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : m_strCaption(pszCaption ? pszCaption : ""), m_pParentWnd(pParentWnd)
{
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::AddPage(CPropertyPage* pPage)
{
    pPage->m_pSheet = this;
    m_pages.push_back(pPage);
}

CPropertyPage* CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[static_cast<size_t>(nPage)] : nullptr;
}

LRESULT CPropertySheet::Notify(CPropertyPage* page, UINT code)
{
    if (!page || !page->m_hWnd) return 0;
    PSHNOTIFY note{{m_hWnd, 0, code}, 0};
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

void CPropertySheet::CreateButtons()
{
    CRect client;
    GetClientRect(&client);
    int x = client.right - kPageMargin - kButtonWidth;
    const int y = client.bottom - kPageMargin - kButtonHeight;
    for (auto button = std::rbegin(kButtons); button != std::rend(kButtons); ++button) {
        if (button->wizard != IsWizard()) continue;
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button->id == IDOK || button->id == ID_WIZNEXT ? BS_DEFPUSHBUTTON : 0);
        if (button->id == ID_WIZFINISH) style &= ~WS_VISIBLE;
        HWND made = ::CreateWindowExA(0, "Button", button->text, style, x, y, kButtonWidth, kButtonHeight, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(button->id)), nullptr, nullptr);
        if (button->id == ID_APPLY_NOW) ::EnableWindow(made, FALSE);
        if (button->id != ID_WIZFINISH) x -= kButtonWidth + kPageMargin;
    }
}

// The page's window, made the first time it is shown.
bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    if (!page->m_hWnd) {
        LPCDLGTEMPLATE pageTemplate = (page->m_psp.dwFlags & PSP_DLGINDIRECT) ? page->m_psp.pResource : nullptr;
        if (!pageTemplate || !page->CreateIndirect(pageTemplate, this)) return false;
        page->SetWindowPos(nullptr, kPageMargin, kPageMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    m_active = index;
    Notify(page, PSN_SETACTIVE);
    page->ShowWindow(SW_SHOW);
    return true;
}

// The active page may refuse to be left (an invalid value).
bool CPropertySheet::LeaveActivePage()
{
    CPropertyPage* page = GetActivePage();
    if (!page) return true;
    if (Notify(page, PSN_KILLACTIVE)) return false;
    page->ShowWindow(SW_HIDE);
    return true;
}

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (!m_hWnd) {
        m_psh.nStartPage = static_cast<UINT>(nPage);
        return nPage >= 0 && nPage < GetPageCount();
    }
    if (!GetPage(nPage) || !LeaveActivePage()) return FALSE;
    return ShowPage(nPage);
}

// Every page made so far applies, in order; a page that refuses becomes the
// active one and the sheet stays.
bool CPropertySheet::ApplyAll()
{
    if (Notify(GetActivePage(), PSN_KILLACTIVE)) return false;
    for (int index = 0; index < GetPageCount(); ++index) {
        if (Notify(GetPage(index), PSN_APPLY) == PSNRET_INVALID_NOCHANGEPAGE) {
            if (index != m_active) SetActivePage(index);
            return false;
        }
    }
    if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
    return true;
}

void CPropertySheet::SetButtons(DWORD flags)
{
    if (CWnd* back = GetDlgItem(ID_WIZBACK)) back->EnableWindow((flags & PSWIZB_BACK) != 0);
    CWnd* next = GetDlgItem(ID_WIZNEXT);
    CWnd* finish = GetDlgItem(ID_WIZFINISH);
    const bool finishing = (flags & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH)) != 0;
    if (next) {
        next->ShowWindow(finishing ? SW_HIDE : SW_SHOW);
        next->EnableWindow((flags & PSWIZB_NEXT) != 0);
    }
    if (finish) {
        finish->ShowWindow(finishing ? SW_SHOW : SW_HIDE);
        finish->EnableWindow((flags & PSWIZB_FINISH) != 0);
    }
}

void CPropertySheet::Command(UINT id)
{
    switch (id) {
    case IDOK:
        if (ApplyAll()) ::EndDialog(m_hWnd, IDOK);
        break;
    case ID_APPLY_NOW: ApplyAll(); break;
    case IDCANCEL:
        if (Notify(GetActivePage(), PSN_QUERYCANCEL)) break;
        for (CPropertyPage* page : m_pages) Notify(page, PSN_RESET);
        ::EndDialog(m_hWnd, IDCANCEL);
        break;
    case ID_WIZBACK:
    case ID_WIZNEXT: {
        const LRESULT answer = Notify(GetActivePage(), id == ID_WIZNEXT ? PSN_WIZNEXT : PSN_WIZBACK);
        if (answer == -1) break;
        SetActivePage(m_active + (id == ID_WIZNEXT ? 1 : -1));
        break;
    }
    case ID_WIZFINISH:
        if (!Notify(GetActivePage(), PSN_WIZFINISH)) ::EndDialog(m_hWnd, ID_WIZFINISH);
        break;
    default: break;
    }
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && ::GetParent(reinterpret_cast<HWND>(lParam)) == m_hWnd) {
            Command(LOWORD(wParam));
            return 0;
        }
        break;
    case PSM_SETCURSEL: return SetActivePage(static_cast<int>(wParam));
    case PSM_CHANGED:
        if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(TRUE);
        return 0;
    case PSM_UNCHANGED:
        if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
        return 0;
    case PSM_APPLY: return ApplyAll();
    case PSM_SETWIZBUTTONS: SetButtons(static_cast<DWORD>(lParam)); return 0;
    case PSM_PRESSBUTTON: {
        constexpr UINT kPressed[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
        if (wParam < std::size(kPressed)) Command(kPressed[wParam]);
        return 0;
    }
    case PSM_GETCURRENTPAGEHWND: return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->m_hWnd : nullptr);
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// Keys for a page go through the page's dialog navigation.
BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    CPropertyPage* page = GetActivePage();
    if (page && page->m_hWnd && (pMsg->hwnd == page->m_hWnd || ::IsChild(page->m_hWnd, pMsg->hwnd)))
        return page->PreTranslateMessage(pMsg);
    return FALSE;
}

INT_PTR CPropertySheet::DoModal()
{
    if (m_pages.empty()) return -1;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    CWnd* top = parent ? parent->GetTopLevelParent() : nullptr;
    HWND owner = top ? top->m_hWnd : nullptr;
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    AfxHookWindowCreate(this);
    HWND sheet = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), &kSheetTemplate.header, owner, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!sheet || sheet != m_hWnd) return -1;
    SetWindowText(m_strCaption);
    CreateButtons();
    if (IsWizard()) SetButtons(PSWIZB_NEXT);
    const int start = m_psh.nStartPage < m_pages.size() ? static_cast<int>(m_psh.nStartPage) : 0;
    INT_PTR result = -1;
    if (ShowPage(start)) {
        if (disableOwner) ::EnableWindow(owner, FALSE);
        ShowWindow(SW_SHOWNORMAL);
        platform::user::ModalHooks hooks;
        hooks.preTranslate = [](MSG& msg) {
            CWinThread* thread = AfxGetThread();
            return thread ? thread->PreTranslateMessage(&msg) != FALSE : CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
        };
        result = platform::user::RunModalDialog(m_hWnd, hooks);
        if (disableOwner) ::EnableWindow(owner, TRUE);
    }
    for (CPropertyPage* page : m_pages)
        if (page->m_hWnd) page->DestroyWindow();
    DestroyWindow();
    m_active = -1;
    return result;
}
