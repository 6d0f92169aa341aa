// Property sheets: the tab strip, the page area sized to the largest page,
// page switching with kill and set activation, the apply pass over every page
// made so far, cancel with its question, help, and the wizard buttons.

#include "afxdlgs.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "DialogTemplates.h"
#include "platform/user.h"

namespace {

// The sheet's own dialog: a caption and a frame, sized and filled in code.
#pragma pack(push, 2)
struct EmptyDialogTemplate {
    DLGTEMPLATE header;
    WORD menu, windowClass, title;
};
#pragma pack(pop)

constexpr EmptyDialogTemplate kSheetTemplate{
    {WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 0, 260, 190}, 0, 0, 0};

constexpr int kMargin = 7;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr UINT kTabId = 0x3020;

enum class SheetKind { Tabbed, Wizard };

struct SheetButton {
    UINT id;
    const char* text;
    SheetKind kind;
    DWORD needsFlag;  // shown only with this PSH_ flag (0: always)
    DWORD hidesFlag;  // left out with this one
};

// Left to right; Finish shares Next's place and shows instead of it.
constexpr SheetButton kButtons[] = {
    {IDOK, "OK", SheetKind::Tabbed, 0, 0},
    {IDCANCEL, "Cancel", SheetKind::Tabbed, 0, 0},
    {ID_APPLY_NOW, "&Apply", SheetKind::Tabbed, 0, PSH_NOAPPLYNOW},
    {IDHELP, "Help", SheetKind::Tabbed, PSH_HASHELP, 0},
    {ID_WIZBACK, "< &Back", SheetKind::Wizard, 0, 0},
    {ID_WIZNEXT, "&Next >", SheetKind::Wizard, 0, 0},
    {ID_WIZFINISH, "Finish", SheetKind::Wizard, 0, 0},
    {IDCANCEL, "Cancel", SheetKind::Wizard, 0, 0},
    {IDHELP, "Help", SheetKind::Wizard, PSH_HASHELP, 0},
};

// The buttons a sheet of these PSH_ flags shows, left to right.
std::vector<const SheetButton*> ShownButtons(DWORD flags)
{
    const SheetKind kind = (flags & (PSH_WIZARD | PSH_WIZARD97)) ? SheetKind::Wizard : SheetKind::Tabbed;
    std::vector<const SheetButton*> shown;
    for (const SheetButton& button : kButtons) {
        if (button.kind != kind) continue;
        if ((button.needsFlag && !(flags & button.needsFlag)) || (flags & button.hidesFlag)) continue;
        shown.push_back(&button);
    }
    return shown;
}

// Places in the row: Finish sits on Next's.
int ButtonPlaces(const std::vector<const SheetButton*>& shown)
{
    return static_cast<int>(std::count_if(shown.begin(), shown.end(), [](const SheetButton* b) { return b->id != ID_WIZFINISH; }));
}

}  // namespace

// ---------------------------------------------------------------------------
// Pages

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) : CDialog(nIDTemplate)
{
    m_psp.pszTemplate = MAKEINTRESOURCEA(nIDTemplate);
    if (nIDCaption && m_strCaption.LoadString(nIDCaption)) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = m_strCaption;
    }
}

LPCDLGTEMPLATE CPropertyPage::PageTemplate() const
{
    if (m_psp.dwFlags & PSP_DLGINDIRECT) return m_psp.pResource;
    return platform::mfc_impl::FindDialogTemplate(m_psp.pszTemplate);
}

CString CPropertyPage::TabTitle() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) && m_psp.pszTitle) return m_psp.pszTitle;
    auto facts = platform::user::DescribeDialogTemplate(PageTemplate());
    return facts ? CString(facts->caption.c_str()) : CString();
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

