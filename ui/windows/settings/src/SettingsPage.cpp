/*
 * Base for the settings pages, tying the property sheet's events to two hooks. LoadValues runs at
 * opening and after each successful Apply, SaveValues on Apply, and a FALSE from SaveValues stops
 * the Apply. In a wizard, activation also sets the buttons for the page's position.
 */
#include "SettingsPage.h"

#include "TavrinIds.h"

namespace {

// The wizard's buttons on a page at `index` of `count` pages.
DWORD WizardButtonsAt(int index, int count)
{
    if (count <= 0) return PSWIZB_FINISH;
    if (index == 0) return PSWIZB_NEXT;
    if (index == count - 1) return PSWIZB_BACK | PSWIZB_FINISH;
    return PSWIZB_BACK | PSWIZB_NEXT;
}

}  // namespace

CSettingsPage::CSettingsPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) { m_psp.dwFlags &= ~PSP_HASHELP; }

BOOL CSettingsPage::SaveValues()
{
    SetModified(FALSE);
    return TRUE;
}

BOOL CSettingsPage::IsWizardMode() const
{
    // FromHandlePermanent yields only windows that already have a lasting MFC object, so the cast
    // sees the real sheet class or null.
    CWnd* parent = GetParent();
    auto* sheet = dynamic_cast<CPropertySheet*>(parent ? CWnd::FromHandlePermanent(parent->m_hWnd) : nullptr);
    return sheet && (sheet->m_psh.dwFlags & (PSH_WIZARD | PSH_WIZARD97)) != 0;
}

BOOL CSettingsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    LoadValues();
    return TRUE;
}

BOOL CSettingsPage::OnApply()
{
    if (!SaveValues()) return FALSE;
    // Reloading moves the values kept for Cancel up to what was just applied.
    LoadValues();
    return TRUE;
}

BOOL CSettingsPage::OnSetActive()
{
    CPropertySheet* sheet = GetSheet();
    if (sheet) {
        CString caption;
        GetWindowText(caption);
        sheet->SetTitle(caption, PSH_PROPTITLE);
        // Posted so that the buttons are set after the activation in progress has finished.
        if (IsWizardMode())
            sheet->PostMessage(PSM_SETWIZBUTTONS, 0, static_cast<LPARAM>(WizardButtonsAt(sheet->GetPageIndex(this), sheet->GetPageCount())));
    }
    return CPropertyPage::OnSetActive();
}

// Enter and Esc would end the sheet through the page's default buttons.
BOOL CSettingsPage::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) return TRUE;
    return CPropertyPage::PreTranslateMessage(pMsg);
}

void CSettingsPage::TellRefusal(LPCTSTR lpszText)
{
    CString strCaption;
    strCaption.LoadString(IDS_APP_TITLE);
    ::MessageBox(m_hWnd, lpszText, strCaption, MB_ICONINFORMATION);
}
