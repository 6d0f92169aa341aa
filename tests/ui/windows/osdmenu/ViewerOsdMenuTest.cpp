// The on-screen menu on a running viewer with three channels: the menu keys
// down the host, page, row and item and the engine values the pages change;
// the items drawn over their rows; the scan page; the schedule pages read
// back through the schedule file's own reader.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "ChannelMenuPages.h"
#include "MenuBitmaps.h"
#include "MenuHost.h"
#include "RecList.h"
#include "ScheduleMenuPages.h"
#include "SettingsMenuPages.h"
#include "TVManager.h"
#include "ViewerTestSupport.h"
#include "platform/display.h"
#include "platform/user.h"

namespace viewer_test {
namespace {

// The folder is spelled out here, so it has to stay the same as kProgramFolder for ReadSchedule to
// find what the viewer wrote.
const char kScheduleFile[] = "C:\\Program Files\\Orvane\\Tavrin\\Rec";

// Drives the menu by two routes: Keys sends menu codes straight to the host, while Key offers a
// key press to the windows' message translation. Each test starts the viewer once with Run and
// does its work in the callback, where the menu's windows exist.
class OsdMenuTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // The base SetUp builds the viewer's objects but does not start it, so the channel list is
        // on disk before Run does.
        WriteChannels();
    }

    static MMenuHost& Menu(Viewer& viewer) { return viewer.control.m_osdMenu; }
    // A menu as the program starts it: every page at its first row.
    static MMenuHost& FreshMenu(Viewer& viewer)
    {
        MMenuHost& menu = Menu(viewer);
        // The menu's window is destroyed and created again, which resets the pages' rows. Engine
        // values, the channel list and the schedule are not touched, so they carry over from one
        // FreshMenu to the next within a run.
        menu.DestroyWindow();
        EXPECT_TRUE(menu.Create(&viewer.control));
        menu.ShowMenu(TRUE);
        return menu;
    }
    static void Keys(MMenuHost& menu, const std::vector<int>& codes)
    {
        // SendMessage returns after the host has handled the code, so the page and focus can be
        // checked right away. Anything that is drawn still needs an Advance before its pixels are
        // read.
        for (int nCode : codes) EXPECT_EQ(menu.SendMessage(WM_MCODE, static_cast<WPARAM>(nCode)), 0);
    }
    // A picture of the menu's window in the tests' output folder.
    static void SaveMenuShot(MMenuHost& menu, const char* lpszName)
    {
        const std::filesystem::path output = std::filesystem::path(ORVANE_TEST_OUTPUT) / "viewer";
        std::filesystem::create_directories(output);
        const auto surface = platform::user::WindowSurface(menu.GetSafeHwnd());
        ASSERT_NE(surface, nullptr);
        EXPECT_TRUE(platform::display::SavePng(*surface, output / lpszName));
    }
    // A key pressed in the menu's window, as the message loop offers it.
    static void Key(MMenuHost& menu, UINT nKey)
    {
        // WalkPreTranslateTree offers the message to the window and then to its parents until one
        // takes it, and returns whether one did. A key that nobody takes therefore fails the test
        // here. The message is not dispatched afterwards, so the translation step has to do the
        // whole work.
        MSG msg{};
        msg.hwnd = menu.GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = nKey;
        msg.lParam = 1;
        EXPECT_TRUE(CWnd::WalkPreTranslateTree(nullptr, &msg));
        Advance(50);
    }
    static int PageIndex(const MMenuHost& menu)
    {
        // Pages are told apart by address. The result is -1 when the current page is none of the
        // host's, which matches no page index.
        for (int i = 0; i < OSD_PAGE_COUNT; i++)
            if (menu.GetPage(i) == menu.GetCurrentPage()) return i;
        return -1;
    }
    static CString ItemText(const MMenuHost& menu, int nPage, int nRow, int nItem)
    {
        // The row and the item must exist on that page, since the pointers are used directly.
        return menu.GetPage(nPage)->ItemAt(nRow, nItem)->GetText();
    }
};

// ---- the key path ----

struct KeyCase {
    // One line of the key table: the codes go to a fresh menu, and the page and focus they lead to
    // are compared with the numbers here.
    const char* name;
    std::vector<int> codes;
    int page;  // -1: the menu is hidden
    // Row and item are compared only while the menu is visible, so in a case with page -1 they are
    // not checked.
    int row;
    int item;
    // What the engine holds afterwards, given what it held before.
    std::function<void()> before;
    // Runs after the keys and the focus checks, for a hidden menu too. An empty function is
    // skipped.
    std::function<void(MMenuHost&)> check;
};

const int OK = OSD_KEY_OK, LEFT = OSD_KEY_LEFT, UP = OSD_KEY_UP, RIGHT = OSD_KEY_RIGHT, DOWN = OSD_KEY_DOWN,
          BACK = OSD_KEY_BACK, HIDE = OSD_KEY_HIDE;

// The lambdas of the table capture nothing, so a case's before function leaves the old value in
// one of these two globals and its check function reads it back.
int g_nBefore = 0;  // an engine value before the keys
LONG g_lFrequencyBefore = 0;

// In kHz, and read from the list at each call, so it follows a fine-tune as well as a change of
// channel. There must be a current channel.
LONG CurrentFrequency() { return g_tvManager.m_tvChannels.GetCurrent()->m_lFrequency; }

