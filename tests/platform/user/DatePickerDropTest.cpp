// A date picker's drop-down month calendar: the ways it opens and closes by
// mouse and keys, what the parent hears, where it hangs, how it keeps the
// dialog's Enter and Escape to itself, and what it shows.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "DialogTemplateBuilder.h"
#include "UserTestSupport.h"
#include "platform/gdi.h"

using namespace user_test;
using testing::ElementsAreArray;

namespace {

// Drives a date picker and the month calendar it drops, by messages and posted mouse clicks, and
// checks the resulting value, the calendar window and its pixels. The parent's WM_NOTIFY traffic
// is recorded by a hook set before the picker is made, so a test can compare the codes in the
// order they came. Calendar parts are located by probing the control's own hit test, and clicks
// are pumped to completion before anything is checked. One group of tests runs a table of step
// sequences, others look at placement and colours, and the last sends keys through the dialog
// manager to see who consumes them.
constexpr int kPickerId = 1402;

// The time and the day of the week stay zero, so a date made here is compared with a control's
// through Written, not field by field.
SYSTEMTIME Date(int year, int month, int day)
{
    SYSTEMTIME date{};
    date.wYear = static_cast<WORD>(year);
    date.wMonth = static_cast<WORD>(month);
    date.wDay = static_cast<WORD>(day);
    return date;
}

// Year, month and day without padding, as in "2024-3-15". The time and the day of the week are
// left out, so two values of the same day compare equal whatever their hour.
std::string Written(const SYSTEMTIME& date)
{
    return std::to_string(date.wYear) + "-" + std::to_string(date.wMonth) + "-" + std::to_string(date.wDay);
}

SYSTEMTIME PickerValue(HWND picker)
{
    SYSTEMTIME value{};
    SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&value));
    return value;
}

// Null while no calendar is dropped, which is how the tests tell open from closed. The handle must
// be asked for again after each opening.
HWND CalendarOf(HWND picker) { return reinterpret_cast<HWND>(SendMessageA(picker, DTM_GETMONTHCAL, 0, 0)); }

// A point of the calendar (client) whose hit test answers `what` (a day of
// this month or the grey ones either side, with `date`): found through the
// calendar's own hit test, as a program would, so that the test knows
// nothing of the layout. The middle of the part's top row, a little down.
std::optional<POINT> PointOn(HWND calendar, UINT what, std::optional<SYSTEMTIME> date = std::nullopt)
{
    // With a date given, `what` plays no part: the mask accepts this month's days and the grey
    // neighbours, whose codes add further bits to MCHT_CALENDARDATE, and the date then picks one
    // cell. Without a date the code must match exactly.
    auto hits = [&](LONG x, LONG y) {
        MCHITTESTINFO info{};
        info.cbSize = sizeof info;
        info.pt = POINT{x, y};
        SendMessageA(calendar, MCM_HITTEST, 0, reinterpret_cast<LPARAM>(&info));
        if (date) return (info.uHit & MCHT_CALENDARDATE) == MCHT_CALENDARDATE && Written(info.st) == Written(*date);
        return info.uHit == what;
    };
    RECT client;
    GetClientRect(calendar, &client);
    // Scans from the top left in steps of two pixels, so a part must be at least two pixels each
    // way to be sure of a hit. The first hit lies on the part's top row, or one below it.
    for (LONG y = 1; y < client.bottom; y += 2)
        for (LONG x = 1; x < client.right; x += 2) {
            if (!hits(x, y)) continue;
            LONG right = x;
            while (hits(right + 1, y)) ++right;
            // The run is followed pixel by pixel to its right end: a first hit at x = 41 that ends
            // at 60 gives x = 50. Going down three pixels moves the point off the part's upper
            // edge.
            return POINT{(x + right) / 2, y + 3};
        }
    return std::nullopt;
}

