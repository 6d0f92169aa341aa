// The tool-tip class: a list of tools (a window or a rectangle of one, with
// its text) and whether tips are active. Mouse messages reach it relayed
// (TTM_RELAYEVENT), by the program or, for TTF_SUBCLASS tools, by the tool's
// window itself, whose procedure the tip wraps until that window goes: when the pointer rests on a tool for the initial delay,
// the tip pops up kBelowPointer under the pointer, sized to the tool's text
// (wrapped at TTM_SETMAXTIPWIDTH), and pops down after the auto-pop delay,
// when the pointer leaves the tool, on a button press, TTM_POP or
// TTM_ACTIVATE(FALSE). It shows the text in the info colours inside a
// one-pixel frame, kPadding from it.

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../UserState.h"
#include "Control.h"

namespace platform::user_impl {

namespace {

constexpr UINT kDefaultInitialDelay = 500;  // the double-click time, as the system has it
constexpr UINT kAutoPopFactor = 10;          // the auto-pop delay, in initial delays
constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr int kBelowPointer = 20;
constexpr int kPadding = 2;

struct Tool {
    UINT flags;
    HWND window;
    UINT_PTR id;
    RECT rect;
    bool textCallback;
    std::string text;
};

struct ToolKey {
    HWND window;
    UINT_PTR id;
    bool operator==(const ToolKey&) const = default;
};

struct ToolTip : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    std::optional<ToolKey> current;  // the tool under the pointer
    POINT pointer{0, 0};             // screen coordinates, where it last moved
    std::string shown;               // the text the tip shows while visible
    UINT initialDelay = kDefaultInitialDelay;
    UINT autoPopDelay = kDefaultInitialDelay * kAutoPopFactor;
};

const TOOLINFOA* Info(LPARAM lParam)
{
    auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    return info && info->cbSize >= TTTOOLINFOA_V1_SIZE ? info : nullptr;
}

std::vector<Tool>::iterator Find(ToolTip& tip, ToolKey key)
{
    return std::find_if(tip.tools.begin(), tip.tools.end(),
                        [&](const Tool& tool) { return tool.window == key.window && tool.id == key.id; });
}

// Texts are given, asked for later (LPSTR_TEXTCALLBACK), or string
// resources of the tool's module.
void SetText(Tool& tool, const TOOLINFOA& info)
{
    LPCSTR text = info.lpszText;
    tool.textCallback = text == LPSTR_TEXTCALLBACKA;
    tool.text.clear();
    if (tool.textCallback || !text) return;
    if (!IS_INTRESOURCE(text)) {
        tool.text = text;
        return;
    }
    char loaded[256] = "";
    LoadStringA(info.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(text)), loaded, sizeof loaded);
    tool.text = loaded;
}

// ---------------------------------------------------------------------------
// Windows that relay their own mouse messages (TTF_SUBCLASS)

constexpr const char* kRelayProperty = "OrvaneToolTipRelay";

struct Relaying {
    WNDPROC previous;
    std::vector<HWND> tips;
};

bool IsMouseMessage(UINT message) { return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST; }

LRESULT CALLBACK RelayingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* relaying = static_cast<Relaying*>(GetPropA(window, kRelayProperty));
    if (!relaying) return DefWindowProcA(window, message, wParam, lParam);
    const WNDPROC previous = relaying->previous;
    if (IsMouseMessage(message)) {
        MSG relayed{window, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
        for (HWND tip : std::vector<HWND>(relaying->tips)) SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kRelayProperty);
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        delete relaying;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

// The window whose mouse a tool watches.
HWND WatchedWindow(const Tool& tool)
{
    return tool.flags & TTF_IDISHWND ? reinterpret_cast<HWND>(tool.id) : tool.window;
}

void StartRelaying(HWND tip, HWND watched)
{
    if (!IsWindow(watched)) return;
    auto* relaying = static_cast<Relaying*>(GetPropA(watched, kRelayProperty));
    if (!relaying) {
        relaying = new Relaying{reinterpret_cast<WNDPROC>(GetWindowLongPtrA(watched, GWLP_WNDPROC)), {}};
        SetPropA(watched, kRelayProperty, relaying);
        SetWindowLongPtrA(watched, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayingProcedure));
    }
    if (std::find(relaying->tips.begin(), relaying->tips.end(), tip) == relaying->tips.end()) relaying->tips.push_back(tip);
}