// A single run of the viewer serves the whole table, and engine changes stay from case to case.
// The delete case counts on three channels with id 1 current, so a case that removes or switches
// channels cannot come before it.
TEST_F(OsdMenuTest, EachPageTakesTheMenuKeysAndChangesTheEngineValueOfItsRow)
{
    // The codes are easier to follow with the root's rows in mind: 0 channel, 1 picture, 2
    // schedule, 3 record, 4 video. Up from row 0 wraps to the last row. So UP, OK, UP, RIGHT goes
    // to root row 4, opens the video page at row 0, wraps to its row 5, the power-off row, and
    // moves that choice by one.
    const std::vector<KeyCase> cases = {
        {"back on the root hides the menu", {BACK}, -1, 0, 0, {}, {}},
        {"up from the first row selects the last", {UP}, OSD_PAGE_ROOT, 4, 0, {}, {}},
        {"down from the last row selects the first", {UP, DOWN}, OSD_PAGE_ROOT, 0, 0, {}, {}},
        {"ok on the root opens the page of its row", {DOWN, DOWN, DOWN, OK}, OSD_PAGE_RECORD, 0, 0, {}, {}},
        {"back returns to the parent page", {DOWN, OK, BACK}, OSD_PAGE_ROOT, 1, 0, {}, {}},
        {"the hide code hides the menu from any page", {DOWN, OK, DOWN, HIDE}, -1, 1, 0, {}, {}},
        {"a row no item takes left on keeps its focus", {LEFT, LEFT}, OSD_PAGE_ROOT, 0, 0, {}, {}},
        {"right on the picture page's first row raises the brightness by the slider's step",
         {DOWN, OK, RIGHT}, OSD_PAGE_PICTURE, 0, 1,
         [] { g_nBefore = g_tvManager.GetBrightness(); },
         [](MMenuHost&) { EXPECT_EQ(g_tvManager.GetBrightness(), g_nBefore + 2); }},
        {"left on the hue row lowers the hue through the offset", {DOWN, OK, DOWN, DOWN, LEFT}, OSD_PAGE_PICTURE, 2, 1,
         [] { g_nBefore = g_tvManager.GetHue(); },
         [](MMenuHost&) { EXPECT_EQ(g_tvManager.GetHue(), g_nBefore - 2); }},
        {"two rights fine-tune the current channel by 50 kHz each", {OK, DOWN, RIGHT, RIGHT}, OSD_PAGE_CHANNEL, 1, 1,
         [] { g_lFrequencyBefore = CurrentFrequency(); },
         [](MMenuHost&) { EXPECT_EQ(CurrentFrequency(), g_lFrequencyBefore + 100); }},
        {"the favourite row marks the current channel at once", {OK, DOWN, DOWN, DOWN, LEFT}, OSD_PAGE_CHANNEL, 3, 1,
         {}, [](MMenuHost&) { EXPECT_TRUE(g_tvManager.m_tvChannels.GetCurrent()->IsFavourite()); }},
        {"the favourites-only row switches the list's mode", {OK, UP, RIGHT}, OSD_PAGE_CHANNEL, 4, 1,
         [] { g_tvManager.m_tvChannels.m_bFavouritesOnly = FALSE; },
         [](MMenuHost&) { EXPECT_TRUE(g_tvManager.m_tvChannels.m_bFavouritesOnly); }},
        {"delete with yes removes the current channel", {OK, DOWN, DOWN, RIGHT, OK}, OSD_PAGE_CHANNEL, 2, 1, {},
         [](MMenuHost&) {
             // Three channels were written and the current one, id 1, is gone: two remain and the
             // id is no longer found.
             EXPECT_EQ(g_tvManager.m_tvChannels.GetSize(), 2);
             EXPECT_EQ(g_tvManager.m_tvChannels.IndexOfId(1), -1);
         }},
        {"the record format row sets the format and its preset", {DOWN, DOWN, DOWN, OK, DOWN, RIGHT}, OSD_PAGE_RECORD, 1,
         1, [] { g_tvManager.SetRecordFormat(0); }, [](MMenuHost&) { EXPECT_EQ(g_tvManager.GetRecordFormat(), 1); }},
        {"the record quality row's first entry, high quality, is the switch on",
         {DOWN, DOWN, DOWN, OK, DOWN, DOWN, RIGHT}, OSD_PAGE_RECORD, 2, 1, [] { g_tvManager.SetHighQuality(TRUE); },
         [](MMenuHost& menu) {
             // The list runs against the switch: entry 0 means on and entry 1 off. The case starts
             // with the switch on, so one Right goes from entry 0 to entry 1 and turns it off.
             EXPECT_FALSE(g_tvManager.GetHighQuality());
             EXPECT_EQ(menu.GetPage(OSD_PAGE_RECORD)->Choice(MRecordFrame::ROW_QUALITY)->GetCurSel(), 1);
         }},
        {"reset shows the values the engine took", {DOWN, OK, RIGHT, UP, RIGHT, OK}, OSD_PAGE_PICTURE, 5, 1, {},
         [](MMenuHost& menu) {
             // The first Right of this case raises the brightness so that the reset has something
             // to undo. The sliders are compared with the engine's values and not with fixed
             // defaults, so changed defaults do not break the case.
             EXPECT_EQ(menu.GetPage(OSD_PAGE_PICTURE)->Slider(0)->GetPos(), g_tvManager.GetBrightness());
             // The hue slider stands 128 above the engine's value: a hue of 0 shows at 128, a hue
             // of -2 at 126.
             EXPECT_EQ(menu.GetPage(OSD_PAGE_PICTURE)->Slider(2)->GetPos(), g_tvManager.GetHue() + 128);
         }},
        {"the jpeg quality slider stays inside 0 to 100", {DOWN, DOWN, DOWN, OK, UP, RIGHT, RIGHT}, OSD_PAGE_RECORD, 4,
         1, [] { g_tvManager.m_nJpgQuality = 99; }, [](MMenuHost&) { EXPECT_EQ(g_tvManager.m_nJpgQuality, 100); }},
        {"the power-off row switches at once and stays on its page", {UP, OK, UP, RIGHT}, OSD_PAGE_VIDEO, 5, 1,
         [] { g_tvManager.SetEnableShut(0); }, [](MMenuHost&) { EXPECT_TRUE(g_tvManager.GetEnableShut()); }},
        {"ok on the video page's power-off row opens the power-off time page", {UP, OK, UP, OK}, OSD_PAGE_TIMER, 0, 0, {},
         {}},
        {"ok on another row of the video page is ignored", {UP, OK, DOWN, OK}, OSD_PAGE_VIDEO, 1, 0, {}, {}},
        {"the noise strength slider hands its value to the graph", {UP, OK, DOWN, DOWN, DOWN, DOWN, RIGHT}, OSD_PAGE_VIDEO,
         4, 1, [] { g_nBefore = g_tvManager.GetReduceValue(); },
         [](MMenuHost&) { EXPECT_EQ(g_tvManager.m_tvGraph.m_nReduceValue, std::min(g_nBefore + 2, 10)); }},
        {"up and down on a number in edit change the number, not the row",
         {DOWN, DOWN, OK, DOWN, DOWN, RIGHT, UP, UP}, OSD_PAGE_SCHEDULE, 2, 1, {},
         [](MMenuHost& menu) { EXPECT_EQ(menu.GetPage(OSD_PAGE_SCHEDULE)->Number(2, 1)->GetValue(), 2); }},
    };
    Run("", [&](Viewer& viewer) {
        Advance(500);
        for (const KeyCase& c : cases) {
            SCOPED_TRACE(c.name);
            MMenuHost& menu = FreshMenu(viewer);
            // This comes after the menu is made and before the first key, so the value noted or
            // set here is the one the keys act on.
            if (c.before) c.before();
            Keys(menu, c.codes);
            Advance(50);
            if (c.page < 0) {
                EXPECT_FALSE(menu.IsMenuVisible());
            } else {
                // ASSERT returns from the whole callback, so a menu that is wrongly hidden ends
                // the table, while a failed EXPECT lets the following cases run.
                ASSERT_TRUE(menu.IsMenuVisible());
                EXPECT_EQ(PageIndex(menu), c.page);
                EXPECT_EQ(menu.GetCurrentPage()->GetCurRow(), c.row);
                EXPECT_EQ(menu.GetCurrentPage()->GetRow(c.row)->GetCurItem(), c.item);
                EXPECT_TRUE(menu.GetCurrentPage()->GetRow(c.row)->IsSelected());
            }
            if (c.check) c.check(menu);
        }
    });
}

