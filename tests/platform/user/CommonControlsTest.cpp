// The tab, hot-key, date-time picker and up-down controls: the messages the
// settings pages send, what each tells its parent, and what each draws.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

// The child id Make uses when a test names none. UpDownTest gives its edit box 1185, so that the
// edit and the up-down control made after it have different ids.
constexpr int kId = 91;

// Fixture for one or more controls under a single parent window. A reaction on the message log
// listens at the parent: it appends each notification code to m_notes, keeps the last date change,
// and lets a test reply through m_answer. A test makes a control with Make, drives it by messages,
// then compares Notes, the control's answers and its pixels.
class CommonControlsTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {0, 0, 400, 300});
        // Notification records live on the control's stack: read as they come.
        Log().React([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // Messages to the controls themselves pass through here too. Returning nothing gives
            // them no answer from the test.
            if (window != m_parent) return std::nullopt;
            // The notification code is in the high word of WM_COMMAND's wParam. Both kinds of
            // notification go into one list, so their relative order is kept.
            if (message == WM_COMMAND) m_notes.push_back(HIWORD(wParam));
            if (message != WM_NOTIFY) return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            m_notes.push_back(header->code);
            // NMDATETIMECHANGE begins with its NMHDR, so the cast holds once the code has named
            // the record. The whole record is copied because a pointer to it would dangle after
            // this call.
            if (header->code == DTN_DATETIMECHANGE) m_lastChange = *reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
            // The code is recorded before the answer is sought, so a notification the test refuses
            // still appears in Notes.
            return m_answer ? m_answer(*header) : std::nullopt;
        });
    }

    // The rectangle gives edges, not a size: {10, 10, 70, 32} makes a control 60 wide and 22 high
    // at (10, 10).
    HWND Make(const char* className, DWORD style, RECT rect, int id = kId)
    {
        HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // Creating a control sends messages of its own. Forgetting them here means a test sees
        // what happened after Make returned.
        Log().ClearLog();
        m_notes.clear();
        return control;
    }

    // The WM_NOTIFY codes (or WM_COMMAND codes) the parent heard, in order.
    const std::vector<UINT>& Notes() const { return m_notes; }

    // Counts the pixels of exactly this colour. The right and bottom edges are left out, so {x, y,
    // x + 1, y + 1} examines one pixel and the result is then 0 or 1.
    static int CountPixels(HWND control, COLORREF color, RECT part)
    {
        // Painting waits in the queue. Without this pump the count would read the picture from
        // before the last change.
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(control);
        int count = 0;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) count += GetPixel(dc, x, y) == color;
        ReleaseDC(control, dc);
        return count;
    }

    // Keys typed at the window through the queue, so that the key state
    // follows them; each ends with its release.
    static void Press(HWND window, std::vector<WPARAM> keys)
    {
        // All the presses go in before any release, so earlier keys are still held when the last
        // one arrives: Ctrl, Shift, C is seen as C with both modifiers down.
        for (WPARAM key : keys) PostMessageA(window, WM_KEYDOWN, key, 0);
        // Released in reverse, the last key goes up first and the modifiers after it.
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) PostMessageA(window, WM_KEYUP, *key, 0);
        platform::user::PumpUntilIdle();
    }

    HWND m_parent = nullptr;
    // Filled by the parent's reaction and emptied by Make. Tests also clear it after setup steps
    // whose notifications they do not want to count.
    std::vector<UINT> m_notes;
    NMDATETIMECHANGE m_lastChange{};
    // The parent's answer to a notification, or nothing.
    std::function<std::optional<LRESULT>(const NMHDR&)> m_answer;
};

// Reads a tab's label into a local buffer, whose size is passed in cchTextMax. The buffer starts
// empty, so a request that writes nothing gives an empty string.
std::string TabLabel(HWND tab, int index)
{
    char text[64] = "";
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(tab, TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    return text;
}

// Puts a tab at the index, moving those from there on up by one. The cast is needed because
// TCITEMA uses one non-const pointer for both reading and setting text.
void InsertTab(HWND tab, int at, const char* text)
{
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPSTR>(text);
    SendMessageA(tab, TCM_INSERTITEMA, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&item));
}

