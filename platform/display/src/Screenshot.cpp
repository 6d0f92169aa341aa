// Screenshots: pictures read back from an X server and PNG files of them.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/display.h"

using platform::gdi::PixelBuffer;

namespace {

// A unique_ptr skips its deleter when it holds null, so a connection that failed to open is never
// passed to XCloseDisplay.
struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

DisplayHandle Connect(const std::string& displayName)
{
    // Given a null name, Xlib takes the display from the DISPLAY environment variable.
    return DisplayHandle(XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str()));
}

// The part of `window` (window coordinates) that lies on the screen: the X
// server reads a window's pixels only where the screen shows them.
std::optional<XRectangle> OnScreenPart(Display* display, ::Window window, const XWindowAttributes& attributes)
{
    int rootX = 0, rootY = 0;
    ::Window child;
    // The window's origin in root coordinates; negative when it starts left of or above the
    // screen.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child);
    XWindowAttributes root;
    if (!XGetWindowAttributes(display, attributes.root, &root)) return std::nullopt;
    // The root's edges moved into window coordinates. A window 200 wide at rootX -30 on a 1920
    // wide screen gives left 30 and right min(200, 1950) = 200, so 170 columns.
    const int left = std::max(0, -rootX), top = std::max(0, -rootY);
    const int right = std::min(attributes.width, root.width - rootX);
    const int bottom = std::min(attributes.height, root.height - rootY);
    // A window wholly off the screen ends here; the casts below would turn a negative size into a
    // large unsigned one.
    if (right <= left || bottom <= top) return std::nullopt;
    return XRectangle{static_cast<short>(left), static_cast<short>(top), static_cast<unsigned short>(right - left),
                      static_cast<unsigned short>(bottom - top)};
}

// What the screen shows inside `window`, as 0x00RRGGBB pixels: the whole
// window, or of one partly off the screen its part on it.
std::shared_ptr<PixelBuffer> Grab(Display* display, ::Window window)
{
    XWindowAttributes attributes;
    // XGetImage on a window that isn't viewable raises an X error, and Xlib's default handler ends
    // the process, so the state is checked first.
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return nullptr;
    const std::optional<XRectangle> part = OnScreenPart(display, window, attributes);
    if (!part) return nullptr;
    XImage* image = XGetImage(display, window, part->x, part->y, part->width, part->height, AllPlanes, ZPixmap);
    if (!image) return nullptr;
    auto pixels = std::make_shared<PixelBuffer>(part->width, part->height, 32);
    for (int y = 0; y < part->height; ++y)
        for (int x = 0; x < part->width; ++x) {
            unsigned long value = XGetPixel(image, x, y);
            // The mask drops whatever the server keeps in the byte above the colour.
            pixels->SetValue(x, y, static_cast<uint32_t>(value & 0xFFFFFF));
        }
    XDestroyImage(image);
    return pixels;
}

// The first window below `parent` titled `title`, searching children before grandchildren.
::Window FindTitled(Display* display, ::Window parent, const std::string& title)
{
    ::Window root, ignored, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, parent, &root, &ignored, &children, &count)) return 0;
    ::Window found = 0;
    // Every child's title is compared before any recursion. The second loop then searches one
    // child's whole subtree before the next child's, and both stop at the first match. `parent`
    // itself is never compared.
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        // XFetchName reads WM_NAME and allocates the string, which has to be freed whether it
        // matches or not.
        if (XFetchName(display, children[i], &name) && name) {
            if (title == name) found = children[i];
            XFree(name);
        }
    }
    for (unsigned i = 0; i < count && !found; ++i) found = FindTitled(display, children[i], title);
    if (children) XFree(children);
    return found;
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

}  // namespace

// Opens its own connection and closes it on return. Null means no connection or nothing readable.
std::shared_ptr<PixelBuffer> platform::display::CaptureScreen(const std::string& displayName)
{
    DisplayHandle display = Connect(displayName);
    if (!display) return nullptr;
    return Grab(display.get(), DefaultRootWindow(display.get()));
}

std::shared_ptr<PixelBuffer> platform::display::CaptureTitledWindow(const std::string& displayName,
                                                                   const std::string& title)
{
    DisplayHandle display = Connect(displayName);
    if (!display) return nullptr;
    ::Window window = FindTitled(display.get(), DefaultRootWindow(display.get()), title);
    // FindTitled returns 0 when no title matches exactly.
    return window ? Grab(display.get(), window) : nullptr;
}

bool platform::display::SavePng(const PixelBuffer& pixels, const std::filesystem::path& path)
{
    // Checked before fopen, whose "wb" would already have emptied an existing file.
    if (pixels.Bits() != 32 || pixels.Width() <= 0 || pixels.Height() <= 0) return false;
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // `info` is null when either struct couldn't be made, so one test covers both.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // One buffer of three bytes a pixel, filled anew for each row.
    std::vector<png_byte> row(static_cast<size_t>(pixels.Width()) * 3);
    // libpng reports a failed write by jumping back here; nothing with a destructor is made after this point.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, pixels.Width(), pixels.Height(), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < pixels.Height(); ++y) {
        for (int x = 0; x < pixels.Width(); ++x) {
            uint32_t value = pixels.Value(x, y);
            // The casts keep the low byte: 0x00112233 is written as 0x11, 0x22, 0x33, the red,
            // green, blue order of PNG_COLOR_TYPE_RGB.
            row[x * 3] = static_cast<png_byte>(value >> 16);
            row[x * 3 + 1] = static_cast<png_byte>(value >> 8);
            row[x * 3 + 2] = static_cast<png_byte>(value);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The last bytes may still sit in stdio's buffer; flushing here lets a full disk show in the
    // result, which the closer's fclose can't report.
    return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}