// The row's choice is a preset; the control window's menu marks the format
// id that preset records in, as the settings sheet has it do.
TEST_F(OsdMenuTest, TheRecordFormatRowMarksThePresetsFormatIdInTheContextMenu)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // Format and preset both start at the first entry, so the single Right at the end of the
        // keys is a real change to entry 1.
        g_tvManager.SetRecordFormat(0);
        g_tvManager.m_tvGraph.SetCurrentPreset(0);
        MMenuHost& menu = FreshMenu(viewer);
        Keys(menu, {DOWN, DOWN, DOWN, OK, DOWN, RIGHT});
        ASSERT_EQ(g_tvManager.GetRecordFormat(), 1) << "the second preset, HIDVD";
        CMenu& main = viewer.control.m_menus.m_menuMain;
        // The entry's index and the id's offset differ: entry 1 has to mark the id 7 past the
        // first. Marking by index would put the check on the id 1 past the first, which the loop
        // below would report.
        const UINT nHidvd = ID_RECORD_FORMAT_FIRST + 7;
        // The whole id range is walked, so a mark left behind on the earlier format fails as well
        // as a missing new one.
        for (UINT nId = ID_RECORD_FORMAT_FIRST; nId <= ID_RECORD_FORMAT_LAST; nId++) {
            const UINT nState = main.GetMenuState(nId, MF_BYCOMMAND);
            if (nState == static_cast<UINT>(-1)) continue;  // no format has that id
            EXPECT_EQ(nState & MF_CHECKED, nId == nHidvd ? MF_CHECKED : 0u) << nId;
        }
    });
}

