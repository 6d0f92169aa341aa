// The tab, hot-key, date-time picker and up-down controls: the messages the
// settings pages send, what each tells its parent, and what each draws.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <string>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

constexpr int kId = 91;

class CommonControlsTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {0, 0, 400, 300});
        // Notification records live on the control's stack: read as they come.
        Log().React([this](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != m_parent) return std::nullopt;
            if (message == WM_COMMAND) m_notes.push_back(HIWORD(wParam));
            if (message != WM_NOTIFY) return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            m_notes.push_back(header->code);
            if (header->code == DTN_DATETIMECHANGE) m_lastChange = *reinterpret_cast<const NMDATETIMECHANGE*>(lParam);
            return m_answer ? m_answer(*header) : std::nullopt;
        });
    }

    HWND Make(const char* className, DWORD style, RECT rect, int id = kId)
    {
        HWND control = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        Log().ClearLog();
        m_notes.clear();
        return control;
    }

    // The WM_NOTIFY codes (or WM_COMMAND codes) the parent heard, in order.
    const std::vector<UINT>& Notes() const { return m_notes; }

    static int CountPixels(HWND control, COLORREF color, RECT part)
    {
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
        for (WPARAM key : keys) PostMessageA(window, WM_KEYDOWN, key, 0);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key) PostMessageA(window, WM_KEYUP, *key, 0);
        platform::user::PumpUntilIdle();
    }

    HWND m_parent = nullptr;
    std::vector<UINT> m_notes;
    NMDATETIMECHANGE m_lastChange{};
    // The parent's answer to a notification, or nothing.
    std::function<std::optional<LRESULT>(const NMHDR&)> m_answer;
};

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
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), -1);
    InsertTab(tab, 0, "Channels");
    InsertTab(tab, 1, "Video");
    InsertTab(tab, 0, "Shortcuts");
    EXPECT_EQ(SendMessageA(tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(TabLabel(tab, 0), "Shortcuts");
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1) << "the first tab stays current as another goes before it";

    EXPECT_EQ(SendMessageA(tab, TCM_SETCURSEL, 2, 0), 1);
    EXPECT_THAT(Notes(), testing::IsEmpty());

    RECT first;
    SendMessageA(tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    bool refuse = true;
    m_answer = [&](const NMHDR& header) -> std::optional<LRESULT> {
        if (header.code == TCN_SELCHANGING) return refuse;
        return std::nullopt;
    };
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 3, first.top + 3));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 2) << "refused";
    refuse = false;
    SendMessageA(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.left + 3, first.top + 3));
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 0);
    SendMessageA(tab, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(SendMessageA(tab, TCM_GETCURSEL, 0, 0), 1);
    EXPECT_THAT(Notes(), ElementsAre(TCN_SELCHANGING, TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING, TCN_SELCHANGE));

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
    const int middleCurrent = (current.left + current.right) / 2, middleOther = (other.left + other.right) / 2;
    EXPECT_EQ(CountPixels(tab, light, {middleCurrent, 0, middleCurrent + 1, 1}), 1) << "the current tab's top edge";
    EXPECT_EQ(CountPixels(tab, light, {middleOther, 0, middleOther + 1, 1}), 0) << "the other starts lower";
    EXPECT_EQ(CountPixels(tab, light, {middleCurrent, current.bottom, middleCurrent + 1, current.bottom + 1}), 0)
        << "no body edge under the current tab";
    EXPECT_EQ(CountPixels(tab, light, {middleOther, other.bottom, middleOther + 1, other.bottom + 1}), 1);
    EXPECT_GT(CountPixels(tab, GetSysColor(COLOR_BTNTEXT), current), 10) << "its label";
}

// ---------------------------------------------------------------------------
// Hot keys

