/*
 * Keeps the main, preset and FM menus and rebuilds their changing parts just before they are
 * shown. The preset list is refilled on each request, while the channel pop-ups are made afresh
 * when the context menu opens; both read the state in g_tvManager. An item's id carries the choice
 * back: a channel's id is its offset in m_arrMenuChannels, so that list has to match the menu last
 * built. Load comes first, since the other methods work on the menus it fills.
 */
#include "ControlMenus.h"

#include <algorithm>

#include "TVManager.h"

namespace {

constexpr int kSourceTV = 0;
constexpr int kSourceFM = 3;

// The channel item ids stop at the start of the preset range.
constexpr int kMaxChannelItems = ID_CHANNEL_MENU_LAST - ID_CHANNEL_MENU_FIRST + 1;

CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

UINT CheckedIf(BOOL bOn) { return MF_BYCOMMAND | (bOn ? MF_CHECKED : MF_UNCHECKED); }

}  // namespace

CControlMenus::~CControlMenus() { DestroyChannelMenus(); }

BOOL CControlMenus::Load()
{
    // The icons can follow the menu because its pop-ups share one icon set with it. The three
    // menus are tried independently, and the results are joined only at the end.
    const BOOL main = m_menuMain.LoadMenu(IDR_MAIN_MENU) && m_menuMain.LoadToolBar(IDR_MENU_ICONS);
    const BOOL preset = m_menuPreset.LoadMenu(IDR_PRESET_MENU);
    const BOOL fm = m_menuFm.LoadMenu(IDR_FM_MENU);
    return main && preset && fm;
}

void CControlMenus::EnableCommand(UINT nID, BOOL bEnable)
{
    m_menuMain.EnableMenuItem(nID, MF_BYCOMMAND | (bEnable ? MF_ENABLED : MF_GRAYED | MF_DISABLED));
}

void CControlMenus::ShowContextMenu(CPoint point, CWnd* pOwner, BOOL bSheetOpen)
{
    if (bSheetOpen) return;
    if (CNewMenu* context = GetContextMenu())
        context->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pOwner);
}

void CControlMenus::ShowPresetMenu(CPoint point, CWnd* pOwner)
{
    CMenu* popup = nullptr;
    if (g_tvManager.m_tvGraph.m_nVideoSource == kSourceFM) {
        // The FM menu is shown as loaded; only the preset menu has contents that need refreshing.
        popup = m_menuFm.GetSubNewMenu(0);
    } else {
        BuildPresetMenu();
        popup = m_menuPreset.GetSubNewMenu(0);
    }
    if (popup) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, pOwner);
}

void CControlMenus::BuildPresetMenu()
{
    CNewMenu* popup = m_menuPreset.GetSubNewMenu(0);
    if (!popup) return;
    while (popup->GetMenuItemCount() > 0) popup->DeleteMenu(0, MF_BYPOSITION);
    std::vector<CRecordPreset> presets;
    g_tvManager.m_tvGraph.GetPresets(presets);
    // Presets beyond the id range are dropped, so no item gets an id that belongs to another
    // command.
    const int count = std::min<int>(static_cast<int>(presets.size()), ID_PRESET_MENU_LAST - ID_PRESET_MENU_FIRST + 1);
    for (int index = 0; index < count; ++index)
        popup->AppendMenu(MF_STRING, ID_PRESET_MENU_FIRST + index, presets[index].m_strName);
    // Ids follow the preset index, so current preset 2 marks the item ID_PRESET_MENU_FIRST + 2.
    popup->CheckMenuRadioItem(ID_PRESET_MENU_FIRST, ID_PRESET_MENU_LAST,
                              ID_PRESET_MENU_FIRST + g_tvManager.m_tvGraph.GetCurrentPreset(), MF_BYCOMMAND);
}

void CControlMenus::OnInitMenuPopup(CMenu* pPopupMenu, BOOL bSysMenu, const MenuWindowState& windows)
{
    // The window's system menu holds none of these commands.
    if (bSysMenu || !pPopupMenu) return;
    m_menuMain.EnableMenuItem(ID_SHOW_HIDE, MF_BYCOMMAND | (windows.bVideoHidden ? MF_GRAYED : MF_ENABLED));
    m_menuMain.CheckMenuItem(ID_SHOW_HIDE, CheckedIf(windows.bControlShown));
    m_menuMain.CheckMenuItem(ID_MUTE, CheckedIf(g_tvManager.GetMute()));
    m_menuMain.CheckMenuItem(ID_FULL_SCREEN, CheckedIf(windows.bVideoMaximised));
    m_menuMain.CheckMenuItem(ID_TOPMOST, CheckedIf(windows.bVideoOnTop));
    m_menuMain.CheckMenuItem(ID_DESKTOP_VIDEO,
                             CheckedIf(g_tvManager.m_bOverlayDesktop && g_tvManager.m_tvGraph.HasOverlayPins()));
    const CNewMenu* context = GetContextMenu();
    // The handles are compared because MFC may pass a temporary CMenu object. The rebuild must not
    // run when a channel pop-up itself opens, as it would destroy the menu being shown.
    if (context && pPopupMenu->GetSafeHmenu() == context->GetSafeHmenu()) InsertChannelMenu();
}