TEST_F(OsdMenuTest, TheMenuOpensByCommandAndByEscapeAndHidesByEscapeAndTheEnginesHook)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = Menu(viewer);
        ASSERT_FALSE(menu.IsMenuVisible());
        viewer.control.SendMessage(WM_COMMAND, ID_OSD_MENU);
        Advance(100);
        EXPECT_TRUE(menu.IsMenuVisible());
        EXPECT_TRUE(viewer.video.m_bMaximised) << "the menu is shown over the whole screen";
        // The check follows with no Advance between, so the hook has to hide the menu before it
        // returns and not through a posted message.
        g_tvManager.HideOsdMenu();
        EXPECT_FALSE(menu.IsMenuVisible());

        // The key is offered to the menu's own window although it is hidden, so hiding must leave
        // that window in place and still able to take keys.
        Key(menu, VK_ESCAPE);
        ASSERT_TRUE(menu.IsMenuVisible()) << "escape shows a hidden menu";
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_ROOT);
        SaveMenuShot(menu, "osd-menu-root.png");
        // Here the menu code serves as the virtual-key code of a key press, whereas Keys sends the
        // same number in a WM_MCODE message.
        Key(menu, OSD_KEY_OK);
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_CHANNEL) << "the keyboard's menu keys reach the page";
        Key(menu, VK_ESCAPE);
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_ROOT) << "escape on a page goes back";
        Key(menu, VK_ESCAPE);
        EXPECT_FALSE(menu.IsMenuVisible()) << "escape on the root hides the menu";
    });
}

// Going to a page and back puts the menu where it was, however often.
TEST_F(OsdMenuTest, PageChangesLeaveTheMenuWhereItWas)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = Menu(viewer);
        Key(menu, VK_ESCAPE);
        ASSERT_TRUE(menu.IsMenuVisible());
        CRect first;
        menu.GetCurrentPage()->GetWindowRect(&first);
        // Each round is compared with the first position, not with that of the round before. The
        // top left corner alone counts; a change of size would not be noticed.
        for (int round = 1; round <= 3; ++round) {
            Key(menu, OSD_KEY_OK);
            ASSERT_EQ(PageIndex(menu), OSD_PAGE_CHANNEL);
            Key(menu, VK_ESCAPE);
            ASSERT_EQ(PageIndex(menu), OSD_PAGE_ROOT);
            CRect now;
            menu.GetCurrentPage()->GetWindowRect(&now);
            EXPECT_EQ(now.TopLeft(), first.TopLeft()) << "after round " << round;
        }
    });
}

// ---- drawing ----

COLORREF BitmapPixel(UINT nId, int x, int y)
{
    // Gives the expected colours of the drawing tests. It loads the picture with the menu's own
    // loader, so the tests hold no colour constants and follow a change of the artwork.
    CBitmap bitmap;
    EXPECT_TRUE(LoadMenuBitmap(bitmap, nId));
    CDC screen, memory;
    memory.CreateCompatibleDC(nullptr);
    CBitmap* pOld = memory.SelectObject(&bitmap);
    const COLORREF colour = memory.GetPixel(x, y);
    // A bitmap must not be deleted while a device context holds it, so the old one is put back
    // before the locals are destroyed.
    memory.SelectObject(pOld);
    return colour;
}

// A pixel of the menu's window at a point of a window inside it.
COLORREF MenuPixel(MMenuHost& menu, const CWnd& inside, int x, int y)
{
    // An item lies in a row, the row in a page and the page in the menu, so the point goes through
    // screen coordinates instead of adding up the offsets of each level.
    CPoint point(x, y);
    inside.ClientToScreen(&point);
    menu.ScreenToClient(&point);
    HDC dc = ::GetDC(menu.GetSafeHwnd());
    const COLORREF colour = ::GetPixel(dc, point.x, point.y);
    ::ReleaseDC(menu.GetSafeHwnd(), dc);
    return colour;
}

// Pixels of a text colour (white, black, the highlight's green) in the
// outermost columns of an item: a text cut off at its item's edges leaves
// pieces of letters there.
int TextInkAtEdges(MMenuHost& menu, const MItem& item)
{
    CRect client;
    item.GetClientRect(&client);
    int ink = 0;
    // Reads the full height of two columns, x = 0 and x = width - 1. For an item 100 pixels wide
    // these are columns 0 and 99.
    for (int y = 0; y < client.Height(); ++y)
        for (int x : {0, client.Width() - 1}) {
            const COLORREF colour = MenuPixel(menu, item, x, y);
            // Each pixel adds 0 or 1. The colours must match exactly, so a shade between letter
            // and background does not count as ink.
            ink += colour == RGB(255, 255, 255) || colour == RGB(0, 0, 0) || colour == RGB(0, 255, 0);
        }
    return ink;
}

// The scan hint and the schedule list's label are longer than their items
// are wide in the menu's font: they are drawn whole, narrower, not cut.
TEST_F(OsdMenuTest, TextsLongerThanTheirItemsAreDrawnWhole)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = FreshMenu(viewer);
        Keys(menu, {OSD_KEY_OK});
        Advance(100);
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_CHANNEL);
        const MItem& hint = *menu.GetPage(OSD_PAGE_CHANNEL)->ItemAt(0, 1);
        // An item that shows nothing has clean edges too, so the ink check means something only
        // once the item is known to hold the long text.
        ASSERT_EQ(hint.GetText(), ResourceString(IDS_OSD_SCAN_HINT).c_str());
        EXPECT_EQ(TextInkAtEdges(menu, hint), 0);
        SaveMenuShot(menu, "osd-menu-channel.png");

        // Back returns to the root at row 0, two Downs reach row 2, and OK opens the schedule
        // page. The Advance that follows lets the page draw before its pixels are read.
        Keys(menu, {OSD_KEY_BACK, OSD_KEY_DOWN, OSD_KEY_DOWN, OSD_KEY_OK});
        Advance(100);
        MFrame& schedule = *menu.GetPage(OSD_PAGE_SCHEDULE);
        ASSERT_EQ(menu.GetCurrentPage(), &schedule);
        const MItem& label = *schedule.ItemAt(schedule.GetRowCount() - 1, 0);
        ASSERT_EQ(label.GetText(), ResourceString(IDS_OSD_SCHEDULE_LIST).c_str());
        EXPECT_EQ(TextInkAtEdges(menu, label), 0);
        SaveMenuShot(menu, "osd-menu-schedule.png");
    });
}

