#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "TestMachine.h"
#include "UserTestSupport.h"
#include "platform/resources.h"
#include "platform/user.h"

using user_test::QuietDialogProc;

namespace {

// The program's resource library as the build compiled it, installed in a
// fresh machine, and a small bundle of our own beside it.
class ResourceLoading : public testing_support::MachineTest {
protected:
    ResourceLoading()
    {
        EXPECT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
        EXPECT_TRUE(m_machine.InstallBundle("Menus.dll", "130 MENU\nBEGIN\n POPUP \"Tray\"\n BEGIN\n"
                                 "  MENUITEM \"&About\", 32771\n  MENUITEM SEPARATOR\n  MENUITEM \"E&xit\", 32773, GRAYED\n"
                                 " END\nEND\n"
                                 "140 DIALOG 0, 0, 160, 60\nSTYLE WS_POPUP | WS_CAPTION\nCAPTION \"Rename\"\nBEGIN\n"
                                 "  LTEXT \"Name:\", 10, 5, 5, 40, 10\n  EDITTEXT 11, 50, 5, 100, 12\n"
                                 "  DEFPUSHBUTTON \"OK\", 1, 50, 40, 50, 14\nEND\n"
                                 "150 DIALOG 0, 0, 60, 40\nSTYLE WS_POPUP\nBEGIN\n  ICON 999, 12, 5, 5, 20, 20\nEND\n"));
    }
};

TEST_F(ResourceLoading, LoadStringReadsTheLibrarysTextsAndCutsThemToTheBuffer)
{
    HMODULE library = LoadLibraryA("HalvioRsc.dll");
    ASSERT_NE(library, nullptr);
    char text[64];
    EXPECT_EQ(LoadStringA(library, 57344, text, sizeof(text)), 6);
    EXPECT_STREQ(text, "Tavrin");
    EXPECT_EQ(LoadStringA(library, 57344, text, 4), 3);
    EXPECT_STREQ(text, "Tav");
    EXPECT_EQ(LoadStringA(library, 57343, text, sizeof(text)), 0) << "an id without a text";
    EXPECT_STREQ(text, "");
    FreeLibrary(library);
}

TEST_F(ResourceLoading, LoadMenuBuildsTheTreeOfTheTemplate)
{
    HMODULE library = LoadLibraryA("Menus.dll");
    HMENU menu = LoadMenuA(library, MAKEINTRESOURCE(130));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 1);
    HMENU popup = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(popup), 3);
    EXPECT_EQ(GetMenuItemID(popup, 0), 32771u);
    EXPECT_EQ(GetMenuState(popup, 1, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(popup, 32773, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
    char text[16];
    GetMenuStringA(menu, 32773, text, sizeof(text), MF_BYCOMMAND);
    EXPECT_STREQ(text, "E&xit");

    EnableMenuItem(menu, 32773, MF_ENABLED);
    CheckMenuItem(menu, 32771, MF_CHECKED);
    EXPECT_EQ(GetMenuState(popup, 2, MF_BYPOSITION) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(popup, 0, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
    DeleteMenu(popup, 1, MF_BYPOSITION);
    EXPECT_EQ(GetMenuItemID(popup, 1), 32773u);
    DestroyMenu(menu);
    FreeLibrary(library);
}

TEST_F(ResourceLoading, ABitmapFromTheLibraryOutlivesTheLibrary)
{
    HMODULE library = LoadLibraryA("HalvioRsc.dll");
    HBITMAP wall = LoadBitmapA(library, MAKEINTRESOURCE(142));
    HICON icon = LoadIconA(library, MAKEINTRESOURCE(128));
    ASSERT_NE(wall, nullptr);
    ASSERT_NE(icon, nullptr);
    FreeLibrary(library);

    BITMAP info{};
    ASSERT_EQ(GetObjectA(wall, sizeof(info), &info), int(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 48);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, wall);
    // The wall picture lightens row by row downwards: blue 60 + 2 x row.
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 60));
    EXPECT_EQ(GetPixel(dc, 10, 47), RGB(0, 0, 154));
    SelectObject(dc, old);
    HBITMAP canvas = CreateBitmap(32, 32, 1, 32, nullptr);
    SelectObject(dc, canvas);
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(20, 60, 140)) << "the icon's screen";
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(canvas);
    DeleteObject(wall);
    DestroyIcon(icon);
}

// Bitmaps loaded from one picture share its pixels until one is changed:
// the change stays in that bitmap.
TEST_F(ResourceLoading, ABitmapLoadedTwiceIsTwoPicturesOnceDrawnInto)
{
    HMODULE library = LoadLibraryA("HalvioRsc.dll");
    HBITMAP drawn = LoadBitmapA(library, MAKEINTRESOURCE(142)), kept = LoadBitmapA(library, MAKEINTRESOURCE(142));
    HBITMAP written = LoadBitmapA(library, MAKEINTRESOURCE(142));
    ASSERT_NE(drawn, kept);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, drawn);
    RECT all{0, 0, 64, 48};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));

    BITMAPINFO info{};
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 64, 48, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    const std::vector<DWORD> red(64, 0x00FF0000);
    ASSERT_EQ(SetDIBits(dc, written, 47, 1, red.data(), &info, DIB_RGB_COLORS), 1) << "the picture's top row";

    SelectObject(dc, written);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    SelectObject(dc, kept);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 60)) << "neither change reached the third";
    SelectObject(dc, old);
    DeleteDC(dc);
    for (HBITMAP bitmap : {drawn, kept, written}) DeleteObject(bitmap);
    FreeLibrary(library);
}

