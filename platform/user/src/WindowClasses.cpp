/*
 * Registers window classes, finds them by name or atom, describes them back to callers and removes
 * them. Registration runs through MakeClass, which checks a description and copies it into a
 * shared WindowClass with a new atom. The process's own classes go into the UserState list, system
 * classes into a separate list with its own mutex. FindClass searches the process's list first, so
 * a class registered there hides a system class of the same name. When both locks are needed, the
 * state lock is taken before the system list's.
 */
#include "WindowClasses.h"

#include <algorithm>
#include <atomic>

#include "MachineWindows.h"
#include "errhandlingapi.h"
#include "platform/user.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace platform::user_impl {

namespace {

// Atoms are never reused, so a stale atom never names a later class.
std::atomic<ATOM> g_nextAtom{0xC000};

// System classes outlive a fork: the control models register them once, at
// start-up, for every process.
struct SystemClasses {
    // Guards classes. FindClass takes it with the state lock already held, so code holding this
    // one must not then wait for the state lock, or two threads could block each other.
    std::mutex mutex;
    std::vector<std::shared_ptr<WindowClass>> classes;
};

// Built on first use and never deleted, so the mutex and the list still exist while other statics
// are being destroyed at exit.
SystemClasses& Systems()
{
    static SystemClasses* systems = new SystemClasses();
    return *systems;
}

// A value that fits in 16 bits is an atom, not an address: 0xC001 passed as a pointer is compared
// with the atom and is not read as text.
bool Matches(const WindowClass& windowClass, LPCSTR nameOrAtom)
{
    if (IS_INTRESOURCE(nameOrAtom)) return windowClass.atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom));
    return SameNameIgnoringCase(windowClass.name, nameOrAtom);
}

// The caller holds the lock that guards the list. The returned pointer shares ownership, so the
// class object outlives its removal from the list for as long as someone keeps it.
std::shared_ptr<WindowClass> FindIn(const std::vector<std::shared_ptr<WindowClass>>& classes, LPCSTR nameOrAtom)
{
    auto found = std::find_if(classes.begin(), classes.end(),
                              [&](const auto& windowClass) { return Matches(*windowClass, nameOrAtom); });
    return found == classes.end() ? nullptr : *found;
}

std::shared_ptr<WindowClass> MakeClass(const WNDCLASSEXA& description)
{
    if (!description.lpszClassName || description.cbClsExtra < 0 || description.cbWndExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto windowClass = std::make_shared<WindowClass>();
    windowClass->name = NameKey(description.lpszClassName);
    windowClass->style = description.style;
    windowClass->procedure = description.lpfnWndProc;
    windowClass->classExtra = description.cbClsExtra;
    windowClass->windowExtra = description.cbWndExtra;
    windowClass->instance = description.hInstance;
    windowClass->icon = description.hIcon;
    windowClass->smallIcon = description.hIconSm;
    windowClass->cursor = description.hCursor;
    windowClass->background = description.hbrBackground;
    // The text is copied, so the caller may free its own. menuName then points into this object's
    // menuNameText, which means a WindowClass must not be copied: the copy would point at the
    // first object's text. A null or a resource number is kept as it is.
    if (description.lpszMenuName && !IS_INTRESOURCE(description.lpszMenuName)) {
        windowClass->menuNameText = description.lpszMenuName;
        windowClass->menuName = windowClass->menuNameText.c_str();
    } else {
        windowClass->menuName = description.lpszMenuName;
    }
    // Taken after the checks, so a refused description uses up no atom. The counter is atomic
    // because the two kinds of registration hold different locks; the first class gets 0xC000, the
    // next 0xC001.
    windowClass->atom = g_nextAtom++;
    return windowClass;
}

// The menu and class names are borrowed from the class object, not copied, so they last only as
// long as it does.
WNDCLASSEXA Describe(const WindowClass& windowClass)
{
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.style = windowClass.style;
    description.lpfnWndProc = windowClass.procedure;
    description.cbClsExtra = windowClass.classExtra;
    description.cbWndExtra = windowClass.windowExtra;
    description.hInstance = windowClass.instance;
    description.hIcon = windowClass.icon;
    description.hCursor = windowClass.cursor;
    description.hbrBackground = windowClass.background;
    description.lpszMenuName = windowClass.menuName;
    description.lpszClassName = windowClass.name.c_str();
    description.hIconSm = windowClass.smallIcon;
    return description;
}

// The values are positional and must follow the member order of WNDCLASSEXA; the small icon, which
// the shorter structure lacks, comes last as null.
WNDCLASSEXA Extend(const WNDCLASSA& description)
{
    return WNDCLASSEXA{sizeof(WNDCLASSEXA), description.style, description.lpfnWndProc, description.cbClsExtra,
                       description.cbWndExtra, description.hInstance, description.hIcon, description.hCursor,
                       description.hbrBackground, description.lpszMenuName, description.lpszClassName, nullptr};
}

}  // namespace