TEST_F(OsdMenuTest, ItemsDrawOverTheirRowsBitmapAndTheSliderFillsItsShareOfTheRange)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = FreshMenu(viewer);
        Keys(menu, {OSD_KEY_DOWN, OSD_KEY_OK});
        Advance(100);
        MFrame& page = *menu.GetPage(OSD_PAGE_PICTURE);
        ASSERT_EQ(menu.GetCurrentPage(), &page);

        // Where the label draws no text, the row's bitmap shows through: the
        // selected row's frame on the current row, the plain row below.
        const MItem& label = *page.ItemAt(0, 0);
        CRect rcLabel;
        label.GetWindowRect(&rcLabel);
        page.GetRow(0)->ScreenToClient(&rcLabel);
        // The bitmap spans the whole row, while the label starts some way in, so the label's x is
        // moved by its offset: with a label 20 pixels from the row's left end, its x = 2 is the
        // bitmap's x = 22. The same offset is used for the row below, whose label has to start at
        // the same place.
        EXPECT_EQ(MenuPixel(menu, label, 2, 1), BitmapPixel(IDB_OSD_ROW_SELECTED, rcLabel.left + 2, 1));
        EXPECT_EQ(MenuPixel(menu, *page.ItemAt(1, 0), 2, 1), BitmapPixel(IDB_OSD_ROW, rcLabel.left + 2, 1));
        // Were the two bitmaps alike at this point, the two checks above would pass whichever of
        // them was drawn.
        EXPECT_NE(BitmapPixel(IDB_OSD_ROW_SELECTED, rcLabel.left + 2, 1), BitmapPixel(IDB_OSD_ROW, rcLabel.left + 2, 1));

        // The brightness slider runs 0..255: at 128 the bar covers half.
        MSlider& slider = *page.Slider(0);
        CRect rcSlider;
        slider.GetClientRect(&rcSlider);
        // The two sample points lie 10 pixels in from either end at half the height, away from the
        // border and far from the middle, where the bar ends at position 128.
        const int nRight = rcSlider.Width() - 10, y = rcSlider.Height() / 2;
        const struct {
            int pos;
            UINT left, right;
        } kPositions[] = {{0, IDB_OSD_SLIDER, IDB_OSD_SLIDER}, {128, IDB_OSD_SLIDER_BAR, IDB_OSD_SLIDER},
                          {255, IDB_OSD_SLIDER_BAR, IDB_OSD_SLIDER_BAR}};
        // Position 0 shows the empty slider at both points, 128 the bar on the left alone, since
        // 128 of 255 is just over half, and 255 the bar at both. Each expected colour is taken
        // from the bitmap at the slider's own coordinates, so both pictures must be drawn unscaled
        // from the slider's corner.
        for (const auto& at : kPositions) {
            SCOPED_TRACE(at.pos);
            slider.SetPos(at.pos);
            Advance(50);
            EXPECT_EQ(MenuPixel(menu, slider, 10, y), BitmapPixel(at.left, 10, y));
            EXPECT_EQ(MenuPixel(menu, slider, nRight, y), BitmapPixel(at.right, nRight, y));
        }

        SaveMenuShot(menu, "osd-menu-picture.png");

        // The reset choice's arrows: the normal pair, the highlighted pair
        // once its row is current.
        MChoice& choice = *page.Choice(MPictureFrame::ROW_RESET);
        // The point lies in the left arrow. Up from row 0 then wraps to the last row, the reset
        // row, and makes it current, which has to swap the arrow's picture.
        EXPECT_EQ(MenuPixel(menu, choice, 12, 16), BitmapPixel(IDB_OSD_LEFT, 12, 16));
        Keys(menu, {OSD_KEY_UP});
        Advance(50);
        EXPECT_EQ(MenuPixel(menu, choice, 12, 16), BitmapPixel(IDB_OSD_LEFT_HIGHLIGHT, 12, 16));
        EXPECT_NE(BitmapPixel(IDB_OSD_LEFT, 12, 16), BitmapPixel(IDB_OSD_LEFT_HIGHLIGHT, 12, 16));
    });
}

// ---- the scan page ----

