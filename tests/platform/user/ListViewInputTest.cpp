// The list view under a person's mouse and keys: which rows a click or a key
// leaves selected and focused, what the parent hears of it, which rows the
// list scrolls to, and how the focused and selected rows look.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

constexpr int kListId = 64;
// Six rows against a page of three, so the list can scroll: the greatest top index is 6 - 3 = 3,
// which is what the End cases expect.
constexpr int kRows = 6;
// A 20-pixel header and three 16-pixel rows: a page is three rows.
constexpr RECT kListRect{0, 0, 200, 20 + 3 * 16};
// These must agree with the sizes written out in kListRect. While the list is not scrolled, row r
// starts at y = 20 + 16 * r, so row 1 covers 36 to 51.
constexpr int kHeader = 20, kRowHeight = 16;
constexpr int kColumnWidth = 150;  // the rows end there, short of the list's right edge

// What a person does: a click, double click or right click on a row (or
// beside the rows, row -1) with MK_CONTROL / MK_SHIFT, or a key pressed with
// Ctrl / Shift held.
struct Input {
    enum Kind { Click, DoubleClick, RightClick, Key } kind;
    int what;  // the row clicked, or the virtual key
    // One set of MK_ bits serves both kinds of input: for left clicks Do puts them in the
    // message's wParam, for keys it turns them into presses of VK_CONTROL and VK_SHIFT. A right
    // click does not use them.
    WPARAM held = 0;
};
Input ClickOn(int row, WPARAM held = 0) { return {Input::Click, row, held}; }
Input ClickBeside(WPARAM held = 0) { return {Input::Click, -1, held}; }
Input Press(int key, WPARAM held = 0) { return {Input::Key, key, held}; }
Input DoubleClickOn(int row) { return {Input::DoubleClick, row}; }
Input RightClickOn(int row) { return {Input::RightClick, row}; }

