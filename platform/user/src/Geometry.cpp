/*
 * Keeps each window's outer and client rectangles, its place among its siblings and its shown,
 * minimised or maximised state. Both rectangles are held in the parent's client coordinates, so
 * calls that deal in screen points add or take away the client origins of the ancestors. Moves,
 * sizing and showing all come down to SetWindowPos, which lets the window procedure edit the
 * request, stores the result, asks for the client area and then reports the change. ShowWindow
 * works out a placement first and settles activation afterwards. The shared state is read and
 * written under its mutex, which is let go before messages are sent, so windows are looked up
 * again by handle after each exchange.
 */
#include "Geometry.h"

#include <algorithm>

#include "Activation.h"
#include "Observer.h"
#include "Painting.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace platform::user_impl {

namespace {

// The headless display and the classic frame metrics.
constexpr LONG kScreenWidth = 1024;
constexpr LONG kScreenHeight = 768;
// DefaultClientRect takes one of these three frame widths, not their sum: a window with a sizing
// frame loses 4 units on each side, not 4 + 3 + 1.
constexpr LONG kSizingFrame = 4;
constexpr LONG kFixedFrame = 3;
constexpr LONG kBorder = 1;
constexpr LONG kCaption = 18;
constexpr LONG kToolCaption = 15;
constexpr LONG kClientEdge = 2;
constexpr LONG kStaticEdge = 1;
constexpr LONG kScrollBar = 16;
constexpr LONG kIcon = 32;
// Where Windows parks a minimised window, and the size it gives it.
constexpr LONG kMinimizedPosition = -32000;
// A window parked at -32000 with this size spans -32000 to -31840 across, which lies wholly off
// the screen and still within the range WindowRectAt lets through.
constexpr LONG kMinimizedWidth = 160;
constexpr LONG kMinimizedHeight = 24;

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

// Each argument is a distance inward, so a large one can leave right below left; DefaultClientRect
// mends that once all its insets are done.
void Inset(RECT& rect, LONG left, LONG top, LONG right, LONG bottom)
{
    rect.left += left;
    rect.top += top;
    rect.right -= right;
    rect.bottom -= bottom;
}

}  // namespace

// Adds up client origins from the window to the outermost ancestor. With a client at (4, 22)
// inside a parent whose client starts at (100, 50), and nothing further up, the result is (104,
// 72). The callers in these functions hold the state's mutex while the chain is walked.
POINT ClientOriginOnScreen(const UserState& state, const Window& window)
{
    POINT origin{window.client.left, window.client.top};
    for (const Window* parent = state.Find(window.parent); parent; parent = state.Find(parent->parent)) {
        origin.x += parent->client.left;
        origin.y += parent->client.top;
    }
    return origin;
}

