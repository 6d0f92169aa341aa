// The standard controls, each against a table of what its styles do with the
// messages the programs send, and the notifications its parent receives.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include <cstring>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// The id Make gives a control by default. The owner-draw button test also expects it back as
// CtlID.
constexpr int kControlId = 77;

// Fixture for controls under one parent. Make creates a control and empties the log; the test then
// sends messages and reads what the parent heard through Commands. PixelsOf and PixelAt let
// pending painting finish and then read the control's own surface.
class ControlsTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        m_parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    }

    // The rectangle gives edges, which are turned into a size for CreateWindowExA. Its coordinates
    // are relative to the parent.
    HWND Make(const char* className, const char* text, DWORD style, RECT rect = {0, 0, 100, 30}, int id = kControlId)
    {
        HWND control = CreateWindowExA(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, m_parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        // Drops the messages of creation. A reaction set before Make still sees them, and the
        // variable combo test relies on that for its measuring requests.
        Log().ClearLog();
        return control;
    }

    // The notification codes the parent received in WM_COMMAND, in order.
    std::vector<int> Commands() const
    {
        std::vector<int> codes;
        // Deliveries to windows other than the parent are left out, since a composite control may
        // get WM_COMMAND from its own parts.
        for (const Delivery& delivery : Log().Of(WM_COMMAND))
            if (delivery.window == m_parent) codes.push_back(HIWORD(delivery.wParam));
        return codes;
    }

    // How many pixels of the control show that colour, in a part of it.
    static int PixelsOf(HWND control, COLORREF color, RECT part)
    {
        // A change made by message may only have marked the control for repainting. Pumping first
        // makes the pixels show the new state.
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(control);
        int count = 0;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x) count += GetPixel(dc, x, y) == color;
        ReleaseDC(control, dc);
        return count;
    }
    // Reads one pixel in client coordinates, after pending painting has been done.
    static COLORREF PixelAt(HWND control, int x, int y)
    {
        platform::user::PumpUntilIdle();
        HDC dc = GetDC(control);
        COLORREF color = GetPixel(dc, x, y);
        ReleaseDC(control, dc);
        return color;
    }

    HWND m_parent = nullptr;
};

LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// ---------------------------------------------------------------------------

struct ButtonCase {
    // Used both as the test's name suffix and as what PrintTo writes.
    const char* name;
    DWORD style;
    std::vector<UINT> checksAfterClicks;  // after each of two clicks
    // The total after both clicks, not the number for each.
    int clickNotifications;
    // What BM_GETCHECK gives after BM_SETCHECK with the indeterminate value 2. A button with two
    // states keeps 1, and one without a check keeps 0.
    UINT checkAfterSetting2;
    UINT dialogCode;
};

// GoogleTest finds this by argument type and prints the case's name in a failure, in place of the
// bytes of the struct.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class ButtonTest : public ControlsTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ButtonTest, ClicksChangeTheCheckAsTheStyleSaysAndTellTheParent)
{
    const ButtonCase& c = GetParam();
    HWND button = Make("Button", "B", c.style);
    std::vector<UINT> checks;
    for (int i = 0; i < 2; ++i) {
        // BM_CLICK acts as a press and a release, so it goes through the style's own handling of a
        // click.
        SendMessageA(button, BM_CLICK, 0, 0);
        checks.push_back(static_cast<UINT>(SendMessageA(button, BM_GETCHECK, 0, 0)));
    }
    EXPECT_EQ(checks, c.checksAfterClicks);
    // Comparing with a list of equal codes checks the number and also that no other notification
    // was sent.
    EXPECT_EQ(Commands(), std::vector<int>(static_cast<size_t>(c.clickNotifications), BN_CLICKED));
    SendMessageA(button, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.checkAfterSetting2));
    EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), static_cast<LRESULT>(c.dialogCode));
}