TEST_F(OsdMenuTest, BackOrOkDuringAScanStopsItAndTheLastStepReturnsToTheChannelPage)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        for (int nKey : {OSD_KEY_BACK, OSD_KEY_OK}) {
            SCOPED_TRACE(nKey);
            MMenuHost& menu = FreshMenu(viewer);
            // The first OK opens the channel page at row 0, the scan row; the second starts the
            // scan and opens the progress page.
            Keys(menu, {OSD_KEY_OK, OSD_KEY_OK});
            ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCAN);
            ASSERT_NE(g_tvManager.IsScanning(), nullptr);
            Keys(menu, {nKey});
            EXPECT_EQ(g_tvManager.IsScanning(), nullptr);
            // Back shows the menu again at the root; OK leaves it hidden.
            EXPECT_EQ(menu.IsMenuVisible(), nKey == OSD_KEY_BACK);
            if (nKey == OSD_KEY_BACK) {
                EXPECT_EQ(PageIndex(menu), OSD_PAGE_ROOT);
            }
            // Messages still queued from the stopped scan are pumped before the next round makes
            // its menu anew.
            Advance(500);
        }
        MMenuHost& menu = FreshMenu(viewer);
        Keys(menu, {OSD_KEY_OK, OSD_KEY_OK});
        // Progress is fed in by hand as first, last and current step, so the test need not wait
        // for the scan. Step 4 of 0 to 10 puts the slider at 4; step 10 is the last and sends the
        // menu back to the channel page.
        menu.SetScanProgress(0, 10, 4);
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_SCAN);
        EXPECT_EQ(menu.GetPage(OSD_PAGE_SCAN)->Slider(0)->GetPos(), 4);
        menu.SetScanProgress(0, 10, 10);
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_CHANNEL);
        // OK on the scan row while the scan runs stops it and opens the
        // progress page, which the scan's end leaves again.
        Keys(menu, {OSD_KEY_OK});
        EXPECT_EQ(g_tvManager.IsScanning(), nullptr);
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_SCAN);
        // The end of the scan is reported to the video window directly, as the scan itself has
        // already been stopped.
        viewer.video.OnScanDone();
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_CHANNEL);
        Advance(500);
    });
}

// ---- the schedule pages ----

std::vector<CRecObj*> ReadSchedule(CRecList& list)
{
    // The list is emptied first, so entries of an earlier read are not counted again. The vector
    // holds the list's own pointers and owns nothing, so it has to be taken anew after each
    // reload.
    list.RemoveAll();
    EXPECT_TRUE(list.Load(kScheduleFile));
    std::vector<CRecObj*> entries;
    for (int i = 0; i < list.GetCount(); i++) entries.push_back(list.GetAt(i));
    return entries;
}

TEST_F(OsdMenuTest, TheRemoteAloneAddsEditsAndDeletesAScheduledRecording)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // Keys does not move the virtual clock, so the editor opens on the same second and the
        // start can be compared exactly.
        const CTime now = CTime::GetCurrentTime();
        MMenuHost& menu = FreshMenu(viewer);
        const int OK = OSD_KEY_OK, UP = OSD_KEY_UP, RIGHT = OSD_KEY_RIGHT, DOWN = OSD_KEY_DOWN;

        // Add: the editor starts at now for 50 minutes on the current
        // channel; the start goes an hour later (an entry due now would start
        // recording at once); save is one step right of cancel.
        const CTime start = now + CTimeSpan(0, 1, 0, 0);
        // DOWN, DOWN, OK opens the editor at row 0, and DOWN goes to the start time. RIGHT enters
        // the hour and UP adds one. Three more RIGHTs pass the minutes and seconds and come round
        // to the label; until then Up and Down would change a number, not the row. Four DOWNs lead
        // from row 1 to row 5, where RIGHT turns cancel into save and OK carries it out.
        Keys(menu, {DOWN, DOWN, OK, DOWN, RIGHT, UP, RIGHT, RIGHT, RIGHT, DOWN, DOWN, DOWN, DOWN, RIGHT, OK});
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE_LIST);
        CRecList file;
        // The file is loaded into a list of the test's own, so the checks see what reached the
        // disk and not what the engine holds in memory.
        std::vector<CRecObj*> entries = ReadSchedule(file);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(entries[0]->IsOnce());
        EXPECT_EQ(entries[0]->m_nSource, 0);
        // The first station of WriteChannels, which is the current channel after the start.
        EXPECT_EQ(entries[0]->m_nFrequency, 224250);
        EXPECT_EQ(entries[0]->m_tsLength.GetTotalSeconds(), 50 * 60);
        EXPECT_EQ(entries[0]->GetStartTime(), start);
        EXPECT_EQ(std::string(ItemText(menu, OSD_PAGE_SCHEDULE_LIST, 0, 1)),
                  std::string(start.Format("%Y-%m-%d  %H:%M:%S")));

        // Edit: the list hands the entry to the editor, whose length gains an
        // hour; save replaces the entry.
        Keys(menu, {OK, RIGHT, OK});
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE);
        EXPECT_EQ(menu.GetPage(OSD_PAGE_SCHEDULE)->Number(2, 3)->GetValue(), 50);
        // The action stands on cancel again when an entry is opened, so saving takes one Right
        // here as well.
        EXPECT_EQ(menu.GetPage(OSD_PAGE_SCHEDULE)->Choice(5)->GetCurSel(), MScheduleFrame::ACTION_CANCEL);
        // The editor still stands on row 5 from the save before. Three UPs reach the length in row
        // 2, RIGHT and UP raise its hours by one, three RIGHTs return to the label, and three
        // DOWNs lead back to row 5 to save. The 50 minutes become 110.
        Keys(menu, {UP, UP, UP, RIGHT, UP, RIGHT, RIGHT, RIGHT, DOWN, DOWN, DOWN, RIGHT, OK});
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE_LIST);
        entries = ReadSchedule(file);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0]->m_tsLength.GetTotalSeconds(), 110 * 60);
        EXPECT_EQ(entries[0]->GetStartTime(), start);
        EXPECT_EQ(g_tvManager.m_pEditRec, nullptr);

        // Delete from the list.
        Keys(menu, {OK, RIGHT, RIGHT, OK});
        // In the list, OK on an entry followed by one Right and OK edits it; two Rights and OK
        // delete it. With its last entry gone the menu returns to the editor.
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE);
        EXPECT_TRUE(ReadSchedule(file).empty());
        EXPECT_EQ(g_tvManager.m_recList.GetCount(), 0);
    });
}

