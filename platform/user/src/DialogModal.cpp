// The modal loop of dialogs, and the responder that drives it in tests.

#include <mutex>

#include "DialogState.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "platform/clock.h"
#include "platform/user.h"

using namespace platform::user_impl;
using platform::user::DialogCall;
using platform::user::DialogResponder;

namespace {

// A modal loop that only virtual time keeps alive gives up after this much of
// it, so that a dialog whose timer never ends it cannot hang a test.
constexpr uint64_t kLongestUnattendedMs = 60 * 60 * 1000;

struct Dialogs {
    std::mutex mutex;
    DialogResponder responder;
    std::vector<DialogCall> calls;
};

Dialogs& TheDialogs()
{
    static Dialogs* dialogs = new Dialogs();
    return *dialogs;
}

size_t Record(HWND dialog)
{
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    std::lock_guard lock(TheDialogs().mutex);
    TheDialogs().calls.push_back(DialogCall{dialog, caption, 0});
    return TheDialogs().calls.size() - 1;
}

void RecordResult(size_t index, INT_PTR result)
{
    std::lock_guard lock(TheDialogs().mutex);
    if (index < TheDialogs().calls.size()) TheDialogs().calls[index].result = result;
}

void Respond(HWND dialog)
{
    DialogResponder responder;
    {
        std::lock_guard lock(TheDialogs().mutex);
        responder = TheDialogs().responder;
    }
    if (responder) responder(dialog);
}

// Nothing to do: wait as a person would. On the virtual clock that means
// moving time to the next timer; false when nothing will ever happen.
bool WaitForSomething(uint64_t startTick)
{
    auto queue = CurrentQueue();
    if (platform::CurrentClockKind() != platform::ClockKind::Virtual) {
        queue->WaitForInput();
        return true;
    }
    uint64_t due = queue->NextTimerDue(false);
    uint64_t now = platform::TickMs();
    if (due == UINT64_MAX || due - startTick > kLongestUnattendedMs) return false;
    if (due > now) platform::AdvanceClock(due - now);
    return true;
}

}  // namespace

void platform::user::SetDialogResponder(DialogResponder responder)
{
    std::lock_guard lock(TheDialogs().mutex);
    TheDialogs().responder = std::move(responder);
}

std::vector<DialogCall> platform::user::DialogCalls()
{
    std::lock_guard lock(TheDialogs().mutex);
    return TheDialogs().calls;
}

void platform::user::ClearDialogCalls()
{
    std::lock_guard lock(TheDialogs().mutex);
    TheDialogs().calls.clear();
}

INT_PTR platform::user::RunModalDialog(HWND dialog, const ModalHooks& hooks)
{
    if (!DialogStateOf(dialog)) return -1;
    const size_t call = Record(dialog);
    const uint64_t startTick = platform::TickMs();
    Respond(dialog);
    long idleCount = 0;
    bool idleWanted = true;
    for (DialogState* state; (state = DialogStateOf(dialog)) && !state->ended;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // The loop ends and leaves the quit request for the loop outside.
                PostQuitMessage(static_cast<int>(msg.wParam));
                EndDialog(dialog, IDCANCEL);
                break;
            }
            // The caret's blink is no activity: idle time goes on counting.
            if (msg.message != WM_SYSTIMER) {
                idleCount = 0;
                idleWanted = true;
            }
            bool taken = hooks.preTranslate ? hooks.preTranslate(msg) : IsDialogMessageA(dialog, &msg) != FALSE;
            if (!taken) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            continue;
        }
        if (hooks.onIdle && idleWanted) {
            idleWanted = hooks.onIdle(idleCount++);
            continue;
        }
        if (!WaitForSomething(startTick)) EndDialog(dialog, IDCANCEL);
    }
    DialogState* state = DialogStateOf(dialog);
    INT_PTR result = state ? state->result : -1;
    RecordResult(call, result);
    return result;
}
