// The companion's About box: its text and two links.
#pragma once

#include <afxwin.h>

#include "LinkLabel.h"
#include "TrayResources.h"

class CTrayAboutDlg : public CDialog {
public:
    enum { IDD = IDD_TRAY_ABOUTBOX };
    explicit CTrayAboutDlg(CWnd* pParent = nullptr) : CDialog(IDD, pParent) {}

    CLinkLabel m_linkHome;
    CLinkLabel m_linkMail;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
