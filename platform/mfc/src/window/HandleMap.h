// The framework's record of which object wraps which window, and the message
// each thread is handling (for CWnd::Default).
#pragma once

#include "afxwin.h"

namespace platform::mfc_impl {

// Objects the program made or attached; any thread may look one up.
CWnd* FindPermanent(HWND window);
bool AddPermanent(HWND window, CWnd* object);  // false when the window has one
void RemovePermanent(HWND window);

// Temporary wrappers of the calling thread, freed by DeleteTemporaries.
CWnd* TemporaryFor(HWND window);
void DeleteTemporaries();

// The message the calling thread's framework procedure is handling.
struct CurrentMessage {
    HWND window = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};
CurrentMessage& LastMessage();

}  // namespace platform::mfc_impl