// ---------------------------------------------------------------------------
// Tabs

TEST_F(CommonControlsTest, ATabStripSwitchesByClickOnlyWhenTheParentAgreesAndSilentlyByMessage)
{
    HWND tab = Make(WC_TABCONTROLA, 0, {0, 0, 300, 200});
    // With no tabs there is no current one, which is reported as -1.
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
    InsertTab(tab, 0, "Channels");
    InsertTab(tab, 1, "Video");
    // Going in before the current tab, this moves "Channels" from index 0 to 1, and the selection
    // must move with it. The order is now Shortcuts, Channels, Video.
    InsertTab(tab, 0, "Shortcuts");
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(TabLabel(tab, 0), "Shortcuts");
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1) << "the first tab stays current as another goes before it";

    // The message returns the index that was current before, 1, while making "Video" at index 2
    // current.
    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 1);
    EXPECT_THAT(Notes(), testing::IsEmpty());

    RECT first;
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    // The answer below captures this by reference, so changing it later changes the reply without
    // setting m_answer again.
    bool refuse = true;
    m_answer = [&](const NMHDR& header) -> std::optional<LRESULT> {
        // A non-zero reply to TCN_SELCHANGING keeps the old tab, and zero lets the change go on.
        if (header.code == TCN_SELCHANGING) return refuse;
        return std::nullopt;
    };
    // Three pixels in from the corner is inside tab 0's rectangle. Tab 2 is current, so this click
    // asks for a change.
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 3, first.top + 3));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2) << "refused";
    refuse = false;
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 3, first.top + 3));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    // The refused click gives one code, as no TCN_SELCHANGE follows a refusal. The accepted click
    // and the arrow key give two each, which makes five.
    EXPECT_THAT(Notes(), ElementsAre(TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE));

    // FALSE turns the control's rectangle into the page area and TRUE turns a page area back into
    // the control's. Applying both must return the starting numbers.
    RECT area{0, 0, 300, 200};
    SendMessageA(tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, first.bottom) << "the page area lies below the tabs";
    SendMessageA(tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 300);
    EXPECT_EQ(area.bottom, 200);
}

TEST_F(CommonControlsTest, TheCurrentTabStandsRaisedAndJoinsTheBody)
{
    HWND tab = Make(WC_TABCONTROLA, 0, {0, 0, 300, 120});
    InsertTab(tab, 0, "One");
    InsertTab(tab, 1, "Two");
    RECT current, other;
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&current));
    SendMessageA(tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&other));
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    // A column through the middle of each tab keeps the samples clear of the side edges and
    // corners.
    const int middleCurrent = (current.left + current.right) / 2, middleOther = (other.left + other.right) / 2;
    EXPECT_EQ(CountPixels(tab, light, {middleCurrent, 0, middleCurrent + 1, 1}), 1) << "the current tab's top edge";
    EXPECT_EQ(CountPixels(tab, light, {middleOther, 0, middleOther + 1, 1}), 0) << "the other starts lower";
    // A tab's rectangle leaves out its bottom row, so y = bottom is the first row beneath it,
    // where the body's light edge runs. That edge must be broken under the current tab and whole
    // under the other.
    EXPECT_EQ(CountPixels(tab, light, {middleCurrent, current.bottom, middleCurrent + 1, current.bottom + 1}), 0)
        << "no body edge under the current tab";
    EXPECT_EQ(CountPixels(tab, light, {middleOther, other.bottom, middleOther + 1, other.bottom + 1}), 1);
    EXPECT_GT(CountPixels(tab, GetSysColor(COLOR_BTNTEXT), current), 10) << "its label";
}

// Tabs that do not fit: a single row scrolls behind arrows, a multiline
// strip wraps; every tab can be reached by clicks and by the arrow keys.
struct TabOverflowCase {
    const char* name;
    DWORD style;
    int width;
    // Whether the scroll arrows should be visible for this style and width.
    bool arrows;
    // Whether TCM_GETROWCOUNT should exceed one.
    bool severalRows;
};

