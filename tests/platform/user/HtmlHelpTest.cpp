/*
 * Takes HtmlHelpA through the life of one help window: refused while the file is missing, opened
 * once it exists, reused for a topic inside it and closed by HH_CLOSE_ALL. Beside the windows, it
 * checks the shell's record of calls, which SetUp empties so that the list holds this test's calls
 * alone.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <htmlhelp.h>

#include "UserTestSupport.h"
#include "platform/shell.h"

using namespace user_test;
using testing::ElementsAre;

namespace {

class HtmlHelpTest : public UserTest {
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        platform::shell::ClearSystemCalls();
    }
};

TEST_F(HtmlHelpTest, AnExistingHelpFileOpensOneHelpWindowAndEveryCallIsRecorded)
{
    const char* file = "C:\\Program Files\\Orvane\\Tavrin.chm";
    EXPECT_EQ(HtmlHelpA(GetDesktopWindow(), file, HH_DISPLAY_TOPIC, 0), nullptr) << "no such file yet";

    CreateDirectoryA("C:\\Program Files", nullptr);
    CreateDirectoryA("C:\\Program Files\\Orvane", nullptr);
    // An empty file is enough, since only its existence is tested.
    HANDLE made = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(made, INVALID_HANDLE_VALUE);
    CloseHandle(made);
    HWND help = HtmlHelpA(GetDesktopWindow(), file, HH_DISPLAY_TOPIC, 0);
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(IsWindowVisible(help));
    char title[32];
    GetWindowTextA(help, title, sizeof title);
    EXPECT_STREQ(title, "Tavrin.chm");
    // The part after "::" names a topic inside the file, so the same window must come back.
    EXPECT_EQ(HtmlHelpA(nullptr, "C:\\Program Files\\Orvane\\Tavrin.chm::/start.htm", HH_DISPLAY_TOPIC, 0), help);
    HtmlHelpA(nullptr, nullptr, HH_CLOSE_ALL, 0);
    EXPECT_FALSE(IsWindow(help));

    // The refused first call is recorded too. A null file is written as an empty string, and 18 is
    // the value of HH_CLOSE_ALL.
    EXPECT_THAT(platform::shell::SystemCalls(),
                ElementsAre("HtmlHelp file=\"C:\\Program Files\\Orvane\\Tavrin.chm\" command=0 data=0",
                            "HtmlHelp file=\"C:\\Program Files\\Orvane\\Tavrin.chm\" command=0 data=0",
                            "HtmlHelp file=\"C:\\Program Files\\Orvane\\Tavrin.chm::/start.htm\" command=0 data=0",
                            "HtmlHelp file=\"\" command=18 data=0"));
}

}  // namespace
