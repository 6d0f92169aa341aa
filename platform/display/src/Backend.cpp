// The X11 side of the display. One thread owns the X connection: it applies
// the window changes the window system's observer queued, copies what was
// drawn on each surface (only its damaged rectangles, from a copy taken under
// the surface's lock, so a frame never shows half drawn), and turns X events
// into messages. Observer calls come on any thread; they queue and wake it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/shape.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Input.h"
#include "SystemTray.h"
#include "platform/display.h"
#include "platform/shell.h"
#include "platform/user.h"
#include "winuser.h"

using platform::gdi::PixelBuffer;
using platform::user::TopLevelWindow;

namespace {

// How often the thread looks for drawing nobody announced (a DC kept
// across frames), when nothing else wakes it.
constexpr int kIdlePollMs = 40;
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                            KeyReleaseMask | FocusChangeMask | StructureNotifyMask | PropertyChangeMask;
// The window manager hint that asks for no decorations: the windows draw their own frames.
constexpr long kMotifHintDecorations = 1L << 1;
// Without a window manager a minimised window shows as a small box of its
// title along the bottom of the screen, as minimised windows lie on a
// desktop without a taskbar; a click on the box restores the window.
constexpr int kIconWidth = 160, kIconHeight = 24;

// The X cursor font's shape for each of the system's cursors; any other
// cursor (a program's own picture) shows as the arrow.
struct PointerShape {
    WORD systemId;
    unsigned fontShape;
};
constexpr PointerShape kPointerShapes[] = {
    {32512, XC_left_ptr},  // IDC_ARROW
    {32513, XC_xterm},     // IDC_IBEAM
    {32514, XC_watch},     // IDC_WAIT
    {32515, XC_crosshair},  // IDC_CROSS
    {32516, XC_sb_up_arrow},  // IDC_UPARROW
    {32642, XC_bottom_right_corner},  // IDC_SIZENWSE
    {32643, XC_bottom_left_corner},   // IDC_SIZENESW
    {32644, XC_sb_h_double_arrow},    // IDC_SIZEWE
    {32645, XC_sb_v_double_arrow},    // IDC_SIZENS
    {32646, XC_fleur},     // IDC_SIZEALL
    {32648, XC_circle},    // IDC_NO
    {32649, XC_hand2},     // IDC_HAND
    {32650, XC_watch},     // IDC_APPSTARTING
};

unsigned FontShapeOf(HCURSOR cursor)
{
    WORD id = platform::gdi::SystemCursorId(cursor);
    for (const PointerShape& shape : kPointerShapes)
        if (shape.systemId == id) return shape.fontShape;
    return XC_left_ptr;
}

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

// A top-level window as the X server shows it.
struct Shown {
    ::Window x = 0;
    TopLevelWindow state;
    bool mapped = false;
    // The last frame copied, 0x00RRGGBB, the backing of Expose events.
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    XImage* image = nullptr;
    // Places asked of the X server whose ConfigureNotify has not come back yet.
    struct PlaceAsked {
        POINT corner;
        std::chrono::steady_clock::time_point when;
    };
    std::deque<PlaceAsked> placesAsked;
    // Under a window manager: the window is iconified (asked of it or done by it),
    // and the WM_STATE its last request awaits (notices of another are stale).
    bool iconified = false;
    long awaitedWmState = WithdrawnState;
    // Without one: the box standing for the minimised window.
    ::Window icon = 0;
    bool viewable = false;        // mapped, as the X server last said
    bool focusWanted = false;     // active: takes the X keyboard focus once viewable
};

// More places than this waiting for their notice means notices were lost.
constexpr size_t kMostPlacesAsked = 64;
// How long a window manager may take to answer a place asked of it.
constexpr auto kLongestAnswer = std::chrono::seconds(2);

class Backend final : public platform::user::WindowObserver {
public:
    static std::shared_ptr<Backend> Open(const std::string& displayName);
    ~Backend() override;

    void WindowChanged(const TopLevelWindow& window) override;
    void WindowDrawn(HWND window) override { Wake(); }
    void WindowGone(HWND window) override;
    // The notification area changed (the shell's listener).
    void IconsChanged();