namespace {

// The window's rectangle after ShowWindow brings it to `state` (WS_MINIMIZE,
// WS_MAXIMIZE or neither).
RECT PlacementRect(const UserState& state, const Window& window, DWORD placement)
{
    // Minimised is tested first, so it wins if both bits are given.
    if (placement & WS_MINIMIZE)
        return RECT{kMinimizedPosition, kMinimizedPosition, kMinimizedPosition + kMinimizedWidth,
                    kMinimizedPosition + kMinimizedHeight};
    if (placement & WS_MAXIMIZE) {
        // Rectangles are relative to the parent's client area, so a maximised child starts at (0,
        // 0) and takes just the parent's client size.
        if (state.IsTopLevel(window)) return ScreenRect();
        const Window* parent = state.Find(window.parent);
        return RECT{0, 0, Width(parent->client), Height(parent->client)};
    }
    // Relies on normalRect having been saved when the window left its normal state;
    // ChangeShowState does that before it calls here.
    return window.normalRect;
}

// The flags SetWindowPos reports: what does not change is marked unchanged.
void MarkUnchanged(const Window& window, WINDOWPOS& pos)
{
    // SetWindowPos runs this before and after WM_WINDOWPOSCHANGING. Flagged values are filled with
    // the current ones, so the handler sees real numbers. A flag set in the first pass holds in
    // the second: a handler that wants to move a window marked SWP_NOMOVE must clear the flag as
    // well as change x and y, or its values are overwritten here.
    if (pos.flags & SWP_NOMOVE) {
        pos.x = window.rect.left;
        pos.y = window.rect.top;
    } else if (pos.x == window.rect.left && pos.y == window.rect.top) {
        pos.flags |= SWP_NOMOVE;
    }
    if (pos.flags & SWP_NOSIZE) {
        pos.cx = Width(window.rect);
        pos.cy = Height(window.rect);
    } else if (pos.cx == Width(window.rect) && pos.cy == Height(window.rect)) {
        pos.flags |= SWP_NOSIZE;
    }
    // Showing a visible window or hiding a hidden one is dropped, so whichever of the two flags is
    // left stands for a real change of visibility.
    bool visible = (window.style & WS_VISIBLE) != 0;
    if (visible) pos.flags &= ~SWP_SHOWWINDOW;
    if (!visible) pos.flags &= ~SWP_HIDEWINDOW;
    // A window can't be placed behind itself. Without this, PlaceAmongSiblings would take it out
    // of the list, fail to find it as the sibling to follow, and raise it to the top of its band.
    if (pos.hwndInsertAfter == window.handle) pos.flags |= SWP_NOZORDER;
}

// With a TRUE wParam the message carries three rectangles: the new window, the old window and the
// old client. The procedure overwrites the first with the new client rectangle, in the same parent
// coordinates.
RECT AskClientRect(HWND window, const RECT& newRect, const RECT& oldRect, const RECT& oldClient, WINDOWPOS* pos)
{
    NCCALCSIZE_PARAMS params{{newRect, oldRect, oldClient}, pos};
    SendMessageA(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    return params.rgrc[0];
}

}  // namespace

RECT ScreenRect() { return RECT{0, 0, kScreenWidth, kScreenHeight}; }

RECT WorkArea() { return ScreenRect(); }

RECT KeptInsideWorkArea(RECT rect)
{
    // The near edge is applied last and so wins when the rectangle is too big. One 1200 wide at
    // left 100 gives min(100, 1024 - 1200) = -176, then max(-176, 0) = 0: the left side stays in
    // view and the right side runs over.
    const RECT area = WorkArea();
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    const LONG left = std::max(std::min(rect.left, area.right - width), area.left);
    const LONG top = std::max(std::min(rect.top, area.bottom - height), area.top);
    return RECT{left, top, left + width, top + height};
}

RECT CentredOn(RECT rect, const RECT& over)
{
    // A rectangle 200 wide over one from 0 to 1024 starts at (1024 - 200) / 2 = 412. One larger
    // than what it is centred on gets a negative offset and sticks out on both sides; it is not
    // pulled back here.
    const LONG width = rect.right - rect.left, height = rect.bottom - rect.top;
    const LONG left = over.left + (over.right - over.left - width) / 2;
    const LONG top = over.top + (over.bottom - over.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

RECT WindowRectAt(int x, int y, int width, int height)
{
    // Positions are held to the signed 16-bit range and sizes to 0 through 32767, so a negative
    // width becomes an empty rectangle and the far edge is at most 65534, well within a LONG.
    constexpr int kLowest = -32768, kHighest = 32767;
    const LONG left = std::clamp(x, kLowest, kHighest);
    const LONG top = std::clamp(y, kLowest, kHighest);
    return RECT{left, top, left + std::clamp(width, 0, kHighest), top + std::clamp(height, 0, kHighest)};
}

LRESULT DefaultHitTest(HWND window, POINT screen)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    if (!found) return HTNOWHERE;
    // The stored rectangles are in the parent's client coordinates, so the screen point is brought
    // there instead of moving both rectangles to the screen.
    POINT origin{0, 0};
    if (const Window* parent = state.Find(found->parent)) origin = ClientOriginOnScreen(state, *parent);
    const POINT at{screen.x - origin.x, screen.y - origin.y};
    auto inside = [&](const RECT& rect) {
        return at.x >= rect.left && at.x < rect.right && at.y >= rect.top && at.y < rect.bottom;
    };
    // The order matters: the client area lies within the window, so a point in the window but not
    // in the client must be on the frame, caption, edge or scroll bars.
    if (!inside(found->rect)) return HTNOWHERE;
    if (inside(found->client)) return HTCLIENT;
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME, so it has to be compared whole; a
    // plain border would pass a simple non-zero test. Everything above the client area counts as
    // caption, the top frame included.
    const bool captioned = (found->style & WS_CAPTION) == WS_CAPTION;
    return captioned && at.y < found->client.top ? HTCAPTION : HTBORDER;
}

RECT DefaultClientRect(DWORD style, DWORD exStyle, const RECT& windowRect)
{
    // A window of 200 by 100 at (0, 0) with WS_CAPTION and WS_THICKFRAME goes to (4, 4, 196, 96)
    // for the frame, then to a top of 22 for the caption, giving a client area of 192 by 74.
    RECT client = windowRect;
    LONG frame = 0;
    if (style & WS_THICKFRAME)
        frame = kSizingFrame;
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        frame = kFixedFrame;
    else if (style & WS_BORDER)
        frame = kBorder;
    Inset(client, frame, frame, frame, frame);
    if ((style & WS_CAPTION) == WS_CAPTION) client.top += (exStyle & WS_EX_TOOLWINDOW) ? kToolCaption : kCaption;
    LONG edge = (exStyle & WS_EX_CLIENTEDGE) ? kClientEdge : (exStyle & WS_EX_STATICEDGE) ? kStaticEdge : 0;
    Inset(client, edge, edge, edge, edge);
    // Scroll bars come off last, so they lie inside the frame and the edge.
    if (style & WS_VSCROLL) client.right -= kScrollBar;
    if (style & WS_HSCROLL) client.bottom -= kScrollBar;
    // A window smaller than its own frame would end up with right below left; it gets an empty
    // client area instead of a negative size.
    client.right = std::max(client.left, client.right);
    client.bottom = std::max(client.top, client.bottom);
    return client;
}

void CalculateInitialClient(HWND window)
{
    UserState& state = State();
    RECT rect;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        rect = found->rect;
    }
    // With a FALSE wParam the message carries a single rectangle: the window's on the way in, the
    // client's on the way out.
    RECT client = rect;
    SendMessageA(window, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&client));
    std::lock_guard lock(state.mutex);
    // The window procedure may have destroyed the window while handling the message, so the
    // earlier pointer can't be reused.
    if (Window* found = state.FindCreated(window)) found->client = client;
}

