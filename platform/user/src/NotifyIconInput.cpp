#include "NotifyIconInput.h"

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "PlatformInput.h"
#include "platform/shell.h"
#include "platform/user.h"

using namespace platform::user_impl;

namespace {

// A private message of the window system, below WM_USER. wParam: the mouse
// message << 32 | the icon's id; lParam: the screen point.
constexpr UINT kRawNotifyIconMessage = 0x03F2;
constexpr int kKindShift = 32;

// The tip of an icon belongs to a hidden pop-up standing for the icon: it
// lies at the screen's origin, so that its client points are screen points
// and the tip pops up under the pointer. The owner window owns it, so it goes
// with the owner, and the tip with it.
constexpr const char* kIconStandInClass = "OrvaneNotifyIcon";
constexpr const char* kTipProperty = "OrvaneNotifyIconTip";

const struct IconStandInClassRegistrar {
    IconStandInClassRegistrar()
    {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.lpszClassName = kIconStandInClass;
        platform::user::RegisterSystemClass(windowClass);
    }
} g_iconStandInClass;

POINT PointOf(LPARAM lParam) { return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))}; }

bool IsButtonDown(UINT kind) { return kind == WM_LBUTTONDOWN || kind == WM_RBUTTONDOWN || kind == WM_MBUTTONDOWN; }

std::optional<platform::shell::NotifyIcon> FindIcon(HWND owner, UINT id)
{
    for (const platform::shell::NotifyIcon& icon : platform::shell::NotifyIcons())
        if (icon.window == owner && icon.id == id) return icon;
    return std::nullopt;
}

// The tool for the stand-in; the text stays the caller's.
TOOLINFOA ToolOf(HWND standIn, LPSTR text)
{
    TOOLINFOA tool{};
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = standIn;
    tool.uId = reinterpret_cast<UINT_PTR>(standIn);
    tool.lpszText = text;
    return tool;
}

// The stand-in of the owner's icon on this thread, made on first use.
HWND StandInOf(HWND owner, UINT id)
{
    thread_local std::map<std::pair<HWND, UINT>, HWND> standIns;
    HWND& standIn = standIns[{owner, id}];
    if (standIn && IsWindow(standIn)) return standIn;
    standIn = CreateWindowExA(0, kIconStandInClass, "", WS_POPUP, 0, 0, 1, 1, owner, nullptr, nullptr, nullptr);
    HWND tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                               0, standIn, nullptr, nullptr, nullptr);
    SetPropA(standIn, kTipProperty, tip);
    char noText[] = "";
    TOOLINFOA tool = ToolOf(standIn, noText);
    SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    return standIn;
}

// Hands the move, press or leave to the icon's tip, with the icon's tip text
// as it is now.
void RelayToTip(HWND owner, const platform::shell::NotifyIcon& icon, UINT kind, POINT screen, DWORD time)
{
    HWND standIn = StandInOf(owner, icon.id);
    HWND tip = static_cast<HWND>(GetPropA(standIn, kTipProperty));
    if (!tip) return;
    char shown[sizeof NOTIFYICONDATAA{}.szTip + 1] = "";
    TOOLINFOA asked = ToolOf(standIn, shown);
    SendMessageA(tip, TTM_GETTEXTA, sizeof shown, reinterpret_cast<LPARAM>(&asked));
    if (icon.tip != shown) {
        std::string text = icon.tip;
        TOOLINFOA tool = ToolOf(standIn, text.data());
        SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // Leaving is a move onto something that is no tool: the tip itself.
    MSG relayed{kind == WM_MOUSELEAVE ? tip : standIn, kind == WM_MOUSELEAVE ? static_cast<UINT>(WM_MOUSEMOVE) : kind, 0,
                MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y)), time, screen};
    SendMessageA(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

}  // namespace

bool platform::user_impl::CookNotifyIconInput(MSG& msg)
{
    if (msg.message != kRawNotifyIconMessage) return false;
    const UINT id = static_cast<UINT>(msg.wParam & 0xFFFFFFFFu);
    const UINT kind = static_cast<UINT>(msg.wParam >> kKindShift);
    const POINT screen = PointOf(msg.lParam);
    const HWND owner = msg.hwnd;
    msg.message = WM_NULL;
    const std::optional<platform::shell::NotifyIcon> icon = FindIcon(owner, id);
    if (!icon || !IsWindow(owner)) return true;
    RelayToTip(owner, *icon, kind, screen, msg.time);
    if (kind == WM_MOUSELEAVE || !icon->callbackMessage) return true;
    // The owner finds the cursor where the click was, to pop its menu up there.
    SetCursorPos(screen.x, screen.y);
    UINT mouse = kind;
    if (IsButtonDown(kind) && CompletesDoubleClick(kind, owner, true, msg.time, screen))
        mouse += WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
    msg.message = icon->callbackMessage;
    msg.wParam = id;
    msg.lParam = static_cast<LPARAM>(mouse);
    return true;
}

void platform::user::PostNotifyIconInput(HWND owner, UINT id, UINT message, POINT screen)
{
    PostMessageA(owner, kRawNotifyIconMessage, static_cast<WPARAM>(message) << kKindShift | id,
                 MAKELPARAM(static_cast<short>(screen.x), static_cast<short>(screen.y)));
}
