/*
 * Holds the settings pages as members and offers three sets of them: the full sheet, one channel
 * page alone, or a four-step wizard. One of the Add methods must run before the sheet is shown.
 * The sheet then titles itself with its caption plus the page's, renames the FM tab, and remembers
 * the last active page when it closes.
 */
#include "PropSheet.h"

#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {

constexpr UINT kIconId = 128;
constexpr int kTabTextLength = 260;

}  // namespace

CPropSheet::CPropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage)
{
    m_strSheetCaption.LoadString(nIDCaption);
    m_psh.dwFlags |= PSH_PROPTITLE;
    m_psh.dwFlags &= ~(PSH_NOAPPLYNOW | PSH_HASHELP);
    // Set before the page has a window, as the page picks its channel list by it.
    m_pageFMChannel.m_bFM = 1;
}

void CPropSheet::AddSettingsPages()
{
    AddPage(&m_pageTVChannel);
    if (g_tvManager.m_bHasFM) AddPage(&m_pageFMChannel);
    AddPage(&m_pageVideoStandard);
    AddPage(&m_pageRecFormat);
    AddPage(&m_pageSchedule);
    AddPage(&m_pageShortcut);
    AddPage(&m_pageVideoOptions);
    AddPage(&m_pageRecord);
}

void CPropSheet::AddChannelPage(BOOL bFM) { AddPage(bFM ? &m_pageFMChannel : &m_pageTVChannel); }

void CPropSheet::AddWizardPages()
{
    AddPage(&m_pageVideoStandard);
    AddPage(&m_pageRecFormat);
    AddPage(&m_pageTVChannel);
    AddPage(&m_pageVideoOptions);
    SetWizardMode();
}

// The FM page shares the channel page's template: its tab and its text say
// FM where the template says TV.
BOOL CPropSheet::OnInitDialog()
{
    CPropertySheet::OnInitDialog();
    HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kIconId));
    SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    // Negative if the FM page was not added, and then nothing is renamed.
    const int fmPage = GetPageIndex(&m_pageFMChannel);
    CTabCtrl* tabs = GetTabControl();
    if (fmPage >= 0 && tabs) {
        char text[kTabTextLength] = "";
        TCITEMA item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = kTabTextLength;
        tabs->GetItem(fmPage, &item);
        CString strText(text);
        strText.Replace("TV", "FM");
        item.pszText = const_cast<LPSTR>(static_cast<LPCTSTR>(strText));
        tabs->SetItem(fmPage, &item);
        if (m_pageFMChannel.m_hWnd) m_pageFMChannel.SetWindowText(strText);
    }
    return TRUE;
}

// Finish applies every page first; a page that refuses keeps the wizard open.
BOOL CPropSheet::OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo)
{
    // PSM_APPLY gives FALSE if a page refuses. Returning TRUE then swallows the command, so the
    // base class does not close the wizard.
    if (nID == ID_WIZFINISH && nCode == CN_COMMAND && !SendMessage(PSM_APPLY)) return TRUE;
    return CPropertySheet::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

LRESULT CPropSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETTEXT && !m_strSheetCaption.IsEmpty()) {
        const CString text = m_strSheetCaption + " - " + reinterpret_cast<LPCSTR>(lParam);
        return CPropertySheet::WindowProc(message, wParam, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(text)));
    }
    // Read here because the tab control is gone once the base class has handled the message.
    if (message == WM_DESTROY) m_nActivePage = GetActiveIndex();
    return CPropertySheet::WindowProc(message, wParam, lParam);
}
