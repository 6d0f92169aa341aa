// The settings sheet of the viewer, run in three forms by the control window:
// every settings page (command 1006), the TV channel list alone (command
// 1164) and the first-run wizard. The sheet's caption stays in front of each
// page's title ("caption - title"); the page active at the end is kept for
// the next settings sheet; the wizard's Finish first applies every page made
// and stays open when one refuses.
#pragma once

#include <afxdlgs.h>

#include "ChannelPage.h"
#include "RecFormatPage.h"
#include "RecordPage.h"
#include "SchedulePage.h"
#include "ShortcutPage.h"
#include "VideoOptionsPage.h"
#include "VideoStandardPage.h"

class CPropSheet : public CPropertySheet {
public:
    CPropSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage);

    // Every page, in tab order.
    void AddSettingsPages();
    // The TV (or FM) channel page alone.
    void AddChannelPage(BOOL bFM);
    // The first-run pages, as a wizard.
    void AddWizardPages();

    BOOL OnInitDialog() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CChannelPage m_pageTVChannel;
    CChannelPage m_pageFMChannel;
    CVideoStandardPage m_pageVideoStandard;
    CRecFormatPage m_pageRecFormat;
    CSchedulePage m_pageSchedule;
    CVideoOptionsPage m_pageVideoOptions;
    CRecordPage m_pageRecord;
    CShortcutPage m_pageShortcut;
    // The page active when the sheet window went; 0 after construction.
    int m_nActivePage = 0;

private:
    CString m_strSheetCaption;
};
