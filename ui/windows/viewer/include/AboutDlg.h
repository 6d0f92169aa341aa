// The program's About box: a link to the web site and one to the support
// mail address (each shows its own target), and a button that starts the
// updater.
#pragma once

#include <afxwin.h>

#include "LinkLabel.h"

class CSiblingPrograms;

// Resource ids of the About box's template in the resource library.
#define IDD_ABOUTBOX 100
#define IDC_LINK_WEB 1173
#define IDC_LINK_MAIL 1174
#define IDC_CHECK_UPDATE 1183

class CAboutDlg : public CDialog {
public:
    enum { IDD = IDD_ABOUTBOX };
    explicit CAboutDlg(CSiblingPrograms& siblings);

    CLinkLabel m_linkMail;
    CLinkLabel m_linkWeb;

protected:
    CSiblingPrograms& m_siblings;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    afx_msg void OnCheckUpdate();

    DECLARE_MESSAGE_MAP()
};