void SendMoveMessage(HWND window)
{
    UserState& state = State();
    RECT client;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        client = found->client;
    }
    // The client origin is packed into two 16-bit halves, so a receiver must read them as signed
    // to get a negative position back.
    SendMessageA(window, WM_MOVE, 0, MAKELPARAM(client.left, client.top));
}

void SendSizeMessage(HWND window)
{
    UserState& state = State();
    RECT client;
    DWORD style;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        client = found->client;
        style = found->style;
    }
    WPARAM kind = (style & WS_MINIMIZE) ? SIZE_MINIMIZED : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    SendMessageA(window, WM_SIZE, kind, MAKELPARAM(Width(client), Height(client)));
}

namespace {

void PlaceAmongSiblings(UserState& state, Window& window, HWND insertAfter)
{
    // The children list runs from the top of the Z order to the bottom. The window is taken out
    // first, so that the later searches and insertions work on the others alone and it can't be
    // listed twice.
    Window* parent = state.Find(window.parent);
    if (!parent) return;
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
    bool topLevel = state.IsTopLevel(window);
    // Just these two values and HWND_BOTTOM alter the topmost bit here. It is updated before the
    // position is chosen, because the bit decides which band the window goes into.
    if (topLevel && insertAfter == HWND_TOPMOST) window.exStyle |= WS_EX_TOPMOST;
    if (topLevel && insertAfter == HWND_NOTOPMOST) window.exStyle &= ~WS_EX_TOPMOST;
    if (insertAfter == HWND_BOTTOM) {
        window.exStyle &= ~WS_EX_TOPMOST;
        siblings.push_back(window.handle);
        return;
    }
    auto sibling = std::find(siblings.begin(), siblings.end(), insertAfter);
    // An insertAfter that is not among the siblings falls through and is treated like HWND_TOP.
    if (insertAfter != HWND_TOP && insertAfter != HWND_TOPMOST && insertAfter != HWND_NOTOPMOST &&
        sibling != siblings.end()) {
        siblings.insert(sibling + 1, window.handle);
        return;
    }
    // The top of the window's band: topmost windows stay above the others.
    auto front = siblings.begin();
    // With siblings T1, T2, A, B, of which the first two are topmost, an ordinary window C goes
    // before A, giving T1, T2, C, A, B. Child windows and topmost ones go to the very front.
    if (topLevel && !(window.exStyle & WS_EX_TOPMOST))
        front = std::find_if(siblings.begin(), siblings.end(), [&](HWND other) {
            const Window* found = state.Find(other);
            return !found || !(found->exStyle & WS_EX_TOPMOST);
        });
    siblings.insert(front, window.handle);
}

// Owned windows stay above their owner (the texts over the video above the
// video window), in their own order, and theirs above them.
void RaiseOwned(UserState& state, const Window& owner)
{
    auto& siblings = state.Find(owner.parent)->children;
    // The owned windows are collected in their present order before the list is changed, then put
    // back as a block just before the owner. With A and B owned by V, the order V, X, A, B becomes
    // A, B, V, X.
    std::vector<HWND> owned;
    for (HWND handle : siblings)
        if (const Window* found = state.Find(handle); found && found->owner == owner.handle) owned.push_back(handle);
    if (owned.empty()) return;
    std::erase_if(siblings, [&](HWND handle) { return std::find(owned.begin(), owned.end(), handle) != owned.end(); });
    siblings.insert(std::find(siblings.begin(), siblings.end(), owner.handle), owned.begin(), owned.end());
    // Each owned window has just moved, so its own owned windows must follow it. The recursion
    // relies on ownership having no cycles.
    for (HWND handle : owned) RaiseOwned(state, *state.Find(handle));
}

}  // namespace

