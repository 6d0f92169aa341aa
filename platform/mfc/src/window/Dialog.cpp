// Dialogs: modal and modeless from templates, the default buttons, and the
// modal loop with the framework's message walk and idle messages.

#include "DialogTemplates.h"
#include "afxwin.h"
#include "platform/user.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd)
{
}

CDialog::CDialog(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

LPCDLGTEMPLATE CDialog::FindTemplate() const
{
    return m_lpDialogTemplate ? m_lpDialogTemplate : platform::mfc_impl::FindDialogTemplate(m_lpszTemplateName);
}

// The dialog's owner: the given parent's top-level window, else the main window.
HWND CDialog::ModalOwner() const
{
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    CWnd* top = parent ? parent->GetTopLevelParent() : nullptr;
    return top ? top->m_hWnd : nullptr;
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATE dialogTemplate, HWND parent)
{
    if (!dialogTemplate) return FALSE;
    AfxHookWindowCreate(this);
    HWND hWnd = ::CreateDialogIndirectParamA(AfxGetResourceHandle(), dialogTemplate, parent, AfxDlgProc, 0);
    AfxUnhookWindowCreate();
    if (!hWnd && m_hWnd) Detach();
    return hWnd != nullptr && hWnd == m_hWnd;
}

INT_PTR CDialog::DoModal()
{
    LPCDLGTEMPLATE dialogTemplate = FindTemplate();
    if (!dialogTemplate) return -1;
    HWND owner = ModalOwner();
    const bool disableOwner = owner && ::IsWindowEnabled(owner);
    if (disableOwner) ::EnableWindow(owner, FALSE);
    m_nModalResult = -1;
    if (CreateFromTemplate(dialogTemplate, owner)) {
        ShowWindow(SW_SHOWNORMAL);
        const HWND self = m_hWnd;
        platform::user::ModalHooks hooks;
        hooks.preTranslate = [](MSG& msg) {
            CWinThread* thread = AfxGetThread();
            return thread ? thread->PreTranslateMessage(&msg) != FALSE : CWnd::WalkPreTranslateTree(nullptr, &msg) != FALSE;
        };
        hooks.onIdle = [self](long idleCount) {
            return ::SendMessageA(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount) != 0;
        };
        INT_PTR result = platform::user::RunModalDialog(self, hooks);
        if (m_nModalResult == -1) m_nModalResult = static_cast<int>(result);
    }
    if (disableOwner) ::EnableWindow(owner, TRUE);
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) { return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd); }

BOOL CDialog::Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateFromTemplate(FindTemplate(), m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATE lpDialogTemplate, CWnd* pParentWnd)
{
    if (pParentWnd) m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpDialogTemplate, m_pParentWnd ? m_pParentWnd->GetSafeHwnd() : nullptr);
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    ::EndDialog(m_hWnd, nResult);
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl ? pWndCtrl->m_hWnd : nullptr), TRUE);
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Keys and mouse messages for the dialog or its controls get the dialog's
// own navigation (Tab, arrows, Enter, Esc).
BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    const bool input = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                       (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    if (!input || !m_hWnd || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd))) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}

namespace {

// A top-level dialog that is still hidden and unmoved after OnInitDialog, is
// modal (its owner disabled) or has no owner, and whose template asks for no
// placement of its own (DS_CENTER, DS_CENTERMOUSE, DS_ABSALIGN) is centred on
// its owner, as the framework does for every such dialog.
bool WantsCentring(HWND dialog, const RECT& placeBefore)
{
    const auto style = static_cast<DWORD>(::GetWindowLongA(dialog, GWL_STYLE));
    if (style & (WS_CHILD | WS_VISIBLE | DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN)) return false;
    RECT now;
    ::GetWindowRect(dialog, &now);
    if (now.left != placeBefore.left || now.top != placeBefore.top) return false;
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    return !owner || !::IsWindowEnabled(owner);
}

}  // namespace

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    if (!dialog) return TRUE;
    RECT placeBefore;
    ::GetWindowRect(hWnd, &placeBefore);
    const BOOL result = dialog->OnInitDialog();
    if (::IsWindow(hWnd) && WantsCentring(hWnd, placeBefore)) dialog->CenterWindow();
    return result;
}