// Shared ground for the picker tests: a visible parent, the record of what it hears, and clicks
// aimed as the display would deliver them. SetUp makes no picker, so each test must call
// MakePicker before using a helper that needs one.
class DatePickerDropTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {20, 20, 420, 380});
        // Only watches: every path returns nullopt, so the hook never supplies an answer of its
        // own. Messages from other windows, and notifications sent before m_picker is assigned,
        // are passed over.
        Log().React([this](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != m_parent || message != WM_NOTIFY) return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->hwndFrom != m_picker) return std::nullopt;
            m_notes.push_back(header->code);
            if (header->code == DTN_DATETIMECHANGE) m_lastChange = reinterpret_cast<const NMDATETIMECHANGE*>(lParam)->st;
            // Asked for inside the notification itself, because only here can it be seen whether
            // the calendar already exists when the parent is told of it.
            if (header->code == DTN_DROPDOWN) m_calendarAtDrop = CalendarOf(m_picker);
            return std::nullopt;
        });
    }

    // `style` replaces the short date format, it does not add to it. The value starts at 14 March
    // 2024, 21:15; the path tests count their expected days from that date.
    HWND MakePicker(RECT rect, DWORD style = DTS_SHORTDATEFORMAT)
    {
        m_picker = CreateWindowExA(0, DATETIMEPICK_CLASSA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rect.left,
                                   rect.top, rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPickerId)), nullptr, nullptr);
        SYSTEMTIME value = Date(2024, 3, 14);
        // A time other than midnight shows whether picking a day overwrites the time of day.
        value.wHour = 21;
        value.wMinute = 15;
        SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
        // Drops whatever setting the value made the picker report, so a test's record begins with
        // its own first step.
        m_notes.clear();
        return m_picker;
    }

    // A press and release where the display saw them: on `topLevel`'s X window.
    static void Click(HWND topLevel, HWND window, POINT client)
    {
        // Converts in place: from here on `client` holds screen coordinates, which both posted
        // events carry. The press and the release are queued first and handled together by the
        // pump.
        ClientToScreen(window, &client);
        platform::user::PostMouseInput(topLevel, WM_LBUTTONDOWN, MK_LBUTTON, client);
        platform::user::PostMouseInput(topLevel, WM_LBUTTONUP, 0, client);
        platform::user::PumpUntilIdle();
    }

    void ClickArrow()
    {
        RECT client;
        GetClientRect(m_picker, &client);
        // Six pixels in from the right edge and half-way down, which lands on the arrow. The
        // picker is a child window, so the event is posted to its top-level parent.
        Click(m_parent, m_picker, POINT{client.right - 6, client.bottom / 2});
    }

    // A click on the calendar's part, where the display reports it: on the
    // calendar's own pop-up window.
    void ClickCalendar(UINT what, std::optional<SYSTEMTIME> date = std::nullopt)
    {
        // The assertions below end only this helper, not the test that called it. After such a
        // failure the caller's remaining steps still run.
        HWND calendar = CalendarOf(m_picker);
        ASSERT_NE(calendar, nullptr) << "no calendar to click";
        const std::optional<POINT> point = PointOn(calendar, what, date);
        ASSERT_TRUE(point) << "the calendar shows no such part";
        Click(calendar, calendar, *point);
    }

    HWND m_parent = nullptr;
    HWND m_picker = nullptr;
    // Notification codes from the picker alone, oldest first. MakePicker empties it.
    std::vector<UINT> m_notes;
    SYSTEMTIME m_lastChange{};
    // The calendar as it stood during the latest DTN_DROPDOWN; null if none came.
    HWND m_calendarAtDrop = nullptr;
};

// ---------------------------------------------------------------------------
// The paths a person takes, from 14 March 2024.

struct DropStep {
    // One action on the picker. `key` matters to Key and AltKey only, and `day` to ClickDay only,
    // which is why the ClickDay entries pass a 0 to get past `key`.
    enum Kind { ClickArrow, Key, AltKey, ClickDay, ClickPreviousMonth, ClickElsewhere, FocusAway } kind;
    WPARAM key = 0;
    SYSTEMTIME day{};
};

// A path and the state it must end in: `value` is the picker's date after the last step, and
// `dropped` tells whether the calendar is still open then.
struct DropCase {
    const char* name;
    std::vector<DropStep> steps;
    std::vector<UINT> notes;  // what the parent heard, in order
    SYSTEMTIME value;
    bool dropped;
    bool disabled = false;
};

