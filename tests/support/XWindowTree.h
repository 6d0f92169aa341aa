// X windows as a person's tools see them, for the tests that read an X
// server's window tree. Include it after every other header: Xlib's macros
// would rename what those declare.
#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace testing_support {

// An X window as the screen shows it, in root coordinates.
struct XPlace {
    Window window = 0;
    int x = 0, y = 0, width = 0, height = 0;
    bool docked = false;  // inside another client's window, not a child of the root
};

// Windows of other clients come and go while a test reads the tree: a
// request naming one that went is no failure of the test (Xlib's own
// handler would end the process).
inline int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }
inline void TolerateVanishingWindows() { XSetErrorHandler(IgnoreXErrors); }

// The shown X window titled `title`, anywhere below `under` (0: the root).
inline std::optional<XPlace> FindTitled(Display* display, const std::string& title, Window under = 0)
{
    TolerateVanishingWindows();
    if (!under) under = DefaultRootWindow(display);
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<XPlace> found;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        const bool match = XFetchName(display, children[i], &name) && name && title == name;
        if (name) XFree(name);
        XWindowAttributes attributes{};
        if (match && XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable) {
            XPlace place{children[i], 0, 0, attributes.width, attributes.height, under != root};
            Window child;
            XTranslateCoordinates(display, children[i], root, 0, 0, &place.x, &place.y, &child);
            found = place;
        }
        if (!found) found = FindTitled(display, title, children[i]);
    }
    if (children) XFree(children);
    return found;
}

// Whether a tray host owns the screen's system-tray selection.
inline bool TrayIsHosted(Display* display)
{
    return XGetSelectionOwner(display, XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False)) != 0;
}

}  // namespace testing_support
