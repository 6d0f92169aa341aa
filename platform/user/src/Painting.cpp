#include "Painting.h"

#include <algorithm>
#include <cstring>

#include "Caret.h"
#include "Observer.h"
#include "ThreadQueue.h"
#include "WindowText.h"
#include "errhandlingapi.h"
#include "platform/user.h"
#include "winerror.h"

using namespace platform::user_impl;
using platform::gdi::PixelBuffer;
using platform::gdi::Region;

namespace {

constexpr int kSurfaceBits = 32;
// A window may be sized far beyond any screen (a skin or a caller can ask for
// any size), but only a screen's worth of it can ever be seen: the surface
// holds at most this much of each side and drawing beyond it is clipped.
constexpr LONG kMaxSurfaceSide = 4096;

LONG Width(const RECT& rect) { return rect.right - rect.left; }
LONG Height(const RECT& rect) { return rect.bottom - rect.top; }

RECT Moved(RECT rect, LONG dx, LONG dy)
{
    return RECT{rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy};
}

Window* TopLevelOf(const UserState& state, const Window& window)
{
    Window* at = state.Find(window.handle);
    while (at && !state.IsTopLevel(*at)) at = state.Find(at->parent);
    return at;
}

// The window rectangle on its top-level window's surface.
RECT RectOnSurface(const UserState& state, const Window& window)
{
    if (state.IsTopLevel(window)) return RECT{0, 0, Width(window.rect), Height(window.rect)};
    const Window* parent = state.Find(window.parent);
    RECT parentRect = RectOnSurface(state, *parent);
    // Both the window's and the parent's client rectangles are in the parent's own parent coordinates.
    LONG dx = parentRect.left + parent->client.left - parent->rect.left;
    LONG dy = parentRect.top + parent->client.top - parent->rect.top;
    return Moved(window.rect, dx, dy);
}

RECT ClientOnSurface(const UserState& state, const Window& window)
{
    RECT rect = RectOnSurface(state, window);
    return Moved(window.client, rect.left - window.rect.left, rect.top - window.rect.top);
}

bool ShownWithAncestors(const UserState& state, const Window& window)
{
    for (const Window* at = &window; at && at->handle != state.desktop; at = state.Find(at->parent))
        if (!(at->style & WS_VISIBLE)) return false;
    return true;
}

// A window's area on the surface, cut to its window region.
Region AreaOnSurface(const UserState& state, const Window& window, bool clientOnly)
{
    RECT rect = RectOnSurface(state, window);
    Region area(clientOnly ? ClientOnSurface(state, window) : rect);
    if (window.windowRegion) {
        Region shape = *window.windowRegion;
        shape.Offset(rect.left, rect.top);
        area = area.Intersect(shape);
    }
    return area;
}

// Takes a shown window out of `area`; one that does not reach it costs a
// rectangle test, so that a dialog of many controls paints in linear time.
void CutOut(const UserState& state, Region& area, HWND cut)
{
    const Window* found = state.Find(cut);
    if (found && (found->style & WS_VISIBLE) && area.Touches(RectOnSurface(state, *found)))
        area = area.Subtract(AreaOnSurface(state, *found, false));
}

// What of a window shows: inside its ancestors' client areas, less the
// children of a WS_CLIPCHILDREN window and the siblings above a
// WS_CLIPSIBLINGS one.
Region VisibleArea(const UserState& state, const Window& window, bool clientOnly)
{
    if (!ShownWithAncestors(state, window)) return Region();
    Region area = AreaOnSurface(state, window, clientOnly);
    if (clientOnly && (window.style & WS_CLIPCHILDREN))
        for (HWND child : window.children) CutOut(state, area, child);
    for (const Window* at = &window; !state.IsTopLevel(*at); at = state.Find(at->parent)) {
        const Window* parent = state.Find(at->parent);
        if (at->style & WS_CLIPSIBLINGS)
            for (HWND sibling : parent->children) {
                if (sibling == at->handle) break;  // siblings are listed topmost first
                CutOut(state, area, sibling);
            }
        area = area.Intersect(AreaOnSurface(state, *parent, true));
    }
    return area;
}

std::shared_ptr<PixelBuffer> SurfaceOf(const UserState& state, const Window& window)
{
    Window* top = TopLevelOf(state, window);
    if (!top) return nullptr;
    int width = std::clamp<LONG>(Width(top->rect), 1, kMaxSurfaceSide);
    int height = std::clamp<LONG>(Height(top->rect), 1, kMaxSurfaceSide);
    if (!top->surface) {
        top->surface = std::make_shared<PixelBuffer>(width, height, kSurfaceBits);
        top->surface->TrackDamage();
    } else if (top->surface->Width() != width || top->surface->Height() != height) {
        std::lock_guard lock(top->surface->Lock());
        top->surface->Resize(width, height);
    }
    return top->surface;
}

// Adds `area` (client coordinates) to the window's invalid area and, unless
// the window clips its children, to the children under it.
void Invalidate(UserState& state, Window& window, const Region& area, bool erase, bool allChildren)
{
    if (!ShownWithAncestors(state, window)) return;
    Region inside = area.Intersect(Region(RECT{0, 0, Width(window.client), Height(window.client)}));
    if (!inside.Empty()) {
        window.update = window.update.Unite(inside);
        window.eraseBackground |= erase;
        // The desktop has no queue; its part is only the way to every window.
        if (window.queue) window.queue->SetNeedsPaint(window.handle, true);
    }
    if (inside.Empty() || ((window.style & WS_CLIPCHILDREN) && !allChildren)) return;
    // Only the children the area reaches (their rectangles are in this
    // window's client coordinates).
    for (HWND child : window.children) {
        Window* found = state.Find(child);
        if (!found || !inside.Touches(found->rect)) continue;
        Region mapped = inside;
        mapped.Offset(-found->client.left, -found->client.top);
        Invalidate(state, *found, mapped, erase, allChildren);
    }
}

void InvalidateWhole(UserState& state, Window& window)
{
    window.frameInvalid = window.rect.left != window.client.left || window.rect.top != window.client.top ||
                          window.rect.right != window.client.right || window.rect.bottom != window.client.bottom;
    if (window.frameInvalid && ShownWithAncestors(state, window)) window.queue->SetNeedsPaint(window.handle, true);
    Invalidate(state, window, Region(RECT{0, 0, Width(window.client), Height(window.client)}), true, true);
}

void Validate(Window& window, const Region* area)
{
    window.update = area ? window.update.Subtract(*area) : Region();
    if (window.update.Empty()) {
        window.eraseBackground = false;
        if (!window.frameInvalid) window.queue->SetNeedsPaint(window.handle, false);
    }
}

Window* FindOrFail(UserState& state, HWND window)
{
    Window* found = state.FindCreated(window);
    if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return found;
}

HDC DcOnWindow(HWND window, bool clientOnly, const Region* limit)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = FindOrFail(state, window);
    if (!found) return nullptr;
    auto surface = SurfaceOf(state, *found);
    RECT origin = clientOnly ? ClientOnSurface(state, *found) : RectOnSurface(state, *found);
    Region visible = VisibleArea(state, *found, clientOnly);
    if (limit) {
        Region onSurface = *limit;
        onSurface.Offset(origin.left, origin.top);
        visible = visible.Intersect(onSurface);
    }
    return platform::gdi::CreateSurfaceDC(surface, POINT{origin.left, origin.top}, visible);
}