// The parent's WM_NOTIFY messages are turned into short strings in m_notes, so a test can compare
// both what was told and in which order. A test calls MakeList first, brings the list to its
// starting state with Do, clears m_notes, acts once, and then compares the notes and asks the list
// itself through Selected, Focused and Top.
class ListViewInputTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        // The parent must exist before the reaction is set, because the reaction picks out its
        // messages by comparing the window with m_parent.
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {0, 0, 300, 200});
        // The notes live on the list's stack: read them as they come.
        Log().React([this](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (window != m_parent || message != WM_NOTIFY) return std::nullopt;
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            // NMLISTVIEW and the NMITEMACTIVATE of the mouse notifications begin with the same
            // fields, so iItem can be read through this one pointer for both. The key notification
            // has another layout and is cast on its own below.
            const auto* note = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Other state bits are masked off, so only focus and selection show: 3 is both, and
            // "3->2" means that the row lost the focus but stayed selected. A change of the check
            // box alone would read as the same number on both sides.
            const auto states = [](UINT state) { return std::to_string(state & (LVIS_FOCUSED | LVIS_SELECTED)); };
            switch (header->code) {
            case LVN_ITEMCHANGING:
                // TRUE is the answer that forbids the change. Nothing is noted here, so a refused
                // change shows up as missing "changed" notes.
                if (note->iItem == m_refused) return TRUE;
                break;
            case LVN_ITEMCHANGED:
                m_notes.push_back("changed " + std::to_string(note->iItem) + " " + states(note->uOldState) + "->" +
                                  states(note->uNewState));
                break;
            case LVN_KEYDOWN: m_notes.push_back("key " + std::to_string(reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey)); break;
            case NM_CLICK: m_notes.push_back("click " + std::to_string(note->iItem)); break;
            case NM_DBLCLK: m_notes.push_back("dblclk " + std::to_string(note->iItem)); break;
            case NM_RCLICK: m_notes.push_back("rclick " + std::to_string(note->iItem)); break;
            case LVN_ITEMACTIVATE: m_notes.push_back("activate " + std::to_string(note->iItem)); break;
            case NM_RETURN: m_notes.push_back("return"); break;
            default: break;
            }
            return std::nullopt;
        });
    }
    void TearDown() override
    {
        // The reaction captures this and writes to m_notes, so it is removed before the base class
        // tears down.
        Log().React(nullptr);
        UserTest::TearDown();
    }

    // Builds a report list of one column and kRows rows, gives it the keyboard focus and returns
    // it with m_notes empty. Call it before Do or any of the queries, since they all send to
    // m_list.
    HWND MakeList(DWORD style, DWORD extendedStyle = 0)
    {
        // The right and bottom of kListRect are passed as width and height, which holds only
        // because its left and top are 0.
        m_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_REPORT | style, kListRect.left,
                                 kListRect.top, kListRect.right, kListRect.bottom, m_parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
        LVCOLUMNA column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<char*>("Entry");
        column.cx = kColumnWidth;
        SendMessageA(m_list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
        // The same value is both mask and styles, so exactly the bits asked for are switched on.
        SendMessageA(m_list, LVM_SETEXTENDEDLISTVIEWSTYLE, extendedStyle, extendedStyle);
        for (int row = 0; row < kRows; ++row) {
            const std::string text = "Entry " + std::to_string(row);
            LVITEMA item{};
            item.mask = LVIF_TEXT;
            item.iItem = row;
            item.pszText = const_cast<char*>(text.c_str());
            SendMessageA(m_list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        }
        // The list takes the focus before any key is posted, as Do posts keys through m_parent and
        // not to the list directly.
        SetFocus(m_list);
        // Whatever building the list and moving the focus told the parent is dropped, so a test
        // starts from an empty record.
        m_notes.clear();
        return m_list;
    }

    // A click on the row as it shows now (one of the first three while the list
    // is not scrolled), on its text; or on the empty space
    // right of the columns, on row 1's line.
    void Do(const Input& input)
    {
        if (input.kind != Input::Key) {
            // LVM_GETITEMRECT reads the kind of rectangle wanted from the left field and then
            // overwrites the structure with the result.
            RECT row{LVIR_BOUNDS, 0, 0, 0};
            SendMessageA(m_list, LVM_GETITEMRECT, static_cast<WPARAM>(input.what >= 0 ? input.what : 1), reinterpret_cast<LPARAM>(&row));
            // The rectangle comes from the list, so the point stays right after scrolling.
            // Unscrolled, row 2 covers y 52 to 68 and is hit at (40, 60). Row -1 borrows row 1's
            // height and goes to x = 150 + 20 = 170, past the column but still inside the
            // 200-pixel list.
            const LPARAM at = MAKELPARAM(input.what >= 0 ? 40 : kColumnWidth + 20, (row.top + row.bottom) / 2);
            if (input.kind == Input::RightClick) {
                SendMessageA(m_list, WM_RBUTTONDOWN, MK_RBUTTON, at);
                SendMessageA(m_list, WM_RBUTTONUP, 0, at);
                return;
            }
            // MK_LBUTTON is set on the press but not on the release, because wParam tells which
            // buttons are down once the event has happened.
            SendMessageA(m_list, WM_LBUTTONDOWN, MK_LBUTTON | input.held, at);
            SendMessageA(m_list, WM_LBUTTONUP, input.held, at);
            // The second press of a double click comes as WM_LBUTTONDBLCLK.
            if (input.kind == Input::DoubleClick) {
                SendMessageA(m_list, WM_LBUTTONDBLCLK, MK_LBUTTON | input.held, at);
                SendMessageA(m_list, WM_LBUTTONUP, input.held, at);
            }
            return;
        }
        // Keys come as the display reports them, held ones first and let go after.
        const auto key = [this](UINT message, int vk) {
            // The lParam has a repeat count of 1. A release also sets bits 30 and 31, for a key
            // that was down and is now going up. Pumping after each key lets the list handle it
            // before the next one is posted.
            platform::user::PostKeyInput(m_parent, message, static_cast<WPARAM>(vk), message == WM_KEYUP ? 0xC0000001 : 1);
            platform::user::PumpUntilIdle();
        };
        // Modifiers are keys of their own, so the parent hears of them too: Press(kDown, MK_SHIFT)
        // notes "key 16" and then "key 40". Releases add nothing, since only LVN_KEYDOWN is noted.
        if (input.held & MK_CONTROL) key(WM_KEYDOWN, VK_CONTROL);
        if (input.held & MK_SHIFT) key(WM_KEYDOWN, VK_SHIFT);
        key(WM_KEYDOWN, input.what);
        key(WM_KEYUP, input.what);
        if (input.held & MK_SHIFT) key(WM_KEYUP, VK_SHIFT);
        if (input.held & MK_CONTROL) key(WM_KEYUP, VK_CONTROL);
    }

    std::set<int> Selected() const
    {
        std::set<int> rows;
        // LVM_GETNEXTITEM looks after the row it is given, so -1 starts at the first row, and it
        // returns -1 when no more are found. With rows 0 and 2 selected, row goes -1, 0, 2, -1.
        for (int row = -1; (row = static_cast<int>(SendMessageA(m_list, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) >= 0;)
            rows.insert(row);
        return rows;
    }
    // Each row is asked separately, so a second row left with the focus would show in the set; a
    // search for the focused row would stop at the first.
    std::set<int> Focused() const
    {
        std::set<int> rows;
        for (int row = 0; row < kRows; ++row)
            if (SendMessageA(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_FOCUSED)) rows.insert(row);
        return rows;
    }
    int Top() const { return static_cast<int>(SendMessageA(m_list, LVM_GETTOPINDEX, 0, 0)); }

    // Reads one pixel in client coordinates. The pump comes first so that a repaint still waiting
    // is done before the pixel is read.
    static COLORREF PixelAt(HWND control, int x, int y)
    {
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(control);
        const COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(control, dc);
        return color;
    }

    HWND m_parent = nullptr;
    HWND m_list = nullptr;
    // "changed <row> <old>-><new>" (1 focused, 2 selected), "key <vk>", "click <row>", "dblclk <row>",
    // "rclick <row>", "activate <row>", "return"
    std::vector<std::string> m_notes;
    // Rows count from 0, so the default refuses none of them.
    int m_refused = -1;                // the row whose changes the parent refuses
};

// ---------------------------------------------------------------------------

struct InputCase {
    // It also becomes the last part of the test's name, so it must be unique within the suite and
    // made of letters and digits.
    const char* name;
    DWORD style;
    std::vector<Input> before;  // brings the list to where the case starts; its notes are dropped
    Input input;
    // Compared in full and in order, so an extra, missing or swapped note fails the case.
    std::vector<std::string> notes;
    std::set<int> selected;
    // Compared as a set of one row, so a case has to end with exactly one focused row.
    int focused;
    int top = 0;
};

// googletest finds this by argument lookup and prints the case's name in failures, in place of the
// structure's raw contents.
void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

// A list view allows multiple selection unless LVS_SINGLESEL is given, so kMultiple just leaves
// that style out.
constexpr DWORD kSingle = LVS_SINGLESEL | LVS_SHOWSELALWAYS, kMultiple = LVS_SHOWSELALWAYS;
constexpr int kDown = VK_DOWN, kUp = VK_UP;

class ListViewInputCaseTest : public ListViewInputTest, public testing::WithParamInterface<InputCase> {};

TEST_P(ListViewInputCaseTest, LeavesTheRowsSelectedAndFocusedAsAPersonExpectsAndTellsTheParent)
{
    const InputCase& c = GetParam();
    MakeList(c.style);
    for (const Input& input : c.before) Do(input);
    // MakeList cleared the notes before the preparing steps ran, so their notes have to be dropped
    // here as well.
    m_notes.clear();
    Do(c.input);
    EXPECT_THAT(m_notes, ElementsAreArray(c.notes));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(Focused(), std::set<int>{c.focused});
    EXPECT_EQ(Top(), c.top) << "the focused row scrolled into view";
}

// Paging moves by two rows, a page less one, once the focus is at the page's edge: from row 2 with
// top 0, Page Down goes to 4 and the top becomes 2. After End, the focus is on 5 and the top is 3;
// Page Up goes to 3, and a second one to 1. In a multiple selection, a plain click on another row
// takes the old focus away first and then deselects in row order, while a click beside the rows
// takes only the selection, so the focused row reads "3->1".
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewInputCaseTest,
    testing::Values(
        // One selected row at most, whatever the modifiers; the old row's focus
        // goes first, then its selection, then the new row takes both.
        InputCase{"AClickMovesSelectionAndFocusToTheRow", kSingle, {ClickOn(0)}, ClickOn(2),
                  {"changed 0 3->2", "changed 0 2->0", "changed 2 0->3", "click 2"}, {2}, 2},
        InputCase{"ACtrlClickInASingleSelectionListStillSelectsTheRowAlone", kSingle, {ClickOn(0)}, ClickOn(2, MK_CONTROL),
                  {"changed 0 3->2", "changed 0 2->0", "changed 2 0->3", "click 2"}, {2}, 2},
        InputCase{"AClickBesideTheRowsDeselectsAndKeepsTheFocus", kSingle, {ClickOn(1)}, ClickBeside(),
                  {"changed 1 3->1", "click -1"}, {}, 1},
        InputCase{"DownMovesToTheNextRow", kSingle, {ClickOn(0)}, Press(kDown),
                  {"key 40", "changed 0 3->2", "changed 0 2->0", "changed 1 0->3"}, {1}, 1},
        InputCase{"UpMovesToThePreviousRow", kSingle, {ClickOn(2)}, Press(kUp),
                  {"key 38", "changed 2 3->2", "changed 2 2->0", "changed 1 0->3"}, {1}, 1},
        InputCase{"UpWithNoFocusedRowChoosesTheFirst", kSingle, {}, Press(kUp), {"key 38", "changed 0 0->3"}, {0}, 0},
        InputCase{"UpOnTheFirstRowStays", kSingle, {ClickOn(0)}, Press(kUp), {"key 38"}, {0}, 0},
        InputCase{"EndGoesToTheLastRowAndScrollsItIntoView", kSingle, {ClickOn(0)}, Press(VK_END),
                  {"key 35", "changed 0 3->2", "changed 0 2->0", "changed 5 0->3"}, {5}, 5, 3},
        InputCase{"DownOnTheLastRowStays", kSingle, {Press(VK_END)}, Press(kDown), {"key 40"}, {5}, 5, 3},
        InputCase{"HomeGoesToTheFirstRowAndScrollsBack", kSingle, {Press(VK_END)}, Press(VK_HOME),
                  {"key 36", "changed 5 3->2", "changed 5 2->0", "changed 0 0->3"}, {0}, 0, 0},
        InputCase{"PageDownGoesToTheBottomRowOfThePage", kSingle, {ClickOn(0)}, Press(VK_NEXT),
                  {"key 34", "changed 0 3->2", "changed 0 2->0", "changed 2 0->3"}, {2}, 2, 0},
        InputCase{"PageDownFromTheBottomRowTurnsAPage", kSingle, {ClickOn(0), Press(VK_NEXT)}, Press(VK_NEXT),
                  {"key 34", "changed 2 3->2", "changed 2 2->0", "changed 4 0->3"}, {4}, 4, 2},
        InputCase{"PageUpGoesToTheTopRowOfThePage", kSingle, {Press(VK_END), Press(kUp)}, Press(VK_PRIOR),
                  {"key 33", "changed 4 3->2", "changed 4 2->0", "changed 3 0->3"}, {3}, 3, 3},
        InputCase{"PageUpFromTheTopRowTurnsAPageBack", kSingle, {Press(VK_END), Press(VK_PRIOR)}, Press(VK_PRIOR),
                  {"key 33", "changed 3 3->2", "changed 3 2->0", "changed 1 0->3"}, {1}, 1, 1},
        InputCase{"OtherKeysAreOnlyToldToTheParent", kSingle, {ClickOn(1)}, Press('A'), {"key 65"}, {1}, 1},
        InputCase{"LeftInAReportMovesNoRow", kSingle, {ClickOn(1)}, Press(VK_LEFT), {"key 37"}, {1}, 1},

        // Ctrl and Shift build a multiple selection.
        InputCase{"ACtrlClickAddsTheRow", kMultiple, {ClickOn(0)}, ClickOn(2, MK_CONTROL),
                  {"changed 0 3->2", "changed 2 0->3", "click 2"}, {0, 2}, 2},
        InputCase{"ACtrlClickOnASelectedRowDeselectsIt", kMultiple, {ClickOn(0)}, ClickOn(0, MK_CONTROL),
                  {"changed 0 3->1", "click 0"}, {}, 0},
        InputCase{"AShiftClickSelectsTheRunFromTheLastRowChosenAlone", kMultiple, {ClickOn(0)}, ClickOn(2, MK_SHIFT),
                  {"changed 0 3->2", "changed 1 0->2", "changed 2 0->3", "click 2"}, {0, 1, 2}, 2},
        InputCase{"AShiftClickDropsWhatLiesOutsideTheRun", kMultiple, {ClickOn(0), ClickOn(2, MK_SHIFT)}, ClickOn(1, MK_SHIFT),
                  {"changed 2 3->2", "changed 2 2->0", "changed 1 2->3", "click 1"}, {0, 1}, 1},
        InputCase{"APlainClickDropsAMultipleSelection", kMultiple, {ClickOn(0), ClickOn(2, MK_CONTROL)}, ClickOn(1),
                  {"changed 2 3->2", "changed 0 2->0", "changed 2 2->0", "changed 1 0->3", "click 1"}, {1}, 1},
        InputCase{"AClickBesideTheRowsDeselectsThemAll", kMultiple, {ClickOn(0), ClickOn(2, MK_CONTROL)}, ClickBeside(),
                  {"changed 0 2->0", "changed 2 3->1", "click -1"}, {}, 2},
        InputCase{"ACtrlClickBesideTheRowsKeepsTheSelection", kMultiple, {ClickOn(0), ClickOn(2, MK_CONTROL)},
                  ClickBeside(MK_CONTROL), {"click -1"}, {0, 2}, 2},
        InputCase{"ShiftDownExtendsTheSelection", kMultiple, {ClickOn(1)}, Press(kDown, MK_SHIFT),
                  {"key 16", "key 40", "changed 1 3->2", "changed 2 0->3"}, {1, 2}, 2},
        InputCase{"CtrlDownMovesOnlyTheFocus", kMultiple, {ClickOn(1)}, Press(kDown, MK_CONTROL),
                  {"key 17", "key 40", "changed 1 3->2", "changed 2 0->1"}, {1}, 2},
        InputCase{"CtrlSpaceSelectsTheFocusedRowBesideTheOthers", kMultiple, {ClickOn(1), Press(kDown, MK_CONTROL)},
                  Press(VK_SPACE, MK_CONTROL), {"key 17", "key 32", "changed 2 1->3"}, {1, 2}, 2}),
    [](const testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Clicks name the row under the pointer; a double click or Enter activates.

struct ActivationCase {
    const char* name;
    DWORD extendedStyle;
    std::vector<Input> before;
    // Selection and focus are not queried in these cases; they show only through the "changed"
    // notes.
    Input input;
    std::vector<std::string> notes;
};

void PrintTo(const ActivationCase& c, std::ostream* out) { *out << c.name; }

class ListViewActivationTest : public ListViewInputTest, public testing::WithParamInterface<ActivationCase> {};

TEST_P(ListViewActivationTest, TellsTheParentWhichRowWasClickedOrActivated)
{
    const ActivationCase& c = GetParam();
    MakeList(kSingle, c.extendedStyle);
    for (const Input& input : c.before) Do(input);
    // Drops the notes of the preparing steps, so that only those of the input under test are
    // compared.
    m_notes.clear();
    Do(c.input);
    EXPECT_THAT(m_notes, ElementsAreArray(c.notes));
}

// A double click is a whole click followed by a second press, so "click 1" comes before "dblclk
// 1", and "activate 1" is last. With one-click activation the first click has already activated,
// and the second press must add only "dblclk 1". With two-click activation the row has to be
// selected beforehand: clicking row 1 while row 0 is selected only moves the selection. A right
// click is expected to leave row 0 as it is, so no "changed" note appears.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewActivationTest,
    testing::Values(
        ActivationCase{"ADoubleClickNamesTheRowAndActivatesIt", 0, {}, DoubleClickOn(1),
                       {"changed 1 0->3", "click 1", "dblclk 1", "activate 1"}},
        ActivationCase{"ADoubleClickOnTheSelectedRowActivatesIt", 0, {ClickOn(2)}, DoubleClickOn(2),
                       {"click 2", "dblclk 2", "activate 2"}},
        ActivationCase{"ADoubleClickBesideTheRowsNamesNoRowAndActivatesNothing", 0, {ClickOn(1)}, DoubleClickOn(-1),
                       {"changed 1 3->1", "click -1", "dblclk -1"}},
        ActivationCase{"ARightClickNamesTheRowUnderThePointer", 0, {ClickOn(0)}, RightClickOn(2), {"rclick 2"}},
        ActivationCase{"ARightClickBesideTheRowsNamesNoRow", 0, {ClickOn(0)}, RightClickOn(-1), {"rclick -1"}},
        ActivationCase{"APlainClickActivatesNothing", 0, {}, ClickOn(1), {"changed 1 0->3", "click 1"}},
        ActivationCase{"EnterIsToldAndActivatesTheSelectedRow", 0, {ClickOn(2)}, Press(VK_RETURN),
                       {"key 13", "return", "activate 2"}},
        ActivationCase{"EnterWithNothingSelectedIsOnlyTold", 0, {}, Press(VK_RETURN), {"key 13", "return"}},
        ActivationCase{"OneClickActivationActivatesOnAClick", LVS_EX_ONECLICKACTIVATE, {}, ClickOn(1),
                       {"changed 1 0->3", "click 1", "activate 1"}},
        ActivationCase{"OneClickActivationDoesNotActivateTwiceOnADoubleClick", LVS_EX_ONECLICKACTIVATE, {}, DoubleClickOn(1),
                       {"changed 1 0->3", "click 1", "activate 1", "dblclk 1"}},
        ActivationCase{"TwoClickActivationActivatesOnAClickOnTheSelectedRow", LVS_EX_TWOCLICKACTIVATE, {ClickOn(1)},
                       ClickOn(1), {"click 1", "activate 1"}},
        ActivationCase{"TwoClickActivationOnlySelectsAnotherRow", LVS_EX_TWOCLICKACTIVATE, {ClickOn(0)}, ClickOn(1),
                       {"changed 0 3->2", "changed 0 2->0", "changed 1 0->3", "click 1"}}),
    [](const testing::TestParamInfo<ActivationCase>& info) { return std::string(info.param.name); });

// The double-clicked row comes with the column under the pointer, and the
// notification carries the modifier keys as an NMITEMACTIVATE.
TEST_F(ListViewInputTest, ADoubleClickNamesTheSubItemAndTheKeysHeld)
{
    MakeList(kSingle);
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.pszText = const_cast<char*>("Size");
    // The second column covers x from 150 to 190, which still fits in the 200-pixel list.
    column.cx = 40;
    SendMessageA(m_list, LVM_INSERTCOLUMNA, 1, reinterpret_cast<LPARAM>(&column));
    NMITEMACTIVATE seen{};
    // No row is -2, and a click on no row gives -1, so this value remains only if no double click
    // was told.
    seen.iItem = -2;
    Log().React([&](HWND window, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The whole structure is copied, because the pointer is good only while the notification
        // is being handled.
        if (window == m_parent && message == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lParam)->code == NM_DBLCLK)
            seen = *reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        return std::nullopt;
    });
    // Ctrl is put down on the keyboard as well as in the message's wParam, so the key state and
    // the mouse message agree.
    platform::user::PostKeyInput(m_parent, WM_KEYDOWN, VK_CONTROL, 1);
    platform::user::PumpUntilIdle();
    // This is (160, 44): 10 pixels into the second column and halfway down row 1, which starts at
    // y = 36.
    const LPARAM inSecondColumn = MAKELPARAM(kColumnWidth + 10, kHeader + kRowHeight + 8);
    SendMessageA(m_list, WM_LBUTTONDBLCLK, MK_LBUTTON | MK_CONTROL, inSecondColumn);
    // Ctrl is let go again, so that the keyboard is not left with it held.
    platform::user::PostKeyInput(m_parent, WM_KEYUP, VK_CONTROL, 0xC0000001);
    platform::user::PumpUntilIdle();
    EXPECT_EQ(seen.iItem, 1);
    EXPECT_EQ(seen.iSubItem, 1);
    EXPECT_EQ(seen.ptAction.x, kColumnWidth + 10);
    EXPECT_EQ(seen.uKeyFlags, static_cast<UINT>(LVKF_CONTROL));
}

// ---------------------------------------------------------------------------
// Typing chooses the row whose text starts with what was typed.

struct SearchCase {
    const char* name;
    std::vector<Input> before;
    const char* typed;  // '|' is a pause longer than the search waits
    int chosen;
};

void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

class ListViewSearchTest : public ListViewInputTest, public testing::WithParamInterface<SearchCase> {};

TEST_P(ListViewSearchTest, ChoosesTheRowStartingWithWhatWasTyped)
{
    // Declared before the list is made, so that the list's whole life, and not just the typing,
    // runs under this clock.
    VirtualClock clock;
    const SearchCase& c = GetParam();
    MakeList(kSingle);
    // Three rows start with "B", which lets a repeated letter step and wrap, and "cherry" is in
    // lower case for the case that ignores it.
    const char* const kFruit[kRows] = {"Apple", "Banana", "Blackberry", "Blueberry", "cherry", "Damson"};
    for (int row = 0; row < kRows; ++row) {
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = const_cast<char*>(kFruit[row]);
        // The row goes in wParam; the structure carries only the column and the text.
        SendMessageA(m_list, LVM_SETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    for (const Input& input : c.before) Do(input);
    // A long gap separates keys pressed in the preparing steps from the first letter, so they
    // can't count as one word.
    platform::AdvanceClock(5000);
    for (const char* at = c.typed; *at; ++at) {
        // A pause adds 2000 to the 100 that follows every character, while letters come only 100
        // apart. Letter keys have the upper-case character as their virtual key, hence the toupper
        // in the other branch.
        if (*at == '|')
            platform::AdvanceClock(2000);
        else
            Do(Press(std::toupper(static_cast<unsigned char>(*at))));
        platform::AdvanceClock(100);
    }
    EXPECT_EQ(Selected(), std::set<int>{c.chosen});
    EXPECT_EQ(Focused(), std::set<int>{c.chosen});
}

// With "blu", "b" finds row 1, "bl" goes on to 2 and "blu" to 3. The same letter repeated steps
// instead of making a longer word: "bbbb" visits 1, 2, 3 and then 1 again. A first letter searches
// after the focused row, so "b" from row 2 gives 3. When nothing matches, as with "bz", the row
// already found stays chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListViewSearchTest,
    testing::Values(SearchCase{"ALetterChoosesTheFirstRowStartingWithIt", {}, "b", 1},
                    SearchCase{"LettersTypedTogetherNarrowTheSearch", {}, "bl", 2},
                    SearchCase{"AThirdLetterGoesOnFromTheRowFound", {}, "blu", 3},
                    SearchCase{"TheSearchIgnoresCase", {}, "c", 4},
                    SearchCase{"TheSameLetterAgainGoesToTheNextRowStartingWithIt", {}, "bb", 2},
                    SearchCase{"TheSameLetterCyclesBackToTheFirst", {}, "bbbb", 1},
                    SearchCase{"ALetterStartsAfterTheFocusedRow", {ClickOn(2)}, "b", 3},
                    SearchCase{"ALetterWrapsPastTheLastRow", {Press(VK_END)}, "a", 0},
                    SearchCase{"APauseStartsANewSearch", {}, "bl|a", 0},
                    SearchCase{"WithoutAPauseTheLettersStayOneWord", {}, "bla", 2},
                    SearchCase{"NoMatchLeavesTheChoiceAsItWas", {ClickOn(1)}, "x", 1},
                    SearchCase{"ALetterThatSpoilsTheWordLeavesTheRowFound", {}, "bz", 1}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

TEST_F(ListViewInputTest, AClickBelowTheLastRowDeselectsItAndIsToldAsAClickOnNoRow)
{
    MakeList(LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    // Deleting from the end upwards keeps the remaining indices valid; rows 0 and 1 are left.
    for (int row = kRows - 1; row >= 2; --row) SendMessageA(m_list, LVM_DELETEITEM, static_cast<WPARAM>(row), 0);
    Do(ClickOn(1));
    m_notes.clear();
    // 20 + 32 + 8 = 60: below row 1, which ends at 52, and still inside the list's height of 68.
    const int belowTheRows = kHeader + 2 * kRowHeight + 8;
    // Only the press is sent, so both notes have to come before the button is let go.
    SendMessageA(m_list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, belowTheRows));
    EXPECT_THAT(m_notes, ElementsAre("changed 1 3->1", "click -1"));
    EXPECT_EQ(Selected(), std::set<int>{});
    EXPECT_EQ(Focused(), std::set<int>{1});
}

TEST_F(ListViewInputTest, SpaceTicksTheFocusedRowsBoxWithCheckBoxes)
{
    MakeList(LVS_SINGLESEL, LVS_EX_CHECKBOXES);
    // The state image index sits in bits 12 to 15 of the item state, so 0x2000 shifted down gives
    // 2. Index 1 is the empty box and 2 the ticked one.
    const auto box = [this](int row) {
        return SendMessageA(m_list, LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_STATEIMAGEMASK) >> 12;
    };
    // The click lands at x = 40, on the text and not on the box, so it chooses row 1 without
    // ticking it.
    Do(ClickOn(1));
    Do(Press(kDown));
    // Down has moved the focus to row 2, so Space must act there and leave the selection alone.
    Do(Press(VK_SPACE));
    EXPECT_EQ(box(2), 2) << "ticked";
    EXPECT_EQ(box(1), 1) << "the row left behind keeps its empty box";
    EXPECT_EQ(Selected(), std::set<int>{2});
    Do(Press(VK_SPACE));
    EXPECT_EQ(box(2), 1) << "a second Space takes the tick away";
}

TEST_F(ListViewInputTest, TheParentMayRefuseAChangeWhichThenLeavesEveryRowAsItWas)
{
    MakeList(LVS_SINGLESEL);
    Do(ClickOn(0));
    // Set after the click that prepares row 0; from here on a change to row 2 is refused.
    m_refused = 2;
    m_notes.clear();
    LVITEMA item{};
    // stateMask names the bits to change and state their new values, so this asks for both focus
    // and selection.
    item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(m_list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&item));
    // No notes at all means that row 0 was not stripped of its focus and selection before row 2
    // was refused, which would have left the list with neither.
    EXPECT_THAT(m_notes, testing::IsEmpty());
    EXPECT_EQ(Selected(), std::set<int>{0});
    EXPECT_EQ(Focused(), std::set<int>{0});
}

TEST_F(ListViewInputTest, SettingTheFocusOnARowTakesItFromTheOneThatHadIt)
{
    // Without LVS_SINGLESEL, focus and selection can rest on different rows, which the
    // expectations below rely on.
    MakeList(0);
    Do(ClickOn(0));
    m_notes.clear();
    LVITEMA item{};
    // The selection bit is not in the mask, so the message asks only for the focus to move.
    item.state = item.stateMask = LVIS_FOCUSED;
    SendMessageA(m_list, LVM_SETITEMSTATE, 3, reinterpret_cast<LPARAM>(&item));
    EXPECT_THAT(m_notes, ElementsAre("changed 0 3->2", "changed 3 0->1"));
    EXPECT_EQ(Focused(), std::set<int>{3});
    EXPECT_EQ(Selected(), std::set<int>{0}) << "the selection stays";
}

TEST_F(ListViewInputTest, TheSelectionMarkFollowsRowsInsertedAndDeletedAboveIt)
{
    MakeList(0);
    // A plain click sets the selection mark, the row from which a Shift click later selects its
    // run.
    Do(ClickOn(2));
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTIONMARK, 0, 0), 2);
    // Row 0 goes, so the row clicked moves from index 2 to 1, and the mark has to move with it.
    SendMessageA(m_list, LVM_DELETEITEM, 0, 0);
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTIONMARK, 0, 0), 1);
    // Row 2 is now the one after the marked row. A mark left at 2 would have selected that row
    // alone.
    Do(ClickOn(2, MK_SHIFT));
    EXPECT_EQ(Selected(), (std::set<int>{1, 2})) << "the run starts at the row first clicked";
    SendMessageA(m_list, LVM_DELETEITEM, 1, 0);
    EXPECT_EQ(SendMessageA(m_list, LVM_GETSELECTIONMARK, 0, 0), -1) << "its row is gone";
}