BOOL CPropertyPage::PreTranslateMessage(MSG* pMsg)
{
    if (m_pSheet && m_pSheet->m_hWnd && m_pSheet->MovePageByKey(*pMsg)) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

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
    case PSN_HELP: SendMessage(WM_COMMAND, AFX_ID_HELP); result = 0; break;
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

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(static_cast<LPCTSTR>(nullptr), pParentWnd, iSelectPage)
{
    m_strCaption.LoadString(nIDCaption);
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

int CPropertySheet::GetPageIndex(CPropertyPage* pPage) const
{
    auto found = std::find(m_pages.begin(), m_pages.end(), pPage);
    return found == m_pages.end() ? -1 : static_cast<int>(found - m_pages.begin());
}

LRESULT CPropertySheet::Notify(CPropertyPage* page, UINT code)
{
    if (!page || !page->m_hWnd) return 0;
    PSHNOTIFY note{{m_hWnd, 0, code}, 0};
    return page->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
}

void CPropertySheet::ShowTitle(const CString& text, UINT style)
{
    CString shown = text;
    if (style & PSH_PROPTITLE) shown += " Properties";
    SetWindowText(shown);
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    m_psh.dwFlags = (m_psh.dwFlags & ~PSH_PROPTITLE) | (nStyle & PSH_PROPTITLE);
    m_strCaption = lpszText ? lpszText : "";
    if (m_hWnd) SendMessage(PSM_SETTITLE, nStyle, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strCaption)));
}

CSize CPropertySheet::LargestPage() const
{
    CSize largest(0, 0);
    for (const CPropertyPage* page : m_pages) {
        if (auto facts = platform::user::DescribeDialogTemplate(page->PageTemplate())) {
            largest.cx = std::max(largest.cx, facts->size.cx);
            largest.cy = std::max(largest.cy, facts->size.cy);
        }
    }
    return largest;
}

// The strip is as wide as the pages and its frame; its height follows from
// the rows its tabs take at that width.
void CPropertySheet::CreateTabs(const CRect& pageArea)
{
    CRect tabRect = pageArea;
    const DWORD rows = m_bStacked ? TCS_MULTILINE : TCS_SINGLELINE;
    HWND tab = ::CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | rows, 0, 0,
                                 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kTabId)), nullptr, nullptr);
    ::SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    ::SetWindowPos(tab, nullptr, tabRect.left, tabRect.top, tabRect.Width(), tabRect.Height(), SWP_NOZORDER);
    ::SendMessageA(tab, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    m_wndTab.Attach(tab);
    for (CPropertyPage* page : m_pages) m_wndTab.InsertItem(m_wndTab.GetItemCount(), page->TabTitle());
    tabRect = pageArea;
    ::SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabRect));
    ::SetWindowPos(tab, nullptr, tabRect.left, tabRect.top, tabRect.Width(), tabRect.Height(), SWP_NOZORDER);
}

// The buttons in a row along `top`, right-aligned.
void CPropertySheet::CreateButtons(int top)
{
    const std::vector<const SheetButton*> shown = ShownButtons(m_psh.dwFlags);
    CRect client;
    GetClientRect(&client);
    const int places = ButtonPlaces(shown);
    int x = client.right - kMargin - places * kButtonWidth - (places - 1) * kMargin;
    for (const SheetButton* button : shown) {
        DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (button->id == IDOK || button->id == ID_WIZNEXT ? BS_DEFPUSHBUTTON : 0);
        if (button->id == ID_WIZFINISH) {
            style &= ~WS_VISIBLE;
            x -= kButtonWidth + kMargin;
        }
        HWND made = ::CreateWindowExA(0, "Button", button->text, style, x, top, kButtonWidth, kButtonHeight, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(button->id)), nullptr, nullptr);
        ::SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        if (button->id == ID_APPLY_NOW) ::EnableWindow(made, FALSE);
        x += kButtonWidth + kMargin;
    }
    // Enter in a page presses the sheet's default: a wizard has no OK.
    ::SendMessageA(m_hWnd, DM_SETDEFID, IsWizard() ? ID_WIZNEXT : IDOK, 0);
}

