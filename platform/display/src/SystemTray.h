// The notification area on an X desktop: the freedesktop.org system tray.
// While a tray host owns the selection _NET_SYSTEM_TRAY_S<screen>, each
// notification icon (Shell_NotifyIcon) is a small X window of our own that
// asks the host to dock it (SYSTEM_TRAY_REQUEST_DOCK) and is embedded as an
// XEmbed client. It paints the icon's pixels scaled to the largest square
// of the place the host gives it, is titled with the icon's tip, and hands the mouse to the icon's
// owner window (platform::user::PostNotifyIconInput), whose thread calls
// the program back and shows the tip.
//
// A host that goes takes the icons with it; one that comes (the MANAGER
// message on the root window), first or again, gets every icon docked anew.
// With no host the icons are only kept, as they are without a display.
// Used by the backend's thread only.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "platform/shell.h"
#include "windef.h"

namespace platform::display_impl {

class SystemTray {
public:
    SystemTray(Display* display, int screen);
    ~SystemTray();
    SystemTray(const SystemTray&) = delete;
    SystemTray& operator=(const SystemTray&) = delete;

    // Docks, retitles, repaints and undocks so that the icons shown are the
    // area's icons now.
    void Follow(const std::vector<platform::shell::NotifyIcon>& icons);
    // Whether the event was the tray's: the host coming or going, or an
    // event of an icon's window.
    bool Handle(const XEvent& event);

private:
    struct Icon {
        HWND owner = nullptr;
        UINT id = 0;
        HICON picture = nullptr;
        std::string tip;
        ::Window x = 0;  // 0 while not docked
        GC gc = nullptr;
        int width = 0;
        int height = 0;
        bool pointerInside = false;
    };

    void WatchHost();
    void ChooseVisual();
    void HostGone();
    void Dock(Icon& icon);
    void Undock(Icon& icon);
    void SetTitle(const Icon& icon);
    void Paint(const Icon& icon);
    bool HandleIconEvent(Icon& icon, const XEvent& event);
    void Pointer(Icon& icon, UINT message, int rootX, int rootY);
    Icon* IconOfWindow(::Window window);

    Display* m_display;
    ::Window m_root;
    Atom m_selection, m_opcode, m_manager, m_xembedInfo, m_trayVisual, m_netWmName, m_utf8String;
    ::Window m_host = 0;
    // The visual the host asks icons to use (a 32-bit one for see-through
    // icons), else the screen's, whose icons show the host's background
    // where the icon's mask is set.
    Visual* m_visual = nullptr;
    int m_depth = 0;
    Colormap m_colormap = 0;
    bool m_alpha = false;
    std::vector<Icon> m_icons;
};

}  // namespace platform::display_impl
