/*
 * Shows the shell's notify icons in the desktop's system tray, giving each icon a small X window
 * that the tray's host embeds. Follow brings the kept list in line with the shell's, and Handle
 * takes the X events: a host's coming or going, and painting, resizing and pointer input for an
 * icon, which is posted to the icon's owner. Icons stay in the list without a window while there
 * is no host, and are docked when one appears. The host decides the visual, so WatchHost has to
 * run before Dock makes any window.
 */
#include "SystemTray.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/gdi.h"
#include "platform/user.h"
#include "winuser.h"

using platform::display_impl::SystemTray;

namespace {

// The tray's opcode that asks for docking, and the XEmbed flag of a client
// that wants to be shown once embedded.
constexpr long kRequestDock = 0;
constexpr long kXEmbedVersion = 0;
constexpr long kXEmbedMapped = 1;
// The size an icon asks for before the host gives it one; hosts take it as
// the smallest they may give.
constexpr int kRequestedSize = 16;
// Crossing events keep `pointerInside` right, and StructureNotifyMask brings the ConfigureNotify
// that tells the size the host gave.
constexpr long kIconEvents = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                             EnterWindowMask | LeaveWindowMask | StructureNotifyMask;

// Buttons without an entry, such as the wheel's, post nothing to the owner.
struct ButtonMessages {
    unsigned xButton;
    UINT down;
    UINT up;
};
constexpr ButtonMessages kButtons[] = {
    {Button1, WM_LBUTTONDOWN, WM_LBUTTONUP},
    {Button2, WM_MBUTTONDOWN, WM_MBUTTONUP},
    {Button3, WM_RBUTTONDOWN, WM_RBUTTONUP},
};

// The icon's pixels in a square of `side`, each taken from the icon's pixel
// under its centre, 0x00RRGGBB (with full alpha where `alpha`), and a 1-bit
// mask in rows of whole bytes, the lowest bit leftmost, 1 where the icon
// covers what lies below.
struct Scaled {
    // Row by row, `side` to a row; 0 where the icon is transparent.
    std::vector<uint32_t> pixels;
    std::vector<char> covers;
    // Rounded up to whole bytes: a side of 22 takes (22 + 7) / 8 = 3.
    int bytesPerRow = 0;
};

// `icon.picture` must be set and `side` above 0.
Scaled Scale(const platform::gdi::IconPixels& icon, int side, bool alpha)
{
    const platform::gdi::PixelBuffer& picture = *icon.picture;
    Scaled scaled;
    scaled.pixels.assign(static_cast<size_t>(side) * side, 0);
    scaled.bytesPerRow = (side + 7) / 8;
    scaled.covers.assign(static_cast<size_t>(scaled.bytesPerRow) * side, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            // The centre of pixel x lies at (2x + 1) / (2 * side) of the width. From 32 pixels to
            // a side of 16, x = 0 takes column 1 and x = 15 takes column 31, so the result stays
            // inside the picture. 2LL keeps the product from overflowing an int.
            const int sx = static_cast<int>((2LL * x + 1) * picture.Width() / (2LL * side));
            const int sy = static_cast<int>((2LL * y + 1) * picture.Height() / (2LL * side));
            // A set mask bit means transparent: both the pixel and its cover bit stay 0. Without a
            // mask, or outside it, the pixel counts as opaque.
            if (icon.mask && icon.mask->Inside(sx, sy) && icon.mask->Value(sx, sy)) continue;
            const COLORREF color = picture.Color(sx, sy);
            // A COLORREF has red in its lowest byte, so the channels change places: 0x00332211
            // becomes 0x00112233, or 0xFF112233 with alpha.
            scaled.pixels[static_cast<size_t>(y) * side + x] = (alpha ? 0xFF000000u : 0u) |
                                                               uint32_t(GetRValue(color)) << 16 |
                                                               uint32_t(GetGValue(color)) << 8 | GetBValue(color);
            // For x = 10 this sets bit 2 of the row's byte 1, the layout XCreateBitmapFromData
            // reads.
            scaled.covers[static_cast<size_t>(y) * scaled.bytesPerRow + x / 8] |= static_cast<char>(1 << (x % 8));
        }
    return scaled;
}

}  // namespace