// A region handle's area, or the whole client area for a null handle.
std::optional<Region> AreaOf(const Window& window, const RECT* rect, HRGN region)
{
    if (region) return platform::gdi::RegionOf(region);
    if (rect) return Region(*rect);
    return Region(RECT{0, 0, Width(window.client), Height(window.client)});
}

}  // namespace

namespace platform::user_impl {

void OnWindowPlaced(HWND handle, const RECT& oldRect, DWORD oldStyle, UINT flags)
{
    if (flags & SWP_NOREDRAW) return;
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* window = state.FindCreated(handle);
    if (!window) return;
    bool wasShown = (oldStyle & WS_VISIBLE) != 0;
    bool shown = (window->style & WS_VISIBLE) != 0;
    bool moved = window->rect.left != oldRect.left || window->rect.top != oldRect.top;
    bool sized = Width(window->rect) != Width(oldRect) || Height(window->rect) != Height(oldRect);
    if (shown && (!wasShown || moved || sized || (flags & SWP_FRAMECHANGED))) InvalidateWhole(state, *window);
    // What the window covered in its parent shows again.
    Window* parent = state.Find(window->parent);
    if (wasShown && (!shown || moved || sized) && !state.IsTopLevel(*window) && parent) {
        // A child's rectangle is in its parent's client coordinates already.
        Region area(oldRect);
        if (shown) area = area.Subtract(Region(window->rect));
        Invalidate(state, *parent, area, true, true);
    }
}

LRESULT DefaultPaint(HWND window)
{
    PAINTSTRUCT paint;
    if (BeginPaint(window, &paint)) EndPaint(window, &paint);
    return 0;
}

LRESULT DefaultEraseBackground(HWND handle, HDC dc)
{
    HBRUSH brush = nullptr;
    RECT client{};
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        const Window* window = state.FindCreated(handle);
        if (!window) return 0;
        brush = window->windowClass->background;
        client = RECT{0, 0, Width(window->client), Height(window->client)};
    }
    if (!brush) return 0;
    FillRect(dc, &client, brush);
    return 1;
}

