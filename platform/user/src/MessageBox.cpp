// Message boxes without a screen: answered by the test's responder or by the
// default button, and recorded.

#include <mutex>
#include <vector>

#include "UserState.h"
#include "platform/user.h"

using platform::user::MessageBoxCall;
using platform::user::MessageBoxResponder;

namespace {

struct MessageBoxes {
    std::mutex mutex;
    MessageBoxResponder responder;
    std::vector<MessageBoxCall> calls;
};

MessageBoxes& Boxes()
{
    static MessageBoxes* boxes = new MessageBoxes();
    return *boxes;
}

// The buttons of each MB_ type, left to right.
constexpr int kButtons[][3] = {
    {IDOK, 0, 0},                         // MB_OK
    {IDOK, IDCANCEL, 0},                  // MB_OKCANCEL
    {IDABORT, IDRETRY, IDIGNORE},         // MB_ABORTRETRYIGNORE
    {IDYES, IDNO, IDCANCEL},              // MB_YESNOCANCEL
    {IDYES, IDNO, 0},                     // MB_YESNO
    {IDRETRY, IDCANCEL, 0},               // MB_RETRYCANCEL
    {IDCANCEL, IDTRYAGAIN, IDCONTINUE},   // MB_CANCELTRYCONTINUE
};

// The owner's top-level window is disabled while the box is up, as a modal
// box does on Windows.
HWND ModalOwner(HWND owner)
{
    using namespace platform::user_impl;
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    const Window* found = state.FindCreated(owner);
    while (found && !state.IsTopLevel(*found)) found = state.Find(found->parent);
    return found && !(found->style & WS_DISABLED) ? found->handle : nullptr;
}

}  // namespace

int platform::user::DefaultMessageBoxAnswer(UINT type)
{
    UINT buttons = type & MB_TYPEMASK;
    if (buttons >= std::size(kButtons)) return IDOK;
    size_t chosen = (type & MB_DEFMASK) >> 8;
    if (chosen >= std::size(kButtons[buttons]) || kButtons[buttons][chosen] == 0) chosen = 0;
    return kButtons[buttons][chosen];
}

void platform::user::SetMessageBoxResponder(MessageBoxResponder responder)
{
    std::lock_guard lock(Boxes().mutex);
    Boxes().responder = std::move(responder);
}

std::vector<MessageBoxCall> platform::user::MessageBoxCalls()
{
    std::lock_guard lock(Boxes().mutex);
    return Boxes().calls;
}

void platform::user::ClearMessageBoxCalls()
{
    std::lock_guard lock(Boxes().mutex);
    Boxes().calls.clear();
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    MessageBoxCall call{owner, text ? text : "", caption ? caption : "Error", type, 0};
    MessageBoxResponder responder;
    {
        std::lock_guard lock(Boxes().mutex);
        responder = Boxes().responder;
    }
    HWND disabled = ModalOwner(owner);
    if (disabled) EnableWindow(disabled, FALSE);
    int answer = responder ? responder(call) : 0;
    if (disabled) EnableWindow(disabled, TRUE);
    call.answer = answer ? answer : platform::user::DefaultMessageBoxAnswer(type);
    {
        std::lock_guard lock(Boxes().mutex);
        Boxes().calls.push_back(call);
    }
    return call.answer;
}
