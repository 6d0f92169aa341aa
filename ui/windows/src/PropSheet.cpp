/*
 * Builds one property sheet either as a tabbed settings dialog or as a shorter wizard. The caller
 * picks the form by calling one of the two fill methods before the sheet is shown; both draw on
 * the same page members. Once the window exists, its messages pass through here to adjust the
 * title and remember the last page.
 */
#include "PropSheet.h"

#include "SettingsIds.h"
#include "TavrinIds.h"

namespace {

constexpr UINT kIconId = 128;

}  // namespace

CPropSheet::CPropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
    m_strSheetCaption.LoadString(nIDCaption);
    m_psh.dwFlags |= PSH_PROPTITLE;
    // Without PSH_NOAPPLYNOW the sheet keeps its Apply button.
    m_psh.dwFlags &= ~(PSH_NOAPPLYNOW | PSH_HASHELP);
}

void CPropSheet::AddSettingsPages()
{
    AddPage(&m_pageVideoStandard);
    AddPage(&m_pageRecFormat);
    AddPage(&m_pageSchedule);
    AddPage(&m_pageShortcut);
    AddPage(&m_pageVideoOptions);
    AddPage(&m_pageRecord);
}

void CPropSheet::AddWizardPages()
{
    AddPage(&m_pageVideoStandard);
    AddPage(&m_pageRecFormat);
    AddPage(&m_pageVideoOptions);
    // Wizard mode is read when the window is created, so it must be set before then.
    SetWizardMode();
}

BOOL CPropSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIconId));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    return TRUE;
}

// Finish applies every page first; a page that refuses keeps the wizard open.
BOOL CPropSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    if (nID == ID_WIZFINISH && nCode == CN_COMMAND && !SendMessage(PSM_APPLY)) return TRUE;
    return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Caption "A" and incoming text "B" give "A - B"; an empty caption lets the text through
    // unchanged.
    if (message == WM_SETTEXT && !m_strSheetCaption.IsEmpty()) {
        const CString text = m_strSheetCaption + " - " + reinterpret_cast<LPCSTR>(lParam);
        return CPropertySheet::WindowProc(message, wParam, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    }
    // Read before the base class handles the message, while the tab control still exists.
    if (message == WM_DESTROY) m_nActivePage = GetActiveIndex();
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