// The same seven labels are used in each case: at 700 pixels they fit, at 260 they do not, and the
// style then decides between scrolling and wrapping.
const TabOverflowCase kTabOverflowCases[] = {
    {"TabsThatFitNeitherScrollNorWrap", 0, 700, false, false},
    {"ASingleRowTooWideScrollsBehindArrows", 0, 260, true, false},
    {"AMultilineStripTooWideWrapsIntoRows", TCS_MULTILINE, 260, false, true},
};

const char* const kSettingsTabs[] = {"TV channels", "Video standard", "Recording format", "Schedule",
                                     "Shortcuts", "Video options", "Recording storage"};

// Builds a strip of the seven settings tabs in the style and width of the case. ClickTab brings a
// tab into view with the arrows and clicks it, judging the view by TabRect against ShownRight.
class TabOverflowTest : public CommonControlsTest, public testing::WithParamInterface<TabOverflowCase> {
protected:
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_tab = Make(WC_TABCONTROLA, GetParam().style, {0, 0, GetParam().width, 200});
        // Tab widths follow from the label text, so the font decides whether the strip overflows.
        // It is set before the tabs go in.
        SendMessageA(m_tab, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        for (int index = 0; index < static_cast<int>(std::size(kSettingsTabs)); ++index) InsertTab(m_tab, index, kSettingsTabs[index]);
        // The arrows are looked up as the strip's child with id 1. The handle may be null, or
        // belong to a hidden window, so the code that measures against them checks for both.
        m_arrows = GetDlgItem(m_tab, 1);
    }

