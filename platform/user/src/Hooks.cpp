// The creation hook: a framework that wraps windows in objects installs it
// around CreateWindowEx to meet each new window before its procedure runs.
// Only WH_CBT with HCBT_CREATEWND is modelled; hooks belong to one thread.

#include <algorithm>
#include <memory>
#include <vector>

#include "Hooks.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace {

struct Hook {
    HOOKPROC procedure;
    DWORD threadId;
};

// Newest first, as hook chains run. Each thread sees only its own entries,
// so the list needs no lock beyond being thread-local.
thread_local std::vector<std::unique_ptr<Hook>> t_hooks;

HHOOK HandleOf(const Hook* hook) { return reinterpret_cast<HHOOK>(const_cast<Hook*>(hook)); }

LRESULT CallFrom(size_t index, int code, WPARAM wParam, LPARAM lParam)
{
    if (index >= t_hooks.size()) return 0;
    return t_hooks[index]->procedure(code, wParam, lParam);
}

}  // namespace

namespace platform::user_impl {

bool CallCreationHooks(HWND window, CREATESTRUCTA& create)
{
    if (t_hooks.empty()) return true;
    CBT_CREATEWNDA info{&create, HWND_TOP};
    return CallFrom(0, HCBT_CREATEWND, reinterpret_cast<WPARAM>(window), reinterpret_cast<LPARAM>(&info)) == 0;
}

}  // namespace platform::user_impl

HHOOK SetWindowsHookExA(int hookId, HOOKPROC procedure, HINSTANCE module, DWORD threadId)
{
    if (hookId != WH_CBT || !procedure || (threadId != 0 && threadId != CurrentThreadId())) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    t_hooks.insert(t_hooks.begin(), std::make_unique<Hook>(Hook{procedure, CurrentThreadId()}));
    return HandleOf(t_hooks.front().get());
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto found = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const auto& entry) { return HandleOf(entry.get()) == hook; });
    if (found == t_hooks.end()) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    t_hooks.erase(found);
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto found = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const auto& entry) { return HandleOf(entry.get()) == hook; });
    if (found == t_hooks.end()) return 0;
    return CallFrom(static_cast<size_t>(found - t_hooks.begin()) + 1, code, wParam, lParam);
}
