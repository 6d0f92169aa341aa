// The tool-tip class: a list of tools (a window or a rectangle of one, with
// its text) and whether tips are active. Without a pointer on a screen no tip
// pops up; relayed mouse messages are only counted.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "../UserState.h"
#include "Control.h"

namespace platform::user_impl {

namespace {

struct Tool {
    UINT flags;
    HWND window;
    UINT_PTR id;
    RECT rect;
    bool textCallback;
    std::string text;
};

struct ToolTip : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    int relayed = 0;
};

const TOOLINFOA* Info(LPARAM lParam)
{
    auto* info = reinterpret_cast<const TOOLINFOA*>(lParam);
    return info && info->cbSize >= TTTOOLINFOA_V1_SIZE ? info : nullptr;
}

std::vector<Tool>::iterator Find(ToolTip& tip, const TOOLINFOA& info)
{
    return std::find_if(tip.tools.begin(), tip.tools.end(),
                        [&](const Tool& tool) { return tool.window == info.hwnd && tool.id == info.uId; });
}

void SetText(Tool& tool, LPCSTR text)
{
    tool.textCallback = text == LPSTR_TEXTCALLBACKA;
    tool.text = tool.textCallback || !text || IS_INTRESOURCE(text) ? std::string{} : std::string(text);
}

LRESULT Add(ToolTip& tip, LPARAM lParam)
{
    const TOOLINFOA* info = Info(lParam);
    if (!info) return FALSE;
    Tool tool{info->uFlags, info->hwnd, info->uId, info->rect, false, {}};
    SetText(tool, info->lpszText);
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

std::optional<LRESULT> Answer(HWND window, ToolTip& tip, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE: tip.active = wParam != 0; return 0;
    case TTM_ADDTOOLA: return Add(tip, lParam);
    case TTM_DELTOOLA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, *info); found != tip.tools.end()) tip.tools.erase(found);
        return 0;
    case TTM_NEWTOOLRECTA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, *info); found != tip.tools.end()) found->rect = info->rect;
        return 0;
    case TTM_UPDATETIPTEXTA:
        if (const TOOLINFOA* info = Info(lParam))
            if (auto found = Find(tip, *info); found != tip.tools.end()) SetText(*found, info->lpszText);
        return 0;
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tip.tools.size());
    case TTM_GETTOOLINFOA:
    case TTM_GETTEXTA: {
        auto* info = const_cast<TOOLINFOA*>(Info(lParam));
        if (!info) return FALSE;
        auto found = Find(tip, *info);
        if (found == tip.tools.end()) return FALSE;
        Describe(*found, *info, message == TTM_GETTEXTA && wParam ? wParam : kDefaultTextBuffer);
        return TRUE;
    }
    case TTM_RELAYEVENT: ++tip.relayed; return 0;
    case TTM_SETMAXTIPWIDTH: return std::exchange(tip.maxWidth, static_cast<int>(lParam));
    case TTM_SETDELAYTIME:
    case TTM_POP: return 0;
    default: return std::nullopt;
    }
}

const ControlClass<ToolTip, Answer> g_toolTipClass{TOOLTIPS_CLASSA};

}  // namespace

}  // namespace platform::user_impl