using Step = DropStep;
// Expected days follow from 14 March. Right then Down is one day and one week, 14 + 1 + 7 = 22. Up
// twice goes 14, 7, then 29 February, as 2024 is a leap year. Arrow keys move only the calendar's
// selection: the picker's value, and a DTN_DATETIMECHANGE, wait for Enter or a click on a day. A
// change is expected before DTN_CLOSEUP, and not at all when the picked day is the one already
// set.
const DropCase kDropCases[] = {
    {"AClickOnTheArrowDrops", {{Step::ClickArrow}}, {DTN_DROPDOWN}, Date(2024, 3, 14), true},
    {"F4Drops", {{Step::Key, VK_F4}}, {DTN_DROPDOWN}, Date(2024, 3, 14), true},
    {"AltDownDrops", {{Step::AltKey, VK_DOWN}}, {DTN_DROPDOWN}, Date(2024, 3, 14), true},
    {"AClickOnADayPicksItAndCloses", {{Step::ClickArrow}, {Step::ClickDay, 0, Date(2024, 3, 20)}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 3, 20), false},
    {"AClickOnAGreyDayOfTheNextMonthPicksIt", {{Step::Key, VK_F4}, {Step::ClickDay, 0, Date(2024, 4, 2)}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 4, 2), false},
    {"AClickOnTheSelectedDayClosesWithoutAChange", {{Step::ClickArrow}, {Step::ClickDay, 0, Date(2024, 3, 14)}},
     {DTN_DROPDOWN, DTN_CLOSEUP}, Date(2024, 3, 14), false},
    {"EscapeClosesWithoutTheArrowedDay", {{Step::Key, VK_F4}, {Step::Key, VK_RIGHT}, {Step::Key, VK_ESCAPE}},
     {DTN_DROPDOWN, DTN_CLOSEUP}, Date(2024, 3, 14), false},
    {"EnterPicksTheArrowedDay",
     {{Step::AltKey, VK_DOWN}, {Step::Key, VK_RIGHT}, {Step::Key, VK_DOWN}, {Step::Key, VK_RETURN}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 3, 22), false},
    {"ArrowsCrossIntoTheMonthBefore", {{Step::Key, VK_F4}, {Step::Key, VK_UP}, {Step::Key, VK_UP}, {Step::Key, VK_RETURN}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 2, 29), false},
    {"PageDownTurnsToTheSameDayNextMonth", {{Step::Key, VK_F4}, {Step::Key, VK_NEXT}, {Step::Key, VK_RETURN}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 4, 14), false},
    {"ThePreviousArrowTurnsTheMonthAndStaysOpen", {{Step::ClickArrow}, {Step::ClickPreviousMonth}},
     {DTN_DROPDOWN}, Date(2024, 3, 14), true},
    {"ThePreviousArrowThenADayPicksInThatMonth",
     {{Step::ClickArrow}, {Step::ClickPreviousMonth}, {Step::ClickDay, 0, Date(2024, 2, 9)}},
     {DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}, Date(2024, 2, 9), false},
    {"AClickElsewhereClosesWithoutTheArrowedDay",
     {{Step::ClickArrow}, {Step::Key, VK_RIGHT}, {Step::ClickElsewhere}}, {DTN_DROPDOWN, DTN_CLOSEUP},
     Date(2024, 3, 14), false},
    {"ASecondClickOnTheArrowClosesWithoutAChange", {{Step::ClickArrow}, {Step::ClickArrow}},
     {DTN_DROPDOWN, DTN_CLOSEUP}, Date(2024, 3, 14), false},
    {"TheFocusLeavingCloses", {{Step::ClickArrow}, {Step::FocusAway}}, {DTN_DROPDOWN, DTN_CLOSEUP}, Date(2024, 3, 14),
     false},
    {"DigitsWhileDroppedChangeNothing", {{Step::Key, VK_F4}, {Step::Key, '7'}, {Step::Key, VK_ESCAPE}},
     {DTN_DROPDOWN, DTN_CLOSEUP}, Date(2024, 3, 14), false},
    {"ADisabledPickerDropsNothing", {{Step::ClickArrow}, {Step::Key, VK_F4}, {Step::AltKey, VK_DOWN}}, {},
     Date(2024, 3, 14), false, true},
};

