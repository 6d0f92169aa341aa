// The control window's side of the on-screen menu.
#include "TVControl.h"
#include "TVVideoWnd.h"

// Hiding always works: a menu left over a recording could retune it.
void CTVControl::ShowOsd(BOOL bShow)
{
    if (bShow && (IsDesktopVideo() || IsRecording())) return;
    m_osdMenu.ShowMenu(bShow);
    if (bShow && !m_videoWnd.m_bMaximised) ToggleFullScreen();
}

void CTVControl::OnOsdMenu()
{
    if (!IsTV() || IsRecording() || IsTimeShifting()) return;
    ShowOsd(!m_osdMenu.IsMenuVisible());
}

void CTVControl::ShowRecordFormat(int nFormatId)
{
    ShowPresetName();
    if (m_menus.m_menuMain.GetSafeHmenu() != nullptr)
        m_menus.m_menuMain.CheckMenuRadioItem(ID_RECORD_FORMAT_FIRST, ID_RECORD_FORMAT_LAST,
                                              ID_RECORD_FORMAT_FIRST + static_cast<UINT>(nFormatId), MF_BYCOMMAND);
}
