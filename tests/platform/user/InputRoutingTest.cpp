// Where the input a display reports goes: keys to the active window's focus
// whichever window the pointer is over, clicks to the window under the
// pointer unless it is disabled, activation by a click, and the dialog
// manager's keys inside a modal loop.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
constexpr RECT kMainRect{0, 0, 400, 300};
constexpr RECT kOtherRect{500, 0, 800, 300};
// Lies inside the main window's rectangle but leaves its edges free, so a click can still hit the
// main window beside the pop-up.
constexpr RECT kPopupRect{100, 100, 300, 200};

// Two top-level windows side by side, the first with a child holding the
// focus, and a caption-less pop-up the first may own.
class InputRoutingTest : public UserTest {
protected:
    // Creating and activating windows sends messages of its own. They are pumped and cleared at
    // the end, so a test's log starts with what the test does.
    void SetUp() override
    {
        UserTest::SetUp();
        m_main = Create("Main", kMainStyle, nullptr, 0, kMainRect);
        m_child = Create("", WS_CHILD | WS_VISIBLE, m_main, 7, RECT{10, 10, 110, 60});
        m_other = Create("Other", kMainStyle, nullptr, 0, kOtherRect);
        SetActiveWindow(m_main);
        SetFocus(m_child);
        PumpAndClear();
    }

    // A visible pop-up owned by the main window, active, with the main window
    // disabled: a modal dialog as a person meets it.
    HWND ShowModalPopup()
    {
        // Created without WS_VISIBLE, so that the owner is already disabled when the pop-up is
        // shown and becomes active.
        HWND popup = Create("Popup", WS_POPUP | WS_CAPTION, m_main, 0, kPopupRect);
        m_popupChild = Create("", WS_CHILD | WS_VISIBLE, popup, 8, RECT{5, 5, 50, 25});
        EnableWindow(m_main, FALSE);
        ShowWindow(popup, SW_SHOW);
        SetFocus(m_popupChild);
        PumpAndClear();
        return popup;
    }

    // The pump comes first: messages still queued when the log is cleared would turn up in the
    // next check.
    static void PumpAndClear()
    {
        platform::user::PumpUntilIdle();
        Log().ClearLog();
    }
    // `cameTo` is the window the display reports the key for, not the one expected to get it. In
    // the key-up value 0xC0000001 the two top bits say that the key was down and is now released,
    // and the low word is a repeat count of 1.
    static void Key(HWND cameTo, WPARAM key)
    {
        platform::user::PostKeyInput(cameTo, WM_KEYDOWN, key, 1);
        platform::user::PostKeyInput(cameTo, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
        platform::user::PumpUntilIdle();
    }
    // The point is in screen coordinates. MK_LBUTTON is set for the press only, since the button
    // is no longer held at the release.
    static void Click(HWND cameTo, POINT screen)
    {
        platform::user::PostMouseInput(cameTo, WM_LBUTTONDOWN, MK_LBUTTON, screen);
        platform::user::PostMouseInput(cameTo, WM_LBUTTONUP, 0, screen);
        platform::user::PumpUntilIdle();
    }
    // Keeps the order of delivery and any repeats, so comparing it with one window also proves
    // that the key arrived only once.
    static std::vector<HWND> KeyDownTargets()
    {
        std::vector<HWND> targets;
        for (const Delivery& delivery : Log().Of(WM_KEYDOWN)) targets.push_back(delivery.window);
        return targets;
    }

    HWND m_main = nullptr, m_child = nullptr, m_other = nullptr, m_popupChild = nullptr;
};

// Which window the display saw the key in, and where it must arrive.
enum class Scene { ActiveMainFocusOnChild, ModalPopupOverDisabledMain };
// OverActiveWindow depends on the scene: it is the pop-up when one is shown, otherwise the main
// window.
enum class Pointer { OverOtherWindow, OverDisabledOwner, OverActiveWindow };
enum class Arrives { AtMainsFocus, AtPopupsFocus };

struct KeyCase {
    const char* name;
    Scene scene;
    Pointer pointer;
    Arrives arrives;
};

// GoogleTest finds this by argument type and prints the case's name on a failure instead of its
// raw bytes.
void PrintTo(const KeyCase& key, std::ostream* out) { *out << key.name; }

class KeyRoutingTest : public InputRoutingTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyRoutingTest, AKeyGoesToTheActiveWindowsFocusWhereverThePointerIs)
{
    const KeyCase& key = GetParam();
    HWND popup = key.scene == Scene::ModalPopupOverDisabledMain ? ShowModalPopup() : nullptr;
    HWND cameTo = key.pointer == Pointer::OverOtherWindow ? m_other
                  : key.pointer == Pointer::OverDisabledOwner ? m_main
                  : (popup ? popup : m_main);
    Key(cameTo, VK_UP);
    HWND expected = key.arrives == Arrives::AtMainsFocus ? m_child : m_popupChild;
    EXPECT_THAT(KeyDownTargets(), ElementsAre(expected));
    // The top-level windows must see neither half of the key, even when the display reported it
    // for one of them.
    EXPECT_THAT(Log().MessagesTo(m_main, {WM_KEYDOWN, WM_KEYUP}), IsEmpty());
    EXPECT_THAT(Log().MessagesTo(m_other, {WM_KEYDOWN, WM_KEYUP}), IsEmpty());
}