TEST_F(OsdMenuTest, SavingAnEditReplacesTheEntryChosenNotAnotherAtTheSameTimeOfDay)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        CRecList& schedule = g_tvManager.m_recList;
        // The two entries differ in nothing but the day. A search by time of day would find the
        // one of the 10th first and replace the wrong entry.
        for (int nDay : {10, 11}) {
            auto* pEntry = new COnceObj;
            pEntry->m_tStart = CTime(2030, 5, nDay, 20, 0, 0);
            pEntry->m_tsLength = CTimeSpan(0, 1, 0, 0);
            schedule.Add(pEntry);
        }
        // Kept to compare by address: the untouched entry must be the same object after the save,
        // not an equal copy.
        CRecObj* pFirst = schedule.GetAt(0);
        MMenuHost& menu = FreshMenu(viewer);
        const int OK = OSD_KEY_OK, UP = OSD_KEY_UP, RIGHT = OSD_KEY_RIGHT, DOWN = OSD_KEY_DOWN;
        // Up from the editor's first row wraps to its last, where OK opens the list of entries.
        Keys(menu, {DOWN, DOWN, OK, UP, OK});
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE_LIST);
        Keys(menu, {DOWN, OK, RIGHT, OK});
        ASSERT_EQ(PageIndex(menu), OSD_PAGE_SCHEDULE);
        // The date row holds year, month and day at items 1, 3 and 5, so this confirms that the
        // entry of the 11th was opened.
        EXPECT_EQ(menu.GetPage(OSD_PAGE_SCHEDULE)->Number(0, 5)->GetValue(), 11);
        // The editor is still on its last row, from which the list was opened, so one Up reaches
        // the action row and Right selects save.
        Keys(menu, {UP, RIGHT, OK});
        ASSERT_EQ(schedule.GetCount(), 2);
        EXPECT_EQ(schedule.GetAt(0), pFirst) << "the entry of the 10th stays as it was";
        EXPECT_EQ(schedule.GetAt(1)->GetStartTime(), CTime(2030, 5, 11, 20, 0, 0));
    });
}

TEST_F(OsdMenuTest, ThePowerOffPageSetsTheTimeAndTakesADayPastTheMonthsEndAsItsLastDay)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = FreshMenu(viewer);
        // Root row 4 opens the video page; its last row, the power-off row, opens the time page.
        Keys(menu, {OSD_KEY_UP, OSD_KEY_OK, OSD_KEY_UP, OSD_KEY_OK});
        MFrame& page = *menu.GetPage(OSD_PAGE_TIMER);
        ASSERT_EQ(menu.GetCurrentPage(), &page);
        // Row 0 takes year, month and day, row 1 hour, minute and second. The numbers sit at items
        // 1, 3 and 5, hence 1 + 2 * k below. April has 30 days, so the 31st has to come out as the
        // 30th.
        const int kTyped[2][3] = {{2031, 4, 31}, {20, 30, 0}};
        for (int nRow = 0; nRow < 2; nRow++)
            for (int k = 0; k < 3; k++) page.Number(nRow, 1 + 2 * k)->SetValue(kTyped[nRow][k]);
        // The values typed above reach the engine only with this OK on the switch row, row 2,
        // which also returns to the video page.
        Keys(menu, {OSD_KEY_DOWN, OSD_KEY_DOWN, OSD_KEY_OK});
        EXPECT_EQ(PageIndex(menu), OSD_PAGE_VIDEO);
        EXPECT_TRUE(g_tvManager.GetEnableShut());
        EXPECT_EQ(g_tvManager.GetShutTime(), CTime(2031, 4, 30, 20, 30, 0));
        EXPECT_EQ(menu.GetPage(OSD_PAGE_VIDEO)->Choice(MVideoFrame::ROW_POWER_OFF)->GetCurSel(), 0)
            << "the video page shows the switch on";

        // Times reach the settings as 32-bit seconds since 1970.
        Keys(menu, {OSD_KEY_OK});
        // The time page was opened again from the power-off row, which was still current. The year
        // is cut as it is set: 2037 is the last full year that signed 32-bit seconds can hold.
        page.Number(0, 1)->SetValue(2090);
        EXPECT_EQ(page.Number(0, 1)->GetValue(), 2037);
        // Entry 1 is off. Setting the choice alone does not switch the engine; the OK after it
        // does, with the switch row still current from the visit before.
        page.Choice(MTimerFrame::ROW_SWITCH)->SetCurSel(1);
        Keys(menu, {OSD_KEY_OK});
        EXPECT_FALSE(g_tvManager.GetEnableShut());
    });
}

// ---- items alone, in a row of a plain window ----

