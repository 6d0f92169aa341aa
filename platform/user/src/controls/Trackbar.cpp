// The trackbar class. Its geometry, along the channel (x for horizontal bars,
// y for TBS_VERT ones) and across it:
//   channel: from kChannelInset to length - kChannelInset, kChannelTop to
//            kChannelTop + kChannelThickness across;
//   thumb:   kThumbWidth wide along the channel, centred on the position's
//            place (min at the channel's start, max at its end), and the
//            thumb length across, from kThumbTop.
//   tics:    one pixel wide; kTicLength long from kTicGap beyond the thumb's
//            far side (TBS_BOTTOM/TBS_RIGHT, the default), or the kThumbTop
//            pixels before it (TBS_TOP/TBS_LEFT), or both (TBS_BOTH): at the first
//            and last positions, and with TBS_AUTOTICKS at every TBM_SETTICFREQ
//            step between; none with TBS_NOTICKS.
// It draws on what its parent answers to WM_CTLCOLORSTATIC: the channel as a
// shadow-framed well, the thumb as a framed face (unless TBS_NOTHUMB), the
// tics in the text colour, and a focus rectangle round it while focused.
// Moves of the thumb tell the parent with WM_HSCROLL (WM_VSCROLL when
// vertical): TB_THUMBTRACK while dragging, TB_THUMBPOSITION on release, the
// line and page codes for keys and clicks beside the thumb, then TB_ENDTRACK.

#include <algorithm>
#include <utility>
#include <vector>

#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr int kChannelInset = 8;
constexpr int kChannelTop = 8;
constexpr int kChannelThickness = 4;
constexpr int kThumbWidth = 11;
constexpr int kThumbTop = 2;
constexpr int kDefaultThumbLength = 20;
constexpr int kTicLength = 3;
constexpr int kTicGap = 1;

struct Trackbar : ControlState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
    int line = 1;
    int page = 20;
    int thumbLength = kDefaultThumbLength;
    int ticFrequency = 1;
    bool dragging = false;
    int pendingEnd = -1;  // TB_ENDTRACK owed at the button or key release
};

bool Vertical(HWND window) { return (StyleOf(window) & TBS_VERT) != 0; }

// Client size along and across the channel.
std::pair<int, int> Extent(HWND window)
{
    RECT client;
    GetClientRect(window, &client);
    return Vertical(window) ? std::pair{static_cast<int>(client.bottom), static_cast<int>(client.right)}
                            : std::pair{static_cast<int>(client.right), static_cast<int>(client.bottom)};
}

RECT Oriented(HWND window, int alongStart, int alongEnd, int acrossStart, int acrossEnd)
{
    return Vertical(window) ? RECT{acrossStart, alongStart, acrossEnd, alongEnd}
                            : RECT{alongStart, acrossStart, alongEnd, acrossEnd};
}

int ChannelLength(HWND window) { return std::max(0, Extent(window).first - 2 * kChannelInset); }

int PlaceOf(HWND window, const Trackbar& bar, int position)
{
    const int span = bar.maximum - bar.minimum;
    if (span <= 0) return kChannelInset;
    return kChannelInset + static_cast<int>(static_cast<long long>(position - bar.minimum) * ChannelLength(window) / span);
}

int PositionAt(HWND window, const Trackbar& bar, int place)
{
    const int length = ChannelLength(window);
    if (length <= 0) return bar.minimum;
    const long long offset = std::clamp(place - kChannelInset, 0, length);
    // Nearest position, so that the thumb follows the pointer's place.
    return bar.minimum + static_cast<int>((offset * (bar.maximum - bar.minimum) + length / 2) / length);
}

RECT ThumbRect(HWND window, const Trackbar& bar)
{
    const int centre = PlaceOf(window, bar, bar.position);
    return Oriented(window, centre - kThumbWidth / 2, centre + kThumbWidth / 2 + 1, kThumbTop, kThumbTop + bar.thumbLength);
}

void Clamp(Trackbar& bar) { bar.position = std::clamp(bar.position, bar.minimum, std::max(bar.minimum, bar.maximum)); }