// A tip that goes stops being told; the wrapped procedure stays until its window goes.
void StopRelaying(HWND tip, const ToolTip& state)
{
    for (const Tool& tool : state.tools) {
        if (!(tool.flags & TTF_SUBCLASS)) continue;
        const HWND watched = WatchedWindow(tool);
        if (auto* relaying = IsWindow(watched) ? static_cast<Relaying*>(GetPropA(watched, kRelayProperty)) : nullptr)
            std::erase(relaying->tips, tip);
    }
}

// ---------------------------------------------------------------------------
// The tools

LRESULT Add(HWND window, ToolTip& tip, LPARAM lParam)
{
    const TOOLINFOA* info = Info(lParam);
    if (!info) return FALSE;
    Tool tool{info->uFlags, info->hwnd, info->uId, info->rect, false, {}};
    SetText(tool, *info);
    if (tool.flags & TTF_SUBCLASS) StartRelaying(window, WatchedWindow(tool));
    tip.tools.push_back(std::move(tool));
    return TRUE;
}

// Without a size the caller's buffer holds 80 characters, as the control has
// always promised; with one (TTM_GETTEXT's wParam) that many.
constexpr size_t kDefaultTextBuffer = 80;

void Describe(const Tool& tool, TOOLINFOA& info, size_t textCapacity)
{
    info.uFlags = tool.flags;
    info.hwnd = tool.window;
    info.uId = tool.id;
    info.rect = tool.rect;
    if (!info.lpszText || IS_INTRESOURCE(info.lpszText) || info.lpszText == LPSTR_TEXTCALLBACKA || textCapacity == 0)
        return;
    CopyTextOut(tool.text, info.lpszText, static_cast<int>(textCapacity));
}

// ---------------------------------------------------------------------------
// Popping up and down

// The tool under a relayed mouse message: a whole window (TTF_IDISHWND) or a
// rectangle of the message's window.
std::optional<ToolKey> ToolAt(const ToolTip& tip, const MSG& message)
{
    const POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
    for (const Tool& tool : tip.tools) {
        const bool wholeWindow = (tool.flags & TTF_IDISHWND) != 0;
        if (wholeWindow && reinterpret_cast<HWND>(tool.id) == message.hwnd) return ToolKey{tool.window, tool.id};
        if (!wholeWindow && tool.window == message.hwnd && PtInRect(&tool.rect, at)) return ToolKey{tool.window, tool.id};
    }
    return std::nullopt;
}

void PopDown(HWND window, ToolTip& tip)
{
    KillTimer(window, kShowTimer);
    KillTimer(window, kPopTimer);
    if (IsWindowVisible(window)) ShowWindow(window, SW_HIDE);
}

// The text a callback tool gives when asked.
std::string AskForText(HWND window, const Tool& tool)
{
    NMTTDISPINFOA ask{};
    ask.hdr.hwndFrom = window;
    ask.hdr.idFrom = tool.id;
    ask.hdr.code = TTN_GETDISPINFOA;
    ask.uFlags = tool.flags & TTF_IDISHWND;
    SendMessageA(tool.window, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&ask));
    if (ask.lpszText && !IS_INTRESOURCE(ask.lpszText) && ask.lpszText != LPSTR_TEXTCALLBACKA) return ask.lpszText;
    if (ask.lpszText && IS_INTRESOURCE(ask.lpszText)) {
        char loaded[256] = "";
        LoadStringA(ask.hinst, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(ask.lpszText)), loaded, sizeof loaded);
        return loaded;
    }
    return std::string(ask.szText, strnlen(ask.szText, sizeof ask.szText));
}

