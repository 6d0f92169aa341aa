// The control window's menus: the context menu (the first pop-up of the main
// menu, shown for right clicks on the control and video windows), the record
// preset pop-up, the FM pop-up, and the channel sub-menu put at the top of
// the context menu each time it opens. Every item sends its command to the
// owner, the control window, whose command table carries it out.
//
// The control window holds one CControlMenus, calls Load from its
// initialisation, routes WM_INITMENUPOPUP to OnInitMenuPopup with the state of
// its windows, and takes the channel of a channel command from ChannelOfCommand.
#pragma once

#include <afxwin.h>

#include <vector>

#include "NewMenu.h"
#include "TavrinIds.h"

class CChannel;

// The channel items: at most this many a pop-up, in at most this many pop-ups
// chained one into the next (the last takes the rest).
inline constexpr int kChannelsPerMenu = 30;
inline constexpr int kChannelMenus = 10;

// What the menus mark about the windows when a pop-up opens.
struct MenuWindowState {
    BOOL bVideoHidden = FALSE;
    BOOL bControlShown = FALSE;  // visible and not minimised
    BOOL bVideoMaximised = FALSE;
    BOOL bVideoOnTop = FALSE;
};

class CControlMenus {
public:
    CControlMenus() = default;
    CControlMenus(const CControlMenus&) = delete;
    CControlMenus& operator=(const CControlMenus&) = delete;
    ~CControlMenus();

    // Menus 131 (with the icons of toolbar 239), 144 and 280, owner-drawn.
    BOOL Load();
    // Grays or enables the main menu's item of that command.
    void EnableCommand(UINT nID, BOOL bEnable);

    // Right-button tracking, owned by `pOwner`; nothing while a settings
    // sheet is open.
    void ShowContextMenu(CPoint point, CWnd* pOwner, BOOL bSheetOpen);
    // On the FM source the FM pop-up, otherwise the record presets.
    void ShowPresetMenu(CPoint point, CWnd* pOwner);
    void BuildPresetMenu();
    // Marks the items and, for the context menu, rebuilds its channel items.
    void OnInitMenuPopup(CMenu* pPopupMenu, BOOL bSysMenu, const MenuWindowState& windows);
    void InsertChannelMenu();
    // 0 off the TV source; otherwise the channel pop-ups are built.
    BOOL BuildChannelMenu();
    // The channel of a channel item's command, or nullptr.
    CChannel* ChannelOfCommand(UINT nID) const;

    CNewMenu* GetContextMenu() const { return m_menuMain.GetSubNewMenu(0); }

    CNewMenu m_menuMain;
    CNewMenu m_menuPreset;
    CNewMenu m_menuFm;
    CNewMenu m_channelMenus[kChannelMenus];
    std::vector<CChannel*> m_arrMenuChannels;

private:
    void DestroyChannelMenus();
};
