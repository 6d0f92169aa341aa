// Mouse and keyboard from the X server, posted to the windows as the
// messages Windows would send. Used by the backend's thread only.
#pragma once

#include <X11/Xlib.h>

#include <array>

#include "windef.h"

namespace platform::display_impl {

class InputTranslator {
public:
    // `topLevel` is the window the X window shows. Mouse and keys are posted
    // raw; the window's thread hit-tests the mouse and sends the keys to the
    // active window's focus (platform::user::PostMouseInput, PostKeyInput).
    void Handle(Display* display, const XEvent& event, HWND topLevel);

private:
    void Button(const XButtonEvent& event, HWND topLevel, bool pressed);
    void Motion(const XMotionEvent& event, HWND topLevel);
    void Key(Display* display, const XKeyEvent& event, HWND topLevel, bool pressed);
    WPARAM MouseFlags() const;

    std::array<bool, 256> m_down{};  // by virtual key, mouse buttons included
};

}  // namespace platform::display_impl
