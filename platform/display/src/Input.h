// Mouse and keyboard from the X server, posted to the windows as the
// messages Windows would send. Used by the backend's thread only.
#pragma once

#include <X11/Xlib.h>

#include <array>

#include "windef.h"

namespace platform::display_impl {

class InputTranslator {
public:
    // `topLevel` is the window the X window shows, `origin` its top-left
    // corner on the screen.
    void Handle(Display* display, const XEvent& event, HWND topLevel, POINT origin);

private:
    void Button(const XButtonEvent& event, HWND topLevel, POINT origin, bool pressed);
    void Motion(const XMotionEvent& event, HWND topLevel, POINT origin);
    void Key(Display* display, const XKeyEvent& event, HWND topLevel, bool pressed);
    WPARAM MouseFlags() const;

    std::array<bool, 256> m_down{};  // by virtual key, mouse buttons included
};

}  // namespace platform::display_impl