void PlaceInZOrder(UserState& state, Window& window, HWND insertAfter)
{
    PlaceAmongSiblings(state, window, insertAfter);
    // RaiseOwned uses the parent's children without a check of its own, so the parent is looked up
    // here first.
    if (state.IsTopLevel(window) && state.Find(window.parent)) RaiseOwned(state, window);
}

}  // namespace platform::user_impl

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    UserState& state = State();
    // The two client flags are results, worked out below from the old and new client rectangles,
    // so a caller's values are removed.
    WINDOWPOS pos{window, insertAfter, x, y, width, height, flags & ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE)};
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        MarkUnchanged(*found, pos);
    }
    // The procedure gets the address of pos and may change position, size, order or flags; what it
    // leaves there is what gets applied.
    if (!(pos.flags & SWP_NOSENDCHANGING)) SendMessageA(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));

    RECT oldRect, oldClient, newRect;
    DWORD style, oldStyle;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return FALSE;
        MarkUnchanged(*found, pos);  // the window procedure may have changed the request
        oldRect = found->rect;
        oldClient = found->client;
        oldStyle = found->style;
        newRect = WindowRectAt(pos.x, pos.y, pos.cx, pos.cy);
        found->rect = newRect;
        // A move alone carries the client area along.
        found->client = RECT{oldClient.left + newRect.left - oldRect.left, oldClient.top + newRect.top - oldRect.top,
                             oldClient.right + newRect.left - oldRect.left,
                             oldClient.bottom + newRect.top - oldRect.top};
        if (!(pos.flags & SWP_NOZORDER)) PlaceInZOrder(state, *found, pos.hwndInsertAfter);
        if (pos.flags & SWP_SHOWWINDOW) found->style |= WS_VISIBLE;
        if (pos.flags & SWP_HIDEWINDOW) found->style &= ~WS_VISIBLE;
        style = found->style;
    }
    // SWP_FRAMECHANGED asks for the client area again even at an unchanged size, since a change of
    // style alone can alter the frame.
    bool resized = !(pos.flags & SWP_NOSIZE) || (pos.flags & SWP_FRAMECHANGED);
    if (resized) {
        // A minimised window has an empty client area at its top left corner, and its procedure is
        // not asked.
        RECT client = (style & WS_MINIMIZE) ? RECT{newRect.left, newRect.top, newRect.left, newRect.top}
                                            : AskClientRect(window, newRect, oldRect, oldClient, &pos);
        std::lock_guard lock(state.mutex);
        if (Window* found = state.FindCreated(window)) found->client = client;
    }
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return FALSE;
        const RECT& client = found->client;
        // Compared only now, after a possible WM_NCCALCSIZE, since the procedure may have chosen a
        // client area that differs from the one merely carried along.
        if (client.left == oldClient.left && client.top == oldClient.top) pos.flags |= SWP_NOCLIENTMOVE;
        if (Width(client) == Width(oldClient) && Height(client) == Height(oldClient)) pos.flags |= SWP_NOCLIENTSIZE;
    }
    OnWindowPlaced(window, oldRect, oldStyle, pos.flags);
    NotifyWindowChanged(window);
    SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    // A window can be hidden by a direct call that doesn't pass through ShowWindow, so activation
    // is handed on here too. The old style is the one read before the change.
    if ((pos.flags & SWP_HIDEWINDOW) && (oldStyle & WS_VISIBLE)) ActivateAnotherThan(window);
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER is needed because a null insertAfter equals HWND_TOP and would raise the
    // window.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : static_cast<UINT>(SWP_NOREDRAW)));
}