// Two clicks take an automatic check box to 1 and back to 0, a three-state one to 1 and then 2,
// and an automatic radio button to 1, where it stays. BS_CHECKBOX remains at 0 because changing
// its check is left to the parent.
INSTANTIATE_TEST_SUITE_P(
    Styles, ButtonTest,
    testing::Values(
        ButtonCase{"Push", BS_PUSHBUTTON, {0, 0}, 2, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
        ButtonCase{"DefaultPush", BS_DEFPUSHBUTTON, {0, 0}, 2, 0, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
        ButtonCase{"CheckBoxLeftToTheParent", BS_CHECKBOX, {0, 0}, 2, 1, DLGC_BUTTON},
        ButtonCase{"AutoCheckBox", BS_AUTOCHECKBOX, {1, 0}, 2, 1, DLGC_BUTTON},
        ButtonCase{"AutoThreeState", BS_AUTO3STATE, {1, 2}, 2, 2, DLGC_BUTTON},
        ButtonCase{"AutoRadio", BS_AUTORADIOBUTTON, {1, 1}, 2, 1, DLGC_BUTTON | DLGC_RADIOBUTTON},
        ButtonCase{"GroupBoxTakesNoClicks", BS_GROUPBOX, {0, 0}, 0, 0, DLGC_STATIC},
        ButtonCase{"OwnerDrawn", BS_OWNERDRAW, {0, 0}, 2, 0, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, AnAutoRadioButtonUnchecksTheOthersOfItsGroupOnly)
{
    // WS_GROUP starts a group that runs until the next control with that style, so the first two
    // buttons belong together and the third begins a group of its own.
    HWND first = Make("Button", "1", BS_AUTORADIOBUTTON | WS_GROUP, {0, 0, 50, 20}, 1);
    HWND second = Make("Button", "2", BS_AUTORADIOBUTTON, {0, 20, 50, 40}, 2);
    HWND otherGroup = Make("Button", "3", BS_AUTORADIOBUTTON | WS_GROUP, {0, 40, 50, 60}, 3);
    // The second button is clicked last, when one button in each group is checked. Only the one in
    // its own group may lose its check.
    SendMessageA(first, BM_CLICK, 0, 0);
    SendMessageA(otherGroup, BM_CLICK, 0, 0);
    SendMessageA(second, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageA(first, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageA(second, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageA(otherGroup, BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(ControlsTest, AButtonReleasedOutsideItselfIsNotClicked)
{
    HWND button = Make("Button", "B", BS_PUSHBUTTON);
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0) & BST_PUSHED, BST_PUSHED);
    // The button must hold the mouse while it is pressed, or a release outside it would go to
    // another window and leave it pushed.
    EXPECT_EQ(GetCapture(), button);
    // x 500 is far outside the 100-wide button. This press and release add no notification, so the
    // single BN_CLICKED below comes from the second pair.
    SendMessageA(button, WM_LBUTTONUP, 0, At(500, 5));
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    SendMessageA(button, WM_LBUTTONUP, 0, At(6, 6));
    EXPECT_THAT(Commands(), ElementsAre(BN_CLICKED));
    // Holding the mouse beyond the release would keep later clicks from other windows.
    EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------

TEST_F(ControlsTest, AStaticTellsOfClicksOnlyWithSsNotifyAndKeepsItsIcon)
{
    HWND plain = Make("Static", "Plain", SS_LEFT);
    SendMessageA(plain, WM_LBUTTONDOWN, 0, At(1, 1));
    EXPECT_TRUE(Commands().empty());

    HWND link = Make("Static", "Link", SS_NOTIFY);
    SendMessageA(link, WM_LBUTTONDOWN, 0, At(1, 1));
    SendMessageA(link, WM_LBUTTONDBLCLK, 0, At(1, 1));
    EXPECT_THAT(Commands(), ElementsAre(STN_CLICKED, STN_DBLCLK));

    HICON icon = reinterpret_cast<HICON>(0x1234);
    // The message returns the icon it replaces, and there was none.
    EXPECT_EQ(SendMessageA(link, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
    EXPECT_EQ(SendMessageA(link, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
}

// ---------------------------------------------------------------------------

struct EditCase {
    const char* name;
    DWORD style;
    int limit;  // 0: none
    // Sent one character at a time as WM_CHAR. It may contain control characters such as
    // backspace.
    const char* typed;
    // What the control holds after the typing.
    const char* text;
    // The number of EN_CHANGE codes, one for each character that altered the text.
    int changes;
    // The number of EN_MAXTEXT codes, sent when the limit turns a character away.
    int maxTextNotices;
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.name; }

class EditTest : public ControlsTest, public testing::WithParamInterface<EditCase> {};

TEST_P(EditTest, TypingChangesTheTextAsTheStyleAllows)
{
    const EditCase& c = GetParam();
    HWND edit = Make("Edit", "", c.style);
    if (c.limit) SendMessageA(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit), 0);
    // Going through unsigned char keeps a character above 127 from being sign-extended into a huge
    // wParam.
    for (const char* typed = c.typed; *typed; ++typed) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*typed), 0);
    char text[32];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    std::vector<int> commands = Commands();
    // The codes are counted rather than compared as a list, since the edit sends EN_UPDATE along
    // with them.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), EN_CHANGE), c.changes);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), EN_MAXTEXT), c.maxTextNotices);
}

// Backspace counts as a change, so "abc" and one deletion give four. With digits only, "a1b2"
// loses its letters and changes twice. With a limit of 3, the fourth letter of "abcd" changes
// nothing and brings one EN_MAXTEXT.
INSTANTIATE_TEST_SUITE_P(Styles, EditTest,
                         testing::Values(EditCase{"Plain", 0, 0, "ab", "ab", 2, 0},
                                         EditCase{"Backspace", 0, 0, "abc\b", "ab", 4, 0},
                                         EditCase{"ReadOnly", ES_READONLY, 0, "ab", "", 0, 0},
                                         EditCase{"DigitsOnly", ES_NUMBER, 0, "a1b2", "12", 2, 0},
                                         EditCase{"Uppercase", ES_UPPERCASE, 0, "ab", "AB", 2, 0},
                                         EditCase{"Limited", 0, 3, "abcd", "abc", 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, AnEditTellsOfNewTextAndCanBeMadeReadOnly)
{
    HWND edit = Make("Edit", "start", 0);
    SetWindowTextA(edit, "C:\\Video");
    // Setting the text from outside is reported like typing: EN_UPDATE first, then EN_CHANGE.
    EXPECT_THAT(Commands(), ElementsAre(EN_UPDATE, EN_CHANGE));
    SendMessageA(edit, EM_SETREADONLY, TRUE, 0);
    // The read-only state is a style bit, so the message must show in the window's style too.
    EXPECT_TRUE(GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
    SendMessageA(edit, EM_SETREADONLY, FALSE, 0);
    // From 0 to -1 selects the whole text, which the typed character then has to replace.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, 'X', 0);
    char text[16];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "X") << "typing replaces the selection";
}

// ---------------------------------------------------------------------------

std::vector<std::string> Items(HWND list, UINT count, UINT lengthOf, UINT textOf)
{
    std::vector<std::string> items;
    // The count is asked for once, before the loop, because reading does not change the list.
    for (LRESULT i = 0, n = SendMessageA(list, count, 0, 0); i < n; ++i) {
        // One more than the reported length, for the terminating zero that the control writes. It
        // is removed again below.
        std::string text(static_cast<size_t>(SendMessageA(list, lengthOf, static_cast<WPARAM>(i), 0)) + 1, '\0');
        SendMessageA(list, textOf, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.pop_back();
        items.push_back(text);
    }
    return items;
}

TEST_F(ControlsTest, AListBoxSortsFindsAndKeepsItsSelectionOnTheSameItem)
{
    HWND list = Make("ListBox", "", LBS_SORT | LBS_NOTIFY, {0, 0, 100, 160});
    for (const char* text : {"pear", "Apple", "banana"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_THAT(Items(list, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT), ElementsAre("Apple", "banana", "pear"));
    // Starting after -1 searches from the first item. The text need only be the beginning of an
    // item, in either case, so "BAN" finds "banana" at 1.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("BAN")), 1);
    // The exact search wants the whole item, so the beginning "ban" finds nothing.
    EXPECT_EQ(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("p")), 2);
    // Removing "Apple" moves "pear" from index 2 to 1. The selection belongs to the item and has
    // to change its index with it.
    SendMessageA(list, LB_DELETESTRING, 0, 0);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1) << "the selection stays on \"pear\"";
    // An index past the end is an error and also clears the selection, as the next line checks.
    EXPECT_EQ(SendMessageA(list, LB_SETCURSEL, 5, 0), LB_ERR);
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

    // Rows are 16 high here, so y 19 falls in the second one.
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 16 + 3));  // the second row
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 1);
    // Only the mouse click is reported. The selections made and cleared by message above told the
    // parent nothing.
    EXPECT_THAT(Commands(), ElementsAre(LBN_SELCHANGE));
}

TEST_F(ControlsTest, AComboDropsARealListThatAsksForColoursAndPicksTheClickedItem)
{
    // The height of 150 covers the field and the dropped list together.
    HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST, {0, 0, 120, 150});
    for (const char* text : {"Mon", "Tue", "Wed"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(combo, CB_SETITEMDATA, 2, 99);
    COMBOBOXINFO info{};
    // GetComboBoxInfo checks the size to know the structure it is given, so it has to be filled in
    // first.
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(combo, &info));
    ASSERT_NE(info.hwndList, nullptr);
    EXPECT_FALSE(IsWindowVisible(info.hwndList));

    SendMessageA(combo, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(info.hwndList));
    // The colour request comes from the list, so lParam has to carry the list's handle and not the
    // combo's.
    auto colours = Log().Of(WM_CTLCOLORLISTBOX);
    ASSERT_EQ(colours.size(), 1u);
    EXPECT_EQ(colours[0].lParam, reinterpret_cast<LPARAM>(info.hwndList));

    int itemHeight = static_cast<int>(SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0));
    // One pixel below the top of the third row, so this hits item 2.
    SendMessageA(info.hwndList, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 2 * itemHeight + 1));
    SendMessageA(info.hwndList, WM_LBUTTONUP, 0, At(5, 2 * itemHeight + 1));
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 2, 0), 99);
    char text[16];
    GetWindowTextA(combo, text, sizeof text);
    EXPECT_STREQ(text, "Wed");
    // The parent hears the new selection after the list has closed, so a handler of CBN_SELCHANGE
    // finds the combo closed.
    EXPECT_THAT(Commands(), ElementsAre(CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE));
}

TEST_F(ControlsTest, AnOwnerDrawnVariableComboAsksItsParentForEachItemsHeight)
{
    // Set before the combo is made, because the height of the selection field may be asked for
    // during creation.
    Log().React([](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_MEASUREITEM) return std::nullopt;
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        // Item -1 stands for the selection field and gets 18. The others get 20 plus their index,
        // so item 1 must report 21.
        measure->itemHeight = measure->itemID == static_cast<UINT>(-1) ? 18 : 20 + measure->itemID;
        return TRUE;
    });
    HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, {0, 0, 120, 150});
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("a"));
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("b"));
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0), 18);
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMHEIGHT, 1, 0), 21);
}

// ---------------------------------------------------------------------------
// Drop-down combo boxes: how the list opens and closes, by mouse and keys.

// One thing a person does to the combo: a click (as the display reports
// it, on the window under the pointer) or a key sent to the focused combo.
struct ComboAction {
    // Do turns each kind into input. The three clicks go through the display's path, ClickItem
    // reading the item from value, and FocusAway moves the focus to the parent.
    enum Kind { ClickField, ClickItem, ClickElsewhere, Key, AltKey, Char, ShowDropDown, FocusAway } kind;
    WPARAM value = 0;  // the key, character, item or CB_SHOWDROPDOWN's flag
};

struct ComboDropCase {
    const char* name;
    std::vector<ComboAction> actions;
    std::vector<int> notes;  // the CBN_ codes the parent heard, in order
    // The index CB_GETCURSEL must give at the end.
    int selection;
    // Whether the list must still be open after the last action.
    bool dropped;
    // Defaults to enabled, so most rows leave it out.
    bool disabled = false;
};

