/*
 * Moves messages between windows and threads: a post goes into the target thread's queue, while a
 * send calls the window's procedure directly or, across threads, queues a request and waits for
 * its reply. A message loop takes posts out with GetMessageA or PeekMessageA, turns key presses
 * into characters with TranslateMessage, and reaches the procedure through DispatchMessageA.
 * Windows and queues are looked up in the shared state under its lock, which is released before a
 * procedure runs. Handles that IsForeignHandle recognises go to the remote functions instead.
 * Timers and quit requests belong to the calling thread's own queue.
 */
#include "Messaging.h"

#include <algorithm>

#include "Keyboard.h"
#include "PlatformInput.h"
#include "RemoteMessages.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "platform/clock.h"
#include "winerror.h"

using namespace platform::user_impl;

namespace platform::user_impl {

namespace {

// Messages whose parameters can refer to the sender's memory. Both posting functions refuse them,
// since that memory may be gone by the time a queued message is read; SendMessageA accepts them
// because the sender waits for the result.
constexpr UINT kPointerMessages[] = {
    WM_CREATE,        WM_SETTEXT,        WM_GETTEXT,       WM_SETTINGCHANGE,     WM_GETMINMAXINFO,
    WM_DRAWITEM,      WM_MEASUREITEM,    WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_COPYDATA,
    WM_NOTIFY,        WM_HELP,           WM_STYLECHANGING, WM_STYLECHANGED,      WM_NCCREATE,
    WM_NCCALCSIZE,    WM_SIZING,         WM_MOVING,        WM_DEVICECHANGE,
};

// A posted message carries the cursor's place at posting time, as a move or
// size loop reads it. Called without the state lock: the mouse takes it.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg{window, message, wParam, lParam, TickCount32(), {}};
    GetCursorPos(&msg.pt);
    return msg;
}

// The window whose messages GetMessage and PeekMessage may take must be one of
// the calling thread's.
bool MakeFilter(HWND window, UINT first, UINT last, MessageFilter& filter)
{
    filter.first = first;
    filter.last = last;
    if (!window) return true;
    filter.anyWindow = false;
    // A handle of -1 asks for messages that have no window, such as those PostThreadMessageA
    // makes.
    if (window == reinterpret_cast<HWND>(-1)) {
        filter.threadMessagesOnly = true;
        return true;
    }
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    if (!found || found->threadId != CurrentThreadId()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return false;
    }
    // The window's descendants count too, so a filter on a dialog also takes messages meant for
    // its controls.
    filter.windows = state.Subtree(window);
    return true;
}

// Gives null when the window doesn't exist. The shared pointer keeps the queue alive after the
// lock is released, even if the window goes away meanwhile.
std::shared_ptr<ThreadQueue> QueueOfWindow(HWND window)
{
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    return found ? found->queue : nullptr;
}

}  // namespace

// The cast keeps the low 32 bits, so the count wraps about every 49.7 days: 4294967301 ms reads as
// 5.
DWORD TickCount32() { return static_cast<DWORD>(platform::TickMs()); }

bool CarriesPointer(UINT message)
{
    return std::find(std::begin(kPointerMessages), std::end(kPointerMessages), message) != std::end(kPointerMessages);
}

// The procedure is only read under the lock and is called after its release, because it may itself
// call functions here that take the lock. A window that has gone answers 0, and one without a
// procedure gets the default handling.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WNDPROC procedure;
    {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) return 0;
        procedure = found->procedure;
    }
    return procedure ? procedure(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

BOOL PostToLocalWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const MSG msg = MakeMessage(window, message, wParam, lParam);
    UserState& state = State();
    // Posting under the state lock keeps a message from slipping into a queue
    // after its window has gone and its messages were dropped.
    std::lock_guard lock(state.mutex);
    Window* found = state.FindCreated(window);
    if (!found) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (!found->queue->Post(msg)) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

// True means only that the request was queued, not that it was answered; the caller still has to
// wait on the request.
bool HandToWindowThread(const std::shared_ptr<SendRequest>& request)
{
    auto queue = QueueOfWindow(request->window);
    return queue && queue->QueueSend(request);
}

}  // namespace platform::user_impl

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (IsForeignHandle(window)) return RemoteSend(window, message, wParam, lParam);
    auto target = QueueOfWindow(window);
    if (!target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // A window of the calling thread is called directly, ahead of anything queued. Waiting for a
    // reply here would have the thread wait for itself.
    if (target->ThreadId() == CurrentThreadId()) return CallProcedure(window, message, wParam, lParam);
    auto request = std::make_shared<SendRequest>();
    request->window = window;
    request->message = message;
    request->wParam = wParam;
    request->lParam = lParam;
    // The reply is awaited on the sender's own queue, so the waiter must be set before the request
    // is queued.
    request->waiter = CurrentQueue();
    if (!target->QueueSend(request)) return 0;
    return *request->waiter->AwaitReply(*request);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CarriesPointer(message)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    if (!window) return PostThreadMessageA(CurrentThreadId(), message, wParam, lParam);
    if (IsForeignHandle(window)) return RemotePost(window, message, wParam, lParam);
    return PostToLocalWindow(window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CarriesPointer(message)) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return FALSE;
    }
    // The state lock covers only the lookup and is released before MakeMessage, which must run
    // without it.
    std::shared_ptr<ThreadQueue> queue;
    if (threadId == CurrentThreadId()) {
        queue = CurrentQueue();
    } else {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        if (auto found = state.queues.find(threadId); found != state.queues.end()) queue = found->second;
    }
    if (!queue) {
        // As on Windows, a thread has a queue only once it has used the window system.
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    if (!queue->Post(MakeMessage(nullptr, message, wParam, lParam))) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return FALSE;
    }
    return TRUE;
}

