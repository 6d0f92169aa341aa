// The clipboard of this process: one thread at a time opens it; what it holds
// is a GlobalAlloc block per format, freed when emptied or replaced.

#include <map>
#include <mutex>
#include <optional>

#include "UserState.h"
#include "errhandlingapi.h"
#include "winbase.h"
#include "winerror.h"
#include "winuser.h"

using platform::user_impl::CurrentThreadId;

namespace {

struct Clipboard {
    std::mutex mutex;
    std::optional<DWORD> openedBy;  // the thread that has it open
    std::map<UINT, HANDLE> data;    // by format

    // With `mutex` held.
    bool OpenHere() const { return openedBy == CurrentThreadId(); }
    void Free()
    {
        for (auto& [format, block] : data) GlobalFree(block);
        data.clear();
    }
};

Clipboard& TheClipboard()
{
    static Clipboard* clipboard = new Clipboard();
    return *clipboard;
}

// Calls that need the clipboard open on the calling thread fail without it.
bool FailUnlessOpenHere(const Clipboard& clipboard)
{
    if (clipboard.OpenHere()) return false;
    SetLastError(ERROR_ACCESS_DENIED);
    return true;
}

}  // namespace

BOOL OpenClipboard(HWND)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (clipboard.openedBy && !clipboard.OpenHere()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    clipboard.openedBy = CurrentThreadId();
    return TRUE;
}

BOOL CloseClipboard()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (FailUnlessOpenHere(clipboard)) return FALSE;
    clipboard.openedBy.reset();
    return TRUE;
}

BOOL EmptyClipboard()
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (FailUnlessOpenHere(clipboard)) return FALSE;
    clipboard.Free();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (FailUnlessOpenHere(clipboard) || !data) return nullptr;
    auto [entry, added] = clipboard.data.try_emplace(format, data);
    if (!added && entry->second != data) {
        GlobalFree(entry->second);
        entry->second = data;
    }
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    if (FailUnlessOpenHere(clipboard)) return nullptr;
    auto entry = clipboard.data.find(format);
    return entry == clipboard.data.end() ? nullptr : entry->second;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    Clipboard& clipboard = TheClipboard();
    std::lock_guard lock(clipboard.mutex);
    return clipboard.data.count(format) ? TRUE : FALSE;
}