using A = ComboAction;
// Each case starts on index 1 of Mon, Tue, Wed, Thu. Closed, the six keys go 1, 2, 1, 0, 0, 3, 0:
// Up on the first item is silent, so five changes are heard. The letter t goes from Tue to Thu,
// and again round to Tue. Escape after an arrow reports the change to 2 and, after closing, the
// change back to 1.
const ComboDropCase kComboDropCases[] = {
    {"AClickOnTheFieldDropsTheList", {{A::ClickField}}, {CBN_DROPDOWN}, 1, true},
    {"AClickOnAnItemChoosesIt", {{A::ClickField}, {A::ClickItem, 3}}, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}, 3, false},
    {"AClickOnTheChosenItemClosesWithoutAChange", {{A::ClickField}, {A::ClickItem, 1}}, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}, 1, false},
    {"AClickElsewhereCancels", {{A::ClickField}, {A::ClickElsewhere}}, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false},
    {"ASecondClickOnTheFieldCancels", {{A::ClickField}, {A::ClickField}}, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false},
    {"F4DropsAndF4TakesTheArrowedItem", {{A::Key, VK_F4}, {A::Key, VK_DOWN}, {A::Key, VK_F4}},
     {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 2, false},
    {"AltDownDropsAndAltUpCloses", {{A::AltKey, VK_DOWN}, {A::AltKey, VK_UP}}, {CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP}, 1, false},
    {"EnterTakesTheArrowedItem", {{A::AltKey, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_DOWN}, {A::Key, VK_RETURN}},
     {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 3, false},
    {"EscapeBringsBackTheSelectionFromBeforeDropping", {{A::Key, VK_F4}, {A::Key, VK_DOWN}, {A::Key, VK_ESCAPE}},
     {CBN_DROPDOWN, CBN_SELCHANGE, CBN_SELENDCANCEL, CBN_CLOSEUP, CBN_SELCHANGE}, 1, false},
    {"ArrowsHomeAndEndSelectOnTheClosedList", {{A::Key, VK_DOWN}, {A::Key, VK_UP}, {A::Key, VK_UP}, {A::Key, VK_UP}, {A::Key, VK_END}, {A::Key, VK_HOME}},
     {CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE, CBN_SELCHANGE}, 0, false},
    {"ALetterSelectsTheNextItemStartingWithIt", {{A::Char, 't'}}, {CBN_SELCHANGE}, 3, false},
    {"TheSameLetterAgainGoesRound", {{A::Char, 'T'}, {A::Char, 't'}}, {CBN_SELCHANGE, CBN_SELCHANGE}, 1, false},
    {"ShowDropDownOpensAndClosesWithoutAChoice", {{A::ShowDropDown, TRUE}, {A::ShowDropDown, FALSE}},
     {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false},
    {"TheFocusLeavingCloses", {{A::ClickField}, {A::FocusAway}}, {CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false},
    {"ADisabledComboIgnoresClicksAndKeys",
     {{A::ClickField}, {A::Key, VK_F4}, {A::AltKey, VK_DOWN}, {A::Key, VK_DOWN}, {A::Char, 't'}}, {}, 1, false, true},
};

// Fixture with a filled drop-down list and the handle of its pop-up list. Do carries out one
// action of a case, so the test itself is a loop over the actions followed by checks of the end
// state.
class ComboDropTest : public ControlsTest, public testing::WithParamInterface<ComboDropCase> {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_combo = Make("ComboBox", "", CBS_DROPDOWNLIST | WS_TABSTOP, {10, 10, 130, 160});
        for (const char* day : {"Mon", "Tue", "Wed", "Thu"}) SendMessageA(m_combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(day));
        // Starting in the middle leaves room to move both up and down.
        SendMessageA(m_combo, CB_SETCURSEL, 1, 0);
        COMBOBOXINFO info{};
        info.cbSize = sizeof info;
        GetComboBoxInfo(m_combo, &info);
        // The list is a window of its own. Item clicks are aimed at it, and its visibility is what
        // the test compares with the expected state.
        m_list = info.hwndList;
        // Filling and selecting belong to the setup and must not count as notifications of the
        // case.
        Log().ClearLog();
    }

    // A press and release where the display saw them: on `topLevel`'s X window.
    static void Click(HWND topLevel, POINT screen)
    {
        platform::user::PostMouseInput(topLevel, WM_LBUTTONDOWN, MK_LBUTTON, screen);
        platform::user::PostMouseInput(topLevel, WM_LBUTTONUP, 0, screen);
        // Posted input does nothing until the queue is run, so the next action would otherwise
        // overtake this click.
        platform::user::PumpUntilIdle();
    }
    // The point is a copy, so converting it in place leaves the caller's value alone.
    static POINT OnScreen(HWND window, POINT client)
    {
        ClientToScreen(window, &client);
        return client;
    }

    void Do(const ComboAction& action)
    {
        const int itemHeight = static_cast<int>(SendMessageA(m_list, LB_GETITEMHEIGHT, 0, 0));
        switch (action.kind) {
        // The combo is a child inside the parent's window, so its clicks are posted to the parent.
        // The list is a pop-up with a window of its own and gets its clicks directly.
        case A::ClickField: Click(m_parent, OnScreen(m_combo, {30, 5})); break;
        // Three pixels into the row of the wanted item: with index 3 that is 3 * itemHeight + 3
        // from the top of the list.
        case A::ClickItem: Click(m_list, OnScreen(m_list, {20, static_cast<LONG>(action.value) * itemHeight + 3})); break;
        case A::ClickElsewhere: Click(m_parent, OnScreen(m_parent, {300, 200})); break;
        case A::Key: SendMessageA(m_combo, WM_KEYDOWN, action.value, 0); break;
        // Bit 29 of lParam says that Alt is held, as it is set in a WM_SYSKEYDOWN made by Alt and
        // another key.
        case A::AltKey: SendMessageA(m_combo, WM_SYSKEYDOWN, action.value, 1 << 29); break;
        case A::Char: SendMessageA(m_combo, WM_CHAR, action.value, 0); break;
        case A::ShowDropDown: SendMessageA(m_combo, CB_SHOWDROPDOWN, action.value, 0); break;
        case A::FocusAway: SetFocus(m_parent); break;
        }
    }

    HWND m_combo = nullptr;
    HWND m_list = nullptr;
};

TEST_P(ComboDropTest, OpensAndClosesAsItsPathSaysTellingTheParentInOrder)
{
    const ComboDropCase& c = GetParam();
    // Disabled before the actions start, so none of them meets an enabled combo.
    if (c.disabled) EnableWindow(m_combo, FALSE);
    SetFocus(m_combo);
    // Taking the focus may itself be reported to the parent. Those messages are forgotten before
    // the first action.
    Log().ClearLog();
    for (const ComboAction& action : c.actions) Do(action);
    EXPECT_THAT(Commands(), ElementsAreArray(c.notes));
    EXPECT_EQ(SendMessageA(m_combo, CB_GETCURSEL, 0, 0), c.selection);
    EXPECT_EQ(SendMessageA(m_combo, CB_GETDROPPEDSTATE, 0, 0), c.dropped);
    EXPECT_EQ(IsWindowVisible(m_list), c.dropped) << "the list exists on screen only while dropped";
    // While open, the list has to hold the mouse in order to notice a click elsewhere. Once closed
    // it must let go, so both directions are checked.
    EXPECT_EQ(GetCapture() == m_list, c.dropped) << "a dropped list holds the mouse";
    const RECT field = ScreenRectOf(m_combo);
    // It was made 150 high, but that height includes the list. The window itself has to stay as
    // low as the field.
    EXPECT_LT(field.bottom - field.top, 30) << "the combo is only its field, dropped or not";
    if (c.dropped) {
        const RECT list = ScreenRectOf(m_list);
        EXPECT_EQ(list.top, field.bottom) << "the list hangs below the field";
        EXPECT_EQ(list.left, field.left);
        // Four items are in the list, so it must be at least four rows high.
        EXPECT_GE(list.bottom - list.top, 4 * static_cast<int>(SendMessageA(m_list, LB_GETITEMHEIGHT, 0, 0)))
            << "every item shows";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ComboDropTest, testing::ValuesIn(kComboDropCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, AClosedComboLeavesTheControlsBelowItToTheirClicks)
{
    // The rectangle asked for reaches down to y 160, over the button made next at y 40 to 64. If
    // the closed combo really took up that area, it would catch the button's click.
    HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST, {10, 10, 130, 160});
    HWND button = Make("Button", "OK", BS_PUSHBUTTON, {10, 40, 90, 64}, 5);
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    EXPECT_EQ(GetWindowLongA(info.hwndList, GWL_STYLE) & (WS_POPUP | WS_CHILD), WS_POPUP) << "the list is a pop-up";
    EXPECT_EQ(GetWindow(info.hwndList, GW_OWNER), m_parent) << "owned by the dialog, over it";
    RECT closed = ScreenRectOf(combo);
    // The field is as high as the selection field's item plus 6 pixels around it.
    EXPECT_EQ(closed.bottom - closed.top, SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0) + 6);
    RECT dropped{};
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 150) << "the height it was made with: field and list";

    // Sizing it again sets the list's height; the window stays the field.
    SetWindowPos(combo, nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
    // The size given was 120 by 200, and the 200 must come back as the dropped height.
    SendMessageA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.bottom - dropped.top, 200);
    EXPECT_EQ(ScreenRectOf(combo).bottom - ScreenRectOf(combo).top, closed.bottom - closed.top);

    // In the parent's coordinates, inside the button and also inside the rectangle the combo was
    // made with.
    POINT onButton{20, 52};
    ClientToScreen(m_parent, &onButton);
    Log().ClearLog();
    platform::user::PostMouseInput(m_parent, WM_LBUTTONDOWN, MK_LBUTTON, onButton);
    platform::user::PostMouseInput(m_parent, WM_LBUTTONUP, 0, onButton);
    platform::user::PumpUntilIdle();
    const std::vector<Delivery> commands = Log().Of(WM_COMMAND);
    // An assertion, because the lines below read the first element.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(HIWORD(commands[0].wParam), BN_CLICKED);
    // For a control's notification lParam is its window, which shows that the button was hit and
    // not the combo.
    EXPECT_EQ(reinterpret_cast<HWND>(commands[0].lParam), button);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
}

// ---------------------------------------------------------------------------

struct ScrollNote {
    int code;
    // Read as signed from the high word of wParam.
    int position;
    // ElementsAre compares whole notes with this.
    bool operator==(const ScrollNote&) const = default;
};
// Shows the code and position in a failure message.
void PrintTo(const ScrollNote& note, std::ostream* out) { *out << "{" << note.code << ", " << note.position << "}"; }

// Adds a reading of the WM_HSCROLL messages, which a horizontal trackbar uses to tell its parent
// of the moves a person makes.
class TrackbarTest : public ControlsTest {
protected:
    std::vector<ScrollNote> Notes() const
    {
        std::vector<ScrollNote> notes;
        for (const Delivery& delivery : Log().Of(WM_HSCROLL))
            notes.push_back({LOWORD(delivery.wParam), static_cast<short>(HIWORD(delivery.wParam))});
        return notes;
    }
};

TEST_F(TrackbarTest, RangeAndPositionAreKeptInsideEachOther)
{
    HWND bar = Make(TRACKBAR_CLASSA, "", 0, {0, 0, 216, 30});
    struct Step {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // What TBM_GETPOS must give after the step.
        int position;
    };
    // The steps build on one another. In the range -10 to 10, 25 is cut to 10 and -25 to -10.
    // Raising the minimum to 0 then pulls the position from -10 up to 0, and lowering the maximum
    // to 5 pulls 7 down to 5.
    const Step steps[] = {
        {TBM_SETRANGE, TRUE, MAKELPARAM(-10, 10), 0},
        {TBM_SETPOS, TRUE, 25, 10},
        {TBM_SETPOS, TRUE, -25, -10},
        {TBM_SETRANGEMIN, TRUE, 0, 0},
        {TBM_SETPOS, TRUE, 7, 7},
        {TBM_SETRANGEMAX, TRUE, 5, 5},
    };
    for (const Step& step : steps) {
        SendMessageA(bar, step.message, step.wParam, step.lParam);
        EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), step.position) << "after message " << step.message;
    }
}