    // The rectangle is in the strip's client coordinates. A tab scrolled off to the left has a
    // negative left edge, which ClickTab uses to choose the arrow.
    RECT TabRect(int index) const
    {
        RECT rect{};
        SendMessageA(m_tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    }
    // Where tabs may show: left of the arrows while they show.
    int ShownRight() const
    {
        if (!m_arrows || !IsWindowVisible(m_arrows)) return GetParam().width;
        RECT arrows;
        GetWindowRect(m_arrows, &arrows);
        // GetWindowRect answers in screen coordinates. Mapping the rectangle as two points from
        // the screen, given as null, puts it in the same coordinates as TabRect.
        MapWindowPoints(nullptr, m_tab, reinterpret_cast<POINT*>(&arrows), 2);
        return arrows.left;
    }
    // A tab cut off at either end does not count as shown.
    bool WhollyShown(int index) const
    {
        const RECT rect = TabRect(index);
        return rect.left >= 0 && rect.right <= ShownRight();
    }
    // Inside this class the name hides the base fixture's Press, which types keys. This one sends
    // a mouse press and release at a point.
    static void Press(HWND window, POINT at)
    {
        SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // A person scrolls with the arrows until the tab shows, then clicks it.
    void ClickTab(int index)
    {
        RECT arrows{};
        if (m_arrows) GetClientRect(m_arrows, &arrows);
        // The arrow's left end is pressed when the tab starts before the strip, the right end
        // otherwise. The limit of 20 turns a strip that fails to scroll into a failed expectation
        // instead of an endless loop.
        for (int scroll = 0; scroll < 20 && !WhollyShown(index); ++scroll)
            Press(m_arrows, {TabRect(index).left < 0 ? 2 : arrows.right - 2, arrows.bottom / 2});
        // Scrolling moves the tabs, so the rectangle is read again before aiming at its middle.
        const RECT rect = TabRect(index);
        SendMessageA(m_tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2));
    }
    int Current() const { return static_cast<int>(SendMessageA(m_tab, TCM_GETCURSEL, 0, 0)); }

    HWND m_tab = nullptr;
    HWND m_arrows = nullptr;
};

TEST_P(TabOverflowTest, EveryTabIsReachedByClicksAndByTheArrowKeys)
{
    const TabOverflowCase& c = GetParam();
    const int count = static_cast<int>(std::size(kSettingsTabs));
    EXPECT_EQ(m_arrows && IsWindowVisible(m_arrows), c.arrows);
    EXPECT_EQ(SendMessageA(m_tab, TCM_GETROWCOUNT, 0, 0) > 1, c.severalRows);

    // Going from the last tab to the first makes a single row scroll all the way right and then
    // back left. It ends with tab 0 current, where the arrow-key loop below has to start.
    for (int index = count - 1; index >= 0; --index) {
        SCOPED_TRACE(kSettingsTabs[index]);
        ClickTab(index);
        EXPECT_EQ(Current(), index);
        EXPECT_TRUE(WhollyShown(index));
    }
    // Drops the notifications of the clicks. Six arrow steps must then leave 2 * 6 = 12 codes.
    m_notes.clear();
    for (int index = 1; index < count; ++index) {
        SendMessageA(m_tab, WM_KEYDOWN, VK_RIGHT, 0);
        EXPECT_EQ(Current(), index);
        EXPECT_TRUE(WhollyShown(index)) << "the current tab is scrolled into view: " << kSettingsTabs[index];
    }
    EXPECT_EQ(m_notes.size(), static_cast<size_t>(2 * (count - 1))) << "TCN_SELCHANGING and TCN_SELCHANGE for each";
    // The last tab is current here, so in the scrolling strip tab 0 has to be brought back from
    // beyond the left end.
    SendMessageA(m_tab, TCM_SETCURSEL, 0, 0);
    EXPECT_TRUE(WhollyShown(0)) << "a tab set by message comes into view too";

    RECT area{0, 0, c.width, 200};
    SendMessageA(m_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    for (int index = 0; index < count; ++index) EXPECT_LE(TabRect(index).bottom, area.top) << "the pages lie below every row";
}

// The case's name becomes part of the test's name, so it has to be made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Styles, TabOverflowTest, testing::ValuesIn(kTabOverflowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommonControlsTest, StackedTabsPutTheCurrentTabsRowNextToTheBody)
{
    HWND tab = Make(WC_TABCONTROLA, TCS_MULTILINE, {0, 0, 200, 200});
    for (int index = 0; index < static_cast<int>(std::size(kSettingsTabs)); ++index) InsertTab(tab, index, kSettingsTabs[index]);
    const auto rectOf = [&](int index) {
        RECT rect{};
        SendMessageA(tab, TCM_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rect));
        return rect;
    };
    // The rectangles are asked for anew at each call, because changing the current tab may
    // rearrange the rows.
    const auto lowest = [&] {
        LONG bottom = 0;
        for (int index = 0; index < static_cast<int>(std::size(kSettingsTabs)); ++index) bottom = std::max(bottom, rectOf(index).bottom);
        return bottom;
    };
    // The order last, first, middle makes the selection jump about. After each step the current
    // tab's bottom must equal the greatest bottom of all the tabs.
    for (int index : {6, 0, 3}) {
        SCOPED_TRACE(kSettingsTabs[index]);
        SendMessageA(tab, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
        EXPECT_EQ(rectOf(index).bottom, lowest());
    }
    const RECT first = rectOf(0);
    EXPECT_EQ(first.left, 2);
    // Tabs with the same top as tab 0 share its row. The rightmost of them must end at 198,
    // leaving the same two pixels at the right of the 200-wide strip as at the left.
    LONG rowRight = 0;
    for (int index = 0; index < static_cast<int>(std::size(kSettingsTabs)); ++index)
        if (rectOf(index).top == first.top) rowRight = std::max(rowRight, rectOf(index).right);
    EXPECT_EQ(rowRight, 198) << "a row is stretched to the strip's width";
}

// ---------------------------------------------------------------------------
// Hot keys

TEST_F(CommonControlsTest, AHotKeyTakesThePressedKeyWithTheHeldModifiersUnderItsRules)
{
    HWND hotKey = Make(HOTKEY_CLASSA, 0, {0, 0, 150, 22});
    // The low byte holds the virtual key and the high byte the modifiers. VK_F1 + 7 is F8, so this
    // is Alt + F8.
    SendMessageA(hotKey, HKM_SETHOTKEY, MAKEWORD(VK_F1 + 7, HOTKEYF_ALT), 0);
    EXPECT_EQ(SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F1 + 7, HOTKEYF_ALT));
    EXPECT_THAT(Notes(), testing::IsEmpty()) << "setting it is silent";

    struct Case {
        // Held in this order, with the last as the key under test.
        std::vector<WPARAM> keys;
        WORD expected;
    } const cases[] = {
        {{VK_CONTROL, VK_SHIFT, 'C'}, MAKEWORD('C', HOTKEYF_CONTROL | HOTKEYF_SHIFT)},
        {{VK_NEXT}, MAKEWORD(VK_NEXT, 0)},
        {{VK_CONTROL}, MAKEWORD(0, HOTKEYF_CONTROL)},
        {{VK_BACK}, 0},
        {{VK_MENU, VK_CONTROL, 'V'}, MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_ALT)},
    };
    // The cases run on one control without a reset, so each combination has to replace the one
    // before. The value is read after the releases: Ctrl alone must remain as a modifier with key
    // 0, and Backspace must leave 0.
    for (const Case& c : cases) {
        Press(hotKey, c.keys);
        EXPECT_EQ(SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0), c.expected) << "after " << c.keys.back();
    }
    const std::vector<UINT> notes = Notes();
    // The five cases press 3, 1, 1, 1 and 3 keys, which makes nine. Modifiers count as well as the
    // final keys.
    EXPECT_EQ(std::count(notes.begin(), notes.end(), static_cast<UINT>(EN_CHANGE)), 9) << "one per key pressed";

    // The first parameter lists the combinations that are not allowed, no modifier and Shift
    // alone. The second gives the modifier to use in their place, Ctrl.
    SendMessageA(hotKey, HKM_SETRULES, HKCOMB_NONE | HKCOMB_S, MAKELPARAM(HOTKEYF_CONTROL, 0));
    Press(hotKey, {'A'});
    EXPECT_EQ(SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0), MAKEWORD('A', HOTKEYF_CONTROL)) << "a plain key gets Ctrl";
    EXPECT_EQ(SendMessageA(hotKey, WM_GETDLGCODE, 0, 0) & DLGC_WANTTAB, 0) << "Tab stays the dialog's";
}

