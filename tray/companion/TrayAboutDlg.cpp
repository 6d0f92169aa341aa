/*
 * Attaches the dialog's two link controls to its CLinkLabel members.
 */
#include "TrayAboutDlg.h"

void CTrayAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LINK_HOME, m_linkHome);
    DDX_Control(pDX, IDC_LINK_MAIL, m_linkMail);
}
