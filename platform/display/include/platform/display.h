// The display backend: shows the process's top-level windows as X11
// windows of the same size, place, title and shape, copies what is drawn on
// their surfaces to them, and feeds mouse and keyboard back as messages.
//
// A program does nothing to get it: when the library is loaded with DISPLAY
// set and ORVANE_HEADLESS not "1", it starts itself. Tests stay headless
// unless they call Start with a server of their own.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi.h"
#include "windef.h"

namespace platform::display {

// Connects to the X server `displayName` names (empty: $DISPLAY) and shows
// every top-level window from now on. False when no server answers or the
// backend already runs.
bool Start(const std::string& displayName = {});
void Stop();
bool Running();

// Waits until every change and drawing so far has reached the X server.
// False when the backend does not run or the time ran out.
bool Flush(std::chrono::milliseconds timeout = std::chrono::seconds(10));

// The X window showing a top-level window, or 0.
unsigned long XWindowOf(HWND window);

// What the copying to the X server has cost so far.
struct CopyStatistics {
    uint64_t copies = 0;        // passes that copied at least one rectangle
    uint64_t pixels = 0;        // pixels copied
    uint64_t nanoseconds = 0;   // spent copying and sending them
};
CopyStatistics Statistics();

// The virtual-key code of an X key symbol, or 0 for a key Windows has no code for.
BYTE VirtualKeyOfKeysym(unsigned long keysym);

// Screenshots, from any X server (empty: $DISPLAY): the whole screen, or the
// X window whose title is `title` (of a window partly off the screen, the
// part on it). Null when there is no server or no such window on the screen.
std::shared_ptr<platform::gdi::PixelBuffer> CaptureScreen(const std::string& displayName);
std::shared_ptr<platform::gdi::PixelBuffer> CaptureTitledWindow(const std::string& displayName,
                                                                const std::string& title);
// A 24-bit PNG of 32-bit pixels; false when it cannot be written whole.
bool SavePng(const platform::gdi::PixelBuffer& pixels, const std::filesystem::path& path);

}  // namespace platform::display