void Tell(HWND window, int code, int position)
{
    const bool carriesPosition = code == TB_THUMBTRACK || code == TB_THUMBPOSITION;
    SendMessageA(GetParent(window), Vertical(window) ? WM_VSCROLL : WM_HSCROLL,
                 MAKEWPARAM(code, carriesPosition ? position : 0), reinterpret_cast<LPARAM>(window));
}

void MoveBy(HWND window, Trackbar& bar, int code, int target)
{
    bar.position = target;
    Clamp(bar);
    Tell(window, code, bar.position);
    bar.pendingEnd = TB_ENDTRACK;
}

void EndTrack(HWND window, Trackbar& bar)
{
    if (bar.pendingEnd < 0) return;
    bar.pendingEnd = -1;
    Tell(window, TB_ENDTRACK, bar.position);
}

int AlongOf(HWND window, LPARAM point)
{
    return Vertical(window) ? static_cast<short>(HIWORD(point)) : static_cast<short>(LOWORD(point));
}

void Press(HWND window, Trackbar& bar, LPARAM point)
{
    SetFocus(window);
    SetCapture(window);
    RECT thumb = ThumbRect(window, bar);
    const POINT at{static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    if (at.x >= thumb.left && at.x < thumb.right && at.y >= thumb.top && at.y < thumb.bottom) {
        bar.dragging = true;
        return;
    }
    const bool before = AlongOf(window, point) < PlaceOf(window, bar, bar.position);
    MoveBy(window, bar, before ? TB_PAGEUP : TB_PAGEDOWN, bar.position + (before ? -bar.page : bar.page));
}

void Drag(HWND window, Trackbar& bar, LPARAM point)
{
    if (!bar.dragging) return;
    int position = PositionAt(window, bar, AlongOf(window, point));
    if (position == bar.position) return;
    bar.position = position;
    InvalidateRect(window, nullptr, TRUE);
    Tell(window, TB_THUMBTRACK, position);
}

void Release(HWND window, Trackbar& bar)
{
    if (GetCapture() == window) ReleaseCapture();
    if (bar.dragging) {
        bar.dragging = false;
        Tell(window, TB_THUMBPOSITION, bar.position);
        bar.pendingEnd = TB_ENDTRACK;
    }
    EndTrack(window, bar);
}

void Key(HWND window, Trackbar& bar, WPARAM key)
{
    switch (key) {
    case VK_LEFT:
    case VK_UP: MoveBy(window, bar, TB_LINEUP, bar.position - bar.line); break;
    case VK_RIGHT:
    case VK_DOWN: MoveBy(window, bar, TB_LINEDOWN, bar.position + bar.line); break;
    case VK_PRIOR: MoveBy(window, bar, TB_PAGEUP, bar.position - bar.page); break;
    case VK_NEXT: MoveBy(window, bar, TB_PAGEDOWN, bar.position + bar.page); break;
    case VK_HOME: MoveBy(window, bar, TB_TOP, bar.minimum); break;
    case VK_END: MoveBy(window, bar, TB_BOTTOM, bar.maximum); break;
    default: break;
    }
}

RECT ChannelRect(HWND window)
{
    return Oriented(window, kChannelInset, Extent(window).first - kChannelInset, kChannelTop, kChannelTop + kChannelThickness);
}

// The positions that get a tic.
std::vector<int> TicPositions(HWND window, const Trackbar& bar)
{
    if (StyleOf(window) & TBS_NOTICKS) return {};
    std::vector<int> positions{bar.minimum};
    if (StyleOf(window) & TBS_AUTOTICKS)
        for (int position = bar.minimum + bar.ticFrequency; position < bar.maximum; position += bar.ticFrequency)
            positions.push_back(position);
    if (bar.maximum > bar.minimum) positions.push_back(bar.maximum);
    return positions;
}

void DrawTics(HWND window, const Trackbar& bar, HDC dc)
{
    const DWORD style = StyleOf(window);
    const bool near = style & (TBS_TOP | TBS_BOTH), far = !(style & TBS_TOP) || (style & TBS_BOTH);
    const int farStart = kThumbTop + bar.thumbLength + kTicGap;
    const HBRUSH ink = CreateSolidBrush(GetTextColor(dc));
    for (int position : TicPositions(window, bar)) {
        const int place = PlaceOf(window, bar, position);
        if (near) {
            const RECT tic = Oriented(window, place, place + 1, 0, kThumbTop);
            FillRect(dc, &tic, ink);
        }
        if (far) {
            const RECT tic = Oriented(window, place, place + 1, farStart, farStart + kTicLength);
            FillRect(dc, &tic, ink);
        }
    }
    DeleteObject(ink);
}

void Paint(HWND window, const Trackbar& bar)
{
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, ControlBrush(window, dc, WM_CTLCOLORSTATIC));
    const RECT channel = ChannelRect(window);
    FillWith(dc, channel, COLOR_WINDOW);
    FrameWith(dc, channel, COLOR_BTNSHADOW);
    DrawTics(window, bar, dc);
    if (!(StyleOf(window) & TBS_NOTHUMB)) {
        const RECT thumb = ThumbRect(window, bar);
        FillWith(dc, thumb, bar.dragging ? COLOR_BTNSHADOW : COLOR_BTNFACE);
        FrameWith(dc, thumb, COLOR_WINDOWFRAME);
    }
    if (GetFocus() == window) DrawFocusRect(dc, &client);
}