TEST_F(TrackbarTest, TheThumbSitsWhereItsPositionIsAlongTheChannel)
{
    HWND bar = Make(TRACKBAR_CLASSA, "", 0, {0, 0, 216, 30});  // a 200-pixel channel from x 8
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETTHUMBLENGTH, 16, 0);
    // The channel has two pixels for each position, so the centre is 8 + 2 * position: 50 gives
    // 108.
    for (auto [position, centre] : {std::pair{0, 8}, std::pair{50, 108}, std::pair{100, 208}}) {
        SendMessageA(bar, TBM_SETPOS, TRUE, position);
        RECT thumb;
        SendMessageA(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
        // The rectangle's right edge is one past the last column, hence the 1 taken off before
        // halving.
        EXPECT_EQ((thumb.left + thumb.right - 1) / 2, centre) << position;
        EXPECT_EQ(thumb.bottom - thumb.top, 16);
    }
}

TEST_F(TrackbarTest, OnlyAMoveOfThePositionRepaintsTheBar)
{
    HWND bar = Make(TRACKBAR_CLASSA, "", 0, {0, 0, 216, 30});
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETPOS, TRUE, 40);
    // Clears what the setup left to repaint. Without it the next check would find the bar already
    // marked.
    ValidateRect(bar, nullptr);
    SendMessageA(bar, TBM_SETPOS, TRUE, 40);
    EXPECT_FALSE(GetUpdateRect(bar, nullptr, FALSE)) << "the same position again";
    SendMessageA(bar, TBM_SETPOS, TRUE, 41);
    EXPECT_TRUE(GetUpdateRect(bar, nullptr, FALSE)) << "a new position";
}

TEST_F(TrackbarTest, DraggingTheThumbTracksThenEndsAndClicksBesideItPage)
{
    HWND bar = Make(TRACKBAR_CLASSA, "", 0, {0, 0, 216, 30});
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 10);
    SendMessageA(bar, TBM_SETPOS, TRUE, 50);
    // Position 50 has its centre at x 108, so this press takes hold of the thumb itself.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(108, 10));
    // At two pixels for each position, moving 20 pixels is 10 positions: 50 becomes 60, then 70.
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(128, 10));
    SendMessageA(bar, WM_MOUSEMOVE, MK_LBUTTON, At(148, 10));
    SendMessageA(bar, WM_LBUTTONUP, 0, At(148, 10));
    // The release gives the final position once more as TB_THUMBPOSITION and then closes with
    // TB_ENDTRACK. That code carries no position, so it is 0.
    EXPECT_THAT(Notes(), ElementsAre(ScrollNote{TB_THUMBTRACK, 60}, ScrollNote{TB_THUMBTRACK, 70},
                                     ScrollNote{TB_THUMBPOSITION, 70}, ScrollNote{TB_ENDTRACK, 0}));

    Log().ClearLog();
    // The thumb now stands at x 148, so x 20 is on the channel to its left and means one page
    // back.
    SendMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, At(20, 10));
    SendMessageA(bar, WM_LBUTTONUP, 0, At(20, 10));
    SendMessageA(bar, WM_KEYDOWN, VK_RIGHT, 0);
    SendMessageA(bar, WM_KEYUP, VK_RIGHT, 0);
    EXPECT_THAT(Notes(), ElementsAre(ScrollNote{TB_PAGEUP, 0}, ScrollNote{TB_ENDTRACK, 0}, ScrollNote{TB_LINEDOWN, 0},
                                     ScrollNote{TB_ENDTRACK, 0}));
    // 70 less a page of 10 is 60, and the Right key adds one line, giving 61.
    EXPECT_EQ(SendMessageA(bar, TBM_GETPOS, 0, 0), 61);
}

TEST_F(TrackbarTest, TheBarDrawsItsChannelTicsAndTheThumbWhereThePositionIs)
{
    // A 100-pixel channel from x 8, 8 .. 12 down; a 16-long thumb from y 2;
    // tics from y 19 to 22, every 25 positions.
    HWND bar = Make(TRACKBAR_CLASSA, "", TBS_AUTOTICKS, {0, 0, 116, 30});
    // The channel is 100 pixels long for 100 positions, so the centre of the thumb is simply 8 +
    // position.
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETTHUMBLENGTH, 16, 0);
    SendMessageA(bar, TBM_SETTICFREQ, 25, 0);
    const COLORREF background = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(PixelAt(bar, 1, 28), background);
    // A tic at every 25 positions from 0 to 100, each moved by the channel's start at 8.
    for (int place : {8, 33, 58, 83, 108}) {
        EXPECT_EQ(PixelAt(bar, place, 20), ink) << "a tic at " << place;
        EXPECT_EQ(PixelAt(bar, place + 2, 20), background) << "and none beside it";
    }
    for (auto [position, centre] : {std::pair{10, 18}, std::pair{60, 68}}) {
        SCOPED_TRACE(position);
        SendMessageA(bar, TBM_SETPOS, TRUE, position);
        EXPECT_EQ(PixelAt(bar, centre, 10), GetSysColor(COLOR_BTNFACE)) << "the thumb's face, over the channel";
        // The 16-long thumb covers y 2 to 17, so these two checks touch its first and last rows.
        EXPECT_EQ(PixelAt(bar, centre, 2), GetSysColor(COLOR_WINDOWFRAME)) << "its edge";
        EXPECT_EQ(PixelAt(bar, centre, 17), GetSysColor(COLOR_WINDOWFRAME));
        // The two centres, 18 and 68, add up to 86, so the subtraction gives the one not in use.
        // It proves that the thumb left no trace there when it moved.
        const int away = 86 - centre;  // the other test position's place
        EXPECT_EQ(PixelAt(bar, away, 10), GetSysColor(COLOR_WINDOW)) << "the channel where the thumb is not";
        EXPECT_EQ(PixelAt(bar, away, 8), GetSysColor(COLOR_BTNSHADOW)) << "its edge";
    }
    EXPECT_EQ(PixelAt(bar, 0, 0), background);
    SetFocus(bar);
    EXPECT_NE(PixelAt(bar, 0, 0), background) << "the focus rectangle";
    // End takes the position to 100, whose centre is at 108. The thumb's face has the same colour
    // as the bar's background, which is why that name is used in the check.
    SendMessageA(bar, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(PixelAt(bar, 108, 10), background) << "the thumb moved to the end by key";
}

