// Message boxes: answered by the test's responder, by the person at the
// screen (MessageBoxWindow.cpp), or without either by the default button;
// every one is recorded.

#include <mutex>
#include <vector>

#include "MessageBoxes.h"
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

// A responder answers while the owner is disabled, as it is under a box.
int AskResponder(const MessageBoxResponder& responder, const MessageBoxCall& call)
{
    HWND disabled = ModalOwner(call.owner);
    if (disabled) EnableWindow(disabled, FALSE);
    int answer = responder(call);
    if (disabled) EnableWindow(disabled, TRUE);
    return answer;
}

}  // namespace

namespace platform::user_impl {

std::vector<int> MessageBoxButtons(UINT type)
{
    const UINT kind = type & MB_TYPEMASK;
    if (kind >= std::size(kButtons)) return {IDOK};
    std::vector<int> buttons;
    for (int id : kButtons[kind])
        if (id) buttons.push_back(id);
    return buttons;
}

int MessageBoxDefaultButton(UINT type)
{
    const std::vector<int> buttons = MessageBoxButtons(type);
    const size_t chosen = (type & MB_DEFMASK) >> 8;
    return chosen < buttons.size() ? buttons[chosen] : buttons.front();
}

}  // namespace platform::user_impl

int platform::user::DefaultMessageBoxAnswer(UINT type) { return platform::user_impl::MessageBoxDefaultButton(type); }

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
    int answer = 0;
    if (responder)
        answer = AskResponder(responder, call);
    else if (platform::user::PersonAtScreen())
        answer = platform::user_impl::RunMessageBoxWindow(owner, call.text, call.caption, type);
    call.answer = answer ? answer : platform::user::DefaultMessageBoxAnswer(type);
    {
        std::lock_guard lock(Boxes().mutex);
        Boxes().calls.push_back(call);
    }
    return call.answer;
}