TEST_F(ResourceLoading, LoadingAnIconOrCursorAgainGivesTheSameSharedHandle)
{
    HMODULE library = LoadLibraryA("HalvioRsc.dll");
    HICON icon = LoadIconA(library, MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconA(library, MAKEINTRESOURCE(128)), icon);
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(LoadIconA(library, MAKEINTRESOURCE(128)), icon) << "a shared icon outlives DestroyIcon";
    HICON copy = CopyIcon(icon);
    EXPECT_NE(copy, icon);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(copy)) << "a copy is the caller's own";
    FreeLibrary(library);

    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_NE(LoadCursorA(nullptr, IDC_WAIT), arrow);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), static_cast<HICON>(arrow)) << "an icon and a cursor of one number differ";
    EXPECT_EQ(platform::gdi::SystemCursorId(arrow), 32512);
}

INT_PTR CALLBACK RenameProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) return SetDlgItemTextA(dialog, 11, reinterpret_cast<LPCSTR>(lParam));
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) return EndDialog(dialog, GetDlgItemInt(dialog, 11, nullptr, FALSE));
    return FALSE;
}

TEST_F(ResourceLoading, ANamedDialogIsBuiltFromTheLibrarysTemplate)
{
    HMODULE library = LoadLibraryA("Menus.dll");
    std::string caption, label, shown;
    platform::user::SetDialogResponder([&](HWND dialog) {
        char text[32];
        GetWindowTextA(dialog, text, sizeof text);
        caption = text;
        GetDlgItemTextA(dialog, 10, text, sizeof text);
        label = text;
        GetDlgItemTextA(dialog, 11, text, sizeof text);
        shown = text;
        SetDlgItemTextA(dialog, 11, "77");
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    });
    EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCE(140), nullptr, RenameProc, reinterpret_cast<LPARAM>("12")), 77);
    platform::user::SetDialogResponder(nullptr);
    EXPECT_EQ(caption, "Rename");
    EXPECT_EQ(label, "Name:");
    EXPECT_EQ(shown, "12");

    HWND modeless = CreateDialogParamA(library, "#140", nullptr, RenameProc, reinterpret_cast<LPARAM>("5"));
    ASSERT_NE(modeless, nullptr);
    EXPECT_EQ(GetDlgItemInt(modeless, 11, nullptr, FALSE), 5u);
    DestroyWindow(modeless);

    EXPECT_EQ(CreateDialogParamA(library, MAKEINTRESOURCE(141), nullptr, RenameProc, 0), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
    EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCE(141), nullptr, RenameProc, 0), -1);
    FreeLibrary(library);
}


TEST_F(ResourceLoading, AnIconItemShowsTheIconItsTemplateNamesFromTheDialogsModule)
{
    HMODULE library = LoadLibraryA("HalvioRsc.dll");
    HWND notice = CreateDialogParamA(library, MAKEINTRESOURCE(232), nullptr, QuietDialogProc, 0);
    ASSERT_NE(notice, nullptr);
    HWND icon = GetDlgItem(notice, 1181);
    EXPECT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0);
    ShowWindow(notice, SW_SHOW);
    platform::user::PumpUntilIdle();
    HDC dc = GetDC(icon);
    EXPECT_EQ(GetPixel(dc, 10, 10), RGB(20, 60, 140)) << "the icon's screen";
    ReleaseDC(icon, dc);
    DestroyWindow(notice);

    HMODULE menus = LoadLibraryA("Menus.dll");
    HWND missing = CreateDialogParamA(menus, MAKEINTRESOURCE(150), nullptr, QuietDialogProc, 0);
    ASSERT_NE(missing, nullptr) << "an icon the module lacks leaves the item empty";
    EXPECT_EQ(SendDlgItemMessageA(missing, 12, STM_GETICON, 0, 0), 0);
    DestroyWindow(missing);
    FreeLibrary(menus);
    FreeLibrary(library);
}