// ---------------------------------------------------------------------------
// What the controls draw.

TEST_F(ControlsTest, ButtonsDrawTheirTextAndStateAndOwnerDrawnOnesAskTheirParent)
{
    const COLORREF text = GetSysColor(COLOR_BTNTEXT);
    // A push button stands out of the dialog: light edges above and left,
    // dark below and right. The default one, and one held down, lie in a
    // black frame; held down, a shadow line runs inside the frame.
    HWND push = Make("Button", "Record", BS_PUSHBUTTON, {0, 0, 80, 24});
    EXPECT_EQ(PixelAt(push, 0, 0), GetSysColor(COLOR_BTNHIGHLIGHT)) << "raised: light above and left";
    // The button is 80 by 24, so this is its last pixel. The softer shadow lies one pixel further
    // in.
    EXPECT_EQ(PixelAt(push, 79, 23), GetSysColor(COLOR_3DDKSHADOW)) << "raised: dark below and right";
    EXPECT_EQ(PixelAt(push, 78, 22), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(push, 3, 3), GetSysColor(COLOR_BTNFACE));
    EXPECT_GT(PixelsOf(push, text, {10, 2, 70, 22}), 10) << "the caption";
    // The caption's colour must be missing at the left of the button. A caption drawn from the
    // left edge would fail here.
    EXPECT_EQ(PixelsOf(push, text, {2, 2, 10, 22}), 0) << "centred";
    // BM_SETSTATE changes the pushed look alone, without a click, so each state can be examined at
    // rest.
    SendMessageA(push, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(PixelAt(push, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "pushed: the frame";
    EXPECT_EQ(PixelAt(push, 1, 1), GetSysColor(COLOR_BTNSHADOW)) << "pushed: the shadow line";
    EXPECT_EQ(PixelAt(push, 3, 3), GetSysColor(COLOR_BTNFACE));
    SendMessageA(push, BM_SETSTATE, FALSE, 0);
    // TRUE asks for a repaint, so the new style shows in the pixels read next.
    SendMessageA(push, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    EXPECT_EQ(PixelAt(push, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the default: the frame";
    EXPECT_EQ(PixelAt(push, 1, 1), GetSysColor(COLOR_BTNHIGHLIGHT)) << "the default: raised inside it";
    EXPECT_EQ(PixelAt(push, 78, 22), GetSysColor(COLOR_3DDKSHADOW));

    // The box is the system's sunken square (its edge the shadow colour), the
    // tick in the text colour when checked, grey when indeterminate.
    struct BoxCase {
        UINT check;
        // The colour the tick is drawn in for this check state.
        COLORREF mark;
    };
    HWND box = Make("Button", "Loop", BS_AUTO3STATE, {0, 30, 100, 50});
    // The inside of the box without its edge, 9 by 9 pixels. An empty box must therefore give
    // exactly 81 of one colour.
    const RECT inside{2, 5, 11, 14};
    EXPECT_GT(PixelsOf(box, text, {17, 0, 100, 20}), 10) << "the caption beside the box";
    for (BoxCase c : {BoxCase{BST_CHECKED, GetSysColor(COLOR_WINDOWTEXT)}, BoxCase{BST_INDETERMINATE, GetSysColor(COLOR_GRAYTEXT)}}) {
        // The state is set by message, so the test does not depend on how clicks step through the
        // three states.
        SendMessageA(box, BM_SETCHECK, c.check, 0);
        EXPECT_GT(PixelsOf(box, c.mark, inside), 10) << "check " << c.check;
        EXPECT_EQ(PixelAt(box, 0, 10), GetSysColor(COLOR_BTNSHADOW)) << "the box's edge";
    }
    SendMessageA(box, BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_EQ(PixelsOf(box, GetSysColor(COLOR_WINDOW), inside), 81) << "unchecked: the window colour only";
    // The box was unchecked just above, so with nothing but background inside it the 81 pixels can
    // be compared again in the disabled colour.
    EnableWindow(box, FALSE);
    EXPECT_EQ(PixelsOf(box, text, {17, 0, 100, 20}), 0);
    EXPECT_GT(PixelsOf(box, GetSysColor(COLOR_GRAYTEXT), {17, 0, 100, 20}), 10) << "greyed when disabled";
    EXPECT_EQ(PixelsOf(box, GetSysColor(COLOR_BTNFACE), inside), 81) << "a disabled box's inside is the button face";

    HWND radio = Make("Button", "Antenna", BS_AUTORADIOBUTTON, {0, 60, 100, 80});
    EXPECT_EQ(PixelAt(radio, 0, 3), GetSysColor(COLOR_BTNFACE)) << "a radio button's circle leaves the corners";
    SendMessageA(radio, BM_SETCHECK, BST_CHECKED, 0);
    // The middle 5 by 5 pixels of the circle, where the dot has to be.
    EXPECT_GT(PixelsOf(radio, GetSysColor(COLOR_WINDOWTEXT), {4, 7, 9, 12}), 3) << "the dot";

    const COLORREF ink = RGB(10, 200, 30);
    std::vector<DRAWITEMSTRUCT> asked;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message != WM_DRAWITEM) return std::nullopt;
        auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        // The structure belongs to the sender, so it is copied for the checks made after the
        // message. The DC in the copy is not to be used later.
        asked.push_back(*item);
        HBRUSH brush = CreateSolidBrush(ink);
        // Filling the whole item rectangle lets a single pixel in the far corner show that the
        // rectangle and the DC were right.
        FillRect(item->hDC, &item->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    });
    HWND owner = Make("Button", "", BS_OWNERDRAW, {0, 60, 40, 80});
    // The control is 40 by 20, so this is its last pixel. Reading it also runs the first paint,
    // which makes the first request.
    EXPECT_EQ(PixelAt(owner, 39, 19), ink);
    SendMessageA(owner, BM_SETSTATE, TRUE, 0);
    // The first request came with the plain state. The change to pushed must bring exactly one
    // more, with ODS_SELECTED.
    platform::user::PumpUntilIdle();
    // An assertion, since both elements are read below.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].CtlType, UINT(ODT_BUTTON));
    EXPECT_EQ(asked[0].CtlID, UINT(kControlId));
    EXPECT_EQ(asked[0].hwndItem, owner);
    EXPECT_EQ(asked[0].rcItem.right, 40);
    EXPECT_EQ(asked[0].itemState, 0u);
    EXPECT_EQ(asked[1].itemState, UINT(ODS_SELECTED));
}

TEST_F(ControlsTest, StaticsDrawTheirTextOnTheBrushTheParentGivesAndTheirBitmap)
{
    const COLORREF paper = RGB(250, 240, 200);
    HBRUSH brush = CreateSolidBrush(paper);
    // For WM_CTLCOLORSTATIC, wParam is the DC the control will draw with. The text colour set
    // there and the brush returned decide how the text and its background look.
    Log().React([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_CTLCOLORSTATIC) return std::nullopt;
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 200));
        // The control paints with this brush but the test still owns it, so it is deleted at the
        // end and not here.
        return reinterpret_cast<LRESULT>(brush);
    });
    HWND right = Make("Static", "Tavrin", SS_RIGHT, {0, 0, 120, 20});
    EXPECT_EQ(PixelAt(right, 0, 0), paper);
    // The control is 120 wide. Ink in the right half and none in the left shows the alignment
    // without relying on exact glyph positions.
    EXPECT_GT(PixelsOf(right, RGB(0, 0, 200), {60, 0, 120, 20}), 10) << "right-aligned text";
    EXPECT_EQ(PixelsOf(right, RGB(0, 0, 200), {0, 0, 60, 20}), 0);
    SetWindowTextA(right, "");
    EXPECT_EQ(PixelsOf(right, RGB(0, 0, 200), {0, 0, 120, 20}), 0) << "new text is shown at once";

    const COLORREF picture = RGB(90, 20, 160);
    HDC screen = GetDC(nullptr);
    // Made to match the screen's DC. A bitmap made to match a new memory DC would have one bit per
    // pixel and lose the colour.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 6);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all{0, 0, 8, 6};
    HBRUSH fill = CreateSolidBrush(picture);
    FillRect(memory, &all, fill);
    // A bitmap can be selected into one DC at a time, so it is taken out here before the control
    // has to draw it.
    SelectObject(memory, old);
    DeleteDC(memory);
    HWND image = Make("Static", "", SS_BITMAP, {0, 30, 20, 50});
    SendMessageA(image, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
    // The last pixel of the 8 by 6 picture. The next column is already outside it and shows the
    // parent's brush, so the picture is not stretched over the control.
    EXPECT_EQ(PixelAt(image, 7, 5), picture);
    EXPECT_EQ(PixelAt(image, 8, 5), paper);
    // The control goes first, because it refers to the bitmap deleted below.
    DestroyWindow(image);
    DeleteObject(fill);
    DeleteObject(bitmap);
    DeleteObject(brush);
}

TEST_F(ControlsTest, AnEditDrawsItsTextAndItsSelectionWhileItHasTheFocus)
{
    HWND edit = Make("Edit", "Channel", 0, {0, 0, 120, 20});
    const RECT all{0, 0, 120, 20};
    // x 110 lies beyond the end of the text, so this is plain background.
    EXPECT_EQ(PixelAt(edit, 110, 10), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(PixelsOf(edit, GetSysColor(COLOR_WINDOWTEXT), all), 10);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    EXPECT_EQ(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHT), all), 0) << "hidden without the focus";
    SetFocus(edit);
    EXPECT_GT(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHT), all), 10);
    EXPECT_GT(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHTTEXT), all), 10);
    POINT caret{};
    ASSERT_TRUE(GetCaretPos(&caret));
    // The caret stands at the end of the selection, so its x bounds the selected text. Any
    // ordinary ink to the left of it would be a letter drawn as unselected.
    EXPECT_EQ(PixelsOf(edit, GetSysColor(COLOR_WINDOWTEXT), {0, 0, caret.x, 20}), 0) << "all of it selected";
    SendMessageA(edit, WM_CHAR, 'X', 0);
    EXPECT_EQ(PixelsOf(edit, GetSysColor(COLOR_HIGHLIGHT), all), 0) << "typing replaced the selection";
    EXPECT_GT(PixelsOf(edit, GetSysColor(COLOR_WINDOWTEXT), all), 0);
}