TEST_F(CommonControlsTest, AHotKeyShowsItsCombinationOrNoneInAnEditBox)
{
    HWND hotKey = Make(HOTKEY_CLASSA, 0, {0, 0, 150, 22});
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    const RECT inside{2, 2, 148, 20};
    EXPECT_EQ(CountPixels(hotKey, GetSysColor(COLOR_WINDOWFRAME), {0, 0, 1, 22}), 22) << "the frame";
    // Counted before a combination is set, to be the measure for the longer text below.
    const int none = CountPixels(hotKey, ink, inside);
    SendMessageA(hotKey, HKM_SETHOTKEY, MAKEWORD('C', HOTKEYF_CONTROL | HOTKEYF_SHIFT), 0);
    const int combination = CountPixels(hotKey, ink, inside);
    EXPECT_GT(none, 0) << "None is written";
    EXPECT_GT(combination, none) << "Ctrl + Shift + C takes more ink than None";
    EXPECT_GT(CountPixels(hotKey, GetSysColor(COLOR_WINDOW), inside), combination) << "on the window colour";
}

// ---------------------------------------------------------------------------
// Date-time pickers

SYSTEMTIME MakeTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    // The weekday stays zero, so a right weekday read back from a picker must have been worked out
    // by the control from the date.
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// Also checks that the picker holds a valid time, so each use of this helper carries that
// expectation.
SYSTEMTIME PickerTime(HWND picker)
{
    SYSTEMTIME time{};
    EXPECT_EQ(SendMessageA(picker, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time)), GDT_VALID);
    return time;
}