// The lambda makes the case names part of the test names, so they must be unique and hold no
// spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Pointers, KeyRoutingTest,
    testing::Values(KeyCase{"PointerOverAnInactiveWindow", Scene::ActiveMainFocusOnChild, Pointer::OverOtherWindow,
                            Arrives::AtMainsFocus},
                    KeyCase{"PointerOverTheActiveWindow", Scene::ActiveMainFocusOnChild, Pointer::OverActiveWindow,
                            Arrives::AtMainsFocus},
                    KeyCase{"PointerOverTheDisabledOwnerOfAModalPopup", Scene::ModalPopupOverDisabledMain,
                            Pointer::OverDisabledOwner, Arrives::AtPopupsFocus},
                    KeyCase{"PointerOverAnotherWindowWhileAModalPopupIsUp", Scene::ModalPopupOverDisabledMain,
                            Pointer::OverOtherWindow, Arrives::AtPopupsFocus}),
    [](const testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(InputRoutingTest, AClickOnADisabledOwnerReachesNothingAndBringsItsModalPopupForward)
{
    HWND popup = ShowModalPopup();
    // The other window is made active first, so that the pop-up can be active at the end only
    // because of the click.
    SetActiveWindow(m_other);
    PumpAndClear();
    // The point (350, 250) is inside the main window, which reaches to 400 by 300, but outside the
    // pop-up, which ends at 300 by 200.
    Click(m_main, POINT{350, 250});
    EXPECT_THAT(Log().MessagesTo(m_main, {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEACTIVATE, WM_ACTIVATE}), IsEmpty());
    EXPECT_EQ(GetActiveWindow(), popup);
}

TEST_F(InputRoutingTest, AClickOnAnInactiveWindowActivatesItBeforeThePressArrives)
{
    Click(m_other, POINT{600, 150});
    const std::vector<UINT> kinds = {WM_MOUSEACTIVATE, WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS, WM_SETFOCUS,
                                     WM_LBUTTONDOWN};
    // The clicked window is asked first, then the old one is deactivated before the new one is
    // activated. The focus moves next, and the press comes last, so a handler of the press already
    // finds its window active and focused.
    EXPECT_THAT(Log().Sequence(kinds),
                ElementsAre(std::pair(m_other, WM_MOUSEACTIVATE), std::pair(m_main, WM_NCACTIVATE),
                            std::pair(m_main, WM_ACTIVATE), std::pair(m_other, WM_NCACTIVATE),
                            std::pair(m_other, WM_ACTIVATE), std::pair(m_child, WM_KILLFOCUS),
                            std::pair(m_other, WM_SETFOCUS), std::pair(m_other, WM_LBUTTONDOWN)));
    const auto activations = Log().Of(WM_ACTIVATE);
    ASSERT_EQ(activations.size(), 2u);
    // The low word of wParam holds the activation state. WA_CLICKACTIVE tells the window that the
    // mouse activated it, which WA_ACTIVE would not.
    EXPECT_EQ(LOWORD(activations[0].wParam), WA_INACTIVE);
    EXPECT_EQ(LOWORD(activations[1].wParam), WA_CLICKACTIVE);
    EXPECT_EQ(GetActiveWindow(), m_other);

    // The key is reported for the main window on purpose: it must still follow the activation to
    // the other one.
    Key(m_main, VK_DOWN);
    EXPECT_THAT(KeyDownTargets(), ElementsAre(m_other)) << "the keyboard follows the click";
}

TEST_F(InputRoutingTest, AClickOnADisabledChildGoesToItsParent)
{
    EnableWindow(m_child, FALSE);
    // Drops the messages caused by disabling the child, so the log holds the click alone.
    PumpAndClear();
    Click(m_main, POINT{30, 30});
    EXPECT_THAT(Log().MessagesTo(m_child, {WM_LBUTTONDOWN}), IsEmpty());
    EXPECT_THAT(Log().MessagesTo(m_main, {WM_LBUTTONDOWN, WM_LBUTTONUP}), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
}

TEST_F(InputRoutingTest, TheCaptureTakesTheMouseOverAnotherWindow)
{
    SetCapture(m_other);
    // The click is reported for the main window, yet the capture sends both halves to the other
    // one. Click pumps before it returns, so the capture is still held when they are routed.
    Click(m_main, POINT{30, 30});
    ReleaseCapture();
    EXPECT_THAT(Log().MessagesTo(m_other, {WM_LBUTTONDOWN, WM_LBUTTONUP}), ElementsAre(WM_LBUTTONDOWN, WM_LBUTTONUP));
    EXPECT_THAT(Log().MessagesTo(m_child, {WM_LBUTTONDOWN}), IsEmpty());
    // A captured click does not activate the window that receives it.
    EXPECT_EQ(GetActiveWindow(), m_main);
}

TEST_F(InputRoutingTest, HidingTheActiveWindowActivatesItsOwner)
{
    HWND popup = ShowModalPopup();
    // The owner must be enabled before the pop-up is hidden, because a disabled window cannot take
    // over the activation.
    EnableWindow(m_main, TRUE);
    ShowWindow(popup, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), m_main);
    // The key is reported for the hidden pop-up. It arrives at the main window itself and not at
    // its child, for the activation put the focus on the window as a whole.
    Key(popup, VK_DOWN);
    EXPECT_THAT(KeyDownTargets(), ElementsAre(m_main)) << "the keyboard is the main window's again";
}

// The accelerators of the program's own loop and the dialog manager's keys:
// while a modal dialog runs, the keys a person presses with the pointer over
// its disabled owner work the dialog, and the owner's shortcut never fires.
constexpr WORD kShortcutCommand = 501;

// OK and Cancel end the dialog with their ids; the rest is the dialog manager's.
INT_PTR CALLBACK EndingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    // Returning FALSE leaves a message to the dialog manager. The id passed to EndDialog becomes
    // the result of the modal loop, 1 for OK and 2 for Cancel.
    if (message != WM_COMMAND || (LOWORD(wParam) != IDOK && LOWORD(wParam) != IDCANCEL)) return FALSE;
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
}