class OsdMenuItemTest : public testing_support::MachineTest {
protected:
    // No viewer is built here: a bare popup stands in for the page and holds one real row, so the
    // row's answers to key codes can be read without a host between.
    void SetUp() override
    {
        testing_support::MachineTest::SetUp();
        ASSERT_TRUE(m_page.CreateEx(0, AfxRegisterWndClass(0), "Page", WS_POPUP, 0, 0, 700, 60, nullptr, nullptr));
        ASSERT_TRUE(m_row.Create(CRect(0, 0, 620, 45), &m_page, 1));
    }
    template <class ITEM>
    ITEM& Add(int nLeft)
    {
        // Items are numbered in the order they are added, and the row starts with item 0 current.
        // The item's window needs the row as its parent, so the row must have been created before.
        auto* pItem = new ITEM;
        EXPECT_TRUE(pItem->Create(CRect(nLeft, 0, nLeft + 100, 45), &m_row, 2, "item"));
        m_row.AddItem(pItem);
        return *pItem;
    }
    // Returns the row's own answer, which tells whether the key was used in the row or is left to
    // the page.
    int Send(int nCode) { return static_cast<int>(m_row.SendMessage(WM_MCODE, static_cast<WPARAM>(nCode))); }

    // Members are destroyed in reverse order, so the row goes before the page that is its parent
    // window.
    CWnd m_page;
    MRow m_row;
};

TEST_F(OsdMenuItemTest, TheFocusPassesFromTheLabelToTheValueAndBack)
{
    MLabel& label = Add<MLabel>(20);
    MNumber& number = Add<MNumber>(250);
    number.SetRange(0, 23);
    // Starting at the top of the range lets the test tell a key that was taken from a value that
    // changed: Up is taken, yet 23 stays.
    number.SetValue(23);
    EXPECT_EQ(Send(OSD_KEY_UP), OSD_NOT_TAKEN) << "the label leaves Up to the page";
    EXPECT_EQ(Send(OSD_KEY_RIGHT), OSD_ROW_TAKEN) << "the label passes Right on to the number";
    // The label's state is 1 while the number beside it is in edit, and must be 0 again once Left
    // has brought the focus back.
    EXPECT_EQ(label.GetState(), 1);
    EXPECT_EQ(m_row.GetCurItem(), 1);
    EXPECT_EQ(number.GetState(), 1) << "the number is in edit";
    EXPECT_EQ(Send(OSD_KEY_UP), OSD_ROW_TAKEN) << "a number at its maximum still takes Up";
    EXPECT_EQ(number.GetValue(), 23);
    EXPECT_EQ(Send(OSD_KEY_DOWN), OSD_ROW_TAKEN);
    EXPECT_EQ(number.GetValue(), 22);
    EXPECT_EQ(Send(OSD_KEY_LEFT), OSD_ROW_TAKEN) << "Left ends the edit and comes back to the label";
    EXPECT_EQ(m_row.GetCurItem(), 0);
    EXPECT_EQ(label.GetState(), 0);
    EXPECT_EQ(number.GetState(), 0);
    EXPECT_EQ(Send(OSD_KEY_OK), OSD_NOT_TAKEN);
}

TEST_F(OsdMenuItemTest, ADisabledItemTakesNoKeyAndTheRowGoesOnceAroundToWhereItStarted)
{
    Add<MItem>(20);
    MSlider& slider = Add<MSlider>(250);
    slider.SetRange(0, 100);
    // From the middle of the range the slider could move either way, so an unchanged 50 shows that
    // neither key reached it.
    slider.SetPos(50);
    slider.Enable(0);
    // The row tries the disabled slider, comes round to item 0 and stops there. Without that stop
    // a row where no item takes the key would be searched without end.
    EXPECT_EQ(Send(OSD_KEY_RIGHT), OSD_NOT_TAKEN);
    EXPECT_EQ(Send(OSD_KEY_LEFT), OSD_NOT_TAKEN);
    EXPECT_EQ(m_row.GetCurItem(), 0);
    EXPECT_EQ(slider.GetPos(), 50);
}

TEST_F(OsdMenuItemTest, ChoicesWrapAndPositionBarsTakeOnlyAStepUpToHalfTheirRange)
{
    MChoice& choice = Add<MChoice>(20);
    EXPECT_EQ(std::string(choice.GetText()), "") << "an empty choice has no text";
    for (const char* text : {"a", "b", "c"}) choice.AddString(text);
    // Starts on the last of three entries: Right wraps from 2 to 0, and Left from 0 back to 2,
    // which is "c".
    choice.SetCurSel(2);
    EXPECT_EQ(Send(OSD_KEY_RIGHT), OSD_ROW_TAKEN);
    EXPECT_EQ(choice.GetCurSel(), 0);
    EXPECT_EQ(Send(OSD_KEY_LEFT), OSD_ROW_TAKEN);
    EXPECT_EQ(std::string(choice.GetText()), "c");

    // The bar is never created as a window; its rules for range, step and position hold without
    // one.
    MPosBar bar;
    bar.SetRange(99000, 103000);
    bar.SetStep(50);
    EXPECT_EQ(bar.GetStep(), 50);
    // Half of 99000 to 103000 is 2000, so 3000 is refused and the earlier step of 50 stays. A
    // position outside the range is treated differently: 98000 is moved to the lower end.
    bar.SetStep(3000);
    EXPECT_EQ(bar.GetStep(), 50) << "a step beyond half the range is refused";
    bar.SetPos(98000);
    EXPECT_EQ(bar.GetPos(), 99000);
}

}  // namespace
}  // namespace viewer_test