    void StartThread();
    void StopThread();
    bool Flush(std::chrono::milliseconds timeout);
    unsigned long XWindowOf(HWND window);
    platform::display::CopyStatistics Statistics() const;

private:
    explicit Backend(Display* display);
    void Wake();
    void Run();
    void ApplyPending();
    void Apply(const TopLevelWindow& window);
    void Create(Shown& shown);
    void Forget(HWND window);
    void SetTitle(const Shown& shown);
    void SetShape(const Shown& shown);
    void Restack();
    std::vector<::Window> ZOrder() const;
    void RaiseWindowsAbove(::Window raised);
    ::Window ParentOf(::Window window) const;
    void CopyDamage(Shown& shown);
    void Put(Shown& shown, const RECT& rect);
    void ResizeImage(Shown& shown, int width, int height);
    void HandleEvent(XEvent& event);
    void FollowWindowManager(Shown& shown, const XConfigureEvent& event);
    void FollowCursor();
    bool WindowManagerRunning();
    void ShowMinimised(Shown& shown);
    void ShowRestored(Shown& shown);
    void ShowIcon(Shown& shown);
    void DrawIcon(const Shown& shown);
    void HideIcon(Shown& shown);
    void FollowWmState(Shown& shown);
    void TakeKeyboard(Shown& shown);
    bool HandleIconEvent(Shown& shown, const XEvent& event);

    Display* m_display;
    int m_screen;
    ::Window m_root;
    Visual* m_visual;
    int m_depth;
    GC m_gc;
    bool m_hasShape;
    Atom m_protocols, m_deleteWindow, m_netWmName, m_utf8String, m_motifHints, m_wmState, m_wmCheck;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};

    // Under m_mutex: what the observer queued, and the flush handshake.
    std::mutex m_mutex;
    std::condition_variable m_flushed;
    std::map<HWND, TopLevelWindow> m_changes;
    std::vector<HWND> m_gone;
    uint64_t m_flushRequested = 0;
    uint64_t m_flushDone = 0;
    std::unordered_map<HWND, ::Window> m_xWindows;  // for XWindowOf

    // The thread's own.
    std::unordered_map<HWND, Shown> m_shown;
    std::unordered_map<::Window, HWND> m_byX;
    std::vector<::Window> m_stacking;
    ::Window m_raisedByManager = 0;  // clicked or given the keyboard there: the manager raised it
    unsigned m_fontShape = XC_left_ptr;
    std::unordered_map<unsigned, Cursor> m_cursors;  // made on first use
    platform::display_impl::InputTranslator m_input;
    std::unique_ptr<platform::display_impl::SystemTray> m_tray;
    std::atomic<bool> m_iconsChanged{true};

    std::atomic<uint64_t> m_copies{0}, m_pixels{0}, m_nanoseconds{0};
};

// Windows of other clients (a tray host) may go at any moment: a request
// naming one that went is no reason to end the program.
int ReportXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    char text[128] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "display: X error \"%s\" for request %d\n", text, error->request_code);
    return 0;
}

std::shared_ptr<Backend> Backend::Open(const std::string& displayName)
{
    Display* display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!display) return nullptr;
    XSetErrorHandler(ReportXError);
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Surfaces hold 0x00RRGGBB words; only a true-colour screen of that layout takes them as they are.
    if (visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF ||
        DefaultDepth(display, DefaultScreen(display)) < 24) {
        std::fprintf(stderr, "display: the X screen is not 24-bit true colour; running without windows\n");
        XCloseDisplay(display);
        return nullptr;
    }
    return std::shared_ptr<Backend>(new Backend(display));
}

