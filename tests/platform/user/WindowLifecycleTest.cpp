/*
 * Drives the window calls the way a program would and checks which messages they send, in what
 * order, and what state they leave. Most tests create windows through the fixture, whose procedure
 * records each delivery, then act and compare a filtered view of the log with an expected list. A
 * reaction installed with React sees messages as they arrive: it returns a value to answer one
 * itself, or nullopt to leave it to the usual handling. The log runs from creation on, so tests
 * interested in a later call clear it first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CaseNames.h"
#include "UserTestSupport.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

// Pairs a window with a message so that a sequence running across several windows can be compared
// as one list, where the message alone would not tell who received it.
std::pair<HWND, UINT> Step(HWND window, UINT message) { return {window, message}; }

class WindowLifecycleTest : public UserTest {};

TEST_F(WindowLifecycleTest, CreationSendsItsMessagesInWindowsOrderWithTheCreateStructure)
{
    CREATESTRUCTA seen{};
    std::string seenName;
    Log().React([&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_CREATE) {
            // The structure belongs to the creation call and is reached through lParam only while
            // the message is handled, so it is copied here for the checks that follow.
            seen = *reinterpret_cast<CREATESTRUCTA*>(lParam);
            // Copying the structure copies only the pointer to the name, so the characters need a
            // string of their own.
            seenName = seen.lpszName;
        }
        return std::nullopt;
    });
    // Only the address matters: it is a value the test can recognise when it comes back as
    // lpCreateParams.
    int marker = 0;
    HWND window = CreateWindowExA(0, kClassName, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 200, 150,
                                  nullptr, nullptr, nullptr, &marker);
    ASSERT_NE(window, nullptr);

    // The filter names the kinds of message under test; others sent during creation do not disturb
    // the comparison.
    EXPECT_THAT(Log().MessagesTo(window, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                          WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED}),
                ElementsAre(WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                            WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED));
    EXPECT_EQ(seen.lpCreateParams, &marker);
    EXPECT_EQ(seenName, "Main");
    EXPECT_EQ(seen.x, 10);
    EXPECT_EQ(seen.y, 20);
    EXPECT_EQ(seen.cx, 200);
    EXPECT_EQ(seen.cy, 150);
    EXPECT_TRUE(seen.style & WS_VISIBLE);

    // WM_SIZE and WM_MOVE describe the client area inside the sizing frame and caption.
    RECT client;
    ASSERT_TRUE(GetClientRect(window, &client));
    auto size = Log().Of(WM_SIZE);
    // Creation must send exactly one WM_SIZE. The assertion also stops the test before size[0] is
    // read from an empty list.
    ASSERT_EQ(size.size(), 1u);
    EXPECT_EQ(size[0].wParam, static_cast<WPARAM>(SIZE_RESTORED));
    // A client rectangle starts at 0,0, so its right and bottom are the width and height that
    // WM_SIZE packs into the low and high words of lParam.
    EXPECT_EQ(LOWORD(size[0].lParam), client.right);
    EXPECT_EQ(HIWORD(size[0].lParam), client.bottom);
    EXPECT_LT(client.right, 200);
    EXPECT_LT(client.bottom, 150);
    EXPECT_TRUE(IsWindowVisible(window));
    char title[16];
    // The returned count leaves out the terminator: "Main" gives 4 although five bytes are
    // written.
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 4);
    EXPECT_STREQ(title, "Main");
    DestroyWindow(window);
}

TEST_F(WindowLifecycleTest, ChildrenNotifyTheirParentAndAreFoundById)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    HWND first = CreateChild(parent, 1001);
    HWND second = CreateChild(parent, 1002);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    auto notices = Log().Of(WM_PARENTNOTIFY);
    // One notice per child. The parent is itself a top-level window, so its own creation adds none
    // and the log needs no clearing.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].window, parent);
    // The low word names the event and the high word the child's id, here WM_CREATE and 1001;
    // lParam carries the child's handle.
    EXPECT_EQ(notices[0].wParam, MAKEWPARAM(WM_CREATE, 1001));
    EXPECT_EQ(notices[0].lParam, reinterpret_cast<LPARAM>(first));

    EXPECT_EQ(GetDlgItem(parent, 1002), second);
    EXPECT_EQ(GetDlgItem(parent, 7), nullptr);
    EXPECT_EQ(GetDlgCtrlID(first), 1001);
    EXPECT_EQ(GetParent(first), parent);
    EXPECT_TRUE(IsChild(parent, second));
    // Children keep their creation order, which is also the order of a dialog's tab stops.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), first);
    EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
    // The last sibling has no next one, so a walk over the children ends on null.
    EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), nullptr);
}

// One way for a window procedure to refuse its own creation: the message it refuses, the value it
// answers with, and the lifecycle messages the window should have received by the time the call
// fails.
struct RefusedCreation {
    UINT refusingMessage;
    LRESULT answer;
    std::vector<UINT> expected;
};

class RefusedCreationTest : public UserTest, public testing::WithParamInterface<RefusedCreation> {};

TEST_P(RefusedCreationTest, FailsTheCreationAndEndsTheWindow)
{
    const RefusedCreation& refusal = GetParam();
    Log().React([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == refusal.refusingMessage) return refusal.answer;
        return std::nullopt;
    });
    EXPECT_EQ(Create("Refused", WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr);

    auto deliveries = Log().Deliveries();
    ASSERT_FALSE(deliveries.empty());
    // The failed call returns null, so the handle of the short-lived window is taken from the
    // first message recorded. From here on it is just a value to look for, not a live window.
    HWND attempted = deliveries.front().window;
    // WM_SHOWWINDOW is in the filter but in neither expected list. The window was asked for with
    // WS_VISIBLE, so this proves that a refused one is never shown.
    EXPECT_EQ(Log().MessagesTo(attempted, {WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_DESTROY, WM_NCDESTROY}),
              refusal.expected);
    EXPECT_FALSE(IsWindow(attempted));
    EXPECT_EQ(FindWindowA(nullptr, "Refused"), nullptr);
}

// The two refusals use different values: -1 for WM_CREATE, FALSE for WM_NCCREATE. They also end
// differently: a window refused at WM_CREATE hears WM_DESTROY and then WM_NCDESTROY, while one
// refused at WM_NCCREATE goes straight to WM_NCDESTROY.
INSTANTIATE_TEST_SUITE_P(
    Refusals, RefusedCreationTest,
    testing::Values(RefusedCreation{WM_CREATE, -1, {WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
                    RefusedCreation{WM_NCCREATE, FALSE, {WM_NCCREATE, WM_NCDESTROY}}),
    [](const auto& info) { return info.param.refusingMessage == WM_CREATE ? "AtCreate" : "AtNcCreate"; });

TEST_F(WindowLifecycleTest, DestroyTellsParentsBeforeChildrenAndFreesChildrenFirst)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = CreateChild(parent, 1);
    HWND a1 = CreateChild(a, 11);
    HWND b = CreateChild(parent, 2);
    // For a popup the third argument names an owner, not a parent. The window is therefore no
    // child of parent, yet it must still go when its owner does.
    HWND owned = Create("Owned", WS_POPUP, parent);
    ASSERT_EQ(GetWindow(owned, GW_OWNER), parent);
    bool childrenAliveDuringParentDestroy = false;
    Log().React([&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // This has to be asked while the parent handles WM_DESTROY; once DestroyWindow returns,
        // the handles are all dead and the answer would be lost.
        if (window == parent && message == WM_DESTROY)
            childrenAliveDuringParentDestroy = IsWindow(a) && IsWindow(a1) && IsWindow(b);
        return std::nullopt;
    });
    Log().ClearLog();

    ASSERT_TRUE(DestroyWindow(parent));

    // The owned popup ends completely before the parent hears anything. Then WM_DESTROY travels
    // down the tree, parent, a, a1, b, and WM_NCDESTROY follows with each window after its own
    // children: a1, a, b, parent. A parent can thus still use its children in WM_DESTROY but not
    // in WM_NCDESTROY.
    EXPECT_THAT(Log().Sequence({WM_DESTROY, WM_NCDESTROY}),
                ElementsAre(Step(owned, WM_DESTROY), Step(owned, WM_NCDESTROY), Step(parent, WM_DESTROY),
                            Step(a, WM_DESTROY), Step(a1, WM_DESTROY), Step(b, WM_DESTROY), Step(a1, WM_NCDESTROY),
                            Step(a, WM_NCDESTROY), Step(b, WM_NCDESTROY), Step(parent, WM_NCDESTROY)));
    EXPECT_TRUE(childrenAliveDuringParentDestroy);
    for (HWND window : {parent, a, a1, b, owned}) EXPECT_FALSE(IsWindow(window));
    // The visible window was hidden before it heard of its end.
    auto parentMessages = Log().MessagesTo(parent, {WM_WINDOWPOSCHANGED, WM_DESTROY});
    // Exactly one position change is expected since the log was cleared, and it must come ahead of
    // WM_DESTROY.
    EXPECT_THAT(parentMessages, ElementsAre(WM_WINDOWPOSCHANGED, WM_DESTROY));
}

TEST_F(WindowLifecycleTest, DestroyingAChildTellsItsParentAndKeepsTheSiblings)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    HWND a = CreateChild(parent, 1);
    HWND b = CreateChild(parent, 2);
    Log().ClearLog();
    ASSERT_TRUE(DestroyWindow(a));

    auto notices = Log().Of(WM_PARENTNOTIFY);
    // The notices for creating a and b were cleared above, so the one left belongs to the
    // destruction of a.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].wParam, MAKEWPARAM(WM_DESTROY, 1));
    // With a gone, b moves up to be the first child, and the id 1 no longer finds anything.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    EXPECT_EQ(GetDlgItem(parent, 1), nullptr);
}

TEST_F(WindowLifecycleTest, DestroyingAWindowDestroysItsMenuButNoMenuItWasNotGiven)
{
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    // With MF_POPUP the item's id argument carries the submenu's handle. That ties popup to bar,
    // so destroying bar takes popup with it.
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File"));
    HMENU other = CreateMenu();
    // For a top-level window the menu argument hands over a real menu, which the window then
    // destroys along with itself.
    HWND window = CreateWindowExA(0, kClassName, "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, bar, nullptr,
                                  nullptr);
    ASSERT_NE(window, nullptr);
    // A child's "menu" is its id, which may be any number, even a menu's.
    HWND child = CreateChild(window, static_cast<int>(reinterpret_cast<INT_PTR>(other)));
    ASSERT_NE(child, nullptr);
    ASSERT_TRUE(DestroyWindow(window));
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(popup));
    // The child carried this handle's number as its id. Destroying the child must not treat that
    // number as a menu to free.
    EXPECT_TRUE(IsMenu(other));
    // No window ever owned this menu, so the test has to free it.
    DestroyMenu(other);
}

TEST_F(WindowLifecycleTest, CloseDestroysByDefault)
{
    HWND window = Create("Closing", WS_OVERLAPPEDWINDOW);
    // SendMessageA returns only after the message has been handled, so the window is already gone
    // at the next line.
    SendMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_THAT(Log().MessagesTo(window, {WM_CLOSE, WM_DESTROY, WM_NCDESTROY}),
                ElementsAre(WM_CLOSE, WM_DESTROY, WM_NCDESTROY));
}

// A window procedure that answers one message itself and hands the rest to
// the procedure it replaced.
WNDPROC g_replaced = nullptr;

// A window procedure is a plain function and cannot capture anything, so the procedure to chain to
// is kept at namespace scope.
LRESULT CALLBACK Subclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 1) return 42;
    return CallWindowProcA(g_replaced, window, message, wParam, lParam);
}

TEST_F(WindowLifecycleTest, SubclassingChainsToTheReplacedProcedure)
{
    HWND window = Create("Plain", WS_OVERLAPPEDWINDOW);
    // Setting a value returns the one it replaces, which is how the subclass learns where to pass
    // messages on.
    g_replaced = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
    ASSERT_EQ(g_replaced, &Recorder::Procedure);
    Log().ClearLog();

    // Answered by the subclass before the recorder sees it. That is why the log checked below
    // holds WM_SETTEXT alone.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 42);
    EXPECT_TRUE(SetWindowTextA(window, "Renamed"));
    // WM_SETTEXT went through the old procedure on to DefWindowProc.
    EXPECT_THAT(Log().MessagesTo(window), ElementsAre(WM_SETTEXT));
    char title[16];
    GetWindowTextA(window, title, sizeof title);
    EXPECT_STREQ(title, "Renamed");

    auto restored = SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_replaced));
    EXPECT_EQ(restored, reinterpret_cast<LONG_PTR>(Subclass));
    // With the recorder back in place nobody claims this message any more, and the default answer
    // is 0.
    EXPECT_EQ(SendMessageA(window, WM_USER + 1, 0, 0), 0);
}

// One read of a window's title into a buffer of the given capacity. The capacity counts bytes and
// includes the terminator.
struct TextCut {
    const char* text;
    int capacity;
    const char* expected;
};

class TextCutTest : public UserTest, public testing::WithParamInterface<TextCut> {};

TEST_P(TextCutTest, GetWindowTextStaysInsideTheBufferAndTerminated)
{
    const TextCut& cut = GetParam();
    HWND window = Create(cut.text, WS_OVERLAPPEDWINDOW);
    char buffer[32];
    // Filling the buffer with a known letter lets the test see whether the byte just after the
    // stated capacity was touched. Each capacity in the cases must stay below 32 for that byte to
    // exist.
    std::memset(buffer, 'X', sizeof buffer);
    int copied = GetWindowTextA(window, buffer, cut.capacity);
    EXPECT_STREQ(buffer, cut.expected);
    // The count covers the copied bytes without the terminator: "Tavrin" with room for 4 gives
    // "Tav" and 3.
    EXPECT_EQ(copied, static_cast<int>(std::strlen(cut.expected)));
    EXPECT_EQ(buffer[cut.capacity], 'X');  // nothing written past the buffer
    // The length call reports the whole title, even when the copy above was cut short.
    EXPECT_EQ(GetWindowTextLengthA(window), static_cast<int>(std::strlen(cut.text)));
}

// The character after "ab" takes three bytes. Capacity 4 leaves room for only one of them beside
// the terminator, so the copy stops at "ab"; capacity 6 holds 2 + 3 + 1 bytes exactly.
INSTANTIATE_TEST_SUITE_P(Cuts, TextCutTest,
                         testing::Values(TextCut{"Tavrin", 16, "Tavrin"}, TextCut{"Tavrin", 4, "Tav"},
                                         TextCut{"Tavrin", 1, ""},
                                         // "ab" then a three-byte character: never half a character
                                         TextCut{"ab\xE2\x82\xAC", 4, "ab"}, TextCut{"ab\xE2\x82\xAC", 6, "ab\xE2\x82\xAC"}),
                         [](const auto& info) {
                             // The same text appears with several capacities, so the capacity is
                             // part of the name to keep test names distinct.
                             return testing_support::CaseName(info.param.text) + "In" +
                                    std::to_string(info.param.capacity);
                         });

TEST_F(WindowLifecycleTest, WindowValuesStayInsideTheirBytes)
{
    HWND window = Create("Values", WS_OVERLAPPEDWINDOW);
    // The call returns the previous value, and a new window's user data starts at 0.
    EXPECT_EQ(SetWindowLongPtrA(window, GWLP_USERDATA, 0x1234), 0);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 0x1234);

    // The highest offset at which a whole LONG_PTR still fits into the window's extra bytes.
    LONG_PTR last = kExtraBytes - static_cast<int>(sizeof(LONG_PTR));
    SetWindowLongPtrA(window, static_cast<int>(last), 77);
    EXPECT_EQ(GetWindowLongPtrA(window, static_cast<int>(last)), 77);
    // A return of 0 can also mean that the old value was 0. Clearing the error first is what makes
    // the failure recognisable.
    SetLastError(0);
    // One byte further, the value would run past the end of the extra bytes, so the call must
    // refuse it.
    EXPECT_EQ(SetWindowLongPtrA(window, static_cast<int>(last) + 1, 5), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));
    // A pointer does not fit the 32-bit call.
    EXPECT_EQ(GetWindowLongA(window, GWLP_WNDPROC), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

    int a = 0, b = 0;
    EXPECT_TRUE(SetPropA(window, "Skin", &a));
    EXPECT_TRUE(SetPropA(window, "SKIN", &b));  // the same property: names ignore case
    EXPECT_EQ(GetPropA(window, "skin"), &b);
    // Removing a property hands back its value, here the one stored by the second call.
    EXPECT_EQ(RemovePropA(window, "Skin"), &b);
    EXPECT_EQ(GetPropA(window, "Skin"), nullptr);
}

TEST_F(WindowLifecycleTest, StyleChangesAreAnnouncedAndMayBeAdjusted)
{
    HWND window = Create("Styled", WS_OVERLAPPEDWINDOW);
    Log().React([](HWND, UINT message, WPARAM which, LPARAM lParam) -> std::optional<LRESULT> {
        // A change of the extended style sends the same message with a different wParam, so both
        // are checked before the structure is edited. Whatever styleNew holds when the handler is
        // done is what takes effect.
        if (message == WM_STYLECHANGING && which == static_cast<WPARAM>(GWL_STYLE))
            reinterpret_cast<STYLESTRUCT*>(lParam)->styleNew |= WS_VSCROLL;
        return std::nullopt;
    });
    DWORD before = static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE));
    Log().ClearLog();
    EXPECT_EQ(static_cast<DWORD>(SetWindowLongPtrA(window, GWL_STYLE, before & ~WS_THICKFRAME)), before);
    EXPECT_THAT(Log().MessagesTo(window), ElementsAre(WM_STYLECHANGING, WM_STYLECHANGED));
    // The final style shows both edits: the caller's removal of WS_THICKFRAME and the scroll bar
    // added during WM_STYLECHANGING.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(window, GWL_STYLE)), (before & ~WS_THICKFRAME) | WS_VSCROLL);
}

TEST_F(WindowLifecycleTest, ClassesAreUniqueAndAnApplicationClassHidesASystemOne)
{
    WNDCLASSA again{};
    again.lpfnWndProc = DefWindowProcA;
    again.lpszClassName = "orvanetestwindow";  // names ignore case
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

    HWND window = Create("In use", WS_OVERLAPPEDWINDOW);
    // A class cannot be unregistered while one of its windows exists.
    EXPECT_FALSE(UnregisterClassA(kClassName, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));
    DestroyWindow(window);

    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));

    // A system class serves every process until an application class of the same name exists.
    // System classes stay for the life of the process: registered once.
    static const char* systemName = "OrvaneSystemTestClass";
    // The static initialiser runs once per process, so repeating the test does not register the
    // class again. The lambda can use systemName without a capture because that is static too.
    static const ATOM systemAtom = [] {
        WNDCLASSEXA system{};
        system.cbSize = sizeof system;
        system.lpfnWndProc = DefWindowProcA;
        system.lpszClassName = systemName;
        return platform::user::RegisterSystemClass(system);
    }();
    ASSERT_NE(systemAtom, 0);
    HWND plain = CreateWindowExA(0, systemName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(GetWindowLongPtrA(plain, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(DefWindowProcA));
    DestroyWindow(plain);

    WNDCLASSA own{};
    own.lpfnWndProc = Recorder::Procedure;
    own.lpszClassName = systemName;
    // The name is already taken by a system class, but unlike the duplicate at the top of the test
    // this registration succeeds.
    ASSERT_NE(RegisterClassA(&own), 0);
    HWND recorded = CreateWindowExA(0, systemName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    // The window's procedure tells which class was found: DefWindowProcA for the system class
    // above, the recorder now that the application class hides it.
    EXPECT_EQ(GetWindowLongPtrA(recorded, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&Recorder::Procedure));
    DestroyWindow(recorded);
    // The window using the class is destroyed first, since a class in use cannot go. Removing the
    // class lets a repeated run see the system class again.
    EXPECT_TRUE(UnregisterClassA(systemName, nullptr));
}

TEST_F(WindowLifecycleTest, EnumChildWindowsWalksDescendantsDepthFirstAndStopsWhenAsked)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW);
    HWND a = CreateChild(parent, 1);
    HWND a1 = CreateChild(a, 11);
    HWND b = CreateChild(parent, 2);
    // The callback cannot capture, so the handles seen and the limit travel through lParam in this
    // structure.
    struct Walk {
        std::vector<HWND> seen;
        size_t stopAfter;
    };
    auto visit = [](HWND window, LPARAM lParam) -> BOOL {
        auto* walk = reinterpret_cast<Walk*>(lParam);
        walk->seen.push_back(window);
        // With a limit of 2 the walk goes on after a, since 1 < 2, and stops after a1, since 2 < 2
        // is false; b is never visited.
        return walk->seen.size() < walk->stopAfter;
    };
    // A limit far above the three descendants lets the walk run to its natural end.
    Walk all{{}, 100};
    EnumChildWindows(parent, visit, reinterpret_cast<LPARAM>(&all));
    EXPECT_THAT(all.seen, ElementsAre(a, a1, b));
    Walk two{{}, 2};
    EnumChildWindows(parent, visit, reinterpret_cast<LPARAM>(&two));
    EXPECT_THAT(two.seen, ElementsAre(a, a1));
}

TEST_F(WindowLifecycleTest, FocusMovesWithItsMessagesAndLeavesADisabledWindow)
{
    HWND parent = Create("Parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND a = CreateChild(parent, 1);
    HWND b = CreateChild(parent, 2);
    EXPECT_EQ(SetFocus(a), parent) << "shown active, the parent took the focus";
    Log().ClearLog();
    EXPECT_EQ(SetFocus(b), a);
    // The window losing the focus is told first, and its message names the window that gains it in
    // wParam.
    EXPECT_THAT(Log().Sequence({WM_KILLFOCUS, WM_SETFOCUS}), ElementsAre(Step(a, WM_KILLFOCUS), Step(b, WM_SETFOCUS)));
    auto kill = Log().Of(WM_KILLFOCUS);
    EXPECT_EQ(kill[0].wParam, reinterpret_cast<WPARAM>(b));
    EXPECT_EQ(GetFocus(), b);

    Log().ClearLog();
    EXPECT_FALSE(EnableWindow(parent, FALSE));  // it was enabled
    EXPECT_TRUE(EnableWindow(parent, FALSE));   // now it was disabled
    EXPECT_FALSE(IsWindowEnabled(parent));
    // The focus was on b, a child. Disabling the parent must take the focus away from its
    // descendants as well.
    EXPECT_EQ(GetFocus(), nullptr);
    // EnableWindow was called twice, yet each message appears once: disabling a window that is
    // already disabled sends nothing.
    EXPECT_THAT(Log().MessagesTo(parent, {WM_CANCELMODE, WM_ENABLE}), ElementsAre(WM_CANCELMODE, WM_ENABLE));
    EXPECT_TRUE(EnableWindow(parent, TRUE));
    EXPECT_TRUE(IsWindowEnabled(parent));
}

}  // namespace