LRESULT DefaultFramePaint(HWND handle)
{
    RECT frame{}, client{};
    DWORD style = 0;
    bool active = false;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        const Window* window = state.FindCreated(handle);
        if (!window) return 0;
        frame = RECT{0, 0, Width(window->rect), Height(window->rect)};
        client = Moved(window->client, -window->rect.left, -window->rect.top);
        style = window->style;
        active = window->captionActive;
    }
    HDC dc = GetWindowDC(handle);
    // The classic grey frame. The caption is dark blue with a white title
    // while the window is active, grey with a light grey one while not.
    HRGN outside = CreateRectRgnIndirect(&frame), inside = CreateRectRgnIndirect(&client);
    CombineRgn(outside, outside, inside, RGN_DIFF);
    FillRgn(dc, outside, GetSysColorBrush(COLOR_BTNFACE));
    if ((style & WS_CAPTION) == WS_CAPTION && client.top > frame.top) {
        RECT caption{client.left, frame.top + (client.left - frame.left), client.right, client.top};
        FillRect(dc, &caption, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
        std::string title = WindowText(handle);
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
        SetBkMode(dc, TRANSPARENT);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        caption.left += 4;
        DrawTextA(dc, title.c_str(), -1, &caption, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    DeleteObject(outside);
    DeleteObject(inside);
    ReleaseDC(handle, dc);
    return 0;
}

LRESULT ShowCaptionActivation(HWND handle, bool active, bool redraw)
{
    bool changed, captioned;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = state.FindCreated(handle);
        if (!window) return TRUE;
        changed = window->captionActive != active;
        window->captionActive = active;
        captioned = (window->style & WS_CAPTION) == WS_CAPTION;
    }
    if (changed && captioned && redraw) {
        const RECT nothingOfTheClient{0, 0, 0, 0};
        RedrawWindow(handle, &nothingOfTheClient, nullptr, RDW_INVALIDATE | RDW_FRAME);
    }
    return TRUE;
}

}  // namespace platform::user_impl

HDC BeginPaint(HWND handle, LPPAINTSTRUCT paint)
{
    if (!paint) return nullptr;
    Region update;
    bool erase, frame;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = FindOrFail(state, handle);
        if (!window) return nullptr;
        update = window->update;
        erase = window->eraseBackground;
        frame = window->frameInvalid;
        window->frameInvalid = false;
        Validate(*window, nullptr);
    }
    if (frame) SendMessageA(handle, WM_NCPAINT, 1, 0);
    HDC dc = DcOnWindow(handle, true, &update);
    // Only a paint that got its DC is ended by EndPaint.
    if (dc) LiftCaretForPaint();
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update.Box();
    paint->fErase = erase && dc && !SendMessageA(handle, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint && paint->hdc) {
        DeleteDC(paint->hdc);
        RestoreCaretAfterPaint();
    }
    NotifyWindowDrawn(window);
    return TRUE;
}

HDC GetDC(HWND window)
{
    // The desktop window's area is the whole screen.
    if (!window || window == GetDesktopWindow()) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return DcOnWindow(window, true, nullptr);
}

HDC GetWindowDC(HWND window)
{
    if (!window) return CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    return DcOnWindow(window, false, nullptr);
}

int ReleaseDC(HWND window, HDC dc)
{
    BOOL released = DeleteDC(dc);
    NotifyWindowDrawn(window);
    return released ? 1 : 0;
}