TEST_F(ControlsTest, AListBoxDrawsItsItemsWithTheCurrentOneHighlightedOrAsksItsParent)
{
    HWND list = Make("ListBox", "", 0, {0, 0, 100, 60});
    for (const char* text : {"One", "Two", "Three"}) SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    SendMessageA(list, LB_SETCURSEL, 1, 0);
    // The row height is asked for rather than assumed, and the rows are then found at multiples of
    // it.
    const int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    EXPECT_EQ(PixelAt(list, 0, 1), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_WINDOWTEXT), {0, 0, 100, h}), 5);
    // At x 0 no letter is expected, so this reads the background of row 1, the current one.
    EXPECT_EQ(PixelAt(list, 0, h + 1), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_HIGHLIGHTTEXT), {0, h, 100, 2 * h}), 5);
    // Moves the current item from 1 to 2. Both rows must be repainted: the old one loses the
    // highlight and the new one gets it.
    SendMessageA(list, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(PixelAt(list, 0, h + 1), GetSysColor(COLOR_WINDOW)) << "the highlight follows the current item";
    EXPECT_EQ(PixelAt(list, 0, 2 * h + 1), GetSysColor(COLOR_HIGHLIGHT));

    std::vector<DRAWITEMSTRUCT> asked;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // Records the request and leaves it unanswered, as this test looks at what is asked and
        // not at the drawing.
        if (message == WM_DRAWITEM) asked.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return std::nullopt;
    });
    HWND owner = Make("ListBox", "", LBS_OWNERDRAWFIXED, {0, 70, 100, 130}, 78);
    // Without LBS_HASSTRINGS the list stores this number as the item's data instead of reading it
    // as text, and gives it back in itemData.
    SendMessageA(owner, LB_ADDSTRING, 0, 501);
    SendMessageA(owner, LB_ADDSTRING, 0, 502);
    SendMessageA(owner, LB_SETCURSEL, 1, 0);
    // Adding and selecting happen before any painting, so one paint follows and asks once for each
    // of the two items.
    platform::user::PumpUntilIdle();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].CtlType, UINT(ODT_LISTBOX));
    EXPECT_EQ(asked[0].CtlID, 78u);
    EXPECT_EQ(asked[1].itemID, 1u);
    EXPECT_EQ(asked[1].itemData, 502u);
    EXPECT_EQ(asked[1].itemState, UINT(ODS_SELECTED));
    // Row 1 has to start where row 0 ends, without a gap or an overlap.
    EXPECT_EQ(asked[1].rcItem.top, asked[0].rcItem.bottom);
}

TEST_F(ControlsTest, AComboShowsItsCurrentItemInItsFieldOrAsksItsParentToDrawIt)
{
    HWND combo = Make("ComboBox", "", CBS_DROPDOWNLIST, {0, 0, 120, 100});
    for (const char* text : {"Mon", "Tuesday"}) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // Ends at x 90 to keep the arrow on the drop button out of the count.
    const RECT text{3, 3, 90, 18};
    EXPECT_EQ(PixelsOf(combo, GetSysColor(COLOR_WINDOWTEXT), text), 0) << "nothing chosen yet";
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    // The ink of the short item is the measure for the longer one.
    const int shortText = PixelsOf(combo, GetSysColor(COLOR_WINDOWTEXT), text);
    EXPECT_GT(shortText, 5);
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    EXPECT_GT(PixelsOf(combo, GetSysColor(COLOR_WINDOWTEXT), text), shortText) << "the longer text";
    // The control is 120 wide, so x 119 is its last column and x 118 the edge of the drop button
    // inside the frame.
    EXPECT_EQ(PixelAt(combo, 119, 5), GetSysColor(COLOR_WINDOWFRAME)) << "the field's frame around the drop button";
    EXPECT_EQ(PixelAt(combo, 118, 5), GetSysColor(COLOR_3DDKSHADOW)) << "the drop button is raised: dark on its right";
    EXPECT_GT(PixelsOf(combo, GetSysColor(COLOR_BTNHIGHLIGHT), {90, 0, 118, 3}), 10) << "and light along its top";

    std::vector<DRAWITEMSTRUCT> asked;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_MEASUREITEM) {
            // An owner-drawn combo asks for its item height, and this must be in place before the
            // combo is made below.
            reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->itemHeight = 14;
            return TRUE;
        }
        if (message == WM_DRAWITEM) asked.push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        return std::nullopt;
    });
    HWND owner = Make("ComboBox", "", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED, {0, 30, 120, 130}, 79);
    // With no CBS_HASSTRINGS the number is kept as item data, and it is expected back in the draw
    // request.
    SendMessageA(owner, CB_ADDSTRING, 0, 601);
    platform::user::PumpUntilIdle();
    // Forgets the requests from before the selection, so the single one left comes from the change
    // of item.
    asked.clear();
    SendMessageA(owner, CB_SETCURSEL, 0, 0);
    platform::user::PumpUntilIdle();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].CtlType, UINT(ODT_COMBOBOX));
    EXPECT_EQ(asked[0].CtlID, 79u);
    EXPECT_EQ(asked[0].itemID, 0u);
    EXPECT_EQ(asked[0].itemData, 601u);
    // Other state bits may be set as well, so only the one that marks the selection field is
    // tested.
    EXPECT_EQ(asked[0].itemState & ODS_COMBOBOXEDIT, UINT(ODS_COMBOBOXEDIT));
    EXPECT_EQ(asked[0].hwndItem, owner);
}

// An owner draws an item in the DC it is given: that DC holds the control's
// font, so the owner's text matches the control's other text.
struct OwnerDrawFontCase {
    const char* name;
    const char* className;
    DWORD style;
    bool drop;  // the combo's list dropped, its items drawn
};

// One test body serves both the combo and the list box. It chooses the matching messages by class
// name.
class OwnerDrawFontTest : public ControlsTest, public testing::WithParamInterface<OwnerDrawFontCase> {};