void CControlMenus::InsertChannelMenu()
{
    CNewMenu* context = GetContextMenu();
    // The loop below relies on ID_CHANNEL_NEXT being a direct item of this menu; without it the
    // loop would remove everything.
    if (!context) return;
    // The channel pop-up goes with the items above "Next channel"; it is
    // destroyed with the other channel pop-ups below, not by the removal.
    while (context->GetMenuItemCount() > 0 && context->GetMenuItemID(0) != ID_CHANNEL_NEXT)
        context->RemoveMenu(0, MF_BYPOSITION);
    // Has to come before the build, which creates new menus in the same objects.
    DestroyChannelMenus();
    if (!BuildChannelMenu()) return;
    // Both inserts go to position 0, so the separator goes in first and ends up between the
    // channel pop-up and "Next channel".
    context->InsertMenu(0, MF_BYPOSITION | MF_SEPARATOR);
    context->InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<UINT_PTR>(m_channelMenus[0].GetSafeHmenu()),
                        LoadText(IDS_CHANNEL_MENU));
}

// The first pop-up holds the others chained into it, so destroying it
// destroys them all.
void CControlMenus::DestroyChannelMenus()
{
    m_channelMenus[0].DestroyMenu();
    // These handles died with the first menu, so they are only let go here, along with the item
    // records.
    for (CNewMenu& menu : m_channelMenus) menu.Detach();
}

// Returns FALSE only when the source is not TV. An empty list still gives a pop-up, with one
// disabled item in it.
BOOL CControlMenus::BuildChannelMenu()
{
    if (g_tvManager.m_tvGraph.m_nVideoSource != kSourceTV) return FALSE;
    m_arrMenuChannels.clear();
    // While one of these runs the channels stay visible but cannot be chosen.
    const BOOL busy = g_tvManager.IsRecording() || g_tvManager.IsScanning() || g_tvManager.IsTimeShifting();
    const UINT state = busy ? MF_GRAYED | MF_DISABLED : MF_ENABLED;
    const CChannelList& channels = g_tvManager.m_tvChannels;
    const CChannel* current = channels.GetCurrent();

    int menus = 1, inMenu = 0;
    m_channelMenus[0].CreatePopupMenu();
    for (int place = 0; place < channels.GetSize(); ++place) {
        CChannel* channel = channels.GetAt(place);
        if (channel->IsSkipped() || (channels.m_bFavouritesOnly && !channel->IsFavourite())) continue;
        // Tested after the filters, so hidden channels use up no ids.
        if (static_cast<int>(m_arrMenuChannels.size()) == kMaxChannelItems) break;
        // A full pop-up gets a separator and a link to the next one. The last of the kChannelMenus
        // pop-ups has no successor and takes all remaining channels, however many.
        if (inMenu == kChannelsPerMenu && menus < kChannelMenus) {
            CNewMenu& next = m_channelMenus[menus];
            next.CreatePopupMenu();
            m_channelMenus[menus - 1].AppendMenu(MF_SEPARATOR);
            m_channelMenus[menus - 1].AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(next.GetSafeHmenu()),
                                                 LoadText(IDS_MORE_CHANNELS));
            ++menus;
            inMenu = 0;
        }
        CString text;
        // The number shown is the place in the whole list, while ids count only listed channels.
        // If the second of three channels is skipped, the texts start with "1." and "3." but the
        // ids are ID_CHANNEL_MENU_FIRST and the one after it.
        text.Format("%d.%s", place + 1, static_cast<LPCTSTR>(channel->m_strName));
        const UINT id = ID_CHANNEL_MENU_FIRST + static_cast<UINT>(m_arrMenuChannels.size());
        m_channelMenus[menus - 1].AppendMenu(MF_STRING | state | (channel == current ? MF_CHECKED : 0), id, text);
        m_arrMenuChannels.push_back(channel);
        ++inMenu;
    }
    // This item borrows the first channel id; with the list empty, ChannelOfCommand answers null
    // for it.
    if (m_arrMenuChannels.empty())
        m_channelMenus[0].AppendMenu(MF_STRING | MF_GRAYED | MF_DISABLED, ID_CHANNEL_MENU_FIRST, LoadText(IDS_NO_CHANNELS));
    return TRUE;
}

// Null for an id outside the last built list: with three channels listed, ID_CHANNEL_MENU_FIRST +
// 2 gives the third and + 3 gives null.
CChannel* CControlMenus::ChannelOfCommand(UINT nID) const
{
    if (nID < ID_CHANNEL_MENU_FIRST) return nullptr;
    const size_t index = nID - ID_CHANNEL_MENU_FIRST;
    return index < m_arrMenuChannels.size() ? m_arrMenuChannels[index] : nullptr;
}