TEST_F(CommonControlsTest, ATimePickerKeepsRealTimesAndStepsOneFieldWithoutCarrying)
{
    HWND picker = Make(DATETIMEPICK_CLASSA, DTS_TIMEFORMAT, {0, 0, 120, 22});
    SYSTEMTIME now;
    GetLocalTime(&now);
    EXPECT_EQ(PickerTime(picker).wHour, now.wHour) << "it starts at the time of its creation";

    // Minute 59 in hour 23 is chosen so that a carry would show: one step up must give 23:00, not
    // 0:00.
    SYSTEMTIME set = MakeTime(2024, 3, 4, 23, 59, 30);
    EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(PickerTime(picker).wDayOfWeek, 1) << "4 March 2024 is a Monday";
    // Each value has one impossible part: hour 24, 29 February in a year that is not a leap year,
    // month 13.
    for (SYSTEMTIME bad : {MakeTime(2024, 3, 4, 24, 0, 0), MakeTime(2023, 2, 29, 1, 0, 0), MakeTime(2024, 13, 1, 1, 0, 0)})
        EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_EQ(PickerTime(picker).wMinute, 59) << "a refused value leaves the old one";

    SetFocus(picker);
    m_notes.clear();
    // The hour is the first field, so one step right selects the minute that the Up key then
    // changes.
    SendMessageA(picker, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(picker, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(PickerTime(picker).wMinute, 0);
    EXPECT_EQ(PickerTime(picker).wHour, 23) << "the hour stays";
    SendMessageA(picker, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(picker, WM_CHAR, '0', 0);
    SendMessageA(picker, WM_CHAR, '7', 0);
    EXPECT_EQ(PickerTime(picker).wHour, 7) << "typed digits";
    // One change for the minute step and one for each typed digit. Moving between the fields sends
    // none.
    EXPECT_THAT(Notes(), ElementsAre(DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_DATETIMECHANGE));
    EXPECT_EQ(m_lastChange.dwFlags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(m_lastChange.st.wHour, 7);
}

TEST_F(CommonControlsTest, ADatePickerKeepsTheDayInsideItsMonthAndShowsTheCurrentFieldWhileFocused)
{
    HWND picker = Make(DATETIMEPICK_CLASSA, DTS_SHORTDATEFORMAT, {0, 0, 120, 22});
    // A leap day, so that changing the year alone makes the day impossible.
    SYSTEMTIME set = MakeTime(2024, 2, 29, 10, 0, 0);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set));
    SendMessageA(picker, WM_KEYDOWN, VK_UP, 0);  // the year
    EXPECT_EQ(PickerTime(picker).wYear, 2025);
    EXPECT_EQ(PickerTime(picker).wDay, 28) << "no 29 February in 2025";
    EXPECT_EQ(PickerTime(picker).wDayOfWeek, 5) << "a Friday";

    // Leaves out the frame and the right-hand end of the control, so that the counts come from the
    // text area.
    const RECT text{2, 2, 100, 20};
    EXPECT_EQ(CountPixels(picker, GetSysColor(COLOR_HIGHLIGHT), text), 0);
    EXPECT_GT(CountPixels(picker, GetSysColor(COLOR_WINDOWTEXT), text), 20) << "the date is written";
    SetFocus(picker);
    EXPECT_GT(CountPixels(picker, GetSysColor(COLOR_HIGHLIGHT), text), 50) << "the year field is marked";
}

// A click on a field's digits chooses that field, at either end of them,
// in the dialog font whose digits are wider than its separators.
struct PickerFieldCase {
    const char* name;
    DWORD style;
    int field;  // 0 the first field shown
};

// Finds a field by the highlight it gets while chosen. The test first chooses the field by keys to
// learn its columns, then clicks near both ends of them and expects the same columns marked again.
class PickerFieldClickTest : public CommonControlsTest, public testing::WithParamInterface<PickerFieldCase> {
protected:
    // The columns the chosen field's mark covers. A whole column is looked
    // at: one row alone can be all text, as a 4's bar is across its digits.
    std::pair<int, int> MarkedColumns(HWND picker)
    {
        // Both stay -1 when nothing is marked. Otherwise they are the first and last marked
        // columns, both included.
        std::pair<int, int> span{-1, -1};
        for (int x = 0; x < 100; ++x) {
            if (CountPixels(picker, GetSysColor(COLOR_HIGHLIGHT), {x, 2, x + 1, 20}) == 0) continue;
            if (span.first < 0) span.first = x;
            span.second = x;
        }
        return span;
    }
};

TEST_P(PickerFieldClickTest, ChoosesTheFieldWhoseDigitsItHits)
{
    const PickerFieldCase& c = GetParam();
    HWND picker = Make(DATETIMEPICK_CLASSA, c.style, {0, 0, 120, 22});
    LOGFONTA look{};
    look.lfHeight = -11;
    std::strcpy(look.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&look);
    SendMessageA(picker, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The mark is drawn while the picker has the focus, so MarkedColumns would find nothing
    // without this.
    SetFocus(picker);
    for (int step = 0; step < c.field; ++step) SendMessageA(picker, WM_KEYDOWN, VK_RIGHT, 0);
    const auto [left, right] = MarkedColumns(picker);
    ASSERT_GE(left, 0) << "the field chosen by keys is marked";
    // One pixel inside each end of the mark, where a field boundary worked out from average
    // character widths would go wrong first.
    for (int x : {left + 1, right - 1}) {
        // Moves to a neighbouring field first, so that the click has to bring the choice back. The
        // first field has its neighbour on the right, and the others use the one on the left.
        SendMessageA(picker, WM_KEYDOWN, c.field == 0 ? VK_RIGHT : VK_LEFT, 0);
        SendMessageA(picker, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 11));
        SendMessageA(picker, WM_LBUTTONUP, 0, MAKELPARAM(x, 11));
        EXPECT_EQ(MarkedColumns(picker), std::make_pair(left, right)) << "a click at x " << x;
    }
    // The picker goes before the font it was told to use.
    DestroyWindow(picker);
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(Fields, PickerFieldClickTest,
                         testing::Values(PickerFieldCase{"Hour", DTS_TIMEFORMAT, 0}, PickerFieldCase{"Minute", DTS_TIMEFORMAT, 1},
                                         PickerFieldCase{"Second", DTS_TIMEFORMAT, 2},
                                         PickerFieldCase{"Year", DTS_SHORTDATEFORMAT, 0},
                                         PickerFieldCase{"Month", DTS_SHORTDATEFORMAT, 1},
                                         PickerFieldCase{"Day", DTS_SHORTDATEFORMAT, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Up-down controls

class UpDownTest : public CommonControlsTest {
protected:
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        // Made before the up-down control, because UDS_AUTOBUDDY takes the window that comes
        // before it as the buddy. It is 60 wide and 22 high.
        m_edit = Make("Edit", WS_BORDER, {10, 10, 70, 32}, 1185);
    }

    HWND MakeSpin(DWORD style)
    {
        HWND spin = Make(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | style, {0, 0, 16, 22});
        // The low word is the upper end and the high word the lower end, so the range is 0 to 24.
        SendMessageA(spin, UDM_SETRANGE, 0, MAKELPARAM(24, 0));
        Log().ClearLog();
        return spin;
    }

    std::string EditText() const
    {
        char text[16] = "";
        GetWindowTextA(m_edit, text, sizeof text);
        return text;
    }

    // The positions the parent heard in WM_VSCROLL SB_THUMBPOSITION.
    std::vector<int> Positions() const
    {
        std::vector<int> positions;
        // The position is the high word of wParam, read as signed so that a negative one would
        // survive. Other scroll codes, such as the end of scrolling, are skipped.
        for (const Delivery& delivery : Log().Of(WM_VSCROLL))
            if (LOWORD(delivery.wParam) == SB_THUMBPOSITION) positions.push_back(static_cast<short>(HIWORD(delivery.wParam)));
        return positions;
    }

    static void Click(HWND spin, bool up)
    {
        // The control is 22 high, so y 3 lies in the upper half and y 18 in the lower. x 8 is the
        // middle of its 16 columns.
        SendMessageA(spin, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(8, up ? 3 : 18));
        SendMessageA(spin, WM_LBUTTONUP, 0, MAKELPARAM(8, up ? 3 : 18));
    }

    HWND m_edit = nullptr;
};

TEST_F(UpDownTest, ItSitsOnItsBuddysRightEdgeAndWritesItsPositionThere)
{
    HWND spin = MakeSpin(0);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(spin, UDM_GETBUDDY, 0, 0)), m_edit) << "the window before it";
    RECT edit, self;
    GetWindowRect(m_edit, &edit);
    GetWindowRect(spin, &self);
    EXPECT_EQ(edit.right - edit.left, 60 - 16) << "the buddy narrows by the control's width";
    EXPECT_EQ(self.left, edit.right);
    EXPECT_EQ(self.bottom - self.top, 22);

    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(30, 0));
    EXPECT_EQ(EditText(), "24") << "kept inside the range";
    SetWindowTextA(m_edit, "abc");
    EXPECT_NE(HIWORD(SendMessageA(spin, UDM_GETPOS, 0, 0)), 0) << "an unreadable buddy is reported";
    SetWindowTextA(m_edit, "12");
    // The high word of the answer is the error mark, so comparing the whole result with 12 also
    // proves that there was none.
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), 12) << "read back from the buddy";
}