// Runs each entry of kDropCases as a test of its own, turning its steps into messages and clicks.
class DatePickerDropPathTest : public DatePickerDropTest, public testing::WithParamInterface<DropCase> {
protected:
    void Do(const DropStep& step)
    {
        switch (step.kind) {
        case Step::ClickArrow: ClickArrow(); break;
        case Step::Key: {
            // Digits go as typed characters and the rest as key presses. The test is sound for
            // this table because none of its virtual keys, such as VK_F4 or VK_RIGHT, falls in the
            // range '0' to '9'.
            const bool digit = step.key >= '0' && step.key <= '9';
            SendMessageA(m_picker, digit ? WM_CHAR : WM_KEYDOWN, step.key, 0);
            break;
        }
        // Bit 29 of lParam says that Alt is held down, which is what makes this Alt+Down and not a
        // plain arrow.
        case Step::AltKey: SendMessageA(m_picker, WM_SYSKEYDOWN, step.key, 1 << 29); break;
        case Step::ClickDay: ClickCalendar(MCHT_CALENDARDATE, step.day); break;
        case Step::ClickPreviousMonth:
            ClickCalendar(MCHT_TITLEBTNPREV);
            // The paths turn back at most once, and from March, so the month shown is then
            // February.
            m_shownMonth = 2;
            break;
        // A point of the parent well clear of the field, which ends at 130, 32.
        case Step::ClickElsewhere: Click(m_parent, m_parent, POINT{300, 250}); break;
        case Step::FocusAway: SetFocus(m_parent); break;
        }
    }

    // Month the open calendar shows; picks the expected selection at the end of the test.
    int m_shownMonth = 3;
};