TEST_P(OwnerDrawFontTest, TheOwnerDrawsInTheControlsFont)
{
    const OwnerDrawFontCase& c = GetParam();
    LOGFONTA look{};
    // A negative height asks for the size of the characters themselves, here 11 pixels, without
    // the space above them.
    look.lfHeight = -11;
    std::strcpy(look.lfFaceName, "MS Shell Dlg");
    HFONT font = CreateFontIndirectA(&look);
    std::vector<HGDIOBJ> fontsSeen;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        // The font is read while the message is being handled, because the DC is lent to the owner
        // for that time.
        if (message == WM_DRAWITEM) fontsSeen.push_back(GetCurrentObject(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hDC, OBJ_FONT));
        return std::nullopt;
    });
    HWND control = Make(c.className, "", c.style, {0, 0, 120, 100});
    SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // Combos and list boxes use different message numbers for adding and selecting, though both
    // take the same parameters.
    const bool isCombo = std::strcmp(c.className, "ComboBox") == 0;
    SendMessageA(control, isCombo ? CB_ADDSTRING : LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Friday"));
    SendMessageA(control, isCombo ? CB_SETCURSEL : LB_SETCURSEL, 0, 0);
    platform::user::PumpUntilIdle();
    // Painting during setup may have asked already. From here on, the requests come from the one
    // action below.
    fontsSeen.clear();
    // Dropping the list makes its items paint. In the other cases the control is marked for
    // repainting to bring a new request.
    if (c.drop) SendMessageA(control, CB_SHOWDROPDOWN, TRUE, 0);
    else InvalidateRect(control, nullptr, TRUE);
    platform::user::PumpUntilIdle();
    // Each is satisfied by an empty list, so Contains is needed to prove that the owner was asked
    // at all.
    EXPECT_THAT(fontsSeen, testing::Contains(HGDIOBJ(font)));
    EXPECT_THAT(fontsSeen, testing::Each(HGDIOBJ(font)));
    // The list is closed again before the combo is destroyed.
    if (c.drop) SendMessageA(control, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(control);
    // Deleted after the control that was using it.
    DeleteObject(font);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, OwnerDrawFontTest,
    testing::Values(OwnerDrawFontCase{"ComboSelectionField", "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, false},
                    OwnerDrawFontCase{"DroppedComboList", "ComboBox", CBS_DROPDOWNLIST | CBS_OWNERDRAWVARIABLE | CBS_HASSTRINGS, true},
                    OwnerDrawFontCase{"ListBox", "ListBox", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A bitmap of `size` in one colour, with a `corner` x `corner` square of
// another at its top-left.
HBITMAP Picture(SIZE size, COLORREF color, int corner, COLORREF cornerColor)
{
    // A screen DC gives the bitmap the screen's colour format, where a fresh memory DC would give
    // a monochrome one.
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, size.cx, size.cy);
    ReleaseDC(nullptr, screen);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    // The whole area is filled first and the corner over it, so the order of the pairs matters.
    for (auto [rect, fill] : {std::pair{RECT{0, 0, size.cx, size.cy}, color}, std::pair{RECT{0, 0, corner, corner}, cornerColor}}) {
        HBRUSH brush = CreateSolidBrush(fill);
        FillRect(memory, &rect, brush);
        DeleteObject(brush);
    }
    // The bitmap must be out of the DC before the caller can use it elsewhere. The caller then
    // owns it and has to delete it.
    SelectObject(memory, old);
    DeleteDC(memory);
    return bitmap;
}

// Helpers for a list view with two columns. MakeList sets up the columns, AddRow fills a row and
// SetState changes chosen state bits.
class ListViewTest : public ControlsTest {
protected:
    HWND MakeList(DWORD style, RECT rect)
    {
        HWND list = Make(WC_LISTVIEWA, "", style, rect);
        // Counts up as the columns go in, so "Name" becomes column 0, 100 wide, and "Freq" column
        // 1, from x 100 to 180.
        WPARAM index = 0;
        for (auto [text, width] : {std::pair{"Name", 100}, std::pair{"Freq", 80}}) {
            LVCOLUMNA column{};
            column.mask = LVCF_TEXT | LVCF_WIDTH;
            column.pszText = const_cast<char*>(text);
            column.cx = width;
            SendMessageA(list, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&column));
        }
        return list;
    }
    // The row has to exist before its second text can be set, so this takes two messages: one
    // inserts the item with its name, the other writes sub-item 1.
    static void AddRow(HWND list, int index, const char* name, const char* frequency)
    {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = index;
        item.pszText = const_cast<char*>(name);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        item.iSubItem = 1;
        item.pszText = const_cast<char*>(frequency);
        SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
    // Only the bits in the mask are changed, so a caller can set the check or the selection and
    // leave the rest of the state alone.
    static void SetState(HWND list, int index, UINT state, UINT mask)
    {
        LVITEMA item{};
        item.state = state;
        item.stateMask = mask;
        SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    }
};

TEST_F(ListViewTest, AReportShowsItsHeaderRowsCheckBoxesImagesAndTheSelectedRowHighlighted)
{
    // Rows 16 high below a 20-high header; in the first column a 16-wide check
    // box, then the 16-wide image, then the text.
    HWND list = MakeList(LVS_REPORT, {0, 0, 200, 100});
    // The first parameter says which extended styles to change and the second gives their new
    // values.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
    const COLORREF red = RGB(200, 0, 0), mask = RGB(255, 255, 255);
    HIMAGELIST images = ImageList_Create(16, 16, ILC_MASK, 1, 0);
    // The picture has a 4 by 4 corner in the mask colour, which ImageList_AddMasked makes
    // transparent. The row's background must show through there.
    HBITMAP picture = Picture({16, 16}, red, 4, mask);
    // The result is the index of the new image, so 0 means that the first one was added.
    ASSERT_EQ(ImageList_AddMasked(images, picture, mask), 0);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
    AddRow(list, 0, "Vale Two", "471");
    AddRow(list, 1, "Lumen Kids", "623");
    // With check boxes, state image 1 is the empty box and 2 the ticked one. This ticks and
    // selects row 1 in a single message.
    SetState(list, 1, INDEXTOSTATEIMAGEMASK(2) | LVIS_SELECTED, LVIS_STATEIMAGEMASK | LVIS_SELECTED);
    // The selection is drawn in the highlight colour while the list has the focus.
    SetFocus(list);

    const COLORREF face = GetSysColor(COLOR_BTNFACE), ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_EQ(PixelAt(list, 60, 2), face) << "the header";
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_BTNTEXT), {0, 0, 100, 20}), 5) << "the first column's title";
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_BTNTEXT), {100, 0, 180, 20}), 5) << "the second column's title";

    // Row 0 starts below the 20-high header and row 1 is 16 further down.
    const int row0 = 20, row1 = 36;
    EXPECT_EQ(PixelAt(list, 7, row0 + 8), GetSysColor(COLOR_WINDOW)) << "row 0's box, unchecked";
    EXPECT_EQ(PixelsOf(list, ink, {0, row0, 16, row1}), 0) << "row 0's box, no tick";
    EXPECT_GT(PixelsOf(list, ink, {0, row1, 16, row1 + 16}), 10) << "row 1's box, ticked";
    // The image starts at x 16, after the check box, and (10, 10) within it is well clear of the
    // transparent corner.
    EXPECT_EQ(PixelAt(list, 16 + 10, row0 + 10), red) << "the image";
    EXPECT_EQ(PixelAt(list, 16 + 1, row0 + 1), GetSysColor(COLOR_WINDOW)) << "the image's masked corner";
    EXPECT_GT(PixelsOf(list, ink, {32, row0, 100, row1}), 5) << "row 0's text";
    EXPECT_GT(PixelsOf(list, ink, {100, row0, 180, row1}), 5) << "row 0's sub-item";

    // x 95 is near the end of the 100-wide first column, past the text, so it shows the row's
    // background.
    EXPECT_EQ(PixelAt(list, 95, row1 + 1), GetSysColor(COLOR_HIGHLIGHT)) << "the selected row";
    EXPECT_EQ(PixelAt(list, 95, row0 + 1), GetSysColor(COLOR_WINDOW));
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_HIGHLIGHTTEXT), {32, row1, 100, row1 + 16}), 5) << "its text";
    // Without full-row select the highlight stays in the first column, so the sub-item keeps the
    // ordinary ink.
    EXPECT_GT(PixelsOf(list, ink, {100, row1, 180, row1 + 16}), 5) << "its sub-item";

    // The mask names this style alone, so the check boxes set earlier stay on.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    // x 178 is near the end of the second column, which runs to 180.
    EXPECT_EQ(PixelAt(list, 178, row1 + 1), GetSysColor(COLOR_HIGHLIGHT)) << "the whole row with full-row select";
    EXPECT_GT(PixelsOf(list, GetSysColor(COLOR_HIGHLIGHTTEXT), {100, row1, 180, row1 + 16}), 5);

    SetFocus(m_parent);
    EXPECT_EQ(PixelAt(list, 95, row1 + 1), GetSysColor(COLOR_WINDOW)) << "hidden without the focus";
    SetWindowLongA(list, GWL_STYLE, GetWindowLongA(list, GWL_STYLE) | LVS_SHOWSELALWAYS);
    // Changing the style word directly asks for no painting, so the list is marked by hand.
    InvalidateRect(list, nullptr, TRUE);
    EXPECT_EQ(PixelAt(list, 95, row1 + 1), face) << "kept, greyed, with LVS_SHOWSELALWAYS";
    // The list goes before the images it draws from. The picture is still the test's own to
    // delete, as the image list took a copy of it.
    DestroyWindow(list);
    ImageList_Destroy(images);
    DeleteObject(picture);
}