TEST_F(UpDownTest, ClicksStepFromTheBuddysNumberAndStopOrWrapAtTheEnds)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* start;
        std::vector<bool> clicks;  // true: up
        // Positions in the order told. A click that changes nothing adds none: from 23, two clicks
        // up give 24 alone.
        std::vector<int> heard;
        const char* end;
    } const cases[] = {
        {"steps from the typed number", 0, "7", {false, false}, {6, 5}, "5"},
        {"stops at the top", 0, "23", {true, true}, {24}, "24"},
        {"wraps with UDS_WRAP", UDS_WRAP, "24", {true}, {0}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND spin = MakeSpin(c.style);
        // The start is written into the buddy rather than set with UDM_SETPOS, so the control has
        // to read the text before it steps.
        SetWindowTextA(m_edit, c.start);
        Log().ClearLog();
        for (bool up : c.clicks) Click(spin, up);
        EXPECT_EQ(Positions(), c.heard);
        EXPECT_EQ(EditText(), c.end);
        DestroyWindow(spin);
        // Attaching the control narrowed the edit from 60 to 44. Its size is restored so that the
        // next case starts from the same buddy.
        SetWindowPos(m_edit, nullptr, 10, 10, 60, 22, SWP_NOZORDER);
    }
}

TEST_F(UpDownTest, TheParentMayRefuseAStepAndTheArrowsAreDrawn)
{
    HWND spin = MakeSpin(0);
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    m_answer = [&](const NMHDR& header) -> std::optional<LRESULT> {
        if (header.code != UDN_DELTAPOS) return std::nullopt;
        // NMUPDOWN begins with the NMHDR, so the same address gives the whole record once the code
        // is known.
        const auto& step = reinterpret_cast<const NMUPDOWN&>(header);
        EXPECT_EQ(step.iPos, 5);
        EXPECT_EQ(step.iDelta, 1);
        // A non-zero reply to UDN_DELTAPOS cancels the step, so neither the text nor the parent's
        // scroll messages may change.
        return TRUE;
    };
    Click(spin, true);
    EXPECT_EQ(EditText(), "5");
    EXPECT_THAT(Positions(), testing::IsEmpty());

    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(CountPixels(spin, ink, {0, 0, 16, 11}), 3) << "the up arrow";
    EXPECT_GT(CountPixels(spin, ink, {0, 11, 16, 22}), 3) << "the down arrow";
    // Each half is a raised button: a light line along its top, a dark one along its bottom.
    for (LONG top : {0, 11}) {
        // The light line is counted over 15 of the 16 columns, leaving out the right-hand corner.
        // The dark bottom line is the half's eleventh row, y 10 or 21, and covers all 16.
        EXPECT_EQ(CountPixels(spin, GetSysColor(COLOR_BTNHIGHLIGHT), {0, top, 15, top + 1}), 15) << "at " << top;
        EXPECT_EQ(CountPixels(spin, GetSysColor(COLOR_3DDKSHADOW), {0, top + 10, 16, top + 11}), 16) << "at " << top;
    }
}

}  // namespace