TEST_F(CommonControlsTest, AHotKeyTakesThePressedKeyWithTheHeldModifiersUnderItsRules)
{
    HWND hotKey = Make(HOTKEY_CLASSA, 0, {0, 0, 150, 22});
    SendMessageA(hotKey, HKM_SETHOTKEY, MAKEWORD(VK_F1 + 7, HOTKEYF_ALT), 0);
    EXPECT_EQ(SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0), MAKEWORD(VK_F1 + 7, HOTKEYF_ALT));
    EXPECT_THAT(Notes(), testing::IsEmpty()) << "setting it is silent";

    struct Case {
        std::vector<WPARAM> keys;
        WORD expected;
    } const cases[] = {
        {{VK_CONTROL, VK_SHIFT, 'C'}, MAKEWORD('C', HOTKEYF_CONTROL | HOTKEYF_SHIFT)},
        {{VK_NEXT}, MAKEWORD(VK_NEXT, 0)},
        {{VK_CONTROL}, MAKEWORD(0, HOTKEYF_CONTROL)},
        {{VK_BACK}, 0},
        {{VK_MENU, VK_CONTROL, 'V'}, MAKEWORD('V', HOTKEYF_CONTROL | HOTKEYF_ALT)},
    };
    for (const Case& c : cases) {
        Press(hotKey, c.keys);
        EXPECT_EQ(SendMessageA(hotKey, HKM_GETHOTKEY, 0, 0), c.expected) << "after " << c.keys.back();
    }
    const std::vector<UINT> notes = Notes();
    EXPECT_EQ(std::count(notes.begin(), notes.end(), static_cast<UINT>(EN_CHANGE)), 9) << "one per key pressed";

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
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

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

    SYSTEMTIME set = MakeTime(2024, 3, 4, 23, 59, 30);
    EXPECT_TRUE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set)));
    EXPECT_EQ(PickerTime(picker).wDayOfWeek, 1) << "4 March 2024 is a Monday";
    for (SYSTEMTIME bad : {MakeTime(2024, 3, 4, 24, 0, 0), MakeTime(2023, 2, 29, 1, 0, 0), MakeTime(2024, 13, 1, 1, 0, 0)})
        EXPECT_FALSE(SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&bad)));
    EXPECT_EQ(PickerTime(picker).wMinute, 59) << "a refused value leaves the old one";

    SetFocus(picker);
    m_notes.clear();
    SendMessageA(picker, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(picker, WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(PickerTime(picker).wMinute, 0);
    EXPECT_EQ(PickerTime(picker).wHour, 23) << "the hour stays";
    SendMessageA(picker, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageA(picker, WM_CHAR, '0', 0);
    SendMessageA(picker, WM_CHAR, '7', 0);
    EXPECT_EQ(PickerTime(picker).wHour, 7) << "typed digits";
    EXPECT_THAT(Notes(), ElementsAre(DTN_DATETIMECHANGE, DTN_DATETIMECHANGE, DTN_DATETIMECHANGE));
    EXPECT_EQ(m_lastChange.dwFlags, static_cast<DWORD>(GDT_VALID));
    EXPECT_EQ(m_lastChange.st.wHour, 7);
}

TEST_F(CommonControlsTest, ADatePickerKeepsTheDayInsideItsMonthAndShowsTheCurrentFieldWhileFocused)
{
    HWND picker = Make(DATETIMEPICK_CLASSA, DTS_SHORTDATEFORMAT, {0, 0, 120, 22});
    SYSTEMTIME set = MakeTime(2024, 2, 29, 10, 0, 0);
    SendMessageA(picker, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&set));
    SendMessageA(picker, WM_KEYDOWN, VK_UP, 0);  // the year
    EXPECT_EQ(PickerTime(picker).wYear, 2025);
    EXPECT_EQ(PickerTime(picker).wDay, 28) << "no 29 February in 2025";
    EXPECT_EQ(PickerTime(picker).wDayOfWeek, 5) << "a Friday";

    const RECT text{2, 2, 100, 20};
    EXPECT_EQ(CountPixels(picker, GetSysColor(COLOR_HIGHLIGHT), text), 0);
    EXPECT_GT(CountPixels(picker, GetSysColor(COLOR_WINDOWTEXT), text), 20) << "the date is written";
    SetFocus(picker);
    EXPECT_GT(CountPixels(picker, GetSysColor(COLOR_HIGHLIGHT), text), 50) << "the year field is marked";
}

// ---------------------------------------------------------------------------
// Up-down controls

class UpDownTest : public CommonControlsTest {
protected:
    void SetUp() override
    {
        CommonControlsTest::SetUp();
        m_edit = Make("Edit", WS_BORDER, {10, 10, 70, 32}, 1185);
    }

    HWND MakeSpin(DWORD style)
    {
        HWND spin = Make(UPDOWN_CLASSA, UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | style, {0, 0, 16, 22});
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
        for (const Delivery& delivery : Log().Of(WM_VSCROLL))
            if (LOWORD(delivery.wParam) == SB_THUMBPOSITION) positions.push_back(static_cast<short>(HIWORD(delivery.wParam)));
        return positions;
    }

    static void Click(HWND spin, bool up)
    {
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
    EXPECT_EQ(SendMessageA(spin, UDM_GETPOS, 0, 0), 12) << "read back from the buddy";
}

TEST_F(UpDownTest, ClicksStepFromTheBuddysNumberAndStopOrWrapAtTheEnds)
{
    struct Case {
        const char* name;
        DWORD style;
        const char* start;
        std::vector<bool> clicks;  // true: up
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
        SetWindowTextA(m_edit, c.start);
        Log().ClearLog();
        for (bool up : c.clicks) Click(spin, up);
        EXPECT_EQ(Positions(), c.heard);
        EXPECT_EQ(EditText(), c.end);
        DestroyWindow(spin);
        SetWindowPos(m_edit, nullptr, 10, 10, 60, 22, SWP_NOZORDER);
    }
}

TEST_F(UpDownTest, TheParentMayRefuseAStepAndTheArrowsAreDrawn)
{
    HWND spin = MakeSpin(0);
    SendMessageA(spin, UDM_SETPOS, 0, MAKELPARAM(5, 0));
    m_answer = [&](const NMHDR& header) -> std::optional<LRESULT> {
        if (header.code != UDN_DELTAPOS) return std::nullopt;
        const auto& step = reinterpret_cast<const NMUPDOWN&>(header);
        EXPECT_EQ(step.iPos, 5);
        EXPECT_EQ(step.iDelta, 1);
        return TRUE;
    };
    Click(spin, true);
    EXPECT_EQ(EditText(), "5");
    EXPECT_THAT(Positions(), testing::IsEmpty());

    const COLORREF ink = GetSysColor(COLOR_BTNTEXT);
    EXPECT_GT(CountPixels(spin, ink, {0, 0, 16, 11}), 3) << "the up arrow";
    EXPECT_GT(CountPixels(spin, ink, {0, 11, 16, 22}), 3) << "the down arrow";
}

}  // namespace