TEST_P(DatePickerDropPathTest, OpensAndClosesAsItsPathSaysTellingTheParentInOrder)
{
    const DropCase& c = GetParam();
    MakePicker({10, 10, 130, 32});
    // Disabled before any step, so that all three ways of opening meet a disabled picker.
    if (c.disabled) EnableWindow(m_picker, FALSE);
    SetFocus(m_picker);
    HWND calendar = nullptr;
    for (const DropStep& step : c.steps) {
        Do(step);
        // Keeps the first handle seen. Once the calendar closes CalendarOf gives null, and the old
        // handle is needed to check that the window is really gone.
        if (!calendar) calendar = CalendarOf(m_picker);
    }
    EXPECT_THAT(m_notes, ElementsAreArray(c.notes));
    const SYSTEMTIME value = PickerValue(m_picker);
    EXPECT_EQ(Written(value), Written(c.value));
    EXPECT_EQ(value.wHour, 21) << "picking a day keeps the time of day";
    if (std::find(c.notes.begin(), c.notes.end(), DTN_DATETIMECHANGE) != c.notes.end()) {
        EXPECT_EQ(Written(m_lastChange), Written(c.value)) << "the parent hears the picked day";
    }
    // A path without notes never dropped anything, so there is no handle to compare.
    if (!c.notes.empty()) {
        EXPECT_EQ(m_calendarAtDrop, calendar) << "the calendar exists as the parent hears of it";
    }

    EXPECT_EQ(CalendarOf(m_picker) != nullptr, c.dropped);
    EXPECT_EQ(GetCapture() == m_picker, c.dropped) << "a dropped calendar has the mouse taken for it";
    // The focus check below cannot hold for a path that moves the focus itself, nor is it made for
    // a disabled picker.
    const bool focusSent = std::any_of(c.steps.begin(), c.steps.end(), [](const DropStep& step) { return step.kind == Step::FocusAway; });
    if (!focusSent && !c.disabled) {
        EXPECT_EQ(GetFocus(), m_picker) << "the keyboard stays with the picker";
    }
    if (!c.dropped) {
        // `calendar` is null when nothing ever dropped, and the expression is then false without
        // asking about a window.
        EXPECT_FALSE(calendar && IsWindow(calendar)) << "the calendar exists only while dropped";
        // What follows examines an open calendar, so paths that end closed stop here.
        return;
    }
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(IsWindowVisible(calendar));
    // Both style bits are masked and only WS_POPUP may remain, so a calendar made as a child
    // window would fail.
    EXPECT_EQ(GetWindowLongA(calendar, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP) << "the calendar is a pop-up";
    EXPECT_EQ(GetWindow(calendar, GW_OWNER), m_parent) << "owned by the picker's window, over it";
    const RECT field = ScreenRectOf(m_picker), hanging = ScreenRectOf(calendar);
    EXPECT_EQ(hanging.top, field.bottom) << "it hangs below the field";
    EXPECT_EQ(hanging.left, field.left);
    SYSTEMTIME selected{};
    SendMessageA(calendar, MCM_GETCURSEL, 0, reinterpret_cast<LPARAM>(&selected));
    // Turning the month carries the selection along to the same day, 14 February, while the
    // picker's own value stays at 14 March.
    EXPECT_EQ(Written(selected), Written(m_shownMonth == 3 ? c.value : Date(2024, 2, 14)))
        << "it opens on the value's day";
}

INSTANTIATE_TEST_SUITE_P(Paths, DatePickerDropPathTest, testing::ValuesIn(kDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DatePickerDropTest, TheCalendarStaysOnTheScreenNearItsEdges)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Puts the parent in the lower right corner. The field below starts 20 pixels in and ends at
    // 32, which leaves at most 130 pixels to its right edge of the screen and 48 beneath it, so
    // the calendar has to move both ways.
    SetWindowPos(m_parent, nullptr, width - 150, height - 80, 150, 80, SWP_NOZORDER);
    MakePicker({20, 10, 140, 32});
    SetFocus(m_picker);
    SendMessageA(m_picker, WM_KEYDOWN, VK_F4, 0);
    HWND calendar = CalendarOf(m_picker);
    ASSERT_NE(calendar, nullptr);
    const RECT field = ScreenRectOf(m_picker), hanging = ScreenRectOf(calendar);
    EXPECT_EQ(hanging.bottom, field.top) << "no room below: it stands above the field";
    EXPECT_LE(hanging.right, width);
    EXPECT_GE(hanging.left, 0);
    // Makes sure the calendar is wider than its field, without which the check of the right edge
    // would say little.
    EXPECT_GT(hanging.right - hanging.left, field.right - field.left) << "seven days across take more than the field";
}

// Tries all three ways of opening. Other notifications may arrive, so only DTN_DROPDOWN is ruled
// out and the record is not expected to be empty.
TEST_F(DatePickerDropTest, ATimePickerHasNoCalendarToDrop)
{
    MakePicker({10, 10, 130, 32}, DTS_TIMEFORMAT);
    SetFocus(m_picker);
    SendMessageA(m_picker, WM_KEYDOWN, VK_F4, 0);
    SendMessageA(m_picker, WM_SYSKEYDOWN, VK_DOWN, 1 << 29);
    ClickArrow();
    EXPECT_EQ(CalendarOf(m_picker), nullptr);
    EXPECT_THAT(m_notes, testing::Not(testing::Contains(DTN_DROPDOWN)));
}

// ---------------------------------------------------------------------------
// What the dropped calendar shows. A picture of it goes to the tests' output
// folder for a person to look at.

class DatePickerLookTest : public DatePickerDropTest {
protected:
    // How many pixels around a point of the calendar show that colour, or
    // one within `tolerance` in each of red, green and blue (the smoothed
    // edges of letters).
    static int PixelsNear(HWND calendar, POINT point, COLORREF color, int reach, int tolerance = 0)
    {
        // Lets pending painting finish first, or the pixels read would be those from before it.
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(calendar);
        // Each component must be within the tolerance by itself: with 16, a component of 128
        // accepts 112 to 144. With 0 the colour must match exactly.
        auto near = [&](COLORREF seen) {
            return std::abs(GetRValue(seen) - GetRValue(color)) <= tolerance &&
                   std::abs(GetGValue(seen) - GetGValue(color)) <= tolerance &&
                   std::abs(GetBValue(seen) - GetBValue(color)) <= tolerance;
        };
        int count = 0;
        // Covers a square of 2 * reach + 1 pixels a side, the point in its middle: a reach of 3
        // looks at 49 pixels, one of 12 at 625. Each match adds one.
        for (int y = point.y - reach; y <= point.y + reach; ++y)
            for (int x = point.x - reach; x <= point.x + reach; ++x) count += near(GetPixel(dc, x, y));
        ReleaseDC(calendar, dc);
        return count;
    }

    static void SavePicture(HWND window, const char* name)
    {
        HBITMAP picture = platform::user::CaptureWindow(window, false);
        // The pixels are encoded into a buffer of their own before the bitmap is deleted, so the
        // file can be written afterwards.
        const std::vector<BYTE> bytes = platform::gdi::EncodeBmp(*platform::gdi::BitmapPixels(picture));
        DeleteObject(picture);
        const std::filesystem::path folder = std::filesystem::path(ORVANE_TEST_OUTPUT) / "picker";
        // Does nothing if the folder is there already; a picture of the same name is replaced on
        // the next run.
        std::filesystem::create_directories(folder);
        std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                              static_cast<std::streamsize>(bytes.size()));
    }
};

