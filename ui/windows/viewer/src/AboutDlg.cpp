/*
 * Shows the about box, whose two labels become web and mail links at start and whose update button
 * hands over to the sibling programs.
 */
#include "AboutDlg.h"

#include "SiblingPrograms.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_BN_CLICKED(IDC_CHECK_UPDATE, OnCheckUpdate)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CSiblingPrograms& siblings) : CDialog(IDD), m_siblings(siblings) {}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINK_MAIL, m_linkMail);
    DDX_Control(pDX, IDC_LINK_WEB, m_linkWeb);
}

// The labels' texts in the template are their targets.
BOOL CAboutDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches both link controls; their texts can't be
    // read before it.
    CDialog::OnInitDialog();
    CString text;
    m_linkWeb.GetWindowText(text);
    m_linkWeb.SetURL(text);
    m_linkMail.GetWindowText(text);
    m_linkMail.SetURL("mailto:" + text);
    return TRUE;
}

void CAboutDlg::OnCheckUpdate() { m_siblings.LaunchUpdater(); }
