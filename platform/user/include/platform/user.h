// The window system's own interface, for tests and for the stand-in areas that
// build on it (control models, dialogs, the display backend).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi.h"
#include "windef.h"
#include "winuser.h"

namespace platform::user {

// Runs the calling thread's messages (sent ones, posted ones, due timers)
// through TranslateMessage and DispatchMessageA until none is left. Returns
// false when a WM_QUIT is pending; it stays in the queue for the caller.
bool PumpUntilIdle();

// Moves platform time `ms` forward on the calling thread: on the virtual clock
// it advances to each due timer of this thread in turn and pumps there, so
// timers fire in due order; on the other clocks it pumps while time passes.
// Returns false when a WM_QUIT is pending.
bool AdvanceAndPump(uint64_t ms);

// A window class every process has without registering it (the standard
// controls, the dialog class). Registered once, before windows of it exist;
// application classes of the same name take precedence, as on Windows.
ATOM RegisterSystemClass(const WNDCLASSEXA& windowClass);

// Message boxes are answered by the responder the test installed; without
// one, by the person at the screen (SetPersonAtScreen) in a modal dialog
// that a dialog responder may drive; else by the box's default button.
// Every box is recorded.
struct MessageBoxCall {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};
// Called on the thread that shows the box, which may pump while it "waits";
// `answer` is 0 on entry. Returning 0 takes the default answer.
using MessageBoxResponder = std::function<int(const MessageBoxCall&)>;
void SetMessageBoxResponder(MessageBoxResponder responder);  // empty: defaults
std::vector<MessageBoxCall> MessageBoxCalls();
void ClearMessageBoxCalls();
// IDOK for MB_OK, else the button MB_DEFBUTTONn names (the first one when
// there is no such button).
int DefaultMessageBoxAnswer(UINT type);

// The pixels of a window as it shows: a top-level window's surface (its whole
// window rectangle, 32 bits a pixel, with its children drawn in). A display
// reads it under its Lock() and copies what TakeDamage() names. For a child
// window, its top-level window's surface. Null for an unknown window.
std::shared_ptr<platform::gdi::PixelBuffer> WindowSurface(HWND window);

// A new 32-bit bitmap holding a copy of what a window shows now: its window
// rectangle, or its client area. For tests and screenshots.
HBITMAP CaptureWindow(HWND window, bool clientOnly);

// Modal dialogs never wait for a person in a test: once a dialog is up, the
// responder the test installed is called on the dialog's thread, inside the
// dialog's modal loop, and may send it messages, move the clock or end it.
// When it returns with the dialog still up, the loop goes on: on the virtual
// clock it moves time to the thread's next timer, and with no timer left it
// ends the dialog with IDCANCEL, as a person closing it would; on the other
// clocks it waits for input. Every modal dialog is recorded.
struct DialogCall {
    HWND dialog;
    std::string caption;
    INT_PTR result;  // as EndDialog gave it; 0 until the dialog ends
};
using DialogResponder = std::function<void(HWND dialog)>;
// Whether EndDialog was called for the dialog, which may still be inside its
// modal loop (a responder asks this before it ends the dialog itself).
bool DialogEnded(HWND dialog);
void SetDialogResponder(DialogResponder responder);  // empty: the loop alone
std::vector<DialogCall> DialogCalls();
void ClearDialogCalls();

// The file dialogs (GetOpenFileName, GetSaveFileName) are real modal dialogs.
// A test answers them as a person would: the responder hears what the dialog
// asks and answers the name to type into its name box (a path, or a name in
// the folder it shows), after which OK is pressed; a question that follows
// (overwrite, missing file) goes to the message-box responder; a dialog
// still up after that is cancelled. Nothing is Cancel. Without a responder
// the dialog is left to the dialog responder like any other.
struct FileDialogCall {
    bool save;
    std::string title;
    std::string folder;  // the folder the dialog opened in
    std::string name;    // the name in its name box at the start
    std::vector<std::pair<std::string, std::string>> filters;  // description, patterns
    std::string defaultExtension;
    DWORD flags;
};
using FileResponder = std::function<std::optional<std::string>(const FileDialogCall&)>;
void SetFileResponder(FileResponder responder);  // empty: no answer

// Pop-up menus never wait for a person in a test either: TrackPopupMenu calls
// the responder the test installed with the menu, on the calling thread, and
// takes the command it picks; 0, or a command that is not an enabled item of
// the menu, dismisses the menu as a click beside it would. Every pop-up menu
// is recorded.
struct MenuCall {
    HMENU menu;
    POINT at;
    HWND owner;
    UINT picked;  // 0: dismissed
};
using MenuResponder = std::function<UINT(HMENU menu)>;
// Empty: every menu is dismissed, unless a person is at the screen.
void SetMenuResponder(MenuResponder responder);
// With a display showing the windows, a pop-up menu or a message box without
// a responder waits for the mouse and keyboard (the display backend says so
// when it starts; a test may say so to drive the real windows headless).
void SetPersonAtScreen(bool present);
bool PersonAtScreen();
// The window showing `menu` while TrackPopupMenu runs on this thread (a
// responder may look at it), or null. Owner-drawn items are drawn in it by then.
HWND MenuWindowOf(HMENU menu);
std::vector<MenuCall> MenuCalls();
void ClearMenuCalls();

// Runs a dialog made with CreateDialogIndirectParam as a modal one: calls the
// responder, loops until EndDialog and returns its result (-1 when the dialog
// went away without one); the dialog still exists afterwards.
struct ModalHooks {
    // Takes each message before dispatch; true when it was dealt with.
    // Without it, IsDialogMessage does that.
    std::function<bool(MSG&)> preTranslate;
    // Called while the queue is empty, with a count that starts at 0 after
    // each message; returns whether it wants to be called again before the
    // next message.
    std::function<bool(long idleCount)> onIdle;
};
INT_PTR RunModalDialog(HWND dialog, const ModalHooks& hooks = {});

// What a dialog template says of the dialog before it exists: its caption
// and its size in pixels (the dialog units mapped). Nothing for a template
// that cannot be read.
struct DialogTemplateFacts {
    std::string caption;
    SIZE size{0, 0};
};
std::optional<DialogTemplateFacts> DescribeDialogTemplate(LPCDLGTEMPLATEA dialogTemplate);

// The image being dragged (ImageList_BeginDrag .. ImageList_EndDrag): where it
// is, over which window, and whether it shows.
struct DragImage {
    bool dragging = false;
    bool shown = false;
    HWND window = nullptr;
    POINT position{0, 0};
};
DragImage CurrentDragImage();

// What a display shows of a top-level window (or pop-up): where it is on the
// screen, whether it shows, above the others or not, its title and its shape.
struct TopLevelWindow {
    HWND window = nullptr;
    RECT rect{};  // screen coordinates
    bool visible = false;    // shown, and not minimised
    bool minimized = false;  // shown minimised
    bool active = false;     // the active window (GetActiveWindow)
    bool topmost = false;
    std::string title;
    std::optional<platform::gdi::Region> shape;  // window coordinates; none: the whole rectangle
};

// A display backend hears of every top-level window as it is created,
// placed (moved, sized, shown, hidden, raised), retitled and reshaped, when
// something was drawn on its surface, and when it is gone. Calls come on the
// thread making the change, with no lock of the window system held; an
// observer takes note and returns quickly.
class WindowObserver {
public:
    virtual ~WindowObserver() = default;
    virtual void WindowChanged(const TopLevelWindow& window) = 0;
    virtual void WindowDrawn(HWND window) = 0;
    virtual void WindowGone(HWND window) = 0;
};
// One observer at a time; null removes it. Returns the one it replaced.
std::shared_ptr<WindowObserver> SetWindowObserver(std::shared_ptr<WindowObserver> observer);
// The top-level windows of this process that exist now, topmost first.
std::vector<TopLevelWindow> TopLevelWindows();

// Where the keyboard goes, whichever window the pointer is over: to the
// active window (`fallback`, the window the display got the key in, while no
// window is active), to its thread's focus when the focus lies inside it, else
// to the window itself. Null while that window is disabled (the owner of a
// modal dialog): the key goes nowhere.
HWND KeyboardTarget(HWND fallback);

// What a display reports of the mouse over a top-level window: `message` is
// the client kind (WM_MOUSEMOVE, WM_LBUTTONDOWN ...), `screen` where the
// pointer is. The window's thread hit-tests it as it reads it (WM_NCHITTEST,
// WM_SETCURSOR) and gets the client or non-client message for the part of the
// window under the pointer, or a double click (client ones only for classes
// with CS_DBLCLKS); the capture takes every one as a client message.
void PostMouseInput(HWND topLevel, UINT message, WPARAM keyFlags, POINT screen);
// What a display reports of the mouse over the notification icon that
// `owner` added with `id` (Shell_NotifyIcon): `message` as for
// PostMouseInput, or WM_MOUSELEAVE when the pointer left the icon. The
// owner's thread reads it as the icon's callback message, wParam the id and
// lParam the mouse message (a second press soon and near enough is a double
// click), with the cursor at `screen`; the pointer resting on the icon shows
// the icon's tip in a tool tip under it.
void PostNotifyIconInput(HWND owner, UINT id, UINT message, POINT screen);
// What a display reports of a key (WM_KEYDOWN, WM_SYSKEYUP ... with the
// virtual key and the key flags) that came to `topLevel`: the thread reads it
// at the keyboard's target as of then (KeyboardTarget), or drops it when that
// is disabled.
void PostKeyInput(HWND topLevel, UINT message, WPARAM key, LPARAM flags);
// The window manager shows a top-level window minimised (SC_MINIMIZE) or
// restored (SC_RESTORE): its thread gets that WM_SYSCOMMAND when the window is
// not so already.
void PostWindowState(HWND topLevel, UINT command);
// The window manager gave a top-level window the keyboard: it becomes the
// active window, or its enabled pop-up does while it is disabled; an owned
// pop-up without a caption (texts over a picture) is left as it is.
void PostActivated(HWND topLevel);
// The window manager moved a top-level window: its thread moves it there.
void PostWindowMoved(HWND topLevel, POINT corner);

// Keys and mouse buttons are down as of the last input message the program
// read (GetKeyState), and TranslateMessage gives the characters of a US
// keyboard with Shift, Ctrl and Caps Lock as they were then. Caps Lock is
// what the display last reported.
void SetCapsLock(bool on);

}  // namespace platform::user
