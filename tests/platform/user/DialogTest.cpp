/*
 * Builds dialogs from in-memory templates and tests their layout in dialog units, their modal
 * runs, keyboard handling, screen placement and background. A typical test creates a dialog,
 * passes hand-made key messages to IsDialogMessageA or lets a responder act while a modal dialog
 * runs, then reads back windows, focus and recorded commands. The two shared dialog procedures
 * keep what they saw in static members that outlive a test, so tests reading the command log clear
 * it first. The fixture removes the responder and the recorded dialog calls after each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <commctrl.h>

#include "DialogTemplateBuilder.h"
#include "UserTestSupport.h"
#include "platform/gdi.h"

using namespace user_test;
using testing_support::DialogTemplateBuilder;

namespace {

constexpr int kNameEdit = 100;
constexpr int kAgreeBox = 101;

// A small form: an edit, a disabled check box, OK and Cancel.
DialogTemplateBuilder Form(bool extended = false)
{
    // The template measures 200 x 100 dialog units, since the rectangle is left, top, right,
    // bottom. No font is set, so the dialog works with the stock dialog font and base units of 6 x
    // 13; the pixel figures in the tests using this form depend on that.
    DialogTemplateBuilder form("Form", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, {10, 10, 210, 110}, extended);
    // The order of the items is the tab order the keyboard tests walk through. Classes are given
    // both ways a template allows, by number (0x0081 gives an Edit, 0x0080 a Button) and by name
    // for the check box. Only OK carries BS_DEFPUSHBUTTON, which makes it the button Enter presses
    // from the edit.
    form.Add({.className = {}, .classOrdinal = 0x0081, .id = kNameEdit, .text = "initial", .style = WS_VISIBLE | WS_TABSTOP | WS_BORDER,
              .rect = {8, 8, 108, 22}})
        .Add({.className = "Button", .id = kAgreeBox, .text = "Agree",
              .style = WS_VISIBLE | WS_TABSTOP | WS_DISABLED | BS_AUTOCHECKBOX, .rect = {8, 30, 108, 40}})
        .Add({.className = {}, .classOrdinal = 0x0080, .id = IDOK, .text = "OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
              .rect = {100, 80, 150, 94}})
        .Add({.className = {}, .classOrdinal = 0x0080, .id = IDCANCEL, .text = "Cancel", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {152, 80, 198, 94}});
    return form;
}

// Ends the dialog on OK and Cancel, and remembers what the edit held at OK.
struct FormProcedure {
    // Keeps its value from one test to the next, as nothing resets it. The tests that read it type
    // different texts ("typed", "entered"), so a leftover from one cannot satisfy the other; keep
    // such texts distinct.
    static inline std::string s_nameAtOk;
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_INITDIALOG) return TRUE;  // the first tab stop takes the focus
        if (message != WM_COMMAND) return FALSE;
        if (LOWORD(wParam) == IDOK) {
            // The edit has to be read before EndDialog below, while the dialog and its controls
            // still exist. Longer text would be cut to 63 characters and the terminator.
            char text[64];
            GetDlgItemTextA(dialog, kNameEdit, text, sizeof text);
            s_nameAtOk = text;
        }
        // The button's id becomes the dialog's result, so DialogBoxIndirectParamA returns IDOK or
        // IDCANCEL and a test can tell which one ended it.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
};

// Notes which dialog each button click reaches.
struct CommandLog {
    // Pairs of receiving dialog and control id, in order of arrival. An outer dialog and the page
    // inside it share this procedure and this list; the window handle tells them apart.
    static inline std::vector<std::pair<HWND, int>> s_seen;
    static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
    {
        // An edit also sends WM_COMMAND, for focus and text changes, with a nonzero code in the
        // high word. The test for BN_CLICKED keeps those out of the log.
        if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) s_seen.emplace_back(dialog, LOWORD(wParam));
        // TRUE for WM_INITDIALOG lets the dialog give the focus to its first tab stop. The
        // procedure never ends or destroys a dialog, so tests using it do that themselves.
        return message == WM_INITDIALOG || message == WM_COMMAND;
    }
};

class DialogTest : public UserTest {
protected:
    void TearDown() override
    {
        // Responders may capture a test's locals by reference, so one left in place would reach
        // dead variables when a later test runs a modal dialog. Clearing the recorded calls lets a
        // test count from zero, as the modal test does when it expects exactly one.
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearDialogCalls();
        UserTest::TearDown();
    }

    // Hands a key press straight to the dialog code, with no message queue involved. The dialog is
    // taken to be the window's direct parent, so for a control on a page the page receives the
    // message, not the dialog around it.
    static void KeyTo(HWND window, WPARAM key)
    {
        MSG msg{window, WM_KEYDOWN, key, 0, 0, {}};
        IsDialogMessageA(GetParent(window), &msg);
    }
};

// The parameter picks the extended template format when true and the classic one when false. Both
// must lead to the same dialog.
class TemplateFormTest : public DialogTest, public testing::WithParamInterface<bool> {};

TEST_P(TemplateFormTest, ItemsAreMadeWithTheirClassesIdsTextsAndPlaces)
{
    auto form = Form(GetParam());
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    char name[32];
    GetWindowTextA(dialog, name, sizeof name);
    EXPECT_STREQ(name, "Form");
    RECT client;
    // The height shows the rounding: 100 * 13 / 8 is 162.5 and becomes 163, while 200 * 6 / 4 is
    // exactly 300.
    GetClientRect(dialog, &client);
    // 200 x 100 dialog units at base units 6 x 13: 300 x 163 pixels.
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 163);

    struct Expected {
        int id;
        const char* className;
        const char* text;
        RECT rect;
    };
    // Pixels relative to the dialog's client area, worked out from the rectangles in Form: x * 6 /
    // 4 and y * 13 / 8, rounded to nearest. For the edit, 8 gives 12 across and 13 down, 108 gives
    // 162, and 22 gives 35.75, so 36.
    const Expected items[] = {
        {kNameEdit, "Edit", "initial", {12, 13, 162, 36}},
        {kAgreeBox, "Button", "Agree", {12, 49, 162, 65}},
        {IDOK, "Button", "OK", {150, 130, 225, 153}},
        {IDCANCEL, "Button", "Cancel", {228, 130, 297, 153}},
    };
    for (const Expected& item : items) {
        SCOPED_TRACE(item.text);
        HWND control = GetDlgItem(dialog, item.id);
        // An assertion rather than an expectation, because the checks after it need a real
        // control.
        ASSERT_NE(control, nullptr);
        GetClassNameA(control, name, sizeof name);
        EXPECT_STREQ(name, item.className);
        GetWindowTextA(control, name, sizeof name);
        EXPECT_STREQ(name, item.text);
        RECT rect;
        GetWindowRect(control, &rect);
        // GetWindowRect answers in screen coordinates, so the client origin is mapped to the
        // screen and subtracted. That keeps the check independent of where the dialog itself was
        // placed.
        POINT origin{0, 0};
        ClientToScreen(dialog, &origin);
        EXPECT_EQ(rect.left - origin.x, item.rect.left);
        EXPECT_EQ(rect.top - origin.y, item.rect.top);
        EXPECT_EQ(rect.right - origin.x, item.rect.right);
        EXPECT_EQ(rect.bottom - origin.y, item.rect.bottom);
        // The template names no font, so the controls must report the stock one whose letters gave
        // the 6 x 13 base units.
        EXPECT_EQ(SendMessageA(control, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    // The dialog learns its default button from the BS_DEFPUSHBUTTON style in the template; no
    // DM_SETDEFID is sent.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(ClassicAndExtended, TemplateFormTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "Extended" : "Classic"; });

// A dialog unit is a quarter of the template font's average letter width (the
// 52 Latin letters' advances over 52, rounded) and an eighth of its cell
// height. The pixels are those of the Liberation face standing in for the
// named one, hinted for bilevel drawing as its table asks at these sizes,
// measured with an outside reader: at 11 pixels (8 points) Liberation Sans's
// letters take 322 pixels and its cell 13, bold (smoothed) 354 and 13; at 16 pixels
// (12 points) 472 and 19; Liberation Mono at 13 pixels (10 points) 416 and 15.
struct FontUnitsCase {
    const char* name;
    WORD points;
    const char* face;
    WORD weight;
    // Average letter width and cell height in pixels. From the totals above: 322 / 52 is 6.19, so
    // 6; 354 / 52 is 6.81, so 7; 472 / 52 is 9.08, so 9; 416 / 52 is exactly 8.
    SIZE baseUnits;
};

class DialogFontUnitsTest : public DialogTest, public testing::WithParamInterface<FontUnitsCase> {};

TEST_P(DialogFontUnitsTest, DialogUnitsFollowTheTemplatesFont)
{
    const FontUnitsCase& font = GetParam();
    // The extended format is needed here because the classic one has no room for a font weight,
    // which the bold case depends on.
    DialogTemplateBuilder form("Units", WS_POPUP, {0, 0, 200, 100}, true);
    form.Font(font.points, font.face, font.weight)
        .Add({.className = "Static", .id = 100, .text = "Label", .style = WS_VISIBLE, .rect = {8, 16, 48, 24}});
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);

    // Four units across and eight down are one base unit each way, so mapping this rectangle
    // returns the base units themselves.
    RECT unit{0, 0, 4, 8};
    ASSERT_TRUE(MapDialogRect(dialog, &unit));
    EXPECT_EQ(unit.right, font.baseUnits.cx);
    EXPECT_EQ(unit.bottom, font.baseUnits.cy);
    RECT client;
    GetClientRect(dialog, &client);
    // 200 units across are 50 whole base widths, so no rounding arises. The height needs it:
    // adding 4 before dividing by 8 rounds to nearest, as with a 19-pixel cell, where 237.5
    // becomes 238.
    EXPECT_EQ(client.right, 50 * font.baseUnits.cx);
    EXPECT_EQ(client.bottom, (100 * font.baseUnits.cy + 4) / 8);
    RECT label;
    GetWindowRect(GetDlgItem(dialog, 100), &label);
    // The label spans 40 units by 8, that is ten base widths by one base height, so its size is
    // exact for each of the fonts.
    EXPECT_EQ(label.right - label.left, 10 * font.baseUnits.cx);
    EXPECT_EQ(label.bottom - label.top, font.baseUnits.cy);

    // The controls are given the font the units came from.
    auto given = reinterpret_cast<HFONT>(SendMessageA(GetDlgItem(dialog, 100), WM_GETFONT, 0, 0));
    EXPECT_EQ(given, reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
    LOGFONTA logical{};
    ASSERT_EQ(GetObjectA(given, sizeof logical, &logical), int(sizeof logical));
    // A negative height asks for the letter height without internal leading. At 96 pixels per
    // inch, 8 points give 10.67 and so -11, 10 points give -13 and 12 points -16.
    EXPECT_EQ(logical.lfHeight, -MulDiv(font.points, 96, 72));
    // The font keeps the name the template asked for, even though another face is drawn in its
    // place.
    EXPECT_STREQ(logical.lfFaceName, font.face);
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Fonts, DialogFontUnitsTest,
                         testing::Values(FontUnitsCase{"ShellDlg8", 8, "MS Shell Dlg", FW_NORMAL, {6, 13}},
                                         FontUnitsCase{"ShellDlg8Bold", 8, "MS Shell Dlg", FW_BOLD, {7, 13}},
                                         FontUnitsCase{"Arial12", 12, "Arial", FW_NORMAL, {9, 19}},
                                         FontUnitsCase{"CourierNew10", 10, "Courier New", FW_NORMAL, {8, 15}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheSystemsBaseUnitsAreThoseOfTheDialogFont)
{
    // The stock dialog font is 8-point MS Shell Dlg: Liberation Sans at 11
    // pixels, 322 pixels for the 52 letters and a 13-pixel cell.
    EXPECT_EQ(GetDialogBaseUnits(), MAKELONG(6, 13));
    // A null dialog makes MapDialogRect use the system's base units: 40 * 6 / 4 is 60 and 16 * 13
    // / 8 is 26.
    RECT units{0, 0, 40, 16};
    ASSERT_TRUE(MapDialogRect(nullptr, &units));
    EXPECT_EQ(units.right, 60);
    EXPECT_EQ(units.bottom, 26);
}

TEST_F(DialogTest, AFontMadeForTheTemplateGoesWithTheDialog)
{
    // Counted before the dialog exists, so that the difference is the dialog's own doing. The font
    // must add one object while the dialog lives and be gone after DestroyWindow, or each such
    // dialog would leak a font.
    const size_t before = platform::gdi::LiveObjectCount();
    DialogTemplateBuilder form("Units", WS_POPUP, {0, 0, 100, 50});
    form.Font(12, "Arial");
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(platform::gdi::LiveObjectCount(), before + 1);
    DestroyWindow(dialog);
    EXPECT_EQ(platform::gdi::LiveObjectCount(), before);
}

TEST_F(DialogTest, AModalDialogRunsThroughTheResponderWithItsOwnerDisabled)
{
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Starts as TRUE so that the later check fails if the responder never runs.
    BOOL ownerEnabledInside = TRUE;
    // Runs while DialogBoxIndirectParamA is still waiting and stands in for the user. The click
    // makes OK send WM_COMMAND, and FormProcedure then stores the text and ends the dialog, so the
    // text must be set first.
    platform::user::SetDialogResponder([&](HWND dialog) {
        ownerEnabledInside = IsWindowEnabled(owner);
        SetDlgItemTextA(dialog, kNameEdit, "typed");
        SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    });
    auto form = Form();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, form.Get(), owner, FormProcedure::Procedure, 0), IDOK);
    EXPECT_EQ(FormProcedure::s_nameAtOk, "typed");
    EXPECT_FALSE(ownerEnabledInside);
    // The owner was disabled only for the length of the call and has to be usable again once it
    // returns.
    EXPECT_TRUE(IsWindowEnabled(owner));
    auto calls = platform::user::DialogCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].caption, "Form");
    EXPECT_EQ(calls[0].result, IDOK);
    // The record outlasts the dialog: its handle is kept, but the window it named is destroyed by
    // the time the call returns.
    EXPECT_FALSE(IsWindow(calls[0].dialog));
}

TEST_F(DialogTest, AnUnattendedDialogWaitsForItsTimersOnTheVirtualClockThenGivesUpWithCancel)
{
    // Must be in place before the start time is read, so that both readings come from the virtual
    // clock.
    VirtualClock clock;
    const uint64_t start = platform::TickMs();
    // The responder only starts a timer and returns, leaving the dialog open. The wait that
    // follows has to move the virtual clock on by 5000 ms to the timer's due time, where the
    // procedure ends the dialog with 42.
    platform::user::SetDialogResponder([](HWND dialog) { SetTimer(dialog, 7, 5000, nullptr); });
    struct TimerEnds {
        static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM)
        {
            if (message == WM_TIMER && wParam == 7) EndDialog(dialog, 42);
            return message == WM_TIMER;
        }
    };
    auto form = Form();
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, form.Get(), nullptr, TimerEnds::Procedure, 0), 42);
    EXPECT_EQ(platform::TickMs() - start, 5000u);

    // With neither responder nor timer nothing could ever end this second dialog, so the call must
    // come back with IDCANCEL by itself instead of hanging the test run.
    platform::user::SetDialogResponder(nullptr);
    EXPECT_EQ(DialogBoxIndirectParamA(nullptr, form.Get(), nullptr, FormProcedure::Procedure, 0), IDCANCEL);
}

TEST_F(DialogTest, KeysMoveBetweenTabStopsAndPressTheDefaultAndCancelButtons)
{
    auto form = Form();
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, FormProcedure::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, kNameEdit);
    EXPECT_EQ(GetFocus(), edit) << "the first tab stop takes the focus";

    KeyTo(edit, VK_TAB);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)) << "the disabled check box is skipped";
    // From OK the first Tab goes to Cancel and the second returns to the edit. The focus is read
    // again for each press because the message must name the window that has it.
    KeyTo(GetFocus(), VK_TAB);
    KeyTo(GetFocus(), VK_TAB);
    EXPECT_EQ(GetFocus(), edit) << "Tab wraps round";

    SetDlgItemTextA(dialog, kNameEdit, "entered");
    // The edit is no button, so Enter goes to the default one. OK's command reaches FormProcedure,
    // which copies the edit's text.
    KeyTo(edit, VK_RETURN);
    EXPECT_EQ(FormProcedure::s_nameAtOk, "entered");
    DestroyWindow(dialog);
}

// The heavy border marks what Enter presses: the focused push button, and
// the default button while the focus is on anything else.
TEST_F(DialogTest, TheDefaultBorderFollowsTheFocusedPushButtonAndReturnsToTheDefault)
{
    auto form = Form();
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, FormProcedure::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    // Returns the id of the button drawn as the default, or 0 if neither is. The button type is a
    // number in the low bits, not a flag, so it is masked out and compared whole.
    const auto wearer = [&] {
        for (int id : {IDOK, IDCANCEL})
            if ((GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) return id;
        return 0;
    };
    // The first entry is taken before any key, with the focus on the edit. Three Tabs then lead to
    // OK, Cancel and back to the edit, where the border must return from Cancel to OK.
    std::vector<int> wearers{wearer()};
    for (int step = 0; step < 3; ++step) {
        KeyTo(GetFocus(), VK_TAB);
        wearers.push_back(wearer());
    }
    EXPECT_EQ(wearers, (std::vector<int>{IDOK, IDOK, IDCANCEL, IDOK})) << "edit, OK, Cancel, edit again";

    DestroyWindow(dialog);
}

// A page inside a dialog (as a property sheet holds its pages): Enter on a
// push button of the page presses that button, which tells the page; with the
// focus elsewhere in the page the outer dialog's default button is pressed.
TEST_F(DialogTest, EnterOnAPagesFocusedButtonPressesItForThePage)
{
    constexpr int kBrowse = 200;
    CommandLog::s_seen.clear();
    auto form = Form();
    HWND outer = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, CommandLog::Procedure, 0);
    // DS_CONTROL with WS_CHILD makes the page part of the outer dialog's keyboard handling. It has
    // no default button of its own, which is why Enter in its edit must go to the outer OK.
    DialogTemplateBuilder pageTemplate("", WS_CHILD | WS_VISIBLE | DS_CONTROL, {0, 0, 100, 60});
    pageTemplate
        .Add({.className = {}, .classOrdinal = 0x0081, .id = kNameEdit, .text = "", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {4, 4, 60, 16}})
        .Add({.className = {}, .classOrdinal = 0x0080, .id = kBrowse, .text = "...", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {64, 4, 90, 16}});
    HWND page = CreateDialogIndirectParamA(nullptr, pageTemplate.Get(), outer, CommandLog::Procedure, 0);
    ASSERT_NE(page, nullptr);

    HWND browse = GetDlgItem(page, kBrowse);
    SetFocus(browse);
    KeyTo(browse, VK_RETURN);
    // Looked up in the page, since the outer form has a control with the same id.
    HWND edit = GetDlgItem(page, kNameEdit);
    SetFocus(edit);
    KeyTo(edit, VK_RETURN);
    EXPECT_EQ(CommandLog::s_seen, (std::vector<std::pair<HWND, int>>{{page, kBrowse}, {outer, IDOK}}));
    // The page is a child of the outer dialog and is destroyed with it.
    DestroyWindow(outer);
}

TEST_F(DialogTest, ItemNumbersAreReadAsWholeNumbersOnly)
{
    auto form = Form();
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, nullptr, 0);
    struct Case {
        const char* text;
        BOOL isSigned;
        BOOL translated;
        UINT value;
    };
    // Leading spaces are skipped, but trailing letters, an empty text or a minus sign in an
    // unsigned read fail. The limits follow the signedness: 4294967295 is the largest unsigned
    // value and one more fails, while 2147483648 is one past the largest signed value. A failed
    // read gives 0 and FALSE.
    const Case cases[] = {
        {"42", FALSE, TRUE, 42},       {"  7", FALSE, TRUE, 7},         {"-3", TRUE, TRUE, static_cast<UINT>(-3)},
        {"-3", FALSE, FALSE, 0},       {"12ab", FALSE, FALSE, 0},       {"", FALSE, FALSE, 0},
        {"4294967295", FALSE, TRUE, 4294967295u}, {"4294967296", FALSE, FALSE, 0}, {"2147483648", TRUE, FALSE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetDlgItemTextA(dialog, kNameEdit, c.text);
        // Neither TRUE nor FALSE, so a call that leaves the flag untouched fails the check.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, kNameEdit, &translated, c.isSigned), c.value);
        EXPECT_EQ(translated, c.translated);
    }
    DestroyWindow(dialog);
}

}  // namespace

namespace {

// Its own names: the ids below are common words that other tests use too.
namespace mnemonics {

// A form whose controls each carry a mnemonic of one kind.
enum Mnemonics : int {
    kNameLabel = 300,
    kName,
    kAgree,
    kLow,
    kHigh,
    kBrowse,
    kDelete,
    kDetails,
    kSave,
    kSchedule,
    kPictureGroup,
    kBrightness,
    kPlainLabel,
};

DialogTemplateBuilder MnemonicForm()
{
    // The order of the controls matters, as labels and group boxes hand the focus to the control
    // after them and the search for a letter runs in this order. Insert new controls with care,
    // and check their letters against those in use.
    DialogTemplateBuilder form("Mnemonics", WS_POPUP | WS_CAPTION | DS_MODALFRAME, {10, 10, 220, 200});
    const DWORD shown = WS_VISIBLE, stop = WS_VISIBLE | WS_TABSTOP;
    // Puts one control on a row of its own, 10 units high; the callers step the top by 12 to keep
    // the rows apart.
    auto add = [&form](const char* className, int id, const char* text, DWORD style, LONG top) {
        form.Add({.className = className, .id = static_cast<DWORD>(id), .text = text, .style = style,
                  .rect = {8, top, 120, top + 10}});
    };
    add("Static", kNameLabel, "&Name:", shown | SS_LEFT, 4);
    add("Edit", kName, "", stop | ES_AUTOHSCROLL, 16);
    add("Button", kAgree, "&Agree", stop | BS_AUTOCHECKBOX, 28);
    // WS_GROUP opens the radio group here and closes it at Browse, so choosing one radio button
    // affects only Low and High.
    add("Button", kLow, "&Low", stop | WS_GROUP | BS_AUTORADIOBUTTON, 40);
    add("Button", kHigh, "&High", shown | BS_AUTORADIOBUTTON, 52);
    add("Button", kBrowse, "&Browse...", stop | WS_GROUP, 64);
    // Shares its letter with Details, the next control, but is disabled. Alt+D must therefore pass
    // over it and count as a mnemonic with a single owner.
    add("Button", kDelete, "&Delete", stop | WS_DISABLED, 76);
    add("Button", kDetails, "&Details", stop | BS_AUTOCHECKBOX, 88);
    // Save and Schedule are both enabled and share a letter, so pressing it can only move the
    // focus between them.
    add("Button", kSave, "&Save", stop, 100);
    add("Button", kSchedule, "&Schedule", stop, 112);
    add("Button", kPictureGroup, "&Picture", shown | BS_GROUPBOX, 124);
    add("Edit", kBrightness, "", stop, 136);
    // SS_NOPREFIX makes each ampersand plain text, so the one before Jerry marks no letter.
    add("Static", kPlainLabel, "Tom && &Jerry", shown | SS_NOPREFIX, 148);
    add("Button", IDOK, "OK", stop | BS_DEFPUSHBUTTON, 160);
    add("Button", IDCANCEL, "Cancel", stop, 172);
    return form;
}

struct MnemonicCase {
    const char* name;
    int focusAtStart;
    UINT message;            // WM_SYSCHAR (Alt held) or WM_CHAR
    const char* characters;  // typed one after another
    // One control id for each character typed.
    std::vector<int> focusAfterEach;
    std::vector<int> clicked;  // BN_CLICKED reaching the dialog, in order
    // Zero stands for no button; it matches none of the ids tested, so all of them are then
    // expected unchecked.
    int checked = 0;           // a button that ends up checked
};

// The capital A in the check box case and the small a elsewhere reach the same control, so case
// does not count. The label case starts on Browse, beyond the label, and so also needs the search
// to wrap round to the top.
const MnemonicCase kMnemonicCases[] = {
    {"PushButtonIsPressedAndTheFocusStays", kName, WM_SYSCHAR, "b", {kName}, {kBrowse}},
    {"CheckBoxTakesTheFocusAndIsTicked", kName, WM_SYSCHAR, "A", {kAgree}, {kAgree}, kAgree},
    {"RadioButtonTakesTheFocusAndIsChosen", kName, WM_SYSCHAR, "h", {kHigh}, {kHigh}, kHigh},
    {"LabelHandsTheFocusToTheEditAfterIt", kBrowse, WM_SYSCHAR, "n", {kName}, {}},
    {"GroupBoxHandsTheFocusToTheControlAfterIt", kName, WM_SYSCHAR, "p", {kBrightness}, {}},
    {"DisabledControlIsSkipped", kName, WM_SYSCHAR, "d", {kDetails}, {kDetails}, kDetails},
    {"SharedMnemonicMovesRoundItsControlsWithoutPressing", kDetails, WM_SYSCHAR, "sss",
     {kSave, kSchedule, kSave}, {}},
    {"SearchWrapsRoundFromTheLastControl", IDCANCEL, WM_SYSCHAR, "a", {kAgree}, {kAgree}, kAgree},
    {"LabelWithoutPrefixesHasNoMnemonic", kName, WM_SYSCHAR, "j", {kName}, {}},
    {"AltWithAnUnknownLetterChangesNothing", kName, WM_SYSCHAR, "z", {kName}, {}},
    {"PlainLetterOnAButtonIsAMnemonic", kBrowse, WM_CHAR, "a", {kAgree}, {kAgree}, kAgree},
    {"PlainLetterInAnEditIsTyped", kName, WM_CHAR, "ab", {kName, kName}, {}},
    {"AltLetterInAnEditIsAMnemonic", kName, WM_SYSCHAR, "l", {kLow}, {kLow}, kLow},
};

class DialogMnemonicTest : public DialogTest, public testing::WithParamInterface<MnemonicCase> {};

TEST_P(DialogMnemonicTest, TheKeyReachesTheControlNamedByItsText)
{
    const MnemonicCase& c = GetParam();
    CommandLog::s_seen.clear();
    auto form = MnemonicForm();
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, CommandLog::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    SetFocus(GetDlgItem(dialog, c.focusAtStart));

    std::vector<int> focus;
    for (const char* character = c.characters; *character; ++character) {
        // Bit 29 (0x20000000) of lParam says that Alt is held, as it is for WM_SYSCHAR. The target
        // is the present focus, which an earlier character may have moved.
        MSG msg{GetFocus(), c.message, static_cast<WPARAM>(*character), c.message == WM_SYSCHAR ? 0x20000000 : 0, 0, {}};
        // The message counts as handled even if the letter matches nothing or is simply typed into
        // the edit.
        EXPECT_TRUE(IsDialogMessageA(dialog, &msg));
        focus.push_back(GetDlgCtrlID(GetFocus()));
    }

    EXPECT_EQ(focus, c.focusAfterEach);
    std::vector<int> clicked;
    for (const auto& [to, id] : CommandLog::s_seen) {
        EXPECT_EQ(to, dialog);
        clicked.push_back(id);
    }
    EXPECT_EQ(clicked, c.clicked);
    // Checks the other three as well as the expected button, so a press that ticks a second
    // control is caught.
    for (int id : {kAgree, kLow, kHigh, kDetails})
        EXPECT_EQ(IsDlgButtonChecked(dialog, id), id == c.checked ? BST_CHECKED : BST_UNCHECKED) << id;
    char typed[16] = {};
    GetDlgItemTextA(dialog, kName, typed, sizeof typed);
    EXPECT_EQ(std::string(typed), c.message == WM_CHAR && c.focusAtStart == kName ? c.characters : "")
        << "only the edit types, and only plain letters";
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Targets, DialogMnemonicTest, testing::ValuesIn(kMnemonicCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Alt+F4 closes the dialog as its Cancel button does; Alt pressed and let go
// alone does nothing to it.
TEST_F(DialogTest, AltF4ClosesTheDialogAndAltAloneDoesNothing)
{
    CommandLog::s_seen.clear();
    auto form = MnemonicForm();
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, CommandLog::Procedure, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, kName);
    SetFocus(edit);
    // Sends the key with the Alt bit set in lParam, to whichever window has the focus at that
    // moment.
    auto key = [&](UINT message, WPARAM which) {
        MSG msg{GetFocus(), message, which, 0x20000000, 0, {}};
        IsDialogMessageA(dialog, &msg);
    };

    key(WM_SYSKEYDOWN, VK_MENU);
    key(WM_SYSKEYUP, VK_MENU);
    EXPECT_TRUE(CommandLog::s_seen.empty());
    EXPECT_EQ(GetFocus(), edit);

    key(WM_SYSKEYDOWN, VK_F4);
    // The log is read with no message loop run in between, so the Cancel command has to arrive
    // within the IsDialogMessageA call itself.
    EXPECT_EQ(CommandLog::s_seen, (std::vector<std::pair<HWND, int>>{{dialog, IDCANCEL}}));
    DestroyWindow(dialog);
}

// The mnemonics of a page inside a dialog (a property sheet's page) and those
// of the dialog around it are one set: each press reaches the other side.
TEST_F(DialogTest, MnemonicsReachAcrossAPageAndTheDialogAroundIt)
{
    CommandLog::s_seen.clear();
    DialogTemplateBuilder outerTemplate("Sheet", WS_POPUP | WS_CAPTION, {0, 0, 200, 120});
    outerTemplate.Add({.className = "Button", .id = IDOK, .text = "OK", .style = WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                       .rect = {40, 100, 80, 114}})
        .Add({.className = "Button", .id = 12321, .text = "&Apply", .style = WS_VISIBLE | WS_TABSTOP,
              .rect = {84, 100, 124, 114}});
    HWND outer = CreateDialogIndirectParamA(nullptr, outerTemplate.Get(), nullptr, CommandLog::Procedure, 0);
    DialogTemplateBuilder pageTemplate("", WS_CHILD | WS_VISIBLE | DS_CONTROL, {0, 0, 200, 90});
    pageTemplate
        .Add({.className = "Static", .id = kNameLabel, .text = "&Name:", .style = WS_VISIBLE, .rect = {4, 4, 60, 14}})
        .Add({.className = "Edit", .id = kName, .text = "", .style = WS_VISIBLE | WS_TABSTOP, .rect = {64, 4, 160, 16}});
    HWND page = CreateDialogIndirectParamA(nullptr, pageTemplate.Get(), outer, CommandLog::Procedure, 0);
    ASSERT_NE(page, nullptr);
    // The first argument chooses which dialog handles the key, the page or the outer one. The test
    // uses the page first and the outer dialog afterwards, so the search must cover both whichever
    // it starts from.
    auto alt = [](HWND dialog, char letter) {
        MSG msg{GetFocus(), WM_SYSCHAR, static_cast<WPARAM>(letter), 0x20000000, 0, {}};
        EXPECT_TRUE(IsDialogMessageA(dialog, &msg));
    };

    HWND edit = GetDlgItem(page, kName);
    SetFocus(edit);
    alt(page, 'a');
    EXPECT_EQ(CommandLog::s_seen, (std::vector<std::pair<HWND, int>>{{outer, 12321}})) << "the outer dialog's button";
    SetFocus(GetDlgItem(outer, IDOK));
    alt(outer, 'n');
    EXPECT_EQ(GetFocus(), edit) << "the page's label";

    ShowWindow(page, SW_HIDE);
    // The focus is put on OK explicitly, as it was on the page's edit before the page was hidden.
    // If it then stays on OK, the hidden label was not found.
    SetFocus(GetDlgItem(outer, IDOK));
    alt(outer, 'n');
    EXPECT_EQ(GetFocus(), GetDlgItem(outer, IDOK)) << "a hidden page's controls are not there";
    DestroyWindow(outer);
}

// A property sheet's tab strip takes the characters typed while it has the
// focus, as Windows' tab control does (DLGC_WANTARROWS | DLGC_WANTCHARS): a
// plain letter there is no mnemonic and changes nothing, while Alt and the
// letter still reach the page's control.
TEST_F(DialogTest, APlainLetterOnASheetsTabStripIsNoMnemonic)
{
    constexpr int kTabs = 310, kNotify = 311;
    DialogTemplateBuilder outerTemplate("Sheet", WS_POPUP | WS_CAPTION, {0, 0, 200, 120});
    outerTemplate.Add({.className = WC_TABCONTROLA, .id = kTabs, .text = "", .style = WS_VISIBLE | WS_TABSTOP,
                       .rect = {2, 2, 198, 96}});
    HWND outer = CreateDialogIndirectParamA(nullptr, outerTemplate.Get(), nullptr, CommandLog::Procedure, 0);
    ASSERT_NE(outer, nullptr);
    DialogTemplateBuilder pageTemplate("", WS_CHILD | WS_VISIBLE | DS_CONTROL, {8, 20, 180, 60});
    pageTemplate.Add({.className = "Button", .id = kNotify, .text = "&Notify", .style = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                      .rect = {4, 4, 80, 14}});
    HWND page = CreateDialogIndirectParamA(nullptr, pageTemplate.Get(), outer, CommandLog::Procedure, 0);
    ASSERT_NE(page, nullptr);
    HWND tabs = GetDlgItem(outer, kTabs);
    // Network begins with the letter typed below, so a strip that chose tabs by their initials
    // would move to it and fail the TCM_GETCURSEL check.
    for (const char* label : {"General", "Network"}) {
        TCITEMA tab{};
        tab.mask = TCIF_TEXT;
        tab.pszText = const_cast<char*>(label);
        SendMessageA(tabs, TCM_INSERTITEMA, 9, reinterpret_cast<LPARAM>(&tab));
    }
    EXPECT_EQ(SendMessageA(tabs, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);

    SetFocus(tabs);
    MSG plain{tabs, WM_CHAR, 'n', 0x00310001, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(outer, &plain));
    EXPECT_EQ(GetFocus(), tabs);
    EXPECT_EQ(IsDlgButtonChecked(page, kNotify), static_cast<UINT>(BST_UNCHECKED));
    EXPECT_EQ(SendMessageA(tabs, TCM_GETCURSEL, 0, 0), 0) << "no tab is chosen by its initial";

    // Differs from the plain message only in being WM_SYSCHAR and in having the Alt bit
    // (0x20000000) set. The strip's wish for characters does not cover it, so the search goes on
    // to the page's check box, which takes the focus and is ticked.
    MSG alt{tabs, WM_SYSCHAR, 'n', 0x20310001, 0, {}};
    EXPECT_TRUE(IsDialogMessageA(outer, &alt));
    EXPECT_EQ(GetFocus(), GetDlgItem(page, kNotify));
    EXPECT_EQ(IsDlgButtonChecked(page, kNotify), static_cast<UINT>(BST_CHECKED));
    DestroyWindow(outer);
}

}  // namespace mnemonics

}  // namespace

namespace {

// Where a top-level dialog is placed, with an owner whose client area starts
// at a known place. The work area is the 1024 x 768 screen.
enum class Expect {
    CentredOnTheScreen,
    ClientAtTemplatePlaceInOwnersClient,  // the template's place, 6 x 13 base units
    ClientAtTemplatePlaceOnTheScreen,
    FrameAtTopLeftOfTheScreen,            // moved down so the caption shows
    FrameAgainstBottomRight,              // moved in from beyond the screen's edges
};

struct Placement {
    const char* name;
    DWORD style;
    RECT rect;  // dialog units
    bool owned;
    Expect expect;
};

// With base units of 6 x 13 the place {20, 16} is 30 pixels across and 26 down. {400, 400} is 600
// and 650: counted from the owner's client area, which starts beyond x 200, a 300-pixel wide
// dialog would pass the right edge at 1024, and its 163 pixels of height pass the bottom at 768.
const Placement kPlacements[] = {
    {"CentredWithDsCenter", DS_CENTER, {30, 30, 230, 130}, true, Expect::CentredOnTheScreen},
    {"AtItsPlaceInTheOwnersClientArea", 0, {20, 16, 220, 116}, true, Expect::ClientAtTemplatePlaceInOwnersClient},
    {"AtItsPlaceOnTheScreenWithDsAbsAlign", DS_ABSALIGN, {20, 16, 220, 116}, true,
     Expect::ClientAtTemplatePlaceOnTheScreen},
    {"UnownedAtTheOriginWithItsCaptionOnTheScreen", 0, {0, 0, 200, 100}, false, Expect::FrameAtTopLeftOfTheScreen},
    {"KeptInsideTheWorkArea", 0, {400, 400, 600, 500}, true, Expect::FrameAgainstBottomRight},
};

class DialogPlacementTest : public DialogTest, public testing::WithParamInterface<Placement> {};

TEST_P(DialogPlacementTest, TopLevelDialogsArePlacedOnTheScreenAsTheirTemplateAsks)
{
    const Placement& placement = GetParam();
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {200, 150, 800, 550});
    // The template's place refers to the client area, not the frame, so the client origins of
    // owner and dialog are the points compared.
    POINT ownerClient{0, 0};
    ClientToScreen(owner, &ownerClient);
    DialogTemplateBuilder form("Placed", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | placement.style,
                               placement.rect);
    HWND dialog = CreateDialogIndirectParamA(nullptr, form.Get(), placement.owned ? owner : nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    RECT frame;
    GetWindowRect(dialog, &frame);
    POINT client{0, 0};
    ClientToScreen(dialog, &client);
    // Only the cases with {20, 16} compare against this, and both divisions are exact there; other
    // places might need rounding.
    const POINT templatePlace{placement.rect.left * 6 / 4, placement.rect.top * 13 / 8};
    switch (placement.expect) {
    case Expect::CentredOnTheScreen:
        // One pixel of slack, since halving an odd sum or an odd leftover space drops half a
        // pixel.
        EXPECT_NEAR((frame.left + frame.right) / 2, 512, 1);
        EXPECT_NEAR((frame.top + frame.bottom) / 2, 384, 1);
        break;
    case Expect::ClientAtTemplatePlaceInOwnersClient:
        EXPECT_EQ(client.x, ownerClient.x + templatePlace.x);
        EXPECT_EQ(client.y, ownerClient.y + templatePlace.y);
        break;
    case Expect::ClientAtTemplatePlaceOnTheScreen:
        EXPECT_EQ(client.x, templatePlace.x);
        EXPECT_EQ(client.y, templatePlace.y);
        break;
    case Expect::FrameAtTopLeftOfTheScreen:
        EXPECT_EQ(frame.left, 0);
        EXPECT_EQ(frame.top, 0);
        break;
    case Expect::FrameAgainstBottomRight:
        EXPECT_EQ(frame.right, 1024);
        EXPECT_EQ(frame.bottom, 768);
        break;
    }
    // Holds for all the placements, beside the check made for each kind above.
    EXPECT_GE(frame.top, 0) << "the caption shows";
    DestroyWindow(dialog);
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogPlacementTest, testing::ValuesIn(kPlacements),
                         [](const auto& info) { return std::string(info.param.name); });

// The colour a shown dialog has in the middle of its empty lower right part.
COLORREF BackgroundOf(HWND dialog)
{
    // Makes the pending painting happen now, so the picture shows the erased background.
    UpdateWindow(dialog);
    HBITMAP picture = platform::user::CaptureWindow(dialog, true);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, picture);
    // This point is clear of the controls in Form: the edit and check box end at x 162 and the
    // buttons start at y 130. A form laid out differently would need another point.
    const COLORREF colour = GetPixel(dc, 250, 100);
    // The bitmap has to leave the device context before it can be deleted, so the old one is
    // selected back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(picture);
    return colour;
}

TEST_F(DialogTest, ADialogIsErasedWithTheButtonFaceUnlessItsProcedureAnswersAnotherBrush)
{
    auto form = Form();
    HWND plain = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, nullptr, 0);
    ShowWindow(plain, SW_SHOW);
    EXPECT_EQ(BackgroundOf(plain), GetSysColor(COLOR_BTNFACE));
    DestroyWindow(plain);

    struct GreenDialog {
        static INT_PTR CALLBACK Procedure(HWND, UINT message, WPARAM, LPARAM)
        {
            // Made once, on the first message, and kept, because the dialog goes on using the
            // brush after the procedure returns.
            static HBRUSH green = CreateSolidBrush(RGB(0, 0x80, 0));
            // For WM_CTLCOLORDLG a dialog procedure returns the brush handle itself instead of
            // TRUE. The FALSE for other messages leaves them to the default handling.
            return message == WM_CTLCOLORDLG ? reinterpret_cast<INT_PTR>(green) : FALSE;
        }
    };
    HWND green = CreateDialogIndirectParamA(nullptr, form.Get(), nullptr, GreenDialog::Procedure, 0);
    ShowWindow(green, SW_SHOW);
    EXPECT_EQ(BackgroundOf(green), RGB(0, 0x80, 0));
    DestroyWindow(green);
}

}  // namespace
