// What a window holds: its long values, text, properties, enabled state and
// the focus.

#include <cstring>

#include "MachineWindows.h"
#include "Observer.h"
#include "RemoteMessages.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "WindowText.h"
#include "errhandlingapi.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace {

// Call with the state lock held; the pointer may be used only until that lock is released, since
// the window can be destroyed afterwards.
Window* FindOrFail(UserState& state, HWND window)
{
    Window* found = state.FindCreated(window);
    if (!found) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return found;
}

// The cbWndExtra bytes, read and written in place; a value must lie wholly inside them.
bool ExtraInRange(const Window& window, int index, size_t size)
{
    // The sign is tested first because a negative index would turn into a huge size_t. With 8
    // extra bytes, a 4-byte value fits at index 4 (4 + 4 = 8), but an 8-byte value there would end
    // at 12 and is refused.
    if (index < 0 || static_cast<size_t>(index) + size > window.extra.size()) {
        SetLastError(ERROR_INVALID_INDEX);
        return false;
    }
    return true;
}

// These three hold pointers or handles, which a 32-bit LONG may be too small for, so
// GetWindowLongA and SetWindowLongA refuse them.
bool PointerIndex(int index) { return index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT; }

// GWL_STYLE and GWL_EXSTYLE: the window hears of the change before and after,
// and may adjust the new style while it is asked.
LONG_PTR ChangeStyle(HWND window, int index, DWORD newStyle)
{
    // The lock is dropped around both messages, because the window procedure may call functions
    // here that take it.
    UserState& state = State();
    STYLESTRUCT change;
    {
        std::lock_guard lock(state.mutex);
        Window* found = FindOrFail(state, window);
        if (!found) return 0;
        change.styleOld = index == GWL_STYLE ? found->style : found->exStyle;
    }
    change.styleNew = newStyle;
    // The procedure gets the address of change, so whatever it writes to styleNew is what is
    // stored below.
    SendMessageA(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    {
        std::lock_guard lock(state.mutex);
        // Looked up again because the procedure may have destroyed the window while it handled
        // WM_STYLECHANGING; the earlier pointer cannot be reused.
        Window* found = FindOrFail(state, window);
        if (!found) return 0;
        (index == GWL_STYLE ? found->style : found->exStyle) = change.styleNew;
    }
    SendMessageA(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    // Passing through LONG sign-extends the style as a 32-bit value: 0x80000000 comes back
    // negative, just as GetWindowLongPtrA returns it.
    return static_cast<LONG>(change.styleOld);
}

}  // namespace

namespace platform::user_impl {

// Stores the text directly, without sending a message. An unknown window is ignored and no error
// is set.
void StoreWindowText(HWND window, LPCSTR text)
{
    UserState& state = State();
    bool published;
    {
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return;
        found->text = text ? text : "";
        // Read under the lock, acted on after it: a window with no published entry has nothing to
        // refresh in the machine's table.
        published = !found->publishedEntry.empty();
    }
    if (published) PublishLocalWindow(window);
    NotifyWindowChanged(window);
}

// Returns a copy, so the result stays valid after the lock is gone; an unknown window gives the
// same empty string as one without text.
std::string WindowText(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    return found ? found->text : std::string();
}

}  // namespace platform::user_impl

BOOL IsWindow(HWND window)
{
    if (!window) return FALSE;
    // A handle of another process cannot be found in this process's state, so the question is
    // passed on.
    if (IsForeignHandle(window)) return RemoteIsWindow(window);
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    return state.Find(window) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(window);
    if (!found) return FALSE;
    // Every ancestor must have WS_VISIBLE too: a control with the bit set inside a hidden dialog
    // counts as not visible. The walk ends when a parent can no longer be found.
    for (; found; found = state.Find(found->parent))
        if (!(found->style & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL IsWindowEnabled(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.Find(window);
    // Looks at the window's own bit alone; a disabled parent does not change the answer.
    return found && !(found->style & WS_DISABLED) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call, not whether the call worked. The state
// is read, messages are sent without the lock, and the window is looked up again before the bit is
// changed.
BOOL EnableWindow(HWND window, BOOL enable)
{
    UserState& state = State();
    bool wasDisabled;
    {
        std::lock_guard lock(state.mutex);
        Window* found = FindOrFail(state, window);
        if (!found) return FALSE;
        wasDisabled = (found->style & WS_DISABLED) != 0;
    }
    // Both sides say "disabled", one now and one as wanted. Enabling an enabled window compares
    // false with false and returns without sending anything.
    if (wasDisabled == !enable) return wasDisabled;
    // Sent while the window is still enabled, so it can end what it is doing, such as a drag,
    // before the bit is set.
    if (!enable) SendMessageA(window, WM_CANCELMODE, 0, 0);
    {
        std::lock_guard lock(state.mutex);
        Window* found = FindOrFail(state, window);
        if (!found) return wasDisabled;
        if (enable) {
            found->style &= ~WS_DISABLED;
        } else {
            found->style |= WS_DISABLED;
            // A disabled window cannot keep the focus, nor can its children.
            HWND focus = found->queue->focus;
            // Subtree includes the window itself, so one loop covers it and its descendants. The
            // focus is compared by handle in the queue of the window's own thread.
            for (HWND handle : state.Subtree(window))
                if (handle == focus) found->queue->focus = nullptr;
        }
    }
    SendMessageA(window, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL IsChild(HWND parent, HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    // Climbs from the window and stops at a top-level one, so neither an owner nor the desktop
    // counts as a parent. For a button in a panel in a dialog, the button's parent is the panel
    // and the panel's is the dialog, so the dialog matches on the second step. A window is not its
    // own child.
    for (const Window* found = state.Find(window); found && !state.IsTopLevel(*found);
         found = state.Find(found->parent)) {
        if (found->parent == parent) return TRUE;
    }
    return FALSE;
}

// processId may be null, and it is left untouched when the window is not found.
DWORD GetWindowThreadProcessId(HWND window, LPDWORD processId)
{
    if (IsForeignHandle(window)) {
        auto entry = FindPublishedWindow(window);
        if (!entry) return 0;
        if (processId) *processId = static_cast<DWORD>(entry->pid);
        return entry->threadId;
    }
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (processId) *processId = static_cast<DWORD>(state.pid);
    return found->threadId;
}

LONG_PTR GetWindowLongPtrA(HWND window, int index)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = FindOrFail(state, window);
    if (!found) return 0;
    // Zero and above are byte offsets into the extra bytes; the named values are negative. An
    // offset out of range leaves value at 0 with the error set, and since 0 can also be a stored
    // value, only the last error tells them apart.
    if (index >= 0) {
        LONG_PTR value = 0;
        if (ExtraInRange(*found, index, sizeof value)) std::memcpy(&value, found->extra.data() + index, sizeof value);
        return value;
    }
    switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(found->procedure);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(found->instance);
    case GWLP_HWNDPARENT:
        // One index serves two relations: the owner for a top-level window, the parent for a
        // child.
        return reinterpret_cast<LONG_PTR>(state.IsTopLevel(*found) ? found->owner : found->parent);
    case GWLP_ID: return found->id;
    case GWL_STYLE: return static_cast<LONG>(found->style);
    case GWL_EXSTYLE: return static_cast<LONG>(found->exStyle);
    case GWLP_USERDATA: return found->userData;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG_PTR SetWindowLongPtrA(HWND window, int index, LONG_PTR value)
{
    // Handled before the lock is taken, because ChangeStyle locks for itself and sends messages in
    // between.
    if (index == GWL_STYLE || index == GWL_EXSTYLE) return ChangeStyle(window, index, static_cast<DWORD>(value));
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = FindOrFail(state, window);
    if (!found) return 0;
    LONG_PTR old = 0;
    if (index >= 0) {
        if (!ExtraInRange(*found, index, sizeof value)) return 0;
        // memcpy is used because the offset need not be aligned for a LONG_PTR. The old value must
        // be read before the new one overwrites it.
        std::memcpy(&old, found->extra.data() + index, sizeof old);
        std::memcpy(found->extra.data() + index, &value, sizeof value);
        return old;
    }
    switch (index) {
    case GWLP_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(found->procedure);
        found->procedure = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWLP_HINSTANCE:
        old = reinterpret_cast<LONG_PTR>(found->instance);
        found->instance = reinterpret_cast<HINSTANCE>(value);
        return old;
    case GWLP_HWNDPARENT:
        // Changes the owner of a top-level window; a child keeps its parent.
        if (!state.IsTopLevel(*found)) return reinterpret_cast<LONG_PTR>(found->parent);
        old = reinterpret_cast<LONG_PTR>(found->owner);
        found->owner = reinterpret_cast<HWND>(value);
        return old;
    case GWLP_ID:
        old = found->id;
        found->id = value;
        return old;
    case GWLP_USERDATA:
        old = found->userData;
        found->userData = value;
        return old;
    default: SetLastError(ERROR_INVALID_INDEX); return 0;
    }
}

LONG GetWindowLongA(HWND window, int index)
{
    if (PointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The pointer-sized function does the work for the named values and its result is cut to 32
    // bits. It must be called before the lock below, which it takes itself.
    if (index < 0) return static_cast<LONG>(GetWindowLongPtrA(window, index));
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = FindOrFail(state, window);
    LONG value = 0;
    // Not passed on to GetWindowLongPtrA, which needs 8 bytes in a 64-bit process: with 8 extra
    // bytes, index 4 is valid here and out of range there.
    if (found && ExtraInRange(*found, index, sizeof value)) std::memcpy(&value, found->extra.data() + index, sizeof value);
    return value;
}

LONG SetWindowLongA(HWND window, int index, LONG value)
{
    if (PointerIndex(index)) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    // The value is sign-extended on the way to the pointer-sized function, so -1 stays -1.
    if (index < 0) return static_cast<LONG>(SetWindowLongPtrA(window, index, value));
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = FindOrFail(state, window);
    LONG old = 0;
    if (!found || !ExtraInRange(*found, index, sizeof value)) return 0;
    std::memcpy(&old, found->extra.data() + index, sizeof old);
    // Writes just the 4 bytes of a LONG, so a neighbouring value at index + 4 is kept.
    std::memcpy(found->extra.data() + index, &value, sizeof value);
    return old;
}

BOOL SetWindowTextA(HWND window, LPCSTR text)
{
    // Goes through the window procedure, so a control can take the text in its own way; the result
    // is whatever the procedure answers.
    return SendMessageA(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? TRUE : FALSE;
}

int GetWindowTextA(HWND window, LPSTR text, int maxCount)
{
    // Emptied first, so a caller who ignores the result reads an empty string when the window is
    // not found or does not answer.
    if (text && maxCount > 0) text[0] = '\0';
    if (IsForeignHandle(window)) {
        // Another process's window: its title as the machine's table has it.
        auto entry = FindPublishedWindow(window);
        return entry ? CopyTextOut(entry->title, text, maxCount) : 0;
    }
    if (!text || maxCount <= 0) return 0;
    return static_cast<int>(SendMessageA(window, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLengthA(HWND window)
{
    // The length comes from the published title, so no message is sent to another process.
    if (IsForeignHandle(window)) {
        auto entry = FindPublishedWindow(window);
        return entry ? static_cast<int>(entry->title.size()) : 0;
    }
    return static_cast<int>(SendMessageA(window, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetPropA(HWND window, LPCSTR name, HANDLE data)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = FindOrFail(state, window);
    if (!found || !name) return FALSE;
    std::string key = NameKey(name);
    // An existing name is overwritten in place, which keeps one entry per name: setting "Icon" and
    // then "ICON" leaves a single property with the second value.
    for (auto& [existing, value] : found->properties) {
        if (SameNameIgnoringCase(existing, key)) {
            value = data;
            return TRUE;
        }
    }
    found->properties.emplace_back(std::move(key), data);
    return TRUE;
}

HANDLE GetPropA(HWND window, LPCSTR name)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(window);
    // Null means no such window, no name, no such property or a stored null; no error is set to
    // tell them apart.
    if (!found || !name) return nullptr;
    std::string key = NameKey(name);
    for (const auto& [existing, value] : found->properties)
        if (SameNameIgnoringCase(existing, key)) return value;
    return nullptr;
}

HANDLE RemovePropA(HWND window, LPCSTR name)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    if (!found || !name) return nullptr;
    std::string key = NameKey(name);
    auto& properties = found->properties;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!SameNameIgnoringCase(it->first, key)) continue;
        // Read before the erase, which invalidates the iterator. Returning at once is enough,
        // since SetPropA keeps names unique.
        HANDLE value = it->second;
        properties.erase(it);
        return value;
    }
    return nullptr;
}

HWND GetDlgItem(HWND dialog, int id)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = FindOrFail(state, dialog);
    if (!found) return nullptr;
    // Only direct children are searched, and when two share an id the first in the list wins.
    for (HWND child : found->children) {
        const Window* control = state.Find(child);
        if (control && control->id == id) return child;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = FindOrFail(state, window);
    // Zero can be a real id, so only the last error shows that the window was not found.
    return found ? static_cast<int>(found->id) : 0;
}

// The focus belongs to the calling thread: only its own windows can take it.
HWND SetFocus(HWND window)
{
    UserState& state = State();
    // The queue of the calling thread. A window whose queue is another one is refused below before
    // anything is changed.
    auto queue = CurrentQueue();
    HWND previous;
    {
        std::lock_guard lock(state.mutex);
        if (window) {
            Window* found = FindOrFail(state, window);
            if (!found) return nullptr;
            if (found->queue != queue) {
                SetLastError(ERROR_ACCESS_DENIED);
                return nullptr;
            }
        }
        // A focus handle whose window is gone counts as no focus, so WM_KILLFOCUS is not sent to
        // it.
        previous = state.FindCreated(queue->focus) ? queue->focus : nullptr;
        if (previous == window) return previous;
        // Changed before either message goes out, so a procedure that calls GetFocus during
        // WM_KILLFOCUS already sees the new window.
        queue->focus = window;
    }
    if (previous) SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    // The WM_KILLFOCUS handler may have moved the focus or destroyed the window; WM_SETFOCUS goes
    // out only if the focus is still here.
    if (window && GetFocus() == window) SendMessageA(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus()
{
    UserState& state = State();
    auto queue = CurrentQueue();
    std::lock_guard lock(state.mutex);
    // Checked on reading, so a window destroyed while it had the focus is reported as null.
    return state.FindCreated(queue->focus) ? queue->focus : nullptr;
}
