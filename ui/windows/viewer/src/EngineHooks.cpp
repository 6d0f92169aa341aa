/*
 * Forwards requests to the viewer's video window, control window and application object, and shows
 * its notices.
 */
#include "EngineHooks.h"

#include "AutoCloseMsgDlg.h"
#include "TVApp.h"
#include "TVControl.h"
#include "TVVideoWnd.h"

HWND CEngineHooks::GetVideoWindow() { return m_videoWnd.GetSafeHwnd(); }

void CEngineHooks::BeginChannelScan() { m_videoWnd.BeginChannelScan(); }

void CEngineHooks::MuteDuringSwitch() { m_control.MuteDuringSwitch(); }

void CEngineHooks::SetStartCompanion(BOOL bStart) { m_app.SetStartCompanion(bStart); }

int CEngineHooks::ShowMessageBox(HWND hOwner, UINT nTextId, UINT nCaptionId, UINT nType)
{
    // The leading :: selects the free function; without it this method would call itself without
    // end.
    return ::ShowMessageBox(hOwner, nTextId, nCaptionId, nType);
}

void CEngineHooks::ShowAutoCloseNotice(UINT nIconId, UINT nMessageId, int nSeconds)
{
    CAutoCloseMsgDlg notice(nIconId, FALSE, nullptr);
    notice.SetSeconds(static_cast<UINT>(nSeconds));
    notice.SetMessageId(nMessageId);
    // Blocks until the notice closes, so the icon, seconds and message must be set beforehand.
    notice.DoModal();
}

void CEngineHooks::CloseMainWindow()
{
    CWnd* pMain = m_app.GetMainWnd();
    // Sent, not posted, so WM_CLOSE has been handled when this returns.
    if (pMain != nullptr && ::IsWindow(pMain->GetSafeHwnd())) pMain->SendMessage(WM_CLOSE);
}

void CEngineHooks::HideOsdMenu() { m_control.m_osdMenu.ShowMenu(FALSE); }