Backend::Backend(Display* display)
    : m_display(display),
      m_screen(DefaultScreen(display)),
      m_root(RootWindow(display, m_screen)),
      m_visual(DefaultVisual(display, m_screen)),
      m_depth(DefaultDepth(display, m_screen)),
      m_gc(DefaultGC(display, m_screen))
{
    int eventBase, errorBase;
    m_hasShape = XShapeQueryExtension(m_display, &eventBase, &errorBase);
    m_protocols = XInternAtom(m_display, "WM_PROTOCOLS", False);
    m_deleteWindow = XInternAtom(m_display, "WM_DELETE_WINDOW", False);
    m_netWmName = XInternAtom(m_display, "_NET_WM_NAME", False);
    m_utf8String = XInternAtom(m_display, "UTF8_STRING", False);
    m_motifHints = XInternAtom(m_display, "_MOTIF_WM_HINTS", False);
    m_wmState = XInternAtom(m_display, "WM_STATE", False);
    m_wmCheck = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
    if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
}

Backend::~Backend()
{
    StopThread();
    for (auto& [shape, cursor] : m_cursors) XFreeCursor(m_display, cursor);
    for (auto& [handle, shown] : m_shown) ResizeImage(shown, 0, 0);
    XCloseDisplay(m_display);
    for (int fd : m_wake)
        if (fd >= 0) close(fd);
}

void Backend::StartThread() { m_thread = std::thread([this] { Run(); }); }

void Backend::StopThread()
{
    if (!m_thread.joinable()) return;
    m_stop = true;
    Wake();
    m_thread.join();
    std::lock_guard lock(m_mutex);
    m_flushed.notify_all();
}

void Backend::Wake()
{
    char byte = 1;
    if (m_wake[1] >= 0 && write(m_wake[1], &byte, 1) < 0) {
        // The pipe is full: the thread is woken already.
    }
}

void Backend::WindowChanged(const TopLevelWindow& window)
{
    {
        std::lock_guard lock(m_mutex);
        m_changes[window.window] = window;
    }
    Wake();
}

void Backend::IconsChanged()
{
    m_iconsChanged = true;
    Wake();
}

void Backend::WindowGone(HWND window)
{
    {
        std::lock_guard lock(m_mutex);
        m_changes.erase(window);
        m_gone.push_back(window);
    }
    Wake();
}

bool Backend::Flush(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    uint64_t ticket = ++m_flushRequested;
    lock.unlock();
    Wake();
    lock.lock();
    return m_flushed.wait_for(lock, timeout, [&] { return m_flushDone >= ticket || m_stop; }) && !m_stop;
}

unsigned long Backend::XWindowOf(HWND window)
{
    std::lock_guard lock(m_mutex);
    auto found = m_xWindows.find(window);
    return found == m_xWindows.end() ? 0 : found->second;
}

platform::display::CopyStatistics Backend::Statistics() const
{
    return {m_copies.load(), m_pixels.load(), m_nanoseconds.load()};
}