BOOL RedrawWindow(HWND handle, const RECT* rect, HRGN region, UINT flags)
{
    UserState& state = State();
    {
        std::lock_guard lock(state.mutex);
        Window* window = handle ? FindOrFail(state, handle) : state.Find(state.desktop);
        if (!window) return FALSE;
        auto area = AreaOf(*window, rect, region);
        if (!area) return FALSE;
        if (flags & RDW_INVALIDATE) {
            if ((flags & RDW_FRAME) && ShownWithAncestors(state, *window)) {
                window->frameInvalid = true;
                window->queue->SetNeedsPaint(handle, true);
            }
            // No window names the screen: every window on it, whatever clips.
            const bool allChildren = (flags & RDW_ALLCHILDREN) != 0 || !handle;
            Invalidate(state, *window, *area, (flags & RDW_ERASE) != 0, allChildren);
        }
        if (flags & RDW_VALIDATE) Validate(*window, &*area);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow(handle);
    return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND window, HRGN region, BOOL erase)
{
    return RedrawWindow(window, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND window, const RECT* rect) { return RedrawWindow(window, rect, nullptr, RDW_VALIDATE); }
BOOL ValidateRgn(HWND window, HRGN region) { return RedrawWindow(window, nullptr, region, RDW_VALIDATE); }

BOOL UpdateWindow(HWND handle)
{
    bool due;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = FindOrFail(state, handle);
        if (!window) return FALSE;
        due = !window->update.Empty() || window->frameInvalid;
    }
    if (due) SendMessageA(handle, WM_PAINT, 0, 0);
    return TRUE;
}

BOOL GetUpdateRect(HWND handle, LPRECT rect, BOOL erase)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* window = FindOrFail(state, handle);
    if (!window) return FALSE;
    if (rect) *rect = window->update.Box();
    return window->update.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND handle, HRGN region, BOOL erase)
{
    UserState& state = State();
    Region update;
    {
        std::lock_guard lock(state.mutex);
        Window* window = FindOrFail(state, handle);
        if (!window) return ERROR;
        update = window->update;
    }
    HRGN copy = platform::gdi::NewRegion(update);
    int result = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return result;
}

int SetWindowRgn(HWND handle, HRGN region, BOOL redraw)
{
    std::optional<Region> shape;
    if (region) {
        shape = platform::gdi::RegionOf(region);
        if (!shape) return 0;
        DeleteObject(region);  // the window's from now on
    }
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = FindOrFail(state, handle);
        if (!window) return 0;
        window->windowRegion = shape;
        if (redraw) {
            InvalidateWhole(state, *window);
            // The parent shows where the window's new shape left it.
            Window* parent = state.Find(window->parent);
            if (parent && !state.IsTopLevel(*window))
                Invalidate(state, *parent, Region(window->rect), true, true);
        }
    }
    NotifyWindowChanged(handle);
    return 1;
}

int GetWindowRgn(HWND handle, HRGN region)
{
    std::optional<Region> shape;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = FindOrFail(state, handle);
        if (!window || !window->windowRegion) return ERROR;
        shape = window->windowRegion;
    }
    HRGN copy = platform::gdi::NewRegion(*shape);
    int result = CombineRgn(region, copy, nullptr, RGN_COPY);
    DeleteObject(copy);
    return result;
}

std::shared_ptr<PixelBuffer> platform::user::WindowSurface(HWND handle)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* window = state.FindCreated(handle);
    return window ? SurfaceOf(state, *window) : nullptr;
}

HBITMAP platform::user::CaptureWindow(HWND handle, bool clientOnly)
{
    std::shared_ptr<PixelBuffer> surface;
    RECT area;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* window = state.FindCreated(handle);
        if (!window) return nullptr;
        surface = SurfaceOf(state, *window);
        area = clientOnly ? ClientOnSurface(state, *window) : RectOnSurface(state, *window);
    }
    auto copy = std::make_shared<PixelBuffer>(std::max<LONG>(0, Width(area)), std::max<LONG>(0, Height(area)), kSurfaceBits);
    std::lock_guard lock(surface->Lock());
    for (int y = 0; y < copy->Height(); ++y)
        for (int x = 0; x < copy->Width(); ++x)
            if (surface->Inside(area.left + x, area.top + y))
                copy->SetValue(x, y, surface->Value(area.left + x, area.top + y));
    return platform::gdi::NewBitmap(copy);
}
