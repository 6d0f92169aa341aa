// The edit control as a person uses it: the caret, its movement and the
// selection by keys and by mouse, editing at the caret, the clipboard, and
// the caret drawn into the window's surface only while the edit has the focus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "DialogTemplateBuilder.h"
#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing_support::DialogTemplateBuilder;

// Named, so that the unity build's other suites' helpers stay apart.
namespace edit_control_test {

constexpr int kEditId = 50;
// Left, top, right and bottom in the parent's client area, so the edit is 200 wide and 24 high.
// The mouse tests click at y 12, the middle of that height, and ColumnPixels scans the same 24
// rows.
constexpr RECT kEditRect{10, 10, 210, 34};

class EditControlTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {0, 0, 300, 120});
    }

    // Needs the parent that SetUp creates. The rectangle's edges become a position and a size,
    // since CreateWindowExA takes width and height; for a child window the menu argument carries
    // the control id. The styles passed in are added to the common child styles, so passing 0
    // gives an edit without ES_AUTOHSCROLL.
    HWND MakeEdit(const char* text, DWORD style = ES_AUTOHSCROLL, RECT rect = kEditRect, int id = kEditId)
    {
        HWND edit = CreateWindowExA(0, "Edit", text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | style, rect.left, rect.top,
                                    rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // The same stock font is measured in EditMouseTest::SetUp. With another font here, the
        // computed boundaries would no longer match where the edit draws its characters.
        SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return edit;
    }

    HWND m_parent = nullptr;
};

std::string TextOf(HWND edit)
{
    // Text beyond 127 characters would be cut off, which the short texts here don't reach. Zeroing
    // the buffer makes a failed read come back as an empty string.
    char text[128] = {};
    GetWindowTextA(edit, text, sizeof text);
    return text;
}

// The two ends as EM_GETSEL reports them, lower offset first, so this does not tell which end
// holds the caret. Equal ends mean a bare caret. Offsets count bytes: the two-byte character in
// the table spans 0 to 2.
struct Selection {
    DWORD start;
    DWORD end;
    bool operator==(const Selection&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Selection. Failures then read as "(6, 7)" and not as raw bytes.
void PrintTo(const Selection& selection, std::ostream* out)
{
    *out << "(" << selection.start << ", " << selection.end << ")";
}

Selection SelectionOf(HWND edit)
{
    Selection selection{};
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selection.start), reinterpret_cast<LPARAM>(&selection.end));
    return selection;
}

// What a person does, delivered through the queue as the keyboard would: the
// held keys go down, the key is pressed and released, the held keys come up.
using Action = std::function<void(HWND)>;

// Nothing happens until the returned action is called with a window, which is why the key and the
// held keys are captured by value. The messages are posted, so the action pumps the queue before
// it returns; without that, a check right after it would read the text before the key had been
// handled.
Action Press(WPARAM key, std::vector<WPARAM> held = {})
{
    return [key, held](HWND edit) {
        for (WPARAM modifier : held) PostMessageA(edit, WM_KEYDOWN, modifier, 0);
        PostMessageA(edit, WM_KEYDOWN, key, 0);
        PostMessageA(edit, WM_KEYUP, key, 0);
        for (WPARAM modifier : held) PostMessageA(edit, WM_KEYUP, modifier, 0);
        platform::user::PumpUntilIdle();
    };
}

// Sends characters straight to the window, with no key messages and no queue, so the effect is
// complete when the action returns. Press('K') takes the longer way, where the character has to
// come out of the key press.
Action Type(std::string text)
{
    return [text](HWND edit) {
        // The cast keeps bytes above 0x7F positive. Where char is signed, 0xC4 would otherwise be
        // sign-extended into a huge WPARAM.
        for (char character : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(character), 0);
    };
}

// The parameters are copied as plain numbers. If one of them is a pointer, what it points to must
// still exist when the action runs.
Action Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return [=](HWND edit) { SendMessageA(edit, message, wParam, lParam); };
}

// Stores the bare pointer, so pass string literals or other text that outlives the action. TRUE
// asks the edit to make the replacement undoable.
Action Replace(const char* text) { return Send(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text)); }