// The sheet takes the size of its largest page, the tabs round it and the
// buttons below.
void CPropertySheet::Layout()
{
    const CSize page = LargestPage();
    m_pageArea = CRect(CPoint(kMargin, kMargin), page);
    if (!IsWizard()) {
        CreateTabs(m_pageArea);
        CRect tabRect;
        m_wndTab.GetWindowRect(&tabRect);
        ScreenToClient(&tabRect);
        m_pageArea.OffsetRect(kMargin - tabRect.left, kMargin - tabRect.top);
        m_wndTab.SetWindowPos(nullptr, kMargin, kMargin, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    CRect occupied = m_pageArea;
    if (m_wndTab.m_hWnd) {
        m_wndTab.GetWindowRect(&occupied);
        ScreenToClient(&occupied);
    }
    const int buttonsTop = occupied.bottom + kMargin;
    const int buttonsWidth = ButtonPlaces(ShownButtons(m_psh.dwFlags)) * (kButtonWidth + kMargin) + kMargin;
    const CSize client(std::max<int>(occupied.right + kMargin, buttonsWidth), buttonsTop + kButtonHeight + kMargin);
    // The frame keeps its size: the window grows by what the client area must.
    CRect window, now;
    GetWindowRect(&window);
    GetClientRect(&now);
    SetWindowPos(nullptr, 0, 0, window.Width() - now.Width() + client.cx, window.Height() - now.Height() + client.cy,
                 SWP_NOMOVE | SWP_NOZORDER);
    CreateButtons(buttonsTop);
}

// The page's window, made the first time it is shown, fills the page area.
bool CPropertySheet::ShowPage(int index)
{
    CPropertyPage* page = GetPage(index);
    if (!page) return false;
    if (!page->m_hWnd) {
        if (!page->CreateIndirect(page->PageTemplate(), this)) return false;
        // A page's template gives it a caption (its tab's title) and may make
        // it a pop-up; in the sheet it is a plain child of the sheet, and a
        // control parent whatever its template says, so that the sheet's
        // keyboard interface (mnemonics, Enter, Escape) takes in its controls.
        page->ModifyStyle(WS_CAPTION | WS_SYSMENU | WS_POPUP | WS_THICKFRAME, WS_CHILD);
        page->ModifyStyleEx(0, WS_EX_CONTROLPARENT);
        if (!::IsChild(m_hWnd, page->m_hWnd)) ::SetParent(page->m_hWnd, m_hWnd);
    }
    page->SetWindowPos(nullptr, m_pageArea.left, m_pageArea.top, m_pageArea.Width(), m_pageArea.Height(),
                       SWP_NOZORDER | SWP_FRAMECHANGED);
    m_active = index;
    if (m_wndTab.m_hWnd) m_wndTab.SetCurSel(index);
    if (CWnd* help = GetDlgItem(IDHELP)) help->EnableWindow((page->m_psp.dwFlags & PSP_HASHELP) != 0);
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

// Every page made so far applies, in order. A page that answers
// PSNRET_INVALID_NOCHANGEPAGE stops the pass where the user is; one that
// answers PSNRET_INVALID becomes the active page.
bool CPropertySheet::ApplyAll()
{
    if (Notify(GetActivePage(), PSN_KILLACTIVE)) return false;
    for (int index = 0; index < GetPageCount(); ++index) {
        const LRESULT answer = Notify(GetPage(index), PSN_APPLY);
        if (answer == PSNRET_INVALID && index != m_active) SetActivePage(index);
        if (answer != PSNRET_NOERROR) return false;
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
    ::SendMessageA(m_hWnd, DM_SETDEFID, finishing ? ID_WIZFINISH : ID_WIZNEXT, 0);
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
    case IDHELP: Notify(GetActivePage(), PSN_HELP); break;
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

bool CPropertySheet::OnTabNotify(UINT code, LRESULT& result)
{
    if (code == TCN_SELCHANGING) {
        result = !LeaveActivePage();
        return true;
    }
    if (code == TCN_SELCHANGE) {
        if (!ShowPage(m_wndTab.GetCurSel())) ShowPage(m_active);
        result = 0;
        return true;
    }
    return false;
}

LRESULT CPropertySheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && ::GetParent(reinterpret_cast<HWND>(lParam)) == m_hWnd) {
            // A derived sheet's command handlers come first.
            if (!OnCommand(wParam, lParam)) Command(LOWORD(wParam));
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        LRESULT result = 0;
        if (header && m_wndTab.m_hWnd && header->hwndFrom == m_wndTab.m_hWnd && OnTabNotify(header->code, result)) return result;
        break;
    }
    case PSM_SETCURSEL: return SetActivePage(static_cast<int>(wParam));
    case PSM_CHANGED:
        if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(TRUE);
        return 0;
    case PSM_UNCHANGED:
        if (CWnd* apply = GetDlgItem(ID_APPLY_NOW)) apply->EnableWindow(FALSE);
        return 0;
    case PSM_APPLY: return ApplyAll();
    case PSM_SETTITLEA: ShowTitle(reinterpret_cast<LPCSTR>(lParam), static_cast<UINT>(wParam)); return 0;
    case PSM_SETWIZBUTTONS: SetButtons(static_cast<DWORD>(lParam)); return 0;
    case PSM_PRESSBUTTON: {
        constexpr UINT kPressed[] = {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH, IDOK, ID_APPLY_NOW, IDCANCEL};
        if (wParam < std::size(kPressed))
            if (CWnd* button = GetDlgItem(kPressed[wParam])) button->SendMessage(BM_CLICK);
        return 0;
    }
    case PSM_GETCURRENTPAGEHWND: return reinterpret_cast<LRESULT>(GetActivePage() ? GetActivePage()->m_hWnd : nullptr);
    default: break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

// The page keys work from anywhere in the sheet, and go round from the last
// page to the first; the move is the one a click on the tab makes.
bool CPropertySheet::MovePageByKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN || !m_wndTab.m_hWnd || ::GetKeyState(VK_CONTROL) >= 0 ||
        (msg.wParam != VK_TAB && msg.wParam != VK_NEXT && msg.wParam != VK_PRIOR) ||
        (msg.hwnd != m_hWnd && !::IsChild(m_hWnd, msg.hwnd)))
        return false;
    const bool back = msg.wParam == VK_PRIOR || (msg.wParam == VK_TAB && ::GetKeyState(VK_SHIFT) < 0);
    const int count = GetPageCount();
    CPropertyPage* left = GetActivePage();
    const bool focusInPage = left && left->m_hWnd && ::IsChild(left->m_hWnd, ::GetFocus());
    if (SendMessage(PSM_SETCURSEL, static_cast<WPARAM>((m_active + (back ? count - 1 : 1)) % count)) && focusInPage)
        m_wndTab.SetFocus();  // not left on a control of the hidden page
    return true;
}

// Other keys for a page go through the page's navigation, and those for the
// sheet's own controls through the sheet's, so that no key of the sheet goes
// on to the window that owns it.
BOOL CPropertySheet::PreTranslateMessage(MSG* pMsg)
{
    if (MovePageByKey(*pMsg)) return TRUE;
    CPropertyPage* page = GetActivePage();
    if (page && page->m_hWnd && (pMsg->hwnd == page->m_hWnd || ::IsChild(page->m_hWnd, pMsg->hwnd)))
        return page->PreTranslateMessage(pMsg);
    const bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                       (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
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
    ShowTitle(m_strCaption, m_psh.dwFlags);
    Layout();
    if (IsWizard()) SetButtons(PSWIZB_NEXT);
    const int start = m_psh.nStartPage < m_pages.size() ? static_cast<int>(m_psh.nStartPage) : 0;
    INT_PTR result = -1;
    if (ShowPage(start)) {
        OnInitDialog();
        if (disableOwner) ::EnableWindow(owner, FALSE);
        CenterWindow();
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
    m_wndTab.Detach();
    DestroyWindow();
    m_active = -1;
    return result;
}
