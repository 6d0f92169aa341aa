// The control window's side of the preview wall: the wall made over the
// whole screen at start, opened by its command with the picture moved into
// it, and the picture given back to the video window when it closes.
#include "TVControl.h"

#include "FileUtils.h"
#include "TVApp.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "resource.h"

namespace {

const char kWallPicture[] = "Wall.bmp";
const char kWallFolder[] = "WALL";

}  // namespace

void CTVControl::InitWall()
{
    if (::IsWindow(m_wall.GetSafeHwnd())) return;
    m_wall.Create(CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)), this);
    CString strPicture, strFolder;
    JoinPath(strPicture, g_tvManager.m_strAppFolder, kWallPicture);
    if (FileExists(strPicture))
        m_wall.LoadBackgroundFile(strPicture);
    else
        m_wall.LoadBackgroundBitmap(IDB_WALL_DEFAULT);
    JoinPath(strFolder, g_tvManager.m_strAppFolder, kWallFolder);
    m_wall.SetFolder(strFolder);
}

void CTVControl::OnPreviewWall()
{
    if (IsDesktopVideo() || IsScanning() || IsRecording() || IsTimeShifting() || !IsTV()) return;
    if (g_tvManager.m_tvChannels.GetSelectableCount() == 0) {
        ShowMessageBox(m_hWnd, IDS_EMPTY_CHANNEL_LIST, IDS_APP_TITLE, MB_ICONINFORMATION);
        return;
    }
    m_osdMenu.ShowMenu(FALSE);
    // The picture is drawn into the wall from its first cell on.
    g_tvManager.SetVideoOwner(m_wall.GetSafeHwnd());
    g_tvManager.SetVideoMessageDrain(m_wall.GetSafeHwnd());
    m_wall.Show();
    m_videoWnd.ShowWindow(SW_HIDE);
    m_bAccelEnabled = 0;
    m_videoWnd.ShowCursorState(TRUE);
    m_videoWnd.StopCursorTimer();
    ShowWindow(SW_HIDE);
    ShowToolbar(0);
}

LRESULT CTVControl::OnWallClosed(WPARAM, LPARAM)
{
    g_tvManager.SetVideoOwner(m_videoWnd.GetSafeHwnd());
    g_tvManager.SetVideoMessageDrain(m_videoWnd.GetSafeHwnd());
    m_videoWnd.ShowWindow(SW_SHOW);
    CRect rcClient;
    m_videoWnd.GetClientRect(&rcClient);
    g_tvManager.SetVideoPosition(rcClient);
    g_tvManager.ShowVideoWindow();
    m_bAccelEnabled = 1;
    m_videoWnd.StartCursorTimer();
    ApplyShowControl();
    ShowVideoAndControl(SW_SHOWNORMAL);
    UpdateCaption();
    return 0;
}