// Runs both actions on the same window, the second after the first has returned. Since Press pumps
// before returning, Then(Press(VK_HOME), Type("The ")) types with the caret already at 0.
Action Then(Action first, Action second)
{
    return [first, second](HWND edit) {
        first(edit);
        second(edit);
    };
}

// A start text with its selection from `anchor` to `caret` (as EM_SETSEL
// takes them), what is done, and the text and selection it leaves.
struct KeyCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold just
    // letters, digits and underscores.
    const char* name;
    DWORD style;
    const char* text;
    // May be greater than `caret`, which makes a selection that runs leftwards: anchor 7 and caret
    // 5 select 5 to 7 with the caret at 5.
    int anchor;
    int caret;
    Action action;
    const char* expectedText;
    // Lower end first, whichever way the selection was made, because it is compared with what
    // SelectionOf reads.
    Selection expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class EditKeyTest : public EditControlTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(EditKeyTest, EditsAndMovesAsAPersonExpects)
{
    const KeyCase& c = GetParam();
    HWND edit = MakeEdit(c.text, ES_AUTOHSCROLL | c.style);
    SetFocus(edit);
    // Set after the focus, so that nothing the edit does on gaining the focus can change the
    // case's starting selection.
    SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(c.anchor), c.caret);
    c.action(edit);
    EXPECT_EQ(TextOf(edit), c.expectedText);
    EXPECT_EQ(SelectionOf(edit), c.expected);
}

constexpr const char* kOrchard = "Orchard Sport";  // 13 characters, the space at 7
constexpr DWORD kPlain = 0;