struct DialogKeyCase {
    const char* name;
    std::vector<std::pair<UINT, WPARAM>> keys;  // message, key
    int focusedId;                               // 0: the dialog ended
    // The id of the button that ended the dialog, or -5 when the idle hook had to end it.
    INT_PTR result;
};

void PrintTo(const DialogKeyCase& keys, std::ostream* out) { *out << keys.name; }

class DialogKeysTest : public InputRoutingTest, public testing::WithParamInterface<DialogKeyCase> {};

// Built in memory: edits 101 and 102 (tab stops), OK 1 (default) and Cancel 2.
std::vector<WORD> DialogTemplateWords()
{
    std::vector<WORD> words;
    // The low word goes first, as a double word lies in memory on a little-endian machine.
    auto dword = [&](DWORD value) {
        words.push_back(LOWORD(value));
        words.push_back(HIWORD(value));
    };
    // Items must start on a four-byte boundary, so an odd count of words gets one more. The header
    // takes 12 words and needs none. Each item takes 13, so a filler word precedes the second,
    // third and fourth.
    auto align = [&] {
        if (words.size() % 2) words.push_back(0);
    };
    dword(WS_POPUP | WS_CAPTION | DS_MODALFRAME);
    dword(0);
    // Must equal the number of entries in `items`, since the dialog manager reads exactly as many.
    words.push_back(4);  // items
    for (WORD value : {WORD(0), WORD(0), WORD(200), WORD(100)}) words.push_back(value);
    words.insert(words.end(), {0, 0, 0});  // no menu, the dialog class, no caption
    struct Item {
        DWORD style;
        WORD id;
        WORD classAtom;
        short y;
    };
    // The order here is the tab order. Cancel has no WS_GROUP and so shares the group OK begins,
    // which matters to the arrow keys but not to Tab.
    const Item items[] = {
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 101, 0x0081, 5},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 102, 0x0081, 25},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, IDOK, 0x0080, 50},
        {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL, 0x0080, 70},
    };
    for (const Item& item : items) {
        align();
        dword(item.style);
        dword(0);
        for (short value : {short(5), item.y, short(80), short(14)}) words.push_back(static_cast<WORD>(value));
        words.push_back(item.id);
        // 0xFFFF says that a class atom follows instead of a name: 0x0081 is the edit control and
        // 0x0080 the button.
        words.insert(words.end(), {0xFFFF, item.classAtom, 0, 0});  // class, no text, no data
    }
    return words;
}