std::shared_ptr<const WindowClass> FindClass(UserState& state, LPCSTR nameOrAtom)
{
    // Matches would take a null pointer for atom 0, so it is turned away first.
    if (!nameOrAtom) return nullptr;
    if (auto own = FindIn(state.classes, nameOrAtom)) return own;
    SystemClasses& systems = Systems();
    std::lock_guard lock(systems.mutex);
    return FindIn(systems.classes, nameOrAtom);
}

}  // namespace platform::user_impl

ATOM platform::user::RegisterSystemClass(const WNDCLASSEXA& description)
{
    SystemClasses& systems = Systems();
    // Held from the duplicate check to the push_back, so two threads cannot both add the same
    // name.
    std::lock_guard lock(systems.mutex);
    if (!description.lpszClassName || FindIn(systems.classes, description.lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = MakeClass(description);
    if (!windowClass) return 0;
    systems.classes.push_back(windowClass);
    return windowClass->atom;
}

ATOM RegisterClassExA(const WNDCLASSEXA* description)
{
    if (!description || description->cbSize != sizeof(WNDCLASSEXA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    // Only the process's own list is searched, so the name of a system class may be registered
    // again here.
    if (description->lpszClassName && FindIn(state.classes, description->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    auto windowClass = MakeClass(*description);
    if (!windowClass) return 0;
    state.classes.push_back(windowClass);
    return windowClass->atom;
}

ATOM RegisterClassA(const WNDCLASSA* description)
{
    if (!description) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEXA extended = Extend(*description);
    return RegisterClassExA(&extended);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    // System classes are not searched, so they cannot be unregistered through this call.
    auto windowClass = className ? FindIn(state.classes, className) : nullptr;
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Compares class objects, not names: a window of a system class does not block the removal of
    // a process class with the same name.
    bool inUse = std::any_of(state.windows.begin(), state.windows.end(),
                             [&](const auto& entry) { return entry.second->windowClass == windowClass; });
    if (inUse) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    std::erase(state.classes, windowClass);
    return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, LPWNDCLASSEXA description)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    auto windowClass = FindClass(state, className);
    if (!windowClass || !description) {
        // A missing class is reported ahead of a missing description.
        SetLastError(windowClass ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *description = Describe(*windowClass);
    // The atom doubles as the TRUE result, and GetClassInfoA passes it on.
    return windowClass->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA description)
{
    WNDCLASSEXA extended;
    if (!description) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    BOOL atom = GetClassInfoExA(instance, className, &extended);
    if (!atom) return FALSE;
    *description = WNDCLASSA{extended.style,    extended.lpfnWndProc,   extended.cbClsExtra,
                             extended.cbWndExtra, extended.hInstance,   extended.hIcon,
                             extended.hCursor,  extended.hbrBackground, extended.lpszMenuName,
                             extended.lpszClassName};
    return atom;
}

int GetClassNameA(HWND window, LPSTR className, int maxCount)
{
    // Filled under the lock and copied out after it is released.
    std::string name;
    if (IsForeignHandle(window)) {
        auto entry = FindPublishedWindow(window);
        if (!entry) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        name = entry->className;
    } else {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        name = found->windowClass->name;
    }
    return CopyTextOut(name, className, maxCount);
}
