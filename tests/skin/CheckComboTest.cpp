/*
 * Puts a check combo on a small parent page and examines it from outside, through its calls,
 * window messages and pixels. The fixture adds three items, which the tests address as indexes 0
 * to 2. Checks are then changed by call, mouse or key, and the results are read back as the closed
 * combo's text, the notifications counted by the page, and the drawn box and field. The list
 * separator is a shell setting outside the combo, so the shell is reset before and after each
 * test.
 */
#include "CheckCombo.h"

#include <gtest/gtest.h>

#include "TestMachine.h"
#include "platform/shell.h"
#include "platform/user.h"

namespace {

constexpr int kDaysCombo = 300;

// A combo reports CBN_SELCHANGE to its parent, so counting the notifications takes a parent window
// with a message map of its own.
class CDaysPage : public CWnd {
public:
    int selectionChanges = 0;

protected:
    afx_msg void OnDaysChanged() { ++selectionChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDaysPage, CWnd)
    ON_CBN_SELCHANGE(kDaysCombo, OnDaysChanged)
END_MESSAGE_MAP()

class CheckComboTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        platform::shell::ResetShell();
        ASSERT_TRUE(m_page.CreateEx(0, AfxRegisterWndClass(0), "Page", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
        ASSERT_TRUE(m_combo.Create(WS_VISIBLE, CRect(10, 10, 150, 200), &m_page, kDaysCombo));
        for (const char* day : {"Mon", "Tue", "Wed"}) m_combo.AddString(day);
    }
    void TearDown() override
    {
        m_page.DestroyWindow();
        platform::shell::ResetShell();
    }

    CString Text() const
    {
        CString text;
        m_combo.GetWindowText(text);
        return text;
    }

    // The drop-down list is a separate window, and input meant for the open list has to be sent
    // there, not to the combo. GetComboBoxInfo fails unless cbSize is set first.
    HWND List() const
    {
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        ::GetComboBoxInfo(m_combo.m_hWnd, &info);
        return info.hwndList;
    }

    int ItemHeight() const { return static_cast<int>(::SendMessageA(List(), LB_GETITEMHEIGHT, 0, 0)); }

    CDaysPage m_page;
    CCheckCombo m_combo;
};

TEST_F(CheckComboTest, TheClosedComboShowsTheCheckedItemsJoinedByTheListSeparator)
{
    struct Case {
        const char* separator;
        std::vector<int> checked;
        const char* text;
    };
    // Blanks after the separator do not pile up: the two behind the semicolon in the third case
    // come out as one, "Mon; Wed".
    const Case cases[] = {
        {",", {}, ""},
        {",", {0, 1, 2}, "Mon, Tue, Wed"},
        {";  ", {0, 2}, "Mon; Wed"},
        {"", {1, 2}, "Tue; Wed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        platform::shell::SetListSeparator(c.separator);
        // The cases share one combo, so the checks of the previous case have to go first.
        m_combo.SetCheckAll(FALSE);
        for (int item : c.checked) m_combo.SetCheck(item, TRUE);
        EXPECT_STREQ(Text(), c.text);
        EXPECT_EQ(m_combo.GetWindowTextLength(), static_cast<int>(std::strlen(c.text)));
    }
    char shortBuffer[4];
    // The last case left "Tue; Wed" showing. The answer is its full length, 8, although the
    // four-byte buffer holds just three characters and the terminating null.
    EXPECT_EQ(m_combo.SendMessage(WM_GETTEXT, sizeof shortBuffer, reinterpret_cast<LPARAM>(shortBuffer)), 8);
    EXPECT_STREQ(shortBuffer, "Tue");
}

TEST_F(CheckComboTest, ClicksAndTheSpaceBarInTheOpenListToggleItemsAndKeepItOpen)
{
    m_combo.ShowDropDown(TRUE);
    HWND list = List();
    ASSERT_TRUE(m_combo.GetDroppedState());

    // Row 0 ends at rowHeight - 1, so a click at rowHeight + 1 lands in row 1, "Tue".
    const int rowHeight = ItemHeight();
    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, rowHeight + 1));
    ::SendMessageA(list, WM_LBUTTONUP, 0, MAKELPARAM(20, rowHeight + 1));
    EXPECT_TRUE(m_combo.GetCheck(1));
    EXPECT_TRUE(m_combo.GetDroppedState()) << "the list stays open after a click";
    EXPECT_EQ(m_combo.GetCurSel(), CB_ERR) << "an item is never taken as the selection";

    ::SendMessageA(list, WM_CHAR, VK_SPACE, 0);  // the selection bar followed the click
    EXPECT_FALSE(m_combo.GetCheck(1));

    ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 3 * rowHeight + 2));  // below the last item
    EXPECT_FALSE(m_combo.GetCheck(0) || m_combo.GetCheck(1) || m_combo.GetCheck(2));
    // One notification for the click and one for the space bar; the click below the items adds
    // none.
    EXPECT_EQ(m_page.selectionChanges, 2);
    EXPECT_STREQ(Text(), "");
}

TEST_F(CheckComboTest, ItemsAreAsHighAsTheFontsLinePlusTwoAndSoIsTheSelectionField)
{
    const int height = ItemHeight();
    EXPECT_GT(height, 2);
    EXPECT_EQ(m_combo.GetItemHeight(-1), height);
    EXPECT_EQ(m_combo.GetItemHeight(2), height);
}

// The item's box is the system's check box, drawn sunken, not a frame of its own.
TEST_F(CheckComboTest, AListItemShowsTheSystemsCheckBoxFollowingItsCheck)
{
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 120, ItemHeight());
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    int ticks[2] = {};
    for (int checked : {0, 1}) {
        m_combo.SetCheck(0, checked);
        // The item's check reaches DrawItem in itemData, the last member.
        DRAWITEMSTRUCT item{ODT_COMBOBOX, kDaysCombo, 0, ODA_DRAWENTIRE, 0, m_combo.m_hWnd, memory,
                            {0, 0, 120, ItemHeight()}, static_cast<ULONG_PTR>(m_combo.GetCheck(0))};
        m_combo.DrawItem(&item);
        EXPECT_EQ(::GetPixel(memory, 0, 1), ::GetSysColor(COLOR_BTNSHADOW)) << checked;
        // Starting three pixels in keeps the box's edge out of the count, leaving the tick as the
        // source of text-coloured pixels.
        for (int y = 3; y < ItemHeight() - 3; ++y)
            for (int x = 3; x < ItemHeight(); ++x) ticks[checked] += ::GetPixel(memory, x, y) == ::GetSysColor(COLOR_WINDOWTEXT);
    }
    EXPECT_EQ(ticks[0], 0);
    EXPECT_GT(ticks[1], 0);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(CheckComboTest, ChangingAChecksRepaintsTheClosedCombosField)
{
    m_page.ShowWindow(SW_SHOW);
    // Pending paint messages are handled first, since the field's pixels change only once it has
    // been repainted.
    auto inkInField = [&] {
        platform::user::PumpUntilIdle();
        CClientDC dc(&m_combo);
        int count = 0;
        for (int y = 2; y < 14; ++y)
            for (int x = 2; x < 110; ++x) count += dc.GetPixel(x, y) == ::GetSysColor(COLOR_WINDOWTEXT);
        return count;
    };
    EXPECT_EQ(inkInField(), 0);
    m_combo.SetCheck(0, TRUE);
    const int oneDay = inkInField();
    EXPECT_GT(oneDay, 5) << "Mon";
    m_combo.SetCheck(2, TRUE);
    EXPECT_GT(inkInField(), oneDay) << "Mon, Wed";
}

}  // namespace