SystemTray::SystemTray(Display* display, int screen)
    : m_display(display), m_root(RootWindow(display, screen))
{
    // Each screen has a selection of its own; for screen 0 it is _NET_SYSTEM_TRAY_S0.
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
    m_selection = XInternAtom(m_display, selection.c_str(), False);
    m_opcode = XInternAtom(m_display, "_NET_SYSTEM_TRAY_OPCODE", False);
    m_manager = XInternAtom(m_display, "MANAGER", False);
    m_xembedInfo = XInternAtom(m_display, "_XEMBED_INFO", False);
    m_trayVisual = XInternAtom(m_display, "_NET_SYSTEM_TRAY_VISUAL", False);
    m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8String = XInternAtom(m_display, "UTF8_STRING", False);
    // A host that starts announces itself to the root window's structure listeners.
    XWindowAttributes root;
    XGetWindowAttributes(m_display, m_root, &root);
    // XSelectInput replaces this client's whole mask on the window, so the events already selected
    // on the root are kept by adding to them.
    XSelectInput(m_display, m_root, root.your_event_mask | StructureNotifyMask);
    // Comes after the root is watched: a host starting in between is then found as the owner or
    // heard through its announcement.
    WatchHost();
}

SystemTray::~SystemTray()
{
    // The windows and GCs are freed through `m_display`, so the connection must still be open
    // here.
    for (Icon& icon : m_icons) Undock(icon);
    // Only a colormap made by ChooseVisual is freed; the default one belongs to the screen.
    if (m_colormap && m_alpha) XFreeColormap(m_display, m_colormap);
}

// The selection's owner now, watched so that its end is heard; the server is
// held meanwhile so that it cannot end unheard in between.
void SystemTray::WatchHost()
{
    XGrabServer(m_display);
    m_host = XGetSelectionOwner(m_display, m_selection);
    if (m_host) XSelectInput(m_display, m_host, StructureNotifyMask);
    XUngrabServer(m_display);
    // Runs without a host too, and then falls back to the screen's defaults.
    ChooseVisual();
}