void Backend::Run()
{
    // Windows that existed before the backend started.
    for (const TopLevelWindow& window : platform::user::TopLevelWindows()) WindowChanged(window);
    m_tray = std::make_unique<platform::display_impl::SystemTray>(m_display, m_screen);
    while (!m_stop) {
        if (!XPending(m_display)) {
            pollfd waits[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            poll(waits, 2, kIdlePollMs);
        }
        char drained[64];
        while (m_wake[0] >= 0 && read(m_wake[0], drained, sizeof drained) > 0) {
        }
        uint64_t flushTicket;
        {
            std::lock_guard lock(m_mutex);
            flushTicket = m_flushRequested;
        }
        ApplyPending();
        if (m_iconsChanged.exchange(false)) m_tray->Follow(platform::shell::NotifyIcons());
        for (auto& [handle, shown] : m_shown)
            if (shown.mapped) CopyDamage(shown);
        while (XPending(m_display)) {
            XEvent event;
            XNextEvent(m_display, &event);
            HandleEvent(event);
        }
        if (::Window raised = std::exchange(m_raisedByManager, 0)) RaiseWindowsAbove(raised);
        FollowCursor();
        if (flushTicket > m_flushDone) {
            XSync(m_display, False);
            std::lock_guard lock(m_mutex);
            m_flushDone = flushTicket;
            m_flushed.notify_all();
        } else {
            XFlush(m_display);
        }
    }
    m_tray.reset();
}

void Backend::ApplyPending()
{
    std::map<HWND, TopLevelWindow> changes;
    std::vector<HWND> gone;
    {
        std::lock_guard lock(m_mutex);
        changes.swap(m_changes);
        gone.swap(m_gone);
    }
    for (auto& [handle, window] : changes) Apply(window);
    for (HWND handle : gone) Forget(handle);
    if (!changes.empty() || !gone.empty()) Restack();
}

void Backend::Apply(const TopLevelWindow& window)
{
    Shown& shown = m_shown[window.window];
    bool fresh = shown.x == 0;
    TopLevelWindow before = shown.state;
    shown.state = window;
    if (fresh) Create(shown);
    const RECT& rect = window.rect;
    // A minimised window's place is Windows' far corner; the X window keeps
    // the place it is restored to, where the window manager iconified it.
    const bool placeChanged = rect.left != before.rect.left || rect.top != before.rect.top ||
                              Width(rect) != Width(before.rect) || Height(rect) != Height(before.rect);
    if (!fresh && !window.minimized && placeChanged) {
        XMoveResizeWindow(m_display, shown.x, rect.left, rect.top, std::max<LONG>(1, Width(rect)),
                          std::max<LONG>(1, Height(rect)));
        if (shown.placesAsked.size() >= kMostPlacesAsked) shown.placesAsked.pop_front();
        shown.placesAsked.push_back({POINT{rect.left, rect.top}, std::chrono::steady_clock::now()});
    }
    if (fresh || window.title != before.title) SetTitle(shown);
    if (fresh || window.shape != before.shape) SetShape(shown);
    const bool shownAtAll = window.visible || window.minimized;
    if (shownAtAll && !shown.mapped) {
        XMapWindow(m_display, shown.x);
        // Everything shows afresh: the whole surface is copied.
        ResizeImage(shown, 0, 0);
        shown.mapped = true;
        CopyDamage(shown);
    } else if (!shownAtAll && shown.mapped) {
        XUnmapWindow(m_display, shown.x);
        HideIcon(shown);
        shown.mapped = false;
        shown.iconified = false;
    }
    if (window.minimized && (fresh || !before.minimized))
        ShowMinimised(shown);
    else if (window.visible && !fresh && before.minimized)
        ShowRestored(shown);
    shown.focusWanted = window.active && window.visible;
    if (window.active && !before.active) TakeKeyboard(shown);
}

// Whether a window manager runs: it names its check window on the root (EWMH).
bool Backend::WindowManagerRunning()
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    bool running = XGetWindowProperty(m_display, m_root, m_wmCheck, 0, 1, False, XA_WINDOW, &type, &format, &count,
                                      &after, &data) == Success &&
                   type == XA_WINDOW && count == 1;
    if (data) XFree(data);
    return running;
}

// Minimised: iconified by the window manager (WM_CHANGE_STATE), or without
// one, the window's place taken by its box.
void Backend::ShowMinimised(Shown& shown)
{
    if (WindowManagerRunning()) {
        XIconifyWindow(m_display, shown.x, m_screen);
        shown.iconified = true;
        shown.awaitedWmState = IconicState;
        return;
    }
    XUnmapWindow(m_display, shown.x);
    ShowIcon(shown);
}

// Restored: mapping an iconified window is asking for it back (ICCCM).
void Backend::ShowRestored(Shown& shown)
{
    HideIcon(shown);
    if (shown.iconified) shown.awaitedWmState = NormalState;
    shown.iconified = false;
    XMapWindow(m_display, shown.x);
    CopyDamage(shown);
}

void Backend::ShowIcon(Shown& shown)
{
    if (shown.icon) return;
    int slot = 0;
    for (auto& [handle, other] : m_shown) slot += other.icon != 0;
    const int height = DisplayHeight(m_display, m_screen);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = 0xC0C0C0;  // the button face of the frames
    attributes.border_pixel = 0x404040;
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask;
    shown.icon = XCreateWindow(m_display, m_root, slot * (kIconWidth + 2), height - kIconHeight - 2, kIconWidth,
                               kIconHeight, 1, m_depth, InputOutput, m_visual,
                               CWBackPixel | CWBorderPixel | CWOverrideRedirect | CWEventMask, &attributes);
    m_byX[shown.icon] = shown.state.window;
    XMapRaised(m_display, shown.icon);
}

