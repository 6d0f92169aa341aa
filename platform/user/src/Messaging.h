// Delivery of messages inside the process, shared by the public message calls,
// the queues and the server that brings messages from other processes.
#pragma once

#include <memory>

#include "ThreadQueue.h"
#include "windef.h"
#include "winuser.h"

namespace platform::user_impl {

// Runs the window's procedure on the calling thread; 0 when the window is gone.
LRESULT CallProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Queues a message for a window of this process; sets the last error on failure.
BOOL PostToLocalWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Hands a message sent from another process to the thread of a window of this
// process, which gives the request its answer. False when there is no such window.
bool HandToWindowThread(const std::shared_ptr<SendRequest>& request);

// Messages below WM_USER whose parameters point into the sender's memory: they
// can only be sent, never posted, and only WM_SETTEXT crosses processes.
bool CarriesPointer(UINT message);

DWORD TickCount32();

// While a queued message is dispatched, GetMessagePos answers where the cursor
// was when it was posted: a press handled late still starts a drag where the
// press was. Outside a dispatch (a message sent directly) it answers the
// cursor's place.
class HandledMessage {
public:
    explicit HandledMessage(POINT posted);
    ~HandledMessage();
    HandledMessage(const HandledMessage&) = delete;
    HandledMessage& operator=(const HandledMessage&) = delete;

    static const POINT* Current();

private:
    const POINT* m_outer;
    POINT m_posted;
};

}  // namespace platform::user_impl