// The visual the host names for its icons when it is a 32-bit one, else the screen's.
void SystemTray::ChooseVisual()
{
    // `m_alpha` records that the current colormap was created here. Handle undocks the icons
    // first, so no icon window still uses it.
    if (m_alpha) XFreeColormap(m_display, m_colormap);
    const int screen = DefaultScreen(m_display);
    m_visual = DefaultVisual(m_display, screen);
    m_depth = DefaultDepth(m_display, screen);
    m_colormap = DefaultColormap(m_display, screen);
    m_alpha = false;
    if (!m_host) return;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    // Xlib returns format 32 data as an array of longs, even where a long has 64 bits, hence the
    // cast to unsigned long below.
    if (XGetWindowProperty(m_display, m_host, m_trayVisual, 0, 1, False, XA_VISUALID, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32) {
        XVisualInfo wanted{};
        wanted.visualid = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
        int found = 0;
        if (XVisualInfo* info = XGetVisualInfo(m_display, VisualIDMask, &wanted, &found); info && found > 0) {
            if (info->depth == 32) {
                // The Visual belongs to the display connection, so it stays valid after `info` is
                // freed.
                m_visual = info->visual;
                m_depth = 32;
                // A window whose visual differs from its parent's needs a colormap of that same
                // visual, or creating it fails with BadMatch.
                m_colormap = XCreateColormap(m_display, m_root, m_visual, AllocNone);
                m_alpha = true;
            }
            XFree(info);
        }
    }
    if (data) XFree(data);
}

// The entries stay in `m_icons` without a window, ready to be docked with the next host.
void SystemTray::HostGone()
{
    for (Icon& icon : m_icons) Undock(icon);
    m_host = 0;
}

// Icons are matched by owner window and id together. Those gone from `icons` are dropped first,
// then new ones are added and known ones updated.
void SystemTray::Follow(const std::vector<platform::shell::NotifyIcon>& icons)
{
    std::erase_if(m_icons, [&](Icon& shown) {
        const bool kept = std::any_of(icons.begin(), icons.end(), [&](const platform::shell::NotifyIcon& icon) {
            return icon.window == shown.owner && icon.id == shown.id;
        });
        // Must come before the erase, which discards the entry holding the window and its GC.
        if (!kept) Undock(shown);
        return !kept;
    });
    for (const platform::shell::NotifyIcon& icon : icons) {
        auto shown = std::find_if(m_icons.begin(), m_icons.end(),
                                  [&](const Icon& s) { return s.owner == icon.window && s.id == icon.id; });
        if (shown == m_icons.end()) {
            m_icons.push_back(Icon{icon.window, icon.id, icon.icon, icon.tip});
            // Nothing is painted here; the first Expose does that once the window is shown.
            if (m_host) Dock(m_icons.back());
            continue;
        }
        // Compared before the new values overwrite the old ones.
        const bool retitled = shown->tip != icon.tip, repainted = shown->picture != icon.icon;
        shown->tip = icon.tip;
        shown->picture = icon.icon;
        // Without a window the stored values are enough: Dock and the later Expose use them.
        if (!shown->x) continue;
        if (retitled) SetTitle(*shown);
        if (repainted) Paint(*shown);
    }
}

// Needs a host and an icon without a window. The request goes last, so the title, size hints and
// XEmbed data are already in place when the host looks at the window.
void SystemTray::Dock(Icon& icon)
{
    XSetWindowAttributes attributes{};
    unsigned long valueMask = CWEventMask | CWColormap | CWBorderPixel;
    attributes.event_mask = kIconEvents;
    attributes.colormap = m_colormap;
    // The border must be given: the default copies the parent's, which fails when the depths
    // differ.
    attributes.border_pixel = 0;
    if (m_alpha) {
        // With alpha, 0 is fully transparent. ParentRelative below demands the parent's depth, so
        // it serves only the screen's own visual, where it lets the host's background show.
        attributes.background_pixel = 0;
        valueMask |= CWBackPixel;
    } else {
        attributes.background_pixmap = ParentRelative;
        valueMask |= CWBackPixmap;
    }
    icon.x = XCreateWindow(m_display, m_root, 0, 0, kRequestedSize, kRequestedSize, 0, m_depth, InputOutput, m_visual,
                           valueMask, &attributes);
    icon.gc = XCreateGC(m_display, icon.x, 0, nullptr);
    icon.width = icon.height = kRequestedSize;
    XSizeHints hints{};
    hints.flags = PMinSize | PSize;
    hints.min_width = hints.min_height = hints.width = hints.height = kRequestedSize;
    XSetWMNormalHints(m_display, icon.x, &hints);
    XClassHint classHint{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(m_display, icon.x, &classHint);
    SetTitle(icon);
    // Longs, because Xlib takes format 32 properties as longs whatever their size.
    long info[2] = {kXEmbedVersion, kXEmbedMapped};
    XChangeProperty(m_display, icon.x, m_xembedInfo, m_xembedInfo, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(info), 2);
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = m_host;
    request.xclient.message_type = m_opcode;
    request.xclient.format = 32;
    request.xclient.data.l[0] = CurrentTime;
    request.xclient.data.l[1] = kRequestDock;
    request.xclient.data.l[2] = static_cast<long>(icon.x);
    // With an empty event mask the server delivers the message to the client that created the
    // host's window.
    XSendEvent(m_display, m_host, False, NoEventMask, &request);
}

// Window lists and tests know an icon's window by the icon's tip.
void SystemTray::SetTitle(const Icon& icon)
{
    // WM_NAME for readers of the older property, then the same bytes marked as UTF-8 in
    // _NET_WM_NAME.
    XStoreName(m_display, icon.x, icon.tip.c_str());
    XChangeProperty(m_display, icon.x, m_netWmName, m_utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.tip.data()), static_cast<int>(icon.tip.size()));
}

// The window goes; the host lets its place go with it.
void SystemTray::Undock(Icon& icon)
{
    // Makes a second call harmless, and lets callers pass icons that were never docked.
    if (!icon.x) return;
    // Once the window is gone no LeaveNotify will reach this icon, so the owner is told here; -1,
    // -1 stands in for a position.
    if (icon.pointerInside) platform::user::PostNotifyIconInput(icon.owner, icon.id, WM_MOUSELEAVE, POINT{-1, -1});
    XFreeGC(m_display, icon.gc);
    XDestroyWindow(m_display, icon.x);
    icon.x = 0;
    icon.gc = nullptr;
    icon.pointerInside = false;
}

// The icon keeps its square: as large as the host's place allows, in its middle.
void SystemTray::Paint(const Icon& icon)
{
    const std::optional<platform::gdi::IconPixels> pixels = platform::gdi::PixelsOfIcon(icon.picture);
    // Done before the early return, so an icon without pixels leaves no old picture behind.
    XClearWindow(m_display, icon.x);
    // In a place 24 wide and 32 high the side is 24, with left 0 and top 4.
    const int side = std::min(icon.width, icon.height);
    if (!pixels || side <= 0) return;
    const int left = (icon.width - side) / 2, top = (icon.height - side) / 2;
    // Has to outlive `image`, which points into its pixels.
    Scaled scaled = Scale(*pixels, side, m_alpha);
    XImage* image = XCreateImage(m_display, m_visual, m_depth, ZPixmap, 0, reinterpret_cast<char*>(scaled.pixels.data()),
                                 side, side, 32, side * 4);
    if (!image) return;
    image->byte_order = LSBFirst;  // host words on a little-endian machine
    Pixmap covers = None;
    // Without alpha the clip mask keeps transparent pixels from being drawn, leaving the
    // background there. With alpha those pixels are written as 0 and need no mask.
    if (!m_alpha) {
        covers = XCreateBitmapFromData(m_display, icon.x, scaled.covers.data(), side, side);
        XSetClipMask(m_display, icon.gc, covers);
        // Moves the mask along with the picture; it would otherwise sit at the window's corner.
        XSetClipOrigin(m_display, icon.gc, left, top);
    }
    XPutImage(m_display, icon.x, icon.gc, image, 0, 0, left, top, side, side);
    if (covers != None) {
        // The GC is kept for later paints, so the mask must not stay in it.
        XSetClipMask(m_display, icon.gc, None);
        XFreePixmap(m_display, covers);
    }
    image->data = nullptr;  // the pixels are the vector's
    XDestroyImage(image);
}

// The pointer holds only until Follow adds or erases icons.
SystemTray::Icon* SystemTray::IconOfWindow(::Window window)
{
    auto found = std::find_if(m_icons.begin(), m_icons.end(), [&](const Icon& icon) { return icon.x == window; });
    return found == m_icons.end() ? nullptr : &*found;
}

// Returns true when the event was the tray's, so the caller can tell whether it was used.
bool SystemTray::Handle(const XEvent& event)
{
    // MANAGER messages announce owners of other selections as well; the second data word names
    // which one.
    if (event.type == ClientMessage && event.xclient.window == m_root && event.xclient.message_type == m_manager &&
        static_cast<Atom>(event.xclient.data.l[1]) == m_selection) {
        // The order matters: the old windows go before WatchHost may free their colormap, and
        // docking waits for the new host and visual.
        HostGone();
        WatchHost();
        for (Icon& icon : m_icons)
            if (m_host) Dock(icon);
        return true;
    }
    // Heard through the StructureNotifyMask that WatchHost selected on the host.
    if (event.type == DestroyNotify && m_host && event.xdestroywindow.window == m_host) {
        HostGone();
        return true;
    }
    Icon* icon = IconOfWindow(event.xany.window);
    return icon && HandleIconEvent(*icon, event);
}

bool SystemTray::HandleIconEvent(Icon& icon, const XEvent& event)
{
    switch (event.type) {
    case Expose:
        // `count` tells how many Expose events still follow; as Paint redraws the whole window,
        // only the last one needs it.
        if (event.xexpose.count == 0) Paint(icon);
        return true;
    case ConfigureNotify:
        // A move alone also sends ConfigureNotify and needs no repaint.
        if (event.xconfigure.width != icon.width || event.xconfigure.height != icon.height) {
            icon.width = event.xconfigure.width;
            icon.height = event.xconfigure.height;
            // Zero width and height reach to the window's far edges, and True asks for the Expose.
            XClearArea(m_display, icon.x, 0, 0, 0, 0, True);  // the Expose paints it at its new size
        }
        return true;
    // Entering counts as a move, so the owner hears of the pointer even if it then rests.
    case EnterNotify: Pointer(icon, WM_MOUSEMOVE, event.xcrossing.x_root, event.xcrossing.y_root); return true;
    case MotionNotify: Pointer(icon, WM_MOUSEMOVE, event.xmotion.x_root, event.xmotion.y_root); return true;
    case LeaveNotify:
        // Posts a leave only when the owner was told the pointer is inside.
        if (icon.pointerInside) Pointer(icon, WM_MOUSELEAVE, event.xcrossing.x_root, event.xcrossing.y_root);
        return true;
    case ButtonPress:
    case ButtonRelease:
        for (const ButtonMessages& button : kButtons)
            if (button.xButton == event.xbutton.button)
                Pointer(icon, event.type == ButtonPress ? button.down : button.up, event.xbutton.x_root,
                        event.xbutton.y_root);
        return true;
    // Other events on an icon's window are consumed without effect.
    default: return true;
    }
}

void SystemTray::Pointer(Icon& icon, UINT message, int rootX, int rootY)
{
    // Any message but a leave proves the pointer is over the icon, a button press included.
    icon.pointerInside = message != WM_MOUSELEAVE;
    platform::user::PostNotifyIconInput(icon.owner, icon.id, message, POINT{rootX, rootY});
}