// Waits until a message matches and removes it. An error gives -1, which is nonzero, so a loop
// that tests only for zero would carry on; WM_QUIT alone gives FALSE.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax)
{
    MessageFilter filter;
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (!MakeFilter(window, filterMin, filterMax, filter)) return -1;
    auto queue = CurrentQueue();
    queue->Retrieve(*msg, filter, true, true);
    queue->lastMessageTime = static_cast<LONG>(msg->time);
    CookPlatformInput(*msg);
    NoteKeyboardMessage(*msg);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    MessageFilter filter;
    if (!msg || !MakeFilter(window, filterMin, filterMax, filter)) return FALSE;
    auto queue = CurrentQueue();
    if (!queue->Retrieve(*msg, filter, (removeFlags & PM_REMOVE) != 0, false)) return FALSE;
    queue->lastMessageTime = static_cast<LONG>(msg->time);
    // A message left in the queue will be retrieved again, so the input steps below wait for its
    // removal; otherwise one key press would be handled twice.
    if (!(removeFlags & PM_REMOVE)) return TRUE;
    CookPlatformInput(*msg);
    NoteKeyboardMessage(*msg);
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg) return FALSE;
    switch (msg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key without a character posts nothing, yet the result is still TRUE. WM_SYSKEYDOWN
        // yields WM_SYSCHAR with the same lParam.
        if (char character = CharacterOfKey(msg->wParam)) {
            // The character is the next message the thread reads.
            UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
            CurrentQueue()->Post(MakeMessage(msg->hwnd, message, static_cast<WPARAM>(character), msg->lParam), true);
        }
        return TRUE;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return TRUE;
    default:
        return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg) return 0;
    const HandledMessage handled(msg->pt);
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure this thread really set runs, never an address that
        // arrived in a posted message.
        auto procedure = reinterpret_cast<TIMERPROC>(msg->lParam);
        // This also drops a WM_TIMER still waiting when its timer was killed.
        if (!CurrentQueue()->HasTimer(msg->hwnd, msg->wParam, procedure)) return 0;
        procedure(msg->hwnd, WM_TIMER, msg->wParam, TickCount32());
        return 0;
    }
    // A thread message has no procedure to go to, so the loop must handle it before dispatching.
    if (!msg->hwnd) return 0;
    auto queue = QueueOfWindow(msg->hwnd);
    if (!queue) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (queue->ThreadId() != CurrentThreadId()) {
        SetLastError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    return CallProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

VOID PostQuitMessage(int exitCode) { CurrentQueue()->RequestQuit(exitCode); }

BOOL WaitMessage()
{
    CurrentQueue()->WaitForInput();
    return TRUE;
}

// The time of the last message retrieved, including one that PeekMessageA left in the queue. Being
// signed, it turns negative once the tick count passes 2147483647, so compare times by their
// difference.
LONG GetMessageTime() { return CurrentQueue()->lastMessageTime; }

// Unlike CallProcedure, a null procedure gives 0 here without default handling.
LRESULT CallWindowProcA(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

// A timer lives in the calling thread's queue, so its window must belong to that thread; without a
// window these checks don't apply.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC timerProc)
{
    if (window) {
        UserState& state = State();
        std::lock_guard lock(state.mutex);
        Window* found = state.FindCreated(window);
        if (!found) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (found->threadId != CurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    return CurrentQueue()->SetTimer(window, id, elapse, timerProc);
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    // Only the calling thread's timers are searched, so another thread's timer isn't found and the
    // call fails.
    if (CurrentQueue()->KillTimer(window, id)) return TRUE;
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
