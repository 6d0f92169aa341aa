// A dialog of the program's resource bundle in a real X window: a person
// clicks into an edit box by its place on the screen, types, sees what the
// window's surface holds, and ends the dialog with its OK button.

#include "DisplayTestSupport.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/display.h"
#include "platform/resources.h"
#include "platform/user.h"

namespace display_test {
namespace {

constexpr WORD kNoticeDialog = 232;  // the self-closing notice of the program's bundle
constexpr int kLineId = 1001;        // an edit box the test adds to it
char g_typed[64];

POINT CenterOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

INT_PTR CALLBACK NoticeProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        RECT line{8, 42, 100, 56};  // dialog units, below the icon and left of the buttons
        MapDialogRect(dialog, &line);
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, line.left, line.top,
                        line.right - line.left, line.bottom - line.top, dialog,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLineId)), nullptr, nullptr);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        GetDlgItemTextA(dialog, kLineId, g_typed, sizeof g_typed);
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// The PNG as a picture library reads it, as 0x00RRGGBB pixels.
std::shared_ptr<platform::gdi::PixelBuffer> ReadPng(const std::filesystem::path& path)
{
    GError* error = nullptr;
    GdkPixbuf* picture = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (!picture) {
        g_error_free(error);
        return nullptr;
    }
    int width = gdk_pixbuf_get_width(picture), height = gdk_pixbuf_get_height(picture);
    int channels = gdk_pixbuf_get_n_channels(picture), stride = gdk_pixbuf_get_rowstride(picture);
    const guchar* bytes = gdk_pixbuf_read_pixels(picture);
    auto pixels = std::make_shared<platform::gdi::PixelBuffer>(width, height, 32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const guchar* at = bytes + y * stride + x * channels;
            pixels->SetValue(x, y, uint32_t(at[0]) << 16 | uint32_t(at[1]) << 8 | at[2]);
        }
    g_object_unref(picture);
    return pixels;
}

std::shared_ptr<platform::gdi::PixelBuffer> CopyOfSurface(HWND window)
{
    auto surface = platform::user::WindowSurface(window);
    auto copy = std::make_shared<platform::gdi::PixelBuffer>(surface->Width(), surface->Height(), 32);
    std::lock_guard lock(surface->Lock());
    for (int y = 0; y < surface->Height(); ++y)
        for (int x = 0; x < surface->Width(); ++x) copy->SetValue(x, y, surface->Value(x, y));
    return copy;
}

class BundleDialog : public DisplayTest {};

TEST_F(BundleDialog, ClickTypeSeeAndCloseWithTheOkButton)
{
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
    HMODULE bundle = LoadLibraryA("HalvioRsc.dll");
    ASSERT_NE(bundle, nullptr);
    HRSRC found = FindResourceA(bundle, MAKEINTRESOURCE(kNoticeDialog), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    auto dialogTemplate = static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(bundle, found)));
    std::filesystem::path screenshot = m_machine.Root() / "notice.png";

    HWND shown = nullptr;
    auto useTheDialog = [&](HWND dialog) {
        shown = dialog;
        ASSERT_TRUE(ScreenShows(dialog));
        HWND line = GetDlgItem(dialog, kLineId);
        POINT center = CenterOf(line);
        Click(center.x, center.y);
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == line; })) << "a click into the box gives it the focus";
        PressKey(XK_h, {XK_Shift_L});
        PressKey(XK_i);
        PressKey(XK_space);
        PressKey(XK_5);
        ASSERT_TRUE(PumpUntil([&] {
            char text[64];
            GetWindowTextA(line, text, sizeof text);
            return std::string(text) == "Hi 5";
        }));
        ASSERT_TRUE(ScreenShows(dialog));
        auto picture = platform::display::CaptureTitledWindow(m_server.Name(), "Tavrin");
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(platform::display::SavePng(*picture, screenshot));
        auto read = ReadPng(screenshot);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(Difference(*read, *CopyOfSurface(dialog)), "") << "the saved picture is what the surface holds";
        center = CenterOf(GetDlgItem(dialog, IDOK));
        Click(center.x, center.y);
    };
    platform::user::SetDialogResponder([&](HWND dialog) {
        useTheDialog(dialog);
        if (HasFailure()) EndDialog(dialog, IDABORT);  // no person will close it
    });
    INT_PTR result = DialogBoxIndirectParamA(bundle, dialogTemplate, nullptr, NoticeProcedure, 0);
    platform::user::SetDialogResponder(nullptr);

    EXPECT_EQ(result, IDOK);
    EXPECT_STREQ(g_typed, "Hi 5");
    ASSERT_NE(shown, nullptr);
    platform::display::Flush();
    EXPECT_EQ(platform::display::XWindowOf(shown), 0u) << "the X window went with the dialog";
    FreeLibrary(bundle);
}

}  // namespace
}  // namespace display_test