namespace {

BOOL ChangeShowState(HWND window, int command);

bool IsTopLevelWindow(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    // A handle that is no longer found gives false, so ShowWindow skips activation for a window
    // destroyed while its state was changing.
    return found && state.IsTopLevel(*found);
}

// The show commands that make a top-level window the active one; the
// minimising ones and SW_HIDE pass activation on to another window.
bool Activates(int command)
{
    return command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_SHOWMAXIMIZED || command == SW_RESTORE ||
           command == SW_SHOWDEFAULT;
}
bool GivesUpActivation(int command)
{
    return command == SW_HIDE || command == SW_MINIMIZE || command == SW_SHOWMINIMIZED ||
           command == SW_SHOWMINNOACTIVE || command == SW_FORCEMINIMIZE;
}

}  // namespace

BOOL ShowWindow(HWND window, int command)
{
    // The return value tells whether the window was visible before, not whether the call worked: a
    // first successful show returns FALSE.
    const BOOL wasVisible = ChangeShowState(window, command);
    if (!IsTopLevelWindow(window)) return wasVisible;
    if (GivesUpActivation(command))
        ActivateAnotherThan(window);
    else if (Activates(command) && IsWindowEnabled(window))
        Activate(window, WA_ACTIVE);
    return wasVisible;
}

namespace {

BOOL ChangeShowState(HWND window, int command)
{
    UserState& state = State();
    DWORD style;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        style = found->style;
    }
    bool wasVisible = (style & WS_VISIBLE) != 0;
    constexpr UINT kKeep = SWP_NOZORDER | SWP_NOACTIVATE;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        SendMessageA(window, WM_SHOWWINDOW, FALSE, 0);
        SetWindowPos(window, nullptr, 0, 0, 0, 0, kKeep | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
        return TRUE;
    }

    // Starts from the current placement, so that SW_SHOW on a hidden maximised window leaves it
    // maximised.
    DWORD placement = style & (WS_MINIMIZE | WS_MAXIMIZE);
    switch (command) {
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE: placement = WS_MINIMIZE; break;
    case SW_SHOWMAXIMIZED: placement = WS_MAXIMIZE; break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT: placement = 0; break;
    default: break;  // SW_SHOW, SW_SHOWNA, SW_SHOWNOACTIVATE keep the placement
    }