TEST_P(DialogKeysTest, TheDialogManagerTakesTheKeysOfItsModalLoop)
{
    const DialogKeyCase& keys = GetParam();
    const std::vector<WORD> words = DialogTemplateWords();
    HWND dialog = CreateDialogIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), m_main,
                                             EndingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The owner's shortcut table: each key of the case is a shortcut there.
    std::vector<ACCEL> table;
    // Key-up entries are added as well, so a key can stand in the table twice. That does no harm,
    // as both entries give the same command.
    for (const auto& [message, key] : keys.keys) table.push_back(ACCEL{FVIRTKEY, static_cast<WORD>(key), kShortcutCommand});
    HACCEL accelerators = CreateAcceleratorTableA(table.data(), static_cast<int>(table.size()));
    EnableWindow(m_main, FALSE);
    ShowWindow(dialog, SW_SHOW);
    // Every case starts from the first edit, which the expected focus ids rely on.
    SetFocus(GetDlgItem(dialog, 101));
    // The keys are reported for the disabled owner, as if the pointer were over it, and wait in
    // the queue until the modal loop runs.
    for (const auto& [message, key] : keys.keys) platform::user::PostKeyInput(m_main, message, key, 1);
    // Clears without pumping. PumpAndClear would deliver the waiting keys before the modal loop
    // could take them.
    Log().ClearLog();
    platform::user::ModalHooks hooks;
    // The program's own loop translates its shortcuts for its own window only.
    hooks.preTranslate = [&](MSG& msg) {
        // The window test is what the case turns on. A key wrongly routed to the owner would pass
        // it, fire the shortcut and leave a WM_COMMAND in the owner's log.
        if ((msg.hwnd == m_main || IsChild(m_main, msg.hwnd)) && TranslateAcceleratorA(m_main, accelerators, &msg))
            return true;
        // True means the message has been dealt with, as when Tab moved the focus or Enter pressed
        // the default button, and needs no further dispatch.
        return IsDialogMessageA(dialog, &msg) != FALSE;
    };
    HWND focusAfter = nullptr;
    platform::user::SetDialogResponder([&](HWND) {});
    // The loop ends with the dialog, or is ended here once the keys are read.
    PostMessageA(dialog, WM_NULL, 0, 0);
    hooks.onIdle = [&](long) {
        // The focus is read before EndDialog, since ending the dialog may move it.
        focusAfter = GetFocus();
        // Ends only a dialog that is still running, so the -5 does not replace the id of a button
        // the keys have pressed.
        if (!platform::user::DialogEnded(dialog)) EndDialog(dialog, -5);
        return false;
    };
    const INT_PTR result = platform::user::RunModalDialog(dialog, hooks);
    platform::user::SetDialogResponder(nullptr);
    EXPECT_EQ(result, keys.result);
    // With an id of 0 the dialog ended by itself, and there is no focus inside it to compare.
    if (keys.focusedId) {
        EXPECT_EQ(GetDlgCtrlID(focusAfter), keys.focusedId);
    }
    EXPECT_THAT(Log().MessagesTo(m_main, {WM_COMMAND, WM_KEYDOWN}), IsEmpty()) << "the owner's shortcut never fires";
    DestroyAcceleratorTable(accelerators);
    // The owner is enabled before the dialog is destroyed, so that it can become active again.
    EnableWindow(m_main, TRUE);
    DestroyWindow(dialog);
}

// The focus starts on edit 101. Tab goes on to 102, while Shift+Tab wraps round to the last tab
// stop, Cancel. Shift has key messages of its own around the Tab, because the dialog manager looks
// at whether it is held. Backspace moves nothing, so the focus stays on 101 and the idle hook ends
// the loop with -5.
INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeysTest,
    testing::Values(
        DialogKeyCase{"TabMovesToTheNextTabStop", {{WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}}, 102, -5},
        DialogKeyCase{"ShiftTabMovesBack",
                      {{WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, VK_TAB}, {WM_KEYUP, VK_TAB}, {WM_KEYUP, VK_SHIFT}},
                      IDCANCEL,
                      -5},
        DialogKeyCase{"EnterPressesTheDefaultButton", {{WM_KEYDOWN, VK_RETURN}, {WM_KEYUP, VK_RETURN}}, 0, IDOK},
        DialogKeyCase{"EscapeCancels", {{WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}}, 0, IDCANCEL},
        DialogKeyCase{"BackspaceStaysInTheDialog", {{WM_KEYDOWN, VK_BACK}, {WM_KEYUP, VK_BACK}}, 101, -5}),
    [](const testing::TestParamInfo<DialogKeyCase>& info) { return info.param.name; });

}  // namespace