// Each row is one test, named by the lambda at the end. The direction of a selection shows in the
// next key: from anchor 7 and caret 5, Shift+Right moves the caret to 6 and leaves {6, 7}. A word
// move stops at the start of a word, so Ctrl+Right from 0 passes the space at 7 and lands on 8.
// The accented literal is split before "aj" because the letter a would otherwise be read as
// another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, EditKeyTest,
    testing::Values(
        KeyCase{"LeftStepsOneCharacter", kPlain, kOrchard, 7, 7, Press(VK_LEFT), kOrchard, {6, 6}},
        KeyCase{"RightStopsAtTheEnd", kPlain, kOrchard, 13, 13, Press(VK_RIGHT), kOrchard, {13, 13}},
        KeyCase{"LeftCollapsesASelectionToItsStart", kPlain, kOrchard, 2, 9, Press(VK_LEFT), kOrchard, {2, 2}},
        KeyCase{"RightCollapsesASelectionToItsEnd", kPlain, kOrchard, 9, 2, Press(VK_RIGHT), kOrchard, {9, 9}},
        KeyCase{"HomeGoesToTheStart", kPlain, kOrchard, 5, 5, Press(VK_HOME), kOrchard, {0, 0}},
        KeyCase{"EndGoesToTheEnd", kPlain, kOrchard, 5, 5, Press(VK_END), kOrchard, {13, 13}},
        KeyCase{"ShiftLeftSelectsBackwards", kPlain, kOrchard, 7, 7, Press(VK_LEFT, {VK_SHIFT}), kOrchard, {6, 7}},
        KeyCase{"ShiftHomeSelectsToTheStart", kPlain, kOrchard, 7, 7, Press(VK_HOME, {VK_SHIFT}), kOrchard, {0, 7}},
        KeyCase{"ShiftEndSelectsToTheEnd", kPlain, kOrchard, 3, 3, Press(VK_END, {VK_SHIFT}), kOrchard, {3, 13}},
        KeyCase{"ShiftRightShrinksASelectionMadeLeftwards", kPlain, kOrchard, 7, 5, Press(VK_RIGHT, {VK_SHIFT}), kOrchard,
                {6, 7}},
        KeyCase{"CtrlRightGoesToTheNextWord", kPlain, kOrchard, 0, 0, Press(VK_RIGHT, {VK_CONTROL}), kOrchard, {8, 8}},
        KeyCase{"CtrlLeftGoesToTheWordStart", kPlain, kOrchard, 11, 11, Press(VK_LEFT, {VK_CONTROL}), kOrchard, {8, 8}},
        KeyCase{"CtrlLeftFromAWordStartGoesToThePreviousWord", kPlain, kOrchard, 8, 8, Press(VK_LEFT, {VK_CONTROL}), kOrchard,
                {0, 0}},
        KeyCase{"CtrlShiftRightSelectsAWord", kPlain, kOrchard, 0, 0, Press(VK_RIGHT, {VK_CONTROL, VK_SHIFT}), kOrchard,
                {0, 8}},
        KeyCase{"CtrlASelectsAll", kPlain, kOrchard, 3, 3, Press('A', {VK_CONTROL}), kOrchard, {0, 13}},
        KeyCase{"TypingGoesInAtTheCaret", kPlain, kOrchard, 7, 7, Type("s"), "Orchards Sport", {8, 8}},
        KeyCase{"TypingAfterHomeGoesInFirst", kPlain, kOrchard, 13, 13, Then(Press(VK_HOME), Type("The ")),
                "The Orchard Sport", {4, 4}},
        KeyCase{"TypingReplacesTheSelection", kPlain, kOrchard, 8, 13, Type("Field"), "Orchard Field", {13, 13}},
        KeyCase{"TypedKeysReplaceAWholeNameAfterCtrlA", kPlain, kOrchard, 13, 13, Then(Press('A', {VK_CONTROL}),
                Press('K')), "k", {1, 1}},
        KeyCase{"BackspaceDeletesBeforeTheCaret", kPlain, kOrchard, 7, 7, Press(VK_BACK), "Orchar Sport", {6, 6}},
        KeyCase{"BackspaceAtTheStartDoesNothing", kPlain, kOrchard, 0, 0, Press(VK_BACK), kOrchard, {0, 0}},
        KeyCase{"BackspaceDeletesTheSelection", kPlain, kOrchard, 0, 8, Press(VK_BACK), "Sport", {0, 0}},
        KeyCase{"DeleteDeletesAfterTheCaret", kPlain, kOrchard, 7, 7, Press(VK_DELETE), "OrchardSport", {7, 7}},
        KeyCase{"DeleteAtTheEndDoesNothing", kPlain, kOrchard, 13, 13, Press(VK_DELETE), kOrchard, {13, 13}},
        KeyCase{"LeftStepsOverAWholeCharacter", kPlain, "\xC4\x8C" "aj", 2, 2, Press(VK_LEFT), "\xC4\x8C" "aj",
                {0, 0}},
        KeyCase{"BackspaceDeletesAWholeCharacter", kPlain, "\xC4\x8C" "aj", 2, 2, Press(VK_BACK), "aj", {0, 0}},
        KeyCase{"SetSelToMinusOneSelectsToTheEnd", kPlain, kOrchard, 3, 3, Send(EM_SETSEL, 0, -1), kOrchard, {0, 13}},
        KeyCase{"SetSelFromMinusOneKeepsOnlyTheCaret", kPlain, kOrchard, 2, 9, Send(EM_SETSEL, static_cast<WPARAM>(-1), 0),
                kOrchard, {9, 9}},
        KeyCase{"SetSelBeyondTheTextStopsAtItsEnd", kPlain, kOrchard, 3, 3, Send(EM_SETSEL, 4, 40), kOrchard, {4, 13}},
        KeyCase{"ReplaceSelPutsTheCaretAfterTheNewText", kPlain, kOrchard, 0, 7, Replace("Meadow"), "Meadow Sport",
                {6, 6}},
        KeyCase{"ClearRemovesTheSelection", kPlain, kOrchard, 7, 13, Send(WM_CLEAR), "Orchard", {7, 7}},
        KeyCase{"ReadOnlyRefusesBackspace", ES_READONLY, kOrchard, 7, 7, Press(VK_BACK), kOrchard, {7, 7}},
        KeyCase{"ReadOnlyStillSelects", ES_READONLY, kOrchard, 7, 7, Press(VK_HOME, {VK_SHIFT}), kOrchard, {0, 7}},
        KeyCase{"ReadOnlyRefusesCut", ES_READONLY, kOrchard, 0, 7, Send(WM_CUT), kOrchard, {0, 7}},
        KeyCase{"NumberTakesDigitsOnlyAtTheCaret", ES_NUMBER, "19", 1, 1, Type("a8"), "189", {2, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------

std::string ClipboardText()
{
    // Stays empty when the clipboard holds no CF_TEXT. The marker returned below when opening
    // fails keeps that case apart from an empty clipboard. Call this with the clipboard closed.
    std::string text;
    if (!OpenClipboard(nullptr)) return "(clipboard busy)";
    if (HANDLE block = GetClipboardData(CF_TEXT)) {
        // Copied into the string while the block is locked and the clipboard open. The block
        // belongs to the clipboard, so it is unlocked but not freed.
        text = static_cast<const char*>(GlobalLock(block));
        GlobalUnlock(block);
    }
    CloseClipboard();
    return text;
}

TEST_F(EditControlTest, CutAndPasteMoveTextThroughTheClipboard)
{
    HWND from = MakeEdit(kOrchard);
    HWND to = MakeEdit("Channel: ", ES_AUTOHSCROLL, {10, 40, 210, 64}, kEditId + 1);
    SetFocus(from);
    // Selects "Orchard " with its space, 8 characters, which leaves "Sport" after the cut.
    SendMessageA(from, EM_SETSEL, 0, 8);
    Press('X', {VK_CONTROL})(from);
    EXPECT_EQ(TextOf(from), "Sport");
    EXPECT_EQ(ClipboardText(), "Orchard ");

    SetFocus(to);
    SendMessageA(to, EM_SETSEL, 9, 9);
    Press('V', {VK_CONTROL})(to);
    EXPECT_EQ(TextOf(to), "Channel: Orchard ");
    Send(WM_PASTE)(to);
    EXPECT_EQ(TextOf(to), "Channel: Orchard Orchard ") << "pasting leaves the clipboard as it was";
    // The caret started at 9, the length of "Channel: ", and each paste added 8 characters: 9 + 8
    // + 8 = 25.
    EXPECT_EQ(SelectionOf(to), (Selection{25, 25}));

    // The focus is still in the other edit. The keys reach this one because Press posts them to
    // the window it is given.
    SendMessageA(from, EM_SETSEL, 0, 2);
    Press('C', {VK_CONTROL})(from);
    EXPECT_EQ(TextOf(from), "Sport") << "copying keeps the text";
    EXPECT_EQ(ClipboardText(), "Sp");
}

TEST_F(EditControlTest, APasswordIsNeverCopiedAndAPastedLineBreakEndsThePaste)
{
    HWND secret = MakeEdit("hidden", ES_AUTOHSCROLL | ES_PASSWORD);
    HWND plain = MakeEdit("", ES_AUTOHSCROLL, {10, 40, 210, 64}, kEditId + 1);
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Besides dropping the old contents, this makes the caller the clipboard's owner, which has to
    // happen before SetClipboardData.
    EmptyClipboard();
    // The text takes 5 + 2 + 6 = 13 characters and a terminating zero, 14 bytes of the 16. CF_TEXT
    // data must be zero-terminated and in movable memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
    std::strcpy(static_cast<char*>(GlobalLock(block)), "first\r\nsecond");
    GlobalUnlock(block);
    // On success the system takes over the block, so the test does not free it. It is unlocked
    // before being handed over.
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();

    // With the whole text selected, copy and cut have something to take. The clipboard still
    // holding the earlier text then shows that both were refused, and not that there was nothing
    // to copy.
    SendMessageA(secret, EM_SETSEL, 0, -1);
    Send(WM_COPY)(secret);
    Send(WM_CUT)(secret);
    EXPECT_EQ(TextOf(secret), "hidden");
    EXPECT_EQ(ClipboardText(), "first\r\nsecond");
    Send(WM_PASTE)(plain);
    EXPECT_EQ(TextOf(plain), "first");
}

TEST_F(EditControlTest, TheClipboardIsOpenToOneThreadAtATime)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Starts as TRUE so that the expectation can pass only if the thread ran and its call returned
    // FALSE. Joining before the check also makes reading the variable free of a race.
    BOOL openedElsewhere = TRUE;
    std::thread([&] { openedElsewhere = OpenClipboard(nullptr); }).join();
    EXPECT_FALSE(openedElsewhere);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_FALSE(CloseClipboard()) << "closed already";
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr) << "only while open";
}

// ---------------------------------------------------------------------------
// The mouse. Where each character boundary lies comes from the font's own
// widths, measured here, from the place a click at the very left puts the
// caret.

class EditMouseTest : public EditControlTest {
protected:
    // Measures every prefix of the text, from 0 to 13 characters, giving 14 widths. Prefixes are
    // measured whole, not summed from single characters. The click at x 0 then gives the edit the
    // focus and puts the caret before the first character, and its position supplies the offset to
    // add to the widths.
    void SetUp() override
    {
        EditControlTest::SetUp();
        m_edit = MakeEdit(kOrchard);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        for (int length = 0; length <= 13; ++length) {
            SIZE size{};
            GetTextExtentPoint32A(dc, kOrchard, length, &size);
            m_widths.push_back(size.cx);
        }
        // The device context gets its former font back before it is deleted. The stock font itself
        // needs no deleting.
        SelectObject(dc, old);
        DeleteDC(dc);
        Click(0);
        POINT caret{};
        ASSERT_TRUE(GetCaretPos(&caret));
        m_origin = caret.x;
    }

    // The x in the edit where the boundary before character `index` lies.
    int BoundaryX(int index) const { return m_origin + m_widths[static_cast<size_t>(index)]; }

    // Sent directly, so the selection can be read as soon as this returns. `keys` adds modifiers
    // such as MK_SHIFT; MK_LBUTTON is absent from the release because the button is up by then.
    void Click(int x, WPARAM keys = 0)
    {
        SendMessageA(m_edit, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(x, 12));
        SendMessageA(m_edit, WM_LBUTTONUP, keys, MAKELPARAM(x, 12));
    }

    HWND m_edit = nullptr;
    // Entry n is the width in pixels of the first n characters, so entry 0 is 0 and entry 13 the
    // whole text.
    std::vector<int> m_widths;
    // The caret's x before the first character while the text is not scrolled.
    int m_origin = 0;
};

TEST_F(EditMouseTest, AClickPutsTheCaretAtTheNearestCharacterBoundary)
{
    EXPECT_EQ(GetFocus(), m_edit) << "the click gave the edit the focus";
    for (int index = 0; index <= 13; ++index) {
        // With boundaries at 10, 20 and 30, the middle one is tried at (10 + 20) / 2 + 1 = 16 and
        // (20 + 30 - 1) / 2 = 24, both nearest to 20. The first boundary has no character before
        // it, so its left neighbour is itself and the first click falls one pixel to its right.
        const int left = index > 0 ? BoundaryX(index - 1) : m_origin;
        // After the last character there is no next boundary, so a point 20 pixels further on
        // takes its place. The click then lands in the empty space behind the text and must still
        // give 13.
        const int right = index < 13 ? BoundaryX(index + 1) : BoundaryX(13) + 20;
        // Just inside the right half of the character before, and the left
        // half of the character after, both land on this boundary.
        for (int x : {(left + BoundaryX(index)) / 2 + 1, (BoundaryX(index) + right - 1) / 2}) {
            Click(x);
            EXPECT_EQ(SelectionOf(m_edit), (Selection{static_cast<DWORD>(index), static_cast<DWORD>(index)}))
                << "click at " << x << " for boundary " << index;
            POINT caret{};
            GetCaretPos(&caret);
            EXPECT_EQ(caret.x, BoundaryX(index)) << "caret of boundary " << index;
        }
    }
}

TEST_F(EditMouseTest, DraggingShiftClickAndDoubleClickSelect)
{
    SendMessageA(m_edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(BoundaryX(2), 12));
    SendMessageA(m_edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(BoundaryX(5), 12));
    // The second move has to replace the end set by the first, so the result is 2 to 9 and not 2
    // to 5.
    SendMessageA(m_edit, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(BoundaryX(9), 12));
    SendMessageA(m_edit, WM_LBUTTONUP, 0, MAKELPARAM(BoundaryX(9), 12));
    EXPECT_EQ(SelectionOf(m_edit), (Selection{2, 9}));
    // No MK_LBUTTON here: the button is up, and the edit must have ended its drag at the release.
    SendMessageA(m_edit, WM_MOUSEMOVE, 0, MAKELPARAM(BoundaryX(11), 12));
    EXPECT_EQ(SelectionOf(m_edit), (Selection{2, 9})) << "moving after the release selects nothing";

    Click(BoundaryX(4));
    Click(BoundaryX(12), MK_SHIFT);
    EXPECT_EQ(SelectionOf(m_edit), (Selection{4, 12}));
    // Crosses to the other side of the anchor at 4, so the selection turns round from {4, 12} to
    // {1, 4}.
    Click(BoundaryX(1), MK_SHIFT);
    EXPECT_EQ(SelectionOf(m_edit), (Selection{1, 4})) << "the anchor stays where the plain click put it";

    // One pixel past boundary 10 is inside "Sport", and the double click takes the whole word, 8
    // to 13.
    SendMessageA(m_edit, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(BoundaryX(10) + 1, 12));
    EXPECT_EQ(SelectionOf(m_edit), (Selection{8, 13}));
}

TEST_F(EditMouseTest, RenamingByMouseReplacesOnlyWhatIsSelected)
{
    // Boundary 8 is the start of "Sport", so Shift+End selects that word and typing replaces it.
    Click(BoundaryX(8));
    Press(VK_END, {VK_SHIFT})(m_edit);
    Type("Field")(m_edit);
    // A plain click drops any selection and moves the caret to the start. The widths were measured
    // for the original text, so after the edit above only boundaries up to 8, before the changed
    // word, can still be relied on.
    Click(BoundaryX(0));
    Type("Old ")(m_edit);
    EXPECT_EQ(TextOf(m_edit), "Old Orchard Field");
}

// ---------------------------------------------------------------------------
// The caret on the surface.

class EditCaretTest : public EditControlTest {
protected:
    // How many pixels of the column at `x`, over the edit's line, show `color`.
    int ColumnPixels(HWND edit, int x, COLORREF color)
    {
        // Lets pending painting reach the surface before the pixels are read.
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(edit);
        int count = 0;
        // Each match adds 1. The height is that of kEditRect, so an edit measured here should also
        // be 24 high, as both edits of the focus test are.
        for (int y = 0; y < kEditRect.bottom - kEditRect.top; ++y) count += GetPixel(dc, x, y) == color;
        ReleaseDC(edit, dc);
        return count;
    }
    // Gives -1 when there is no caret to ask about, which the tests use as the sign that the caret
    // does not exist. Otherwise the position is relative to the client area of the window that has
    // the caret.
    int CaretX() const
    {
        POINT caret{};
        return GetCaretPos(&caret) ? caret.x : -1;
    }

    // Lives as long as the fixture, so the blink test can move time on with AdvanceAndPump and
    // need not wait.
    testing_support::VirtualClock m_clock;
};

TEST_F(EditCaretTest, TheCaretShowsOnlyWhileTheEditHasTheFocus)
{
    HWND edit = MakeEdit("");
    HWND other = MakeEdit("", ES_AUTOHSCROLL, {10, 40, 210, 64}, kEditId + 1);
    const COLORREF paper = GetSysColor(COLOR_WINDOW);
    EXPECT_EQ(CaretX(), -1) << "no caret before the focus";
    // The baseline has to be taken before the focus brings a caret. The caret's column is not
    // known yet, but the edit is empty, so column 2 stands in for it.
    const int blank = ColumnPixels(edit, 2, paper);

    SetFocus(edit);
    const int x = CaretX();
    ASSERT_GE(x, 0);
    // Counts the paper pixels the caret took away: if 22 were paper before and 9 remain, the caret
    // covers 13. Asking for more than 8 allows for the font's height without fixing it.
    EXPECT_GT(blank - ColumnPixels(edit, x, paper), 8) << "the caret inverts a line-high column";

    // Forces an erase and a full repaint while the caret is showing. An inverting caret must be
    // put back after painting, or it would be wiped out and the next blink would draw it where it
    // should vanish.
    InvalidateRect(edit, nullptr, TRUE);
    UpdateWindow(edit);
    EXPECT_GT(blank - ColumnPixels(edit, x, paper), 8) << "painting keeps the caret";

    platform::user::AdvanceAndPump(GetCaretBlinkTime());
    EXPECT_EQ(ColumnPixels(edit, x, paper), blank) << "blinked off";
    platform::user::AdvanceAndPump(GetCaretBlinkTime());
    EXPECT_GT(blank - ColumnPixels(edit, x, paper), 8) << "blinked on";

    // The caret is in its visible phase when the focus leaves, so the old column must be restored
    // exactly, not merely left to blink off.
    SetFocus(other);
    EXPECT_EQ(ColumnPixels(edit, x, paper), blank) << "gone with the focus";
    EXPECT_GT(blank - ColumnPixels(other, CaretX(), paper), 8) << "the other edit has it now";
    DestroyWindow(other);
    EXPECT_EQ(CaretX(), -1) << "destroyed with its owner";
}

TEST_F(EditCaretTest, TheCaretFollowsTypingAndTheLineScrollsToKeepItInView)
{
    // Only 50 pixels wide, so that the 25 characters typed below do not fit and the line has to
    // scroll.
    HWND edit = MakeEdit("", ES_AUTOHSCROLL, {10, 10, 60, 34});
    SetFocus(edit);
    // The caret's x in the empty, unscrolled edit. Coming back to this value after Home shows that
    // the scrolling was undone.
    const int start = CaretX();
    Type("Orchard")(edit);
    EXPECT_GT(CaretX(), start);
    Type(" Sport and Leisure")(edit);
    RECT client{};
    GetClientRect(edit, &client);
    EXPECT_LT(CaretX(), client.right) << "scrolled so the caret stays inside";
    EXPECT_EQ(TextOf(edit), "Orchard Sport and Leisure");
    Press(VK_HOME)(edit);
    EXPECT_EQ(CaretX(), start) << "scrolled back to the start";
}

TEST_F(EditCaretTest, WithoutAutoScrollTypingStopsWhenTheBoxIsFull)
{
    // Style 0 leaves out ES_AUTOHSCROLL, and the box is 30 pixels wide, so the text cannot fit.
    HWND edit = MakeEdit("", 0, {10, 10, 40, 34});
    SetFocus(edit);
    // Drops what was logged while the edit was created and focused, so the notification found
    // below comes from the typing.
    Log().ClearLog();
    Type("Orchard Sport and Leisure")(edit);
    const std::string kept = TextOf(edit);
    EXPECT_FALSE(kept.empty());
    EXPECT_LT(kept.size(), std::strlen("Orchard Sport and Leisure"));
    bool maxText = false;
    // An edit notifies its parent through WM_COMMAND with the notification code in the high word
    // of wParam. Other notifications may come in between, so one EN_MAXTEXT anywhere in the log is
    // enough.
    for (const Delivery& delivery : Log().Of(WM_COMMAND)) maxText |= HIWORD(delivery.wParam) == EN_MAXTEXT;
    EXPECT_TRUE(maxText);
}

// ---------------------------------------------------------------------------

TEST_F(EditControlTest, TabIntoAnEditSelectsItsTextButAClickDoesNot)
{
    DialogTemplateBuilder form("Form", WS_POPUP | WS_CAPTION | WS_VISIBLE, {10, 10, 210, 110});
    form.Add({.className = {}, .classOrdinal = 0x0081, .id = 100, .text = "first", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {8, 8, 108, 22}})
        .Add({.className = {}, .classOrdinal = 0x0081, .id = 101, .text = "second", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {8, 30, 108, 44}});
    // Answering TRUE to WM_INITDIALOG leaves the first focus to the dialog manager.
    DLGPROC takesFirstFocus = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR { return message == WM_INITDIALOG; };
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, takesFirstFocus, 0);
    ASSERT_NE(dialog, nullptr);
    HWND first = GetDlgItem(dialog, 100), second = GetDlgItem(dialog, 101);
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(SelectionOf(first), (Selection{0, 5})) << "the dialog's first focus selects too";

    // Built by hand and passed straight to IsDialogMessageA, which handles Tab as navigation and
    // moves the focus to the next tab stop. No pumping is needed.
    MSG tab{first, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(dialog, &tab));
    EXPECT_EQ(GetFocus(), second);
    EXPECT_EQ(SelectionOf(second), (Selection{0, 6}));

    // The click lands near the left edge, so besides moving the focus it puts the caret at 0. The
    // result {0, 0} shows that focus gained by mouse does not select the text as Tab does.
    SendMessageA(first, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    SendMessageA(first, WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    EXPECT_EQ(GetFocus(), first);
    EXPECT_EQ(SelectionOf(first), (Selection{0, 0}));
    // The dialog was created without an owner, so destroying the fixture's parent window would not
    // take it along.
    DestroyWindow(dialog);
}

}  // namespace edit_control_test