// The focused row has the dotted outline while the list has the focus; the
// selected one shows in the highlight, and in the face colour once the focus
// has gone with LVS_SHOWSELALWAYS.
TEST_F(ListViewInputTest, TheFocusOutlineAndTheHighlightFollowTheKeys)
{
    MakeList(LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    Do(ClickOn(0));
    Do(Press(kDown));
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), window = GetSysColor(COLOR_WINDOW);
    const int row0 = kHeader, row1 = kHeader + kRowHeight;
    // The outline is drawn by inverting, as DrawFocusRect does, so a dot is the highlight XOR
    // white: a highlight of RGB(0, 0, 128) would give RGB(255, 255, 127).
    const COLORREF dotted = highlight ^ RGB(255, 255, 255);
    EXPECT_EQ(PixelAt(m_list, 0, row1), dotted) << "the outline's first dot, on the highlight";
    EXPECT_EQ(PixelAt(m_list, 1, row1), highlight) << "dotted, not a line";
    // x = 100 is inside the 150-pixel column but clear of the short text, so the pixel shows the
    // row's background.
    EXPECT_EQ(PixelAt(m_list, 100, row1 + 8), highlight) << "the row's inside";
    EXPECT_EQ(PixelAt(m_list, 0, row0), window) << "the row left behind: neither outline nor highlight";
    EXPECT_EQ(PixelAt(m_list, 100, row0 + 8), window);
    // Moving the focus to the parent keeps the selection but changes its look. The corner pixel, a
    // dot before, must now be the plain face colour.
    SetFocus(m_parent);
    EXPECT_EQ(PixelAt(m_list, 0, row1), GetSysColor(COLOR_BTNFACE)) << "no outline without the focus";
    EXPECT_EQ(PixelAt(m_list, 100, row1 + 8), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
