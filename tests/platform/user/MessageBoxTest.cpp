#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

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
