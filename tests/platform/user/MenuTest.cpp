#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

class MenuTest : public UserTest {
protected:
    void TearDown() override
    {
        platform::user::SetMenuResponder(nullptr);
        platform::user::ClearMenuCalls();
        UserTest::TearDown();
    }
    static std::string Text(HMENU menu, UINT item, UINT flags)
    {
        char text[64] = "";
        GetMenuStringA(menu, item, text, sizeof text, flags);
        return text;
    }
};

TEST_F(MenuTest, ModifyMenuReplacesAnItemAndDestroysThePopupItOpened)
{
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 1084, "Mute");
    ASSERT_TRUE(InsertMenuA(menu, 0, MF_BYPOSITION | MF_STRING, 1102, "Help"));
    HMENU channels = CreatePopupMenu();
    ASSERT_TRUE(InsertMenuA(menu, 1084, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(channels), "Channels"));
    EXPECT_EQ(Text(menu, 1, MF_BYPOSITION), "Channels") << "inserted before the item with that command";

    ASSERT_TRUE(ModifyMenuA(menu, 1084, MF_BYCOMMAND | MF_STRING | MF_CHECKED, 1085, "Sound off"));
    EXPECT_EQ(GetMenuItemID(menu, 2), 1085u);
    EXPECT_EQ(Text(menu, 1085, MF_BYCOMMAND), "Sound off");
    EXPECT_EQ(GetMenuState(menu, 1085, MF_BYCOMMAND) & MF_CHECKED, UINT(MF_CHECKED));

    ASSERT_TRUE(ModifyMenuA(menu, 1, MF_BYPOSITION | MF_STRING, 1200, "No channels"));
    EXPECT_FALSE(IsMenu(channels)) << "the replaced pop-up went with its item";
    EXPECT_FALSE(ModifyMenuA(menu, 4242, MF_BYCOMMAND, 1, "x"));
    DestroyMenu(menu);
}

struct OwnerDrawCall {
    UINT message;
    UINT id;
    ULONG_PTR data;
    UINT state;     // WM_DRAWITEM
    RECT rect;      // WM_DRAWITEM
    HMENU menu;     // WM_DRAWITEM
};
std::vector<OwnerDrawCall> g_ownerDraw;

// An owner that measures its owner-drawn items 120 x (20 + item data) and fills them red.
std::optional<LRESULT> DrawOwnerItems(HWND, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_MEASUREITEM) {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        g_ownerDraw.push_back({message, measure->itemID, measure->itemData, 0, {}, nullptr});
        measure->itemWidth = 120;
        measure->itemHeight = 20 + static_cast<UINT>(measure->itemData);
        return TRUE;
    }
    if (message == WM_DRAWITEM) {
        auto* draw = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        g_ownerDraw.push_back({message, draw->itemID, draw->itemData, draw->itemState, draw->rcItem,
                               reinterpret_cast<HMENU>(draw->hwndItem)});
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        FillRect(draw->hDC, &draw->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    return std::nullopt;
}

TEST_F(MenuTest, TheOwnerMeasuresAndDrawsOwnerDrawnItemsInTheMenusWindow)
{
    HWND owner = Create("Control", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    Log().React(DrawOwnerItems);
    g_ownerDraw.clear();
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_OWNERDRAW, 1003, reinterpret_cast<LPCSTR>(UINT_PTR{4}));
    AppendMenuA(menu, MF_STRING, 1084, "Mute\tCtrl+M");
    AppendMenuA(menu, MF_OWNERDRAW | MF_GRAYED | MF_CHECKED, 1105, reinterpret_cast<LPCSTR>(UINT_PTR{10}));

    HWND shown = nullptr;
    RECT client{};
    std::vector<COLORREF> column;  // x = 60, top to bottom
    platform::user::SetMenuResponder([&](HMENU picked) {
        shown = platform::user::MenuWindowOf(picked);
        GetClientRect(shown, &client);
        HBITMAP picture = platform::user::CaptureWindow(shown, true);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        for (int y = 0; y < client.bottom; ++y) column.push_back(GetPixel(dc, 60, y));
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        return 0u;
    });
    ASSERT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 40, 50, 0, owner, nullptr));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(IsWindow(shown)) << "the menu's window goes with the menu";

    ASSERT_EQ(g_ownerDraw.size(), 4u);
    EXPECT_EQ(g_ownerDraw[0].message, UINT(WM_MEASUREITEM));
    EXPECT_EQ(g_ownerDraw[0].data, 4u);
    EXPECT_EQ(g_ownerDraw[1].id, 1105u);
    const OwnerDrawCall& first = g_ownerDraw[2];
    const OwnerDrawCall& last = g_ownerDraw[3];
    EXPECT_EQ(first.message, UINT(WM_DRAWITEM));
    EXPECT_EQ(first.menu, menu);
    EXPECT_EQ(first.rect.top, 0);
    EXPECT_EQ(first.rect.bottom, 24);
    EXPECT_EQ(last.data, 10u);
    EXPECT_EQ(last.state, UINT(ODS_GRAYED | ODS_DISABLED | ODS_CHECKED));
    EXPECT_EQ(last.rect.bottom, client.bottom);
    EXPECT_EQ(last.rect.bottom - last.rect.top, 30);
    EXPECT_GE(client.right, 120);

    // Red where the owner drew, the text item's own colours between.
    ASSERT_EQ(static_cast<LONG>(column.size()), client.bottom);
    EXPECT_EQ(column[10], RGB(255, 0, 0));
    EXPECT_EQ(column[client.bottom - 5], RGB(255, 0, 0));
    EXPECT_EQ(column[25], GetSysColor(COLOR_MENU)) << "the padding above the text";
    DestroyMenu(menu);
}

TEST_F(MenuTest, APickInASubmenuOpensTheSubmenusOnItsWayFirst)
{
    HWND owner = Create("Control", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU menu = CreatePopupMenu();
    HMENU channels = CreatePopupMenu();
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 32850, "35.Meridian Film");
    AppendMenuA(channels, MF_STRING, 32816, "1.Kestrel One");
    AppendMenuA(channels, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(channels), "Channels");
    AppendMenuA(menu, MF_STRING, 1000, "Mute");
    Log().ClearLog();
    platform::user::SetMenuResponder([](HMENU) { return 32850u; });
    EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 32850);
    auto opened = Log().Of(WM_INITMENUPOPUP);
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_THAT((std::vector<WPARAM>{opened[0].wParam, opened[1].wParam, opened[2].wParam}),
                ElementsAre(reinterpret_cast<WPARAM>(menu), reinterpret_cast<WPARAM>(channels),
                            reinterpret_cast<WPARAM>(more)));
    EXPECT_EQ(LOWORD(opened[2].lParam), 1) << "the index of the item that opens it";
    EXPECT_THAT(Log().MessagesTo(owner, {WM_ENTERMENULOOP, WM_EXITMENULOOP}),
                ElementsAre(UINT(WM_ENTERMENULOOP), UINT(WM_EXITMENULOOP)));
    DestroyMenu(menu);
}

}  // namespace