    if (!wasVisible) SendMessageA(window, WM_SHOWWINDOW, TRUE, 0);
    // With the placement unchanged, only visibility is at stake. Position and size are left alone,
    // and normalRect is not touched.
    if (placement == (style & (WS_MINIMIZE | WS_MAXIMIZE))) {
        SetWindowPos(window, nullptr, 0, 0, 0, 0, kKeep | SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        return wasVisible;
    }
    RECT target;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return wasVisible;
        // Saved only when leaving the normal state. Going from maximised to minimised must not
        // replace it with the full-screen rectangle, or a restore would have nowhere smaller to go
        // back to.
        if (!(found->style & (WS_MINIMIZE | WS_MAXIMIZE))) found->normalRect = found->rect;
        // The style has to change before SetWindowPos is called, which reads WS_MINIMIZE from it
        // to decide on an empty client area.
        found->style = (found->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | placement;
        target = PlacementRect(state, *found, placement);
    }
    SetWindowPos(window, nullptr, target.left, target.top, Width(target), Height(target),
                 kKeep | SWP_SHOWWINDOW | SWP_FRAMECHANGED);
    return wasVisible;
}

}  // namespace

BOOL IsIconic(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    return found && (found->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    return found && (found->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, LPRECT rect)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.Find(window);
    if (!found || !rect) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin{0, 0};
    // The origin used is the parent's, because the window's rectangle is relative to the parent's
    // client area. A child at (10, 10) in a parent whose client starts at (104, 122) on the screen
    // is reported at (114, 132).
    if (const Window* parent = state.Find(found->parent)) origin = ClientOriginOnScreen(state, *parent);
    *rect = RECT{found->rect.left + origin.x, found->rect.top + origin.y, found->rect.right + origin.x,
                 found->rect.bottom + origin.y};
    return TRUE;
}

BOOL PtInRect(const RECT* rect, POINT point)
{
    // The right and bottom edges are outside: in a rectangle from 0 to 10, 9 is in and 10 is out.
    // Rectangles that share an edge therefore don't both claim a point. A null rectangle contains
    // nothing.
    return rect && point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom;
}

BOOL GetClientRect(HWND window, LPRECT rect)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.Find(window);
    if (!found || !rect) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *rect = RECT{0, 0, Width(found->client), Height(found->client)};
    return TRUE;
}

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN: return kScreenWidth;
    case SM_CYSCREEN: return kScreenHeight;
    case SM_CXBORDER:
    case SM_CYBORDER: return kBorder;
    case SM_CXICON:
    case SM_CYICON: return kIcon;
    // An index not listed above gives 0, and no error is set.
    default: return 0;
    }
}

BOOL GetWindowPlacement(HWND window, WINDOWPLACEMENT* placement)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    if (!found || !placement) {
        SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // normalRect counts only while the window is minimised or maximised; otherwise the current
    // rectangle is the normal one.
    const DWORD shown = found->style & (WS_MINIMIZE | WS_MAXIMIZE);
    placement->length = sizeof *placement;
    placement->flags = 0;
    placement->showCmd = (shown & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (shown & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    // Without a task bar, workspace coordinates are the screen's.
    placement->rcNormalPosition = shown ? found->normalRect : found->rect;
    return TRUE;
}

// The normal rectangle takes the given one (where a minimised or maximised
// window goes back to), then the show state is applied as ShowWindow would.
BOOL SetWindowPlacement(HWND window, const WINDOWPLACEMENT* placement)
{
    UserState& state = State();
    bool placedAside;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found || !placement) {
            SetLastError(found ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        placedAside = (found->style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
        // The window stays where it is for now; the new rectangle takes effect when it is next
        // restored, which may be in the ShowWindow call below.
        if (placedAside) found->normalRect = placement->rcNormalPosition;
    }
    const RECT& normal = placement->rcNormalPosition;
    if (!placedAside)
        SetWindowPos(window, nullptr, normal.left, normal.top, Width(normal), Height(normal),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // Must come after the move: if the command maximises or minimises a normal window,
    // ChangeShowState saves the rectangle just set as the one to return to.
    ShowWindow(window, static_cast<int>(placement->showCmd));
    return TRUE;
}