// The text's size in the tip's font, wrapped at the maximum width if set.
SIZE TextSize(HWND window, const ToolTip& tip, const std::string& text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = tip.font ? SelectObject(dc, tip.font) : nullptr;
    RECT bounds{0, 0, tip.maxWidth > 0 ? tip.maxWidth : 0, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
              DT_CALCRECT | DT_NOPREFIX | (tip.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    if (old) SelectObject(dc, old);
    ReleaseDC(window, dc);
    return SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
}

void PopUp(HWND window, ToolTip& tip)
{
    KillTimer(window, kShowTimer);
    if (!tip.active || !tip.current) return;
    auto tool = Find(tip, *tip.current);
    if (tool == tip.tools.end()) return;
    tip.shown = tool->textCallback ? AskForText(window, *tool) : tool->text;
    if (tip.shown.empty()) return;
    const SIZE text = TextSize(window, tip, tip.shown);
    const int frame = 2 * (1 + kPadding);
    SetWindowPos(window, HWND_TOPMOST, tip.pointer.x, tip.pointer.y + kBelowPointer, text.cx + frame, text.cy + frame,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(window, nullptr, TRUE);
    SetTimer(window, kPopTimer, tip.autoPopDelay, nullptr);
}

void Relay(HWND window, ToolTip& tip, const MSG* message)
{
    if (!message || !tip.active) return;
    switch (message->message) {
    case WM_MOUSEMOVE: {
        POINT screen{static_cast<short>(LOWORD(message->lParam)), static_cast<short>(HIWORD(message->lParam))};
        ClientToScreen(message->hwnd, &screen);
        tip.pointer = screen;
        const std::optional<ToolKey> under = ToolAt(tip, *message);
        if (under == tip.current) return;
        PopDown(window, tip);
        tip.current = under;
        if (under) SetTimer(window, kShowTimer, tip.initialDelay, nullptr);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: PopDown(window, tip); return;
    default: return;
    }
}

void SetDelay(ToolTip& tip, WPARAM which, LPARAM lParam)
{
    const int given = static_cast<short>(LOWORD(lParam));
    const UINT delay = given < 0 ? kDefaultInitialDelay : static_cast<UINT>(given);
    switch (which) {
    case TTDT_AUTOMATIC:
        tip.initialDelay = delay;
        tip.autoPopDelay = delay * kAutoPopFactor;
        break;
    case TTDT_INITIAL: tip.initialDelay = delay; break;
    case TTDT_AUTOPOP: tip.autoPopDelay = given < 0 ? kDefaultInitialDelay * kAutoPopFactor : delay; break;
    default: break;
    }
}

void Paint(HWND window, const ToolTip& tip)
{
    PaintScope paint(window);
    const HDC dc = paint.Dc();
    RECT client;
    GetClientRect(window, &client);
    FillWith(dc, client, COLOR_INFOBK);
    FrameWith(dc, client, COLOR_WINDOWFRAME);
    HGDIOBJ old = tip.font ? SelectObject(dc, tip.font) : nullptr;
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    SetBkMode(dc, TRANSPARENT);
    RECT text = Inset(client, 1 + kPadding);
    DrawTextA(dc, tip.shown.c_str(), static_cast<int>(tip.shown.size()), &text,
              DT_NOPREFIX | (tip.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE));
    if (old) SelectObject(dc, old);
}

// A change to the tool that shows takes the tip down, or shows its new text.
void ToolChanged(HWND window, ToolTip& tip, ToolKey key, bool removed)
{
    if (tip.current != key) return;
    if (removed) tip.current.reset();
    if (IsWindowVisible(window)) removed ? PopDown(window, tip) : PopUp(window, tip);
}

std::optional<LRESULT> Answer(HWND window, ToolTip& tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE:
        tip.active = wParam != 0;
        if (!tip.active) PopDown(window, tip);
        return 0;
    case TTM_ADDTOOLA: return Add(window, tip, lParam);
    case TTM_DELTOOLA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, {info->hwnd, info->uId}); found != tip.tools.end()) {
                tip.tools.erase(found);
                ToolChanged(window, tip, {info->hwnd, info->uId}, true);
            }
        return 0;
    case TTM_NEWTOOLRECTA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, {info->hwnd, info->uId}); found != tip.tools.end()) found->rect = info->rect;
        return 0;
    case TTM_UPDATETIPTEXTA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, {info->hwnd, info->uId}); found != tip.tools.end()) {
                SetText(*found, *info);
                ToolChanged(window, tip, {info->hwnd, info->uId}, false);
            }
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tip.tools.size());
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        auto* info = const_cast<TOOLINFOA*>(Info(lParam));
        if (!info) return FALSE;
        auto found = Find(tip, {info->hwnd, info->uId});
        if (found == tip.tools.end()) return FALSE;
        Describe(*found, *info, message == TTM_GETTEXTA && wParam ? wParam : kDefaultTextBuffer);
        return TRUE;
    }
    case TTM_RELAYEVENT: Relay(window, tip, reinterpret_cast<const MSG*>(lParam)); return 0;
    case TTM_SETMAXTIPWIDTH: return std::exchange(tip.maxWidth, static_cast<int>(lParam));
    case TTM_SETDELAYTIME: SetDelay(tip, wParam, lParam); return 0;
    case TTM_POP: PopDown(window, tip); return 0;
    case WM_TIMER:
        if (wParam == kShowTimer) PopUp(window, tip);
        if (wParam == kPopTimer) PopDown(window, tip);
        return 0;
    case WM_PAINT: Paint(window, tip); return 0;
    case WM_DESTROY: StopRelaying(window, tip); return std::nullopt;
    default: return std::nullopt;
    }
}

const ControlClass<ToolTip, Answer> g_toolTipClass{TOOLTIPS_CLASSA};

}  // namespace

}  // namespace platform::user_impl
