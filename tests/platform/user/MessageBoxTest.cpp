#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "UserTestSupport.h"

using namespace user_test;

namespace {

class MessageBoxTest : public UserTest {};

struct DefaultAnswer {
    UINT type;
    int answer;
};

class DefaultAnswerTest : public UserTest, public testing::WithParamInterface<DefaultAnswer> {};

TEST_P(DefaultAnswerTest, IsTheDefaultButton)
{
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", GetParam().type), GetParam().answer);
}

// "YesNoDefault2" for MB_YESNO | MB_DEFBUTTON2.
std::string ButtonsAndDefault(const testing::TestParamInfo<DefaultAnswer>& info)
{
    static const char* const kButtons[] = {"Ok",    "OkCancel",    "AbortRetryIgnore", "YesNoCancel",
                                           "YesNo", "RetryCancel", "CancelTryContinue"};
    const UINT type = info.param.type;
    return kButtons[type & MB_TYPEMASK] + std::string("Default") + std::to_string(1 + ((type & MB_DEFMASK) >> 8));
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, DefaultAnswerTest,
    testing::Values(DefaultAnswer{MB_OK | MB_ICONWARNING, IDOK}, DefaultAnswer{MB_OKCANCEL, IDOK},
                    DefaultAnswer{MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL}, DefaultAnswer{MB_YESNO, IDYES},
                    DefaultAnswer{MB_YESNO | MB_DEFBUTTON2, IDNO},
                    DefaultAnswer{MB_YESNO | MB_DEFBUTTON3, IDYES},  // no third button: the first
                    DefaultAnswer{MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                    DefaultAnswer{MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                    DefaultAnswer{MB_RETRYCANCEL, IDRETRY},
                    DefaultAnswer{MB_CANCELTRYCONTINUE | MB_DEFBUTTON2, IDTRYAGAIN}),
    ButtonsAndDefault);

TEST_F(MessageBoxTest, EveryBoxIsRecordedWithItsAnswer)
{
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(MessageBoxA(nullptr, " Create C1394Access Failed ! \n Please Insert 1394Card!", "Alert",
                          MB_ICONWARNING),
              IDOK);
    platform::user::SetMessageBoxResponder([](const platform::user::MessageBoxCall& call) {
        return call.text == "Overwrite?" ? IDNO : 0;  // 0: take the default
    });
    EXPECT_EQ(MessageBoxA(owner, "Overwrite?", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(owner, "Saved", nullptr, MB_OKCANCEL), IDOK);

    auto calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].owner, nullptr);
    EXPECT_EQ(calls[0].text, " Create C1394Access Failed ! \n Please Insert 1394Card!");
    EXPECT_EQ(calls[0].caption, "Alert");
    EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_ICONWARNING));
    EXPECT_EQ(calls[1].owner, owner);
    EXPECT_EQ(calls[1].caption, "Error");  // Windows' caption when none is given
    EXPECT_EQ(calls[1].answer, IDNO);
    EXPECT_EQ(calls[2].answer, IDOK);
    platform::user::ClearMessageBoxCalls();
    EXPECT_TRUE(platform::user::MessageBoxCalls().empty());
}

}  // namespace