TEST_F(ListViewTest, AListShowsItsItemsInColumnsWithoutAHeader)
{
    HWND list = MakeList(LVS_LIST, {0, 0, 250, 64});  // four rows of 16 in each 100-wide column
    const char* names[] = {"Vale Two", "Lumen Kids", "Kestrel One", "Harbour News", "Meridian Film"};
    for (int i = 0; i < 5; ++i) AddRow(list, i, names[i], "");
    const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
    EXPECT_GT(PixelsOf(list, ink, {0, 0, 100, 16}), 5) << "the first item, where a header would be";
    EXPECT_GT(PixelsOf(list, ink, {100, 0, 200, 16}), 5) << "the fifth item, atop the second column";
    // Item 4 goes to column 4 / 4 = 1, row 4 % 4 = 0. The rows below it and the strip from x 200
    // on must therefore be empty.
    EXPECT_EQ(PixelsOf(list, ink, {100, 16, 250, 64}), 0);
    EXPECT_EQ(PixelsOf(list, ink, {200, 0, 250, 64}), 0);
}

// Fixture for a tooltip control owned by the parent. A test registers a tool, reports the pointer
// with MoveOver and moves time on with AdvanceAndPump, then looks at the visibility and pixels of
// the tip.
class ToolTipTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        m_tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP, 0, 0, 0, 0, m_parent, nullptr, nullptr, nullptr);
        // No test here can work without the tip, so a failure at this point ends the setup.
        ASSERT_NE(m_tip, nullptr);
    }
    void AddTool(UINT flags, HWND window, UINT_PTR id, RECT rect, LPSTR text)
    {
        TOOLINFOA tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = flags;
        tool.hwnd = window;
        // With TTF_IDISHWND this is the window handle of the tool itself. Without it, it is a
        // number that comes back as idFrom when the text is asked for.
        tool.uId = id;
        tool.rect = rect;
        tool.lpszText = text;
        ASSERT_TRUE(SendMessageA(m_tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    void MoveOver(HWND window, int x, int y)
    {
        // Hands the tip a copy of a mouse move, as a program's message loop would. The coordinates
        // are those of the named window's client area.
        MSG move{window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, {}};
        SendMessageA(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&move));
    }
    RECT TipRect() const
    {
        RECT rect{};
        GetWindowRect(m_tip, &rect);
        return rect;
    }

    VirtualClock m_clock;
    HWND m_tip = nullptr;
};

TEST_F(ToolTipTest, ATipPopsUpUnderThePointerAfterTheDelayShowingItsTextInTheInfoColours)
{
    HWND button = Make("Button", "Rec", BS_PUSHBUTTON, {10, 10, 60, 30});
    // The rectangle may be empty, because a tool named by its handle covers that whole window.
    AddTool(TTF_IDISHWND, m_parent, reinterpret_cast<UINT_PTR>(button), {}, const_cast<char*>("Record the channel now"));
    MoveOver(button, 5, 6);
    // 499 milliseconds and then one more place the end of the initial delay at exactly 500.
    EXPECT_TRUE(platform::user::AdvanceAndPump(499));
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "before the initial delay";
    EXPECT_TRUE(platform::user::AdvanceAndPump(1));
    ASSERT_TRUE(IsWindowVisible(m_tip));

    // The same point as in MoveOver, turned into screen coordinates to be compared with the tip's
    // window rectangle.
    POINT pointer{5, 6};
    ClientToScreen(button, &pointer);
    const RECT placed = TipRect();
    EXPECT_EQ(placed.left, pointer.x);
    EXPECT_EQ(placed.top, pointer.y + 20) << "below the pointer";
    const int width = placed.right - placed.left, height = placed.bottom - placed.top;
    EXPECT_EQ(PixelAt(m_tip, 0, 0), GetSysColor(COLOR_WINDOWFRAME)) << "the border";
    EXPECT_EQ(PixelAt(m_tip, width - 1, height - 1), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(PixelAt(m_tip, 1, 1), GetSysColor(COLOR_INFOBK));
    const RECT inside{1, 1, width - 1, height - 1};
    EXPECT_GT(PixelsOf(m_tip, GetSysColor(COLOR_INFOTEXT), inside), 20) << "the text";
    // Ink in the last quarter of the inside shows that the text reaches close to the right edge.
    const int quarter = (width - 2) / 4;
    EXPECT_GT(PixelsOf(m_tip, GetSysColor(COLOR_INFOTEXT), {width - 1 - quarter, 1, width - 1, height - 1}), 0)
        << "the tip is as wide as its text";

    MoveOver(button, 8, 6);
    EXPECT_TRUE(IsWindowVisible(m_tip)) << "moving within the tool keeps it";
    // Ten times the initial delay of 500. The move just before does not keep the tip up beyond
    // this.
    EXPECT_TRUE(platform::user::AdvanceAndPump(5000));
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "popped down after ten initial delays";
}

TEST_F(ToolTipTest, ARectangleToolAsksItsWindowForTheTextAndTheTipGoesWhenThePointerLeaves)
{
    std::vector<UINT_PTR> asked;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        auto* ask = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // lParam is read as a notification only after the message is known to be WM_NOTIFY. The
        // order of this condition matters, because for other messages lParam need not be an
        // address.
        if (message != WM_NOTIFY || ask->hdr.code != TTN_GETDISPINFOA) return std::nullopt;
        asked.push_back(ask->hdr.idFrom);
        // The answer goes into the record's own buffer, so nothing has to outlive the call.
        std::strcpy(ask->szText, "Mute");
        return 0;
    });
    // LPSTR_TEXTCALLBACKA takes the place of a text and makes the tip ask the tool's window for
    // one. The tool is the area from x 100 to 150 of the parent.
    AddTool(0, m_parent, 5, {100, 0, 150, 30}, LPSTR_TEXTCALLBACKA);
    MoveOver(m_parent, 120, 10);
    platform::user::AdvanceAndPump(500);
    ASSERT_TRUE(IsWindowVisible(m_tip));
    // Showing the tip once asks once, and the request names tool 5.
    EXPECT_THAT(asked, ElementsAre(5u));
    const RECT placed = TipRect();
    EXPECT_GT(PixelsOf(m_tip, GetSysColor(COLOR_INFOTEXT), {1, 1, placed.right - placed.left - 1, placed.bottom - placed.top - 1}), 5);

    // x 90 is left of the tool's start at 100. The tip must go at once, with no time passing.
    MoveOver(m_parent, 90, 10);
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "off the rectangle";
    MoveOver(m_parent, 120, 10);
    // The pointer has just come back over the tool. Switched off at this point, the tip must stay
    // hidden though twice the delay goes by.
    SendMessageA(m_tip, TTM_ACTIVATE, FALSE, 0);
    platform::user::AdvanceAndPump(1000);
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "inactive tips stay down";
}

TEST_F(ToolTipTest, AToolThatWatchesItsOwnMouseShowsItsTipWhileItsWindowStillWorks)
{
    HWND button = Make("Button", "Rec", BS_PUSHBUTTON, {10, 10, 60, 30});
    // TTF_SUBCLASS makes the tip watch the button's messages itself, so this test sends the mouse
    // straight to the button and relays nothing.
    AddTool(TTF_IDISHWND | TTF_SUBCLASS, m_parent, reinterpret_cast<UINT_PTR>(button), {}, const_cast<char*>("Record"));
    SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    platform::user::AdvanceAndPump(500);
    EXPECT_TRUE(IsWindowVisible(m_tip));
    SendMessageA(button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_FALSE(IsWindowVisible(m_tip)) << "a press takes it down";
    SendMessageA(button, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The press and the release reached the button as well as the tip, so watching the messages
    // does not swallow them.
    EXPECT_THAT(Commands(), ElementsAre(BN_CLICKED)) << "the button still answers its mouse";

    // Destroyed while it is still watching the button. The button must go on handling mouse
    // messages and its own destruction without the tip.
    DestroyWindow(m_tip);
    SendMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(6, 5));
    DestroyWindow(button);
    EXPECT_FALSE(IsWindow(button));
}

}  // namespace