void Backend::DrawIcon(const Shown& shown)
{
    XClearWindow(m_display, shown.icon);
    XSetForeground(m_display, m_gc, 0x000000);
    XDrawString(m_display, shown.icon, m_gc, 6, kIconHeight / 2 + 5, shown.state.title.c_str(),
                static_cast<int>(std::min<size_t>(shown.state.title.size(), 24)));
}

void Backend::HideIcon(Shown& shown)
{
    if (!shown.icon) return;
    m_byX.erase(shown.icon);
    XDestroyWindow(m_display, shown.icon);
    shown.icon = 0;
}

// A click on the box restores the window, as the program hears it from a taskbar.
bool Backend::HandleIconEvent(Shown& shown, const XEvent& event)
{
    if (!shown.icon || event.xany.window != shown.icon) return false;
    if (event.type == Expose) DrawIcon(shown);
    if (event.type == ButtonRelease && event.xbutton.button == Button1)
        platform::user::PostWindowState(shown.state.window, SC_RESTORE);
    return true;
}

// The window manager iconified or restored the window (its WM_STATE): the
// program follows with the system command, unless the change is the one it
// asked for itself.
void Backend::FollowWmState(Shown& shown)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (XGetWindowProperty(m_display, shown.x, m_wmState, 0, 2, False, m_wmState, &type, &format, &count, &after,
                           &data) == Success &&
        data && count >= 1 && format == 32)
        state = reinterpret_cast<long*>(data)[0];
    if (data) XFree(data);
    if (state != IconicState && state != NormalState) return;
    if (shown.awaitedWmState != WithdrawnState) {
        if (state == shown.awaitedWmState) shown.awaitedWmState = WithdrawnState;
        return;
    }
    shown.iconified = state == IconicState;
    if (shown.iconified != shown.state.minimized)
        platform::user::PostWindowState(shown.state.window, shown.iconified ? SC_MINIMIZE : SC_RESTORE);
}

// Without a window manager nobody moves the X keyboard focus: the active
// window takes it, so that keys reach the program wherever the pointer is.
// A window manager gives it to the window a person chose itself.
void Backend::TakeKeyboard(Shown& shown)
{
    if (!shown.viewable || !shown.focusWanted || WindowManagerRunning()) return;
    XSetInputFocus(m_display, shown.x, RevertToPointerRoot, CurrentTime);
}