namespace {

// The box a person answers, driven as a person would: the dialog responder
// looks at the box once it is up and posts keys and mouse input to it.
class MessageBoxWindowTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        platform::user::SetPersonAtScreen(true);
    }
    void TearDown() override
    {
        platform::user::SetDialogResponder(nullptr);
        platform::user::ClearDialogCalls();
        platform::user::SetPersonAtScreen(false);
        UserTest::TearDown();
    }

    // Shows the box; `act` runs once with the box up.
    static int Show(HWND owner, const char* text, UINT type, std::function<void(HWND box)> act)
    {
        platform::user::SetDialogResponder(std::move(act));
        return MessageBoxA(owner, text, "Tavrin", type);
    }

    static void PressKey(HWND box, WPARAM key)
    {
        HWND focus = GetFocus();
        PostMessageA(focus && IsChild(box, focus) ? focus : box, WM_KEYDOWN, key, 1);
    }

    // A click in the middle of a control of the box, as the display reports it.
    static void Click(HWND box, HWND control)
    {
        RECT rect;
        GetWindowRect(control, &rect);
        const POINT middle{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
        platform::user::PostMouseInput(box, WM_LBUTTONDOWN, MK_LBUTTON, middle);
        platform::user::PostMouseInput(box, WM_LBUTTONUP, 0, middle);
    }

    static RECT WindowRect(HWND window)
    {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }

    // The push buttons left to right, as "id:text".
    static std::vector<std::string> Buttons(HWND box)
    {
        std::vector<std::pair<LONG, std::string>> found;
        for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            char name[32] = "", text[32] = "";
            GetClassNameA(child, name, sizeof name);
            if (std::string(name) != "Button") continue;
            GetWindowTextA(child, text, sizeof text);
            found.emplace_back(WindowRect(child).left, std::to_string(GetDlgCtrlID(child)) + ":" + text);
        }
        std::ranges::sort(found);
        std::vector<std::string> buttons;
        for (auto& [left, button] : found) buttons.push_back(button);
        return buttons;
    }

    // The main colour of the box's icon, "" without one.
    static std::string IconHue(HWND box)
    {
        HWND icon = GetDlgItem(box, kIconId);
        if (!icon || !SendMessageA(icon, STM_GETICON, 0, 0)) return "";
        UpdateWindow(icon);
        HBITMAP picture = platform::user::CaptureWindow(icon, true);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, picture);
        // Left of the disc's mark, and in the triangle's bottom row under its mark.
        COLORREF colour = GetPixel(dc, 6, 16);
        if (GetRValue(colour) > 0xC0 && GetGValue(colour) > 0xC0 && GetBValue(colour) > 0xC0) colour = GetPixel(dc, 16, 27);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(picture);
        const int red = GetRValue(colour), green = GetGValue(colour), blue = GetBValue(colour);
        if (red > 0xC0 && green > 0xA0 && blue < 0x80) return "yellow";
        if (red > 0xA0 && green < 0x60 && blue < 0x60) return "red";
        if (blue > 0xA0 && red < 0x60) return "blue";
        return "other";
    }

    static constexpr int kIconId = 0x14;
    static constexpr int kTextId = 0xFFFF;
    VirtualClock m_clock;  // a box nobody answers gives up instead of waiting
};

struct BoxKind {
    const char* name;
    UINT type;
    std::vector<std::string> buttons;  // left to right, "id:text"
    int defaultButton;
    int onEscape;  // 0: Escape does nothing
    const char* iconHue;
};

const BoxKind kBoxKinds[] = {
    {"OkInformation", MB_OK | MB_ICONINFORMATION, {"1:OK"}, IDOK, IDOK, "blue"},
    {"OkCancelQuestionSecondDefault", MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2, {"1:OK", "2:Cancel"}, IDCANCEL,
     IDCANCEL, "blue"},
    {"YesNoQuestion", MB_YESNO | MB_ICONQUESTION, {"6:&Yes", "7:&No"}, IDYES, 0, "blue"},
    {"YesNoCancelWarningThirdDefault", MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3,
     {"6:&Yes", "7:&No", "2:Cancel"}, IDCANCEL, IDCANCEL, "yellow"},
    {"RetryCancelError", MB_RETRYCANCEL | MB_ICONERROR, {"4:&Retry", "2:Cancel"}, IDRETRY, IDCANCEL, "red"},
    {"AbortRetryIgnoreSecondDefault", MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, {"3:&Abort", "4:&Retry", "5:&Ignore"},
     IDRETRY, 0, ""},
};

void PrintTo(const BoxKind& kind, std::ostream* out) { *out << kind.name; }

class MessageBoxKindTest : public MessageBoxWindowTest, public testing::WithParamInterface<BoxKind> {};

TEST_P(MessageBoxKindTest, ShowsItsButtonsAndIconAndEnterPressesTheFocusedDefault)
{
    const BoxKind& kind = GetParam();
    std::vector<std::string> buttons;
    LRESULT defaultId = 0;
    int focused = 0;
    std::string hue, caption;
    const int answer = Show(nullptr, "Record now?", kind.type, [&](HWND box) {
        buttons = Buttons(box);
        defaultId = SendMessageA(box, DM_GETDEFID, 0, 0);
        focused = GetDlgCtrlID(GetFocus());
        hue = IconHue(box);
        char text[32] = "";
        GetWindowTextA(box, text, sizeof text);
        caption = text;
        PressKey(box, VK_RETURN);
    });
    EXPECT_THAT(buttons, testing::ElementsAreArray(kind.buttons));
    EXPECT_EQ(defaultId, MAKELONG(kind.defaultButton, DC_HASDEFID));
    EXPECT_EQ(focused, kind.defaultButton);
    EXPECT_EQ(hue, kind.iconHue);
    EXPECT_EQ(caption, "Tavrin");
    EXPECT_EQ(answer, kind.defaultButton);
}