// Messages after which the bar looks different.
bool ChangesTheLook(UINT message)
{
    switch (message) {
    case TBM_SETRANGE:
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
    case TBM_SETTICFREQ:
    case TBM_SETTHUMBLENGTH:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_SETFOCUS:
    case WM_KILLFOCUS: return true;
    default: return false;
    }
}

std::optional<LRESULT> Answer(HWND window, Trackbar& bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (ChangesTheLook(message)) InvalidateRect(window, nullptr, TRUE);
    switch (message) {
    case WM_PAINT: Paint(window, bar); return 0;
    case TBM_SETTICFREQ: bar.ticFrequency = std::max(1, static_cast<int>(wParam)); return 0;
    case TBM_GETPOS: return bar.position;
    case TBM_SETPOS: {
        // Programs set the position they already show on every idle turn:
        // only a move repaints, else the bar would paint without end.
        const int shown = bar.position;
        bar.position = static_cast<int>(lParam);
        Clamp(bar);
        if (bar.position != shown) InvalidateRect(window, nullptr, TRUE);
        return 0;
    }
    case TBM_GETRANGEMIN: return bar.minimum;
    case TBM_GETRANGEMAX: return bar.maximum;
    case TBM_SETRANGE:
        bar.minimum = static_cast<short>(LOWORD(lParam));
        bar.maximum = static_cast<short>(HIWORD(lParam));
        Clamp(bar);
        return 0;
    case TBM_SETRANGEMIN: bar.minimum = static_cast<int>(lParam); Clamp(bar); return 0;
    case TBM_SETRANGEMAX: bar.maximum = static_cast<int>(lParam); Clamp(bar); return 0;
    case TBM_SETPAGESIZE: return std::exchange(bar.page, static_cast<int>(lParam));
    case TBM_GETPAGESIZE: return bar.page;
    case TBM_SETLINESIZE: return std::exchange(bar.line, static_cast<int>(lParam));
    case TBM_GETLINESIZE: return bar.line;
    case TBM_SETTHUMBLENGTH: bar.thumbLength = std::max(1, static_cast<int>(wParam)); return 0;
    case TBM_GETTHUMBLENGTH: return bar.thumbLength;
    case TBM_GETTHUMBRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(window, bar);
        return 0;
    case TBM_GETCHANNELRECT:
        if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(window);
        return 0;
    case WM_LBUTTONDOWN: Press(window, bar, lParam); return 0;
    case WM_MOUSEMOVE: Drag(window, bar, lParam); return 0;
    case WM_LBUTTONUP: Release(window, bar); return 0;
    case WM_KEYDOWN: Key(window, bar, wParam); return 0;
    case WM_KEYUP: EndTrack(window, bar); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return std::nullopt;
    }
}

const ControlClass<Trackbar, Answer> g_trackbarClass{TRACKBAR_CLASSA};

}  // namespace

}  // namespace platform::user_impl