void Backend::Create(Shown& shown)
{
    const RECT& rect = shown.state.rect;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;  // no flash of a background before the first copy
    attributes.event_mask = kEventMask;
    attributes.bit_gravity = NorthWestGravity;
    // Menus and drop-down lists, which never take the keyboard, are left to
    // the program as X programs leave theirs: a window manager would frame
    // them, place them and give them the keyboard, which closes them.
    attributes.override_redirect = (GetWindowLongA(shown.state.window, GWL_EXSTYLE) & WS_EX_NOACTIVATE) ? True : False;
    shown.x = XCreateWindow(m_display, m_root, rect.left, rect.top, std::max<LONG>(1, Width(rect)),
                            std::max<LONG>(1, Height(rect)), 0, m_depth, InputOutput, m_visual,
                            CWBackPixmap | CWEventMask | CWBitGravity | CWOverrideRedirect, &attributes);
    XSetWMProtocols(m_display, shown.x, &m_deleteWindow, 1);
    // The window asks for its own place, which a window manager should keep.
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PPosition | PSize;
    hints.x = rect.left;
    hints.y = rect.top;
    hints.width = Width(rect);
    hints.height = Height(rect);
    XSetWMNormalHints(m_display, shown.x, &hints);
    long motif[5] = {kMotifHintDecorations, 0, 0, 0, 0};
    XChangeProperty(m_display, shown.x, m_motifHints, m_motifHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    XClassHint classHint{const_cast<char*>("orvane"), const_cast<char*>("Orvane")};
    XSetClassHint(m_display, shown.x, &classHint);
    if (auto cursor = m_cursors.find(m_fontShape); cursor != m_cursors.end())
        XDefineCursor(m_display, shown.x, cursor->second);
    m_byX[shown.x] = shown.state.window;
    std::lock_guard lock(m_mutex);
    m_xWindows[shown.state.window] = shown.x;
}

void Backend::Forget(HWND window)
{
    auto found = m_shown.find(window);
    if (found == m_shown.end()) return;
    Shown& shown = found->second;
    HideIcon(shown);
    XDestroyWindow(m_display, shown.x);
    m_byX.erase(shown.x);
    ResizeImage(shown, 0, 0);
    m_shown.erase(found);
    std::lock_guard lock(m_mutex);
    m_xWindows.erase(window);
}

void Backend::SetTitle(const Shown& shown)
{
    const std::string& title = shown.state.title;
    XStoreName(m_display, shown.x, title.c_str());
    XChangeProperty(m_display, shown.x, m_netWmName, m_utf8String, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
}

void Backend::SetShape(const Shown& shown)
{
    if (!m_hasShape) return;
    if (!shown.state.shape) {
        XShapeCombineMask(m_display, shown.x, ShapeBounding, 0, 0, None, ShapeSet);
        return;
    }
    std::vector<XRectangle> rects;
    for (const RECT& rect : shown.state.shape->Rects())
        rects.push_back(XRectangle{static_cast<short>(rect.left), static_cast<short>(rect.top),
                                   static_cast<unsigned short>(Width(rect)), static_cast<unsigned short>(Height(rect))});
    XShapeCombineRectangles(m_display, shown.x, ShapeBounding, 0, 0, rects.data(), static_cast<int>(rects.size()),
                            ShapeSet, Unsorted);
}

// The X windows shown, in the window system's z order, topmost first.
std::vector<::Window> Backend::ZOrder() const
{
    std::vector<::Window> order;
    for (const TopLevelWindow& window : platform::user::TopLevelWindows()) {
        auto found = m_shown.find(window.window);
        if (found != m_shown.end() && found->second.mapped && !window.minimized) order.push_back(found->second.x);
    }
    return order;
}

// The X stacking follows the window system's z order, topmost windows first.
void Backend::Restack()
{
    std::vector<::Window> order = ZOrder();
    if (order == m_stacking || order.empty()) return;
    m_stacking = order;
    if (WindowManagerRunning()) {
        // Framed by the manager the windows are siblings no more: each is
        // raised in turn, the lowest first, and the manager stacks its frames.
        for (auto window = order.rbegin(); window != order.rend(); ++window) XRaiseWindow(m_display, *window);
        return;
    }
    XRaiseWindow(m_display, order.front());
    XRestackWindows(m_display, order.data(), static_cast<int>(order.size()));
}

// A window manager raises the window a person clicks or gives the keyboard,
// above the windows it owns and the ones above it on Windows: those are
// raised over it again, the lowest first. The window system's own change of
// order, when it follows, restacks as usual.
void Backend::RaiseWindowsAbove(::Window raised)
{
    const std::vector<::Window> order = ZOrder();
    auto at = std::find(order.begin(), order.end(), raised);
    if (at == order.end()) return;
    for (auto above = at; above != order.begin();) XRaiseWindow(m_display, *--above);
}

void Backend::ResizeImage(Shown& shown, int width, int height)
{
    if (shown.image) {
        shown.image->data = nullptr;  // the pixels are the vector's
        XDestroyImage(shown.image);
        shown.image = nullptr;
    }
    shown.width = width;
    shown.height = height;
    shown.pixels.assign(static_cast<size_t>(width) * height, 0);
    if (width <= 0 || height <= 0) return;
    shown.image = XCreateImage(m_display, m_visual, m_depth, ZPixmap, 0, reinterpret_cast<char*>(shown.pixels.data()),
                               width, height, 32, width * 4);
    if (shown.image) shown.image->byte_order = LSBFirst;  // host words on a little-endian machine
}

void Backend::CopyDamage(Shown& shown)
{
    auto surface = platform::user::WindowSurface(shown.state.window);
    if (!surface || surface->Bits() != 32) return;
    auto started = std::chrono::steady_clock::now();
    std::vector<RECT> rects;
    // Drawing after TakeDamage is copied now or in the next pass; each
    // drawing call holds the lock, so the copy never holds half of one.
    platform::gdi::Region damage = surface->TakeDamage();
    {
        std::lock_guard lock(surface->Lock());
        if (surface->Width() != shown.width || surface->Height() != shown.height) {
            ResizeImage(shown, surface->Width(), surface->Height());
            damage = platform::gdi::Region(RECT{0, 0, shown.width, shown.height});
        }
        damage = damage.Intersect(platform::gdi::Region(RECT{0, 0, shown.width, shown.height}));
        rects = damage.Rects();
        for (const RECT& rect : rects)
            for (LONG y = rect.top; y < rect.bottom; ++y)
                std::memcpy(&shown.pixels[static_cast<size_t>(y) * shown.width + rect.left],
                            surface->Row(y) + rect.left * 4, static_cast<size_t>(Width(rect)) * 4);
    }
    if (rects.empty()) return;
    uint64_t pixels = 0;
    for (const RECT& rect : rects) {
        Put(shown, rect);
        pixels += static_cast<uint64_t>(Width(rect)) * Height(rect);
    }
    XFlush(m_display);
    m_copies += 1;
    m_pixels += pixels;
    m_nanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count();
}

void Backend::Put(Shown& shown, const RECT& rect)
{
    if (!shown.image) return;
    XPutImage(m_display, shown.x, m_gc, shown.image, rect.left, rect.top, rect.left, rect.top, Width(rect),
              Height(rect));
}

// The pointer takes the shape the program set last over every window it shows.
void Backend::FollowCursor()
{
    unsigned fontShape = FontShapeOf(GetCursor());
    if (fontShape == m_fontShape) return;
    m_fontShape = fontShape;
    Cursor& cursor = m_cursors[fontShape];
    if (!cursor) cursor = XCreateFontCursor(m_display, fontShape);
    for (auto& [handle, shown] : m_shown) XDefineCursor(m_display, shown.x, cursor);
}

// A place the X window got that the window system did not ask for is the
// window manager's (or a person's through it): the window follows it.
::Window Backend::ParentOf(::Window window) const
{
    ::Window root, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, window, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    return parent;
}

void Backend::FollowWindowManager(Shown& shown, const XConfigureEvent& event)
{
    // A real notice gives the place in the parent. In a window manager's
    // frame that says nothing of the place on the screen, which the manager
    // tells in a notice of its own (ICCCM): reading it off the frame while the
    // manager was still placing it moved windows to the screen's corner.
    if (!event.send_event && ParentOf(shown.x) != m_root) return;
    // Nobody moves an iconified window; a notice of its place then is stale.
    if (shown.iconified || shown.state.minimized) return;
    const POINT corner{event.x, event.y};
    auto& asked = shown.placesAsked;
    // A place the manager has not answered as asked for this long it changed
    // (it keeps windows on the screen, say): no notice will match it.
    const auto now = std::chrono::steady_clock::now();
    while (!asked.empty() && now - asked.front().when > kLongestAnswer) asked.pop_front();
    auto mine = std::find_if(asked.begin(), asked.end(), [&](const Shown::PlaceAsked& place) {
        return place.corner.x == corner.x && place.corner.y == corner.y;
    });
    if (mine != asked.end()) {
        asked.erase(asked.begin(), mine + 1);
        return;
    }
    // A manager tells the place on other occasions too (mapping, raising): a
    // notice it sent before it had the place asked last is stale.
    if (!asked.empty() || (corner.x == shown.state.rect.left && corner.y == shown.state.rect.top)) return;
    platform::user::PostWindowMoved(shown.state.window, corner);
}

void Backend::HandleEvent(XEvent& event)
{
    if (m_tray->Handle(event)) return;
    auto found = m_byX.find(event.xany.window);
    if (found == m_byX.end()) return;
    Shown& shown = m_shown[found->second];
    if (HandleIconEvent(shown, event)) return;
    if ((event.type == ButtonPress || event.type == FocusIn) && WindowManagerRunning()) m_raisedByManager = shown.x;
    switch (event.type) {
    case MapNotify:
        shown.viewable = true;
        TakeKeyboard(shown);
        break;
    case UnmapNotify: shown.viewable = false; break;
    case PropertyNotify:
        if (event.xproperty.atom == m_wmState) FollowWmState(shown);
        break;
    case FocusIn:
        // A window manager gave the window the keyboard (a person chose it
        // there); focus that only follows the pointer says nothing.
        if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyPointer && WindowManagerRunning())
            platform::user::PostActivated(shown.state.window);
        break;
    case Expose: {
        RECT exposed{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                     event.xexpose.y + event.xexpose.height};
        RECT inside{std::max<LONG>(0, exposed.left), std::max<LONG>(0, exposed.top),
                    std::min<LONG>(shown.width, exposed.right), std::min<LONG>(shown.height, exposed.bottom)};
        if (inside.left < inside.right && inside.top < inside.bottom) Put(shown, inside);
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == m_protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == m_deleteWindow)
            PostMessageA(shown.state.window, WM_CLOSE, 0, 0);
        break;
    case ConfigureNotify: FollowWindowManager(shown, event.xconfigure); break;
    default: m_input.Handle(m_display, event, shown.state.window); break;
    }
}

// The running backend, if any.
struct Current {
    std::mutex mutex;
    std::shared_ptr<Backend> backend;
};

Current& TheCurrent()
{
    static Current* current = new Current();  // never destroyed: the thread may outlive static destructors
    return *current;
}

std::shared_ptr<Backend> Running()
{
    std::lock_guard lock(TheCurrent().mutex);
    return TheCurrent().backend;
}

bool WantsDisplay()
{
    const char* display = std::getenv("DISPLAY");
    const char* headless = std::getenv("ORVANE_HEADLESS");
    return display && *display && !(headless && std::strcmp(headless, "1") == 0);
}

// A program shows its windows without asking, when there is a display to show them on.
struct StartWithProgram {
    StartWithProgram()
    {
        if (WantsDisplay()) platform::display::Start();
    }
} g_startWithProgram;

}  // namespace