TEST_P(MessageBoxKindTest, EscapeAnswersCancelOrTheOnlyOkAndElseLeavesTheBoxToAClick)
{
    const BoxKind& kind = GetParam();
    int lastButton = 0;
    const int answer = Show(nullptr, "Record now?", kind.type, [&](HWND box) {
        HWND last = GetDlgItem(box, std::stoi(kind.buttons.back()));
        lastButton = GetDlgCtrlID(last);
        PressKey(box, VK_ESCAPE);
        Click(box, last);
    });
    EXPECT_EQ(answer, kind.onEscape ? kind.onEscape : lastButton);
    ASSERT_FALSE(platform::user::MessageBoxCalls().empty());
    EXPECT_EQ(platform::user::MessageBoxCalls().back().answer, answer);
}

INSTANTIATE_TEST_SUITE_P(Types, MessageBoxKindTest, testing::ValuesIn(kBoxKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageBoxWindowTest, IsCentredOnItsShownOwnerWhichItDisablesElseOnTheScreen)
{
    HWND owner = Create("Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, 0, {100, 80, 700, 480});
    RECT onOwner{}, onScreen{};
    BOOL ownerEnabled = TRUE;
    Show(owner, "Saved.", MB_OK, [&](HWND box) {
        onOwner = WindowRect(box);
        ownerEnabled = IsWindowEnabled(owner);
        PressKey(box, VK_RETURN);
    });
    EXPECT_NEAR((onOwner.left + onOwner.right) / 2, 400, 1);
    EXPECT_NEAR((onOwner.top + onOwner.bottom) / 2, 280, 1);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));

    ShowWindow(owner, SW_HIDE);
    Show(owner, "Saved.", MB_OK, [&](HWND box) {
        onScreen = WindowRect(box);
        PressKey(box, VK_RETURN);
    });
    EXPECT_NEAR((onScreen.left + onScreen.right) / 2, 512, 1);
    EXPECT_NEAR((onScreen.top + onScreen.bottom) / 2, 384, 1);
}

TEST_F(MessageBoxWindowTest, TextWrapsToAReadableWidthAndALongTextKeepsTheBoxOnTheScreen)
{
    std::string paragraph;
    for (int i = 0; i < 12; ++i) paragraph += "The start time of this entry lies in the past. ";
    std::string essay;
    for (int i = 0; i < 60; ++i) essay += paragraph + "\n";
    struct Seen {
        RECT box;
        RECT text;
    };
    auto look = [&](const std::string& text, Seen& seen) {
        Show(nullptr, text.c_str(), MB_OK | MB_ICONERROR, [&](HWND box) {
            seen = {WindowRect(box), WindowRect(GetDlgItem(box, kTextId))};
            PressKey(box, VK_RETURN);
        });
    };
    Seen oneLine{}, paragraphBox{}, essayBox{};
    look("Saved.", oneLine);
    look(paragraph, paragraphBox);
    look(essay, essayBox);
    const LONG lineHeight = oneLine.text.bottom - oneLine.text.top;
    EXPECT_GT(paragraphBox.text.bottom - paragraphBox.text.top, 3 * lineHeight) << "the paragraph is wrapped";
    EXPECT_LT(paragraphBox.box.right - paragraphBox.box.left, 512) << "at a readable width";
    EXPECT_GE(essayBox.box.left, 0);
    EXPECT_GE(essayBox.box.top, 0);
    EXPECT_LE(essayBox.box.right, 1024);
    EXPECT_LE(essayBox.box.bottom, 768);
    EXPECT_GT(essayBox.box.right - essayBox.box.left, paragraphBox.box.right - paragraphBox.box.left) << "widened before it is cut";
}

TEST_F(MessageBoxWindowTest, WithoutAPersonAtTheScreenTheDefaultAnswersAndNoWindowShows)
{
    platform::user::SetPersonAtScreen(false);
    EXPECT_EQ(MessageBoxA(nullptr, "Overwrite?", nullptr, MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_TRUE(platform::user::DialogCalls().empty());
}

}  // namespace
