// The notification area: icons are kept and recorded; a display shows them
// (it listens for changes), and a test reads them and clicks them by sending
// their callback message.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "SystemCalls.h"
#include "errhandlingapi.h"
#include "platform/shell.h"
#include "shellapi.h"
#include "winerror.h"

using platform::shell::NotifyIcon;
using namespace platform::shell_impl;

namespace {

// Holds a process-wide list of notification icons and serves Shell_NotifyIconA from it. A call is
// validated, applied to the list under the area's mutex and recorded as one log line; the listener
// hears of it last, with the mutex released. Window and id together identify an icon. Readers
// receive a copy of the list, so what they hold does not follow later changes.
struct NotificationArea {
    std::mutex mutex;
    std::vector<NotifyIcon> icons;
    platform::shell::NotifyIconListener listener;
};

NotificationArea& TheArea()
{
    // Allocated once and never deleted, so the area stays usable for calls made while static
    // objects are being destroyed.
    static NotificationArea* area = new NotificationArea();
    return *area;
}

// The tip as the shell keeps it: at most the field's size, terminated or not.
std::string TipOf(const NOTIFYICONDATAA& data) { return std::string(data.szTip, strnlen(data.szTip, sizeof data.szTip)); }

// The fields the flags name, from `data` into `icon`, and their part of the log line.
std::string TakeFields(NotifyIcon& icon, const NOTIFYICONDATAA& data)
{
    std::string line;
    // A field whose flag is absent keeps its value: a modify with NIF_TIP alone leaves the
    // callback message and the icon as they were.
    if (data.uFlags & NIF_MESSAGE) {
        icon.callbackMessage = data.uCallbackMessage;
        char message[24];
        std::snprintf(message, sizeof message, " message=0x%X", data.uCallbackMessage);
        line += message;
    }
    if (data.uFlags & NIF_ICON) {
        icon.icon = data.hIcon;
        line += data.hIcon ? " icon" : " no-icon";
    }
    if (data.uFlags & NIF_TIP) {
        icon.tip = TipOf(data);
        line += " tip=" + Quoted(icon.tip.c_str());
    }
    return line;
}

const char* MessageName(DWORD message)
{
    switch (message) {
    case NIM_ADD: return "add";
    case NIM_MODIFY: return "modify";
    case NIM_DELETE: return "delete";
    default: return nullptr;
    }
}

void TellListener()
{
    // The listener is copied under the lock and called outside it. The mutex is not recursive, so
    // a listener that reads NotifyIcons() would otherwise deadlock.
    platform::shell::NotifyIconListener listener;
    {
        std::lock_guard lock(TheArea().mutex);
        listener = TheArea().listener;
    }
    if (listener) listener();
}

}  // namespace

BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data)
{
    const char* name = MessageName(message);
    if (!data || !name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string line = std::string("Shell_NotifyIcon ") + name + " id=" + std::to_string(data->uID);
    BOOL done = FALSE;
    {
        NotificationArea& area = TheArea();
        std::lock_guard lock(area.mutex);
        auto found = std::find_if(area.icons.begin(), area.icons.end(), [data](const NotifyIcon& icon) {
            return icon.window == data->hWnd && icon.id == data->uID;
        });
        // Adding a present icon, or modifying or deleting an absent one, changes nothing: `done`
        // stays FALSE, the line ends in " failed" and the listener is not told.
        const bool present = found != area.icons.end();
        if (message == NIM_ADD && !present) {
            NotifyIcon icon{data->hWnd, data->uID, 0, nullptr, {}};
            line += TakeFields(icon, *data);
            area.icons.push_back(icon);
            done = TRUE;
        } else if (message == NIM_MODIFY && present) {
            line += TakeFields(*found, *data);
            done = TRUE;
        } else if (message == NIM_DELETE && present) {
            area.icons.erase(found);
            done = TRUE;
        }
    }
    Record(done ? line : line + " failed");
    if (done) TellListener();
    return done;
}

std::vector<NotifyIcon> platform::shell::NotifyIcons()
{
    std::lock_guard lock(TheArea().mutex);
    return TheArea().icons;
}

void platform::shell::RestartNotificationArea()
{
    {
        // The scope ends the lock before TellListener, which takes the same mutex. The listener is
        // told even if the list was already empty.
        std::lock_guard lock(TheArea().mutex);
        TheArea().icons.clear();
    }
    TellListener();
}

void platform::shell::SetNotifyIconListener(NotifyIconListener listener)
{
    std::lock_guard lock(TheArea().mutex);
    TheArea().listener = std::move(listener);
}