TEST_F(DatePickerLookTest, TheMonthShowsWithTheValuesDayFilledTodayFramedAndTheNeighboursGrey)
{
    SYSTEMTIME today;
    GetLocalTime(&today);
    MakePicker({10, 10, 130, 32});
    // Selects the 10th, or the 20th when today is the 10th. The selected day and today are then
    // always two different cells of the same month, so the fill and the frame can be checked
    // apart.
    SYSTEMTIME value = Date(today.wYear, today.wMonth, today.wDay == 10 ? 20 : 10);
    SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    SetFocus(m_picker);
    SendMessageA(m_picker, WM_KEYDOWN, VK_F4, 0);
    HWND calendar = CalendarOf(m_picker);
    ASSERT_NE(calendar, nullptr);
    platform::user::PumpUntilIdle();
    SavePicture(calendar, "DroppedCalendar.bmp");

    SYSTEMTIME shownToday{};
    SendMessageA(calendar, MCM_GETTODAY, 0, reinterpret_cast<LPARAM>(&shownToday));
    EXPECT_EQ(Written(shownToday), Written(Date(today.wYear, today.wMonth, today.wDay)));

    const std::optional<POINT> selected = PointOn(calendar, MCHT_CALENDARDATE, value);
    const std::optional<POINT> todayCell = PointOn(calendar, MCHT_CALENDARDATE, Date(today.wYear, today.wMonth, today.wDay));
    const std::optional<POINT> title = PointOn(calendar, MCHT_TITLEBK);
    ASSERT_TRUE(selected && todayCell && title);
    // A reach of 3 stays near the middle of the cell. More than 20 of the 49 pixels must have the
    // highlight colour, which leaves room for the digits drawn over it.
    EXPECT_GT(PixelsNear(calendar, *selected, GetSysColor(COLOR_HIGHLIGHT), 3), 20) << "the value's day is filled";
    EXPECT_EQ(PixelsNear(calendar, *todayCell, GetSysColor(COLOR_HIGHLIGHT), 3), 0) << "today is not selected";
    // The frame runs round the cell's edge, so the search reaches 12 pixels out instead of 3.
    EXPECT_GT(PixelsNear(calendar, *todayCell, RGB(255, 0, 0), 12), 10) << "today is framed in red";
    EXPECT_EQ(PixelsNear(calendar, *selected, RGB(255, 0, 0), 3), 0);
    EXPECT_GT(PixelsNear(calendar, *title, GetSysColor(COLOR_ACTIVECAPTION), 2), 20) << "the month's name on a title bar";
    EXPECT_TRUE(PointOn(calendar, MCHT_TITLEBTNPREV) && PointOn(calendar, MCHT_TITLEBTNNEXT)) << "arrows either side";
    EXPECT_TRUE(PointOn(calendar, MCHT_CALENDARDAY)) << "a row of day names";

    // The next month's first days close the grid's last week, in grey.
    const SYSTEMTIME next = Date(today.wMonth == 12 ? today.wYear + 1 : today.wYear, today.wMonth % 12 + 1, 2);
    // In December the next month wraps to January: 12 % 12 + 1 = 1, with the year one higher.
    const std::optional<POINT> grey = PointOn(calendar, MCHT_CALENDARDATENEXT, next);
    ASSERT_TRUE(grey);
    // Smoothed letters are lighter at their edges: their darkest pixels are the colour written in.
    EXPECT_GT(PixelsNear(calendar, *grey, GetSysColor(COLOR_GRAYTEXT), 6, 16), 0) << "written in grey";
    // A wide tolerance makes this stricter, since even fairly dark pixels would count as black and
    // fail it.
    EXPECT_EQ(PixelsNear(calendar, *grey, GetSysColor(COLOR_WINDOWTEXT), 6, 64), 0) << "not in black";
    // Every month has a 28th, and it is never the selected day, which is the 10th or the 20th, so
    // its digits are in the ordinary text colour.
    const std::optional<POINT> black = PointOn(calendar, MCHT_CALENDARDATE, Date(today.wYear, today.wMonth, 28));
    ASSERT_TRUE(black);
    EXPECT_GT(PixelsNear(calendar, *black, GetSysColor(COLOR_WINDOWTEXT), 6, 64), 0) << "the month's own days in black";
}