bool platform::display::Start(const std::string& displayName)
{
    std::lock_guard lock(TheCurrent().mutex);
    if (TheCurrent().backend) return false;
    auto backend = Backend::Open(displayName);
    if (!backend) return false;
    backend->StartThread();
    TheCurrent().backend = backend;
    platform::user::SetWindowObserver(backend);
    platform::shell::SetNotifyIconListener([weak = std::weak_ptr<Backend>(backend)] {
        if (auto listening = weak.lock()) listening->IconsChanged();
    });
    platform::user::SetPersonAtScreen(true);
    return true;
}

void platform::display::Stop()
{
    std::shared_ptr<Backend> backend;
    {
        std::lock_guard lock(TheCurrent().mutex);
        backend.swap(TheCurrent().backend);
    }
    if (!backend) return;
    platform::user::SetPersonAtScreen(false);
    platform::user::SetWindowObserver(nullptr);
    platform::shell::SetNotifyIconListener({});
    backend->StopThread();
}

bool platform::display::Running() { return ::Running() != nullptr; }

bool platform::display::Flush(std::chrono::milliseconds timeout)
{
    auto backend = ::Running();
    return backend && backend->Flush(timeout);
}

unsigned long platform::display::XWindowOf(HWND window)
{
    auto backend = ::Running();
    return backend ? backend->XWindowOf(window) : 0;
}

platform::display::CopyStatistics platform::display::Statistics()
{
    auto backend = ::Running();
    return backend ? backend->Statistics() : CopyStatistics{};
}