TEST_F(ResourceLoading, APopupMenuSendsThePickedCommandToItsOwner)
{
    HMODULE library = LoadLibraryA("Menus.dll");
    HMENU bar = LoadMenuA(library, MAKEINTRESOURCE(130));
    HMENU tray = GetSubMenu(bar, 0);
    HWND owner = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        UINT pick;
        UINT flags;
        BOOL answer;
        UINT command;  // posted to the owner; 0: none
    };
    const Case cases[] = {
        {32771, TPM_RIGHTBUTTON, TRUE, 32771},
        {32771, TPM_RETURNCMD, 32771, 0},
        {32771, TPM_NONOTIFY, TRUE, 0},
        {32773, 0, TRUE, 0},               // greyed
        {32773, TPM_RETURNCMD, 0, 0},
        {0, TPM_RETURNCMD, 0, 0},          // dismissed
        {4242, 0, TRUE, 0},                // not in the menu
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pick << " flags " << c.flags);
        platform::user::ClearMenuCalls();
        HMENU shown = nullptr;
        platform::user::SetMenuResponder([&](HMENU menu) {
            shown = menu;
            return c.pick;
        });
        EXPECT_EQ(TrackPopupMenu(tray, c.flags, 40, 50, 0, owner, nullptr), c.answer);
        platform::user::SetMenuResponder(nullptr);
        EXPECT_EQ(shown, tray);
        MSG msg{};
        const bool posted = PeekMessageA(&msg, owner, WM_COMMAND, WM_COMMAND, PM_REMOVE);
        EXPECT_EQ(posted ? LOWORD(msg.wParam) : 0u, c.command);
        auto calls = platform::user::MenuCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].at.x, 40);
        EXPECT_EQ(calls[0].owner, owner);
        EXPECT_EQ(calls[0].picked, c.pick == 32771 ? 32771u : 0u);
    }
    EXPECT_FALSE(TrackPopupMenu(tray, 0, 0, 0, 0, nullptr, nullptr)) << "no owner";
    DestroyWindow(owner);
    DestroyMenu(bar);
    FreeLibrary(library);
}

TEST_F(ResourceLoading, OneItemOfAMenuIsItsDefault)
{
    HMODULE library = LoadLibraryA("Menus.dll");
    HMENU bar = LoadMenuA(library, MAKEINTRESOURCE(130));
    HMENU tray = GetSubMenu(bar, 0);
    EXPECT_EQ(GetMenuDefaultItem(tray, FALSE, 0), 0xFFFFFFFFu) << "none before one is set";
    EXPECT_TRUE(SetMenuDefaultItem(tray, 0, TRUE));
    EXPECT_EQ(GetMenuDefaultItem(tray, FALSE, 0), 32771u);
    EXPECT_TRUE(SetMenuDefaultItem(tray, 32773, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(tray, TRUE, 0), 2u) << "the new default replaces the old one";
    EXPECT_TRUE(GetMenuState(tray, 32773, MF_BYCOMMAND) & MF_DEFAULT);
    EXPECT_FALSE(GetMenuState(tray, 32771, MF_BYCOMMAND) & MF_DEFAULT);
    EXPECT_FALSE(SetMenuDefaultItem(tray, 4242, FALSE));
    EXPECT_TRUE(SetMenuDefaultItem(tray, 0xFFFFFFFF, FALSE));
    EXPECT_EQ(GetMenuDefaultItem(tray, FALSE, 0), 0xFFFFFFFFu);
    DestroyMenu(bar);
    FreeLibrary(library);
}

TEST_F(ResourceLoading, EachWindowHasItsOwnSystemMenuUntilItIsReverted)
{
    HWND first = CreateWindowExA(0, "Static", "", WS_POPUP | WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HWND second = CreateWindowExA(0, "Static", "", WS_POPUP | WS_SYSMENU, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    HMENU menu = GetSystemMenu(first, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(first, FALSE), menu) << "the same copy each time";
    EXPECT_NE(GetSystemMenu(second, FALSE), menu);
    EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 0x10, "&About..."));
    EXPECT_EQ(GetSystemMenu(first, TRUE), nullptr);
    EXPECT_FALSE(IsMenu(menu)) << "the changed copy is gone";
    EXPECT_EQ(GetMenuState(GetSystemMenu(first, FALSE), 0x10, MF_BYCOMMAND), 0xFFFFFFFFu);
    DestroyWindow(first);
    DestroyWindow(second);
    EXPECT_EQ(GetSystemMenu(first, FALSE), nullptr);
}

TEST_F(ResourceLoading, ARegisteredMessageHasOneNumberPerNameWhateverItsCase)
{
    const UINT message = RegisterWindowMessageA("TaskbarCreated");
    EXPECT_GE(message, 0xC000u);
    EXPECT_LE(message, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("TASKBARCREATED"), message);
    EXPECT_NE(RegisterWindowMessageA("SomethingElse"), message);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
}

}  // namespace