// ---------------------------------------------------------------------------
// In a dialog, the keys go through the dialog manager first.

constexpr int kDialogPickerId = 1403;

// The dialog procedure is a plain function with no fixture to reach, so what it records is static
// and outlives each test.
struct ButtonLog {
    static inline std::vector<int> s_pressed;
    static INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM wParam, LPARAM)
    {
        // Records OK and Cancel in the order they arrive and does not end the dialog, so the test
        // can go on sending keys after a button was reported.
        if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) s_pressed.push_back(LOWORD(wParam));
        return message == WM_INITDIALOG || message == WM_COMMAND;
    }
};

// A modeless dialog with a picker, a default OK and a Cancel: the two buttons give Enter and
// Escape a meaning of their own, which the open calendar has to hold back.
class DatePickerDialogTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // Clears what an earlier test in the same process may have left in the static record.
        ButtonLog::s_pressed.clear();
        testing_support::DialogTemplateBuilder form("Entry", WS_POPUP | WS_CAPTION | WS_VISIBLE, {10, 10, 200, 100});
        form.Add({.className = DATETIMEPICK_CLASSA, .id = kDialogPickerId, .text = "",
                  .style = WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT, .rect = {8, 8, 88, 22}})
            .Add({.className = {}, .classOrdinal = 0x0080, .id = IDOK, .text = "OK",
                  .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, .rect = {90, 70, 140, 84}})
            .Add({.className = {}, .classOrdinal = 0x0080, .id = IDCANCEL, .text = "Cancel",
                  .style = WS_VISIBLE | WS_TABSTOP, .rect = {142, 70, 188, 84}});
        m_dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, ButtonLog::Procedure, 0);
        ASSERT_NE(m_dialog, nullptr);
        m_picker = GetDlgItem(m_dialog, kDialogPickerId);
        SYSTEMTIME value = Date(2024, 3, 14);
        SendMessageA(m_picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
        SetFocus(m_picker);
    }
    void TearDown() override
    {
        // Also runs when SetUp failed to create the dialog: the handle is then null and IsWindow
        // is false.
        if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
        UserTest::TearDown();
    }

    // A key as the dialog's message loop offers it.
    void Key(WPARAM key)
    {
        MSG msg{m_picker, WM_KEYDOWN, key, 0, 0, {}};
        // The dialog manager gets the key first and may turn it into a button command. It is
        // dispatched to the picker only if the manager did not take it, since otherwise it would
        // be handled twice.
        if (!IsDialogMessageA(m_dialog, &msg)) DispatchMessageA(&msg);
        platform::user::PumpUntilIdle();
    }

    HWND m_dialog = nullptr;
    HWND m_picker = nullptr;
};

TEST_F(DatePickerDialogTest, EscapeAndEnterWithTheCalendarOpenCloseOnlyTheCalendar)
{
    Key(VK_F4);
    ASSERT_NE(CalendarOf(m_picker), nullptr);
    Key(VK_ESCAPE);
    EXPECT_EQ(CalendarOf(m_picker), nullptr) << "Escape closed the calendar";
    EXPECT_THAT(ButtonLog::s_pressed, testing::IsEmpty()) << "and not the dialog";

    // Opens it again for Enter: Right moves from the 14th to the 15th, and Enter puts that day in
    // the picker without reaching the default button.
    Key(VK_F4);
    Key(VK_RIGHT);
    Key(VK_RETURN);
    EXPECT_EQ(CalendarOf(m_picker), nullptr) << "Enter picked the day";
    EXPECT_EQ(Written(PickerValue(m_picker)), "2024-3-15");
    EXPECT_THAT(ButtonLog::s_pressed, testing::IsEmpty()) << "and pressed no OK";

    // The same key with the calendar closed must now reach Cancel. This shows that the empty
    // records above came from the calendar keeping the keys, not from keys that never reach the
    // dialog.
    Key(VK_ESCAPE);
    EXPECT_THAT(ButtonLog::s_pressed, ElementsAreArray({IDCANCEL})) << "with the calendar closed, Escape is the dialog's";
}

}  // namespace
