// The window system of one process: its windows, its classes and the message
// queue of every thread that has used it. One lock guards the window tree and
// the tables; a thread's queue has its own lock, always taken after this one.
// No lock is held while a window procedure runs.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "windef.h"
#include "winuser.h"

namespace platform::user_impl {

class ThreadQueue;
class MessageServer;
class WindowIndex;

struct WindowClass {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    int classExtra = 0;
    int windowExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    LPCSTR menuName = nullptr;  // an integer resource, or menuNameText
    std::string menuNameText;
};

enum class Life { Creating, Alive, Destroying };

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<const WindowClass> windowClass;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;  // null for the desktop
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    LONG_PTR userData = 0;
    HINSTANCE instance = nullptr;
    HMENU menu = nullptr;
    HMENU systemMenu = nullptr;  // made by the first GetSystemMenu
    HWND parent = nullptr;  // the desktop for a top-level window; null only for the desktop
    HWND owner = nullptr;
    std::vector<HWND> children;  // in z order, topmost first
    RECT rect{};                 // window rectangle in the parent's client coordinates
    RECT client{};               // client rectangle, same coordinates
    RECT normalRect{};           // the restored rectangle while minimised or maximised
    std::string text;
    std::vector<std::pair<std::string, HANDLE>> properties;
    std::vector<BYTE> extra;  // cbWndExtra bytes
    WNDPROC procedure = nullptr;
    Life life = Life::Creating;
    std::filesystem::path publishedEntry;  // set while listed in the machine's window table
    uint64_t publishedStamp = 0;           // when it was first listed
    // Painting (Painting.cpp).
    platform::gdi::Region update;        // invalid area, client coordinates
    bool eraseBackground = false;        // the invalid area needs WM_ERASEBKGND
    bool frameInvalid = false;           // the frame needs WM_NCPAINT
    bool captionActive = false;          // the caption is drawn in the active colours (WM_NCACTIVATE)
    std::optional<platform::gdi::Region> windowRegion;  // window coordinates
    std::shared_ptr<platform::gdi::PixelBuffer> surface;  // top-level windows only
};

// A window is a child only with WS_CHILD and without WS_POPUP: with both it
// is created as a pop-up owned by the window given as its parent, placed on
// the screen (the on-screen texts over the video are made so).
inline bool IsChildStyle(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }

class UserState {
public:
    std::mutex mutex;
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::vector<std::shared_ptr<WindowClass>> classes;
    HWND desktop = nullptr;
    HWND active = nullptr;  // the active top-level window (Activation.cpp)
    pid_t pid = 0;
    uint64_t processStart = 0;  // as the machine's window table records it
    std::shared_ptr<MessageServer> server;  // talks with other processes; made on first use
    std::shared_ptr<WindowIndex> windowIndex;  // of the machine's window table; made on first use

    UserState();

    // With `mutex` held.
    Window* Find(HWND handle) const;
    Window* FindCreated(HWND handle) const;  // the same, but never the desktop
    HWND NewHandle();
    bool IsTopLevel(const Window& window) const { return window.parent == desktop; }
    // The window and every window below it, parents before children, in z order.
    std::vector<HWND> Subtree(HWND root) const;
    void Unlink(Window& window);  // from its parent's children

private:
    void AppendSubtree(HWND root, std::vector<HWND>& order) const;
    uint32_t m_nextHandle = 0x100;
};

// The process's state. A forked child starts with a fresh one: the parent's
// windows and threads are not the child's.
UserState& State();

// The calling thread's queue, made on first use; it goes away with the thread,
// together with the windows the thread still owns.
std::shared_ptr<ThreadQueue> CurrentQueue();
DWORD CurrentThreadId();

// Handles carry the process id in their high half, so every process of the
// machine hands out different ones and a handle tells whose window it is.
pid_t ProcessOfHandle(HWND handle);
bool IsForeignHandle(HWND handle);

// A property or class name may be an atom in the pointer's low word.
std::string NameKey(LPCSTR nameOrAtom);
bool SameNameIgnoringCase(const std::string& a, const std::string& b);

// Copies as much of `text` as fits in `capacity` bytes with its terminator,
// never splitting a UTF-8 character; returns the bytes copied.
int CopyTextOut(const std::string& text, LPSTR buffer, int capacity);

}  // namespace platform::user_impl
