// The control window's keys on a running viewer with three channels: the
// default shortcut table and its file, the fixed keyboard keys, the remote
// control's codes, typed channel numbers and the remote's picture keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "RemoteKeyThread.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/user.h"


namespace viewer_test {
namespace {

// The channel file is written before Run starts the viewer. The tests count on its order: Kestrel
// One, Vale Two, Harbour News, with the first one playing at the start.
class ControlKeysTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }

    // Hands a key-down straight to PreTranslateMessage without a message queue. The result tells
    // whether the control window consumed the key; FALSE means that it goes on to normal handling.
    static BOOL PressKey(Viewer& viewer, UINT nKey)
    {
        MSG msg{viewer.control.GetSafeHwnd(), WM_KEYDOWN, nKey, 0, 0, {}};
        return viewer.control.PreTranslateMessage(&msg);
    }
    // As the device library posts it, to the video window.
    static void RemoteKey(Viewer& viewer, int nCode) { viewer.video.SendMessage(WM_REMOTE_KEY, nCode, 0); }
    // A hidden display reads as an empty string, so one comparison covers both the text and
    // whether it is visible.
    static std::string DigitsShown(Viewer& viewer)
    {
        if (!viewer.video.m_osdDigits.IsWindowVisible()) return "";
        CString text;
        viewer.video.m_osdDigits.GetWindowText(text);
        return static_cast<LPCTSTR>(text);
    }
    // Starts from -1, so a call that writes no volume cannot pass for a real level.
    static int Volume()
    {
        int nVolume = -1;
        g_tvManager.GetVolume(nVolume);
        return nVolume;
    }
};

// Every default combination by the command it runs, as the shortcut page
// lists them.
TEST_F(ControlKeysTest, TheDefaultTableIsBuiltWrittenAndUsed)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        const CShortcutManager& shortcuts = viewer.control.GetShortcuts();
        // A multiset compares without regard to list order and still notices a pair that occurs
        // twice. The pair is the key because one command name can have two combinations, as Full
        // screen has with Ctrl+F and Ctrl+Shift+Z.
        std::multiset<std::pair<std::string, std::string>> keys;
        for (POSITION pos = shortcuts.m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
            const CShortcutItem* pItem = shortcuts.m_listShortcuts.GetNext(pos);
            keys.emplace(static_cast<LPCTSTR>(shortcuts.GetCommandName(pItem->GetCommand())),
                         static_cast<LPCTSTR>(GetShortcutText(*pItem)));
        }
        const std::multiset<std::pair<std::string, std::string>> expected = {
            {"Previous channel", "PageDown"}, {"Next channel", "PageUp"},       {"Channel recall", "Ctrl+B"},
            {"Snapshot", "Ctrl+Shift+C"},     {"Record", "Ctrl+C"},             {"Pause", "Ctrl+Shift+P"},
            {"Preview wall", "Ctrl+Shift+W"}, {"Next input", "Ctrl+Shift+J"},   {"Exit", "X"},
            {"Mute", "F8"},                   {"Show or hide", "Ctrl+Shift+H"}, {"About", "A"},
            {"Video player", "Ctrl+Shift+V"}, {"Image browser", "Ctrl+Shift+I"}, {"Always on top", "T"},
            {"Full screen", "Ctrl+F"},        {"Volume up", "F10"},             {"Volume down", "F9"},
            {"Channel search", "Ctrl+Alt+V"}, {"Favourites only", "Ctrl+Alt+F"}, {"On-screen menu", "Ctrl+Shift+S"},
            {"Full screen", "Ctrl+Shift+Z"},  {"Next skin", "Ctrl+Alt+S"},      {"Help", "F1"},
            {"Time-shift", "Ctrl+T"},
        };
        EXPECT_EQ(keys, expected);
        // The time-shift key was added last, so it leads the list.
        EXPECT_STREQ(GetShortcutText(*shortcuts.m_listShortcuts.GetHead()), "Ctrl+T");
        // More commands than the 25 combinations above: a command may have no default key, as Size
        // 640x480, which is absent from the table.
        EXPECT_EQ(shortcuts.m_arrCommands.GetSize(), 27);
        EXPECT_EQ(shortcuts.GetCommandId("Size 640x480"), ID_SIZE_640);
        EXPECT_EQ(viewer.control.m_bAccelEnabled, 1);

        // The file holds the same table.
        CShortcutManager saved;
        // A second manager reads the file, so the check does not depend on what the running viewer
        // holds in memory.
        ASSERT_TRUE(saved.LoadShortcuts((std::string(kProgramFolder) + "\\Accel").c_str()));
        EXPECT_EQ(saved.m_listShortcuts.GetCount(), shortcuts.m_listShortcuts.GetCount());

        // F8 is the mute shortcut.
        EXPECT_TRUE(PressKey(viewer, 0x77 /* F8 */));
        EXPECT_TRUE(g_tvManager.GetMute());
    });
}

TEST_F(ControlKeysTest, AnAccelFileThatBreaksOffGivesTheDefaultsBack)
{
    // The length of 10 must be given because the data contains zero bytes; as a plain C string it
    // would end after the first byte. The file has to exist before Run, as the viewer loads it
    // while starting.
    std::ofstream(ProgramFile("Accel"), std::ios::binary) << std::string("\x01\x00\x05Watch\x02\x00", 10);
    Run("", [&](Viewer& viewer) {
        // 25 is the size of the default table listed in the test above, so nothing of the broken
        // file is left in it.
        EXPECT_EQ(viewer.control.GetShortcuts().m_listShortcuts.GetCount(), 25);
        EXPECT_EQ(viewer.control.m_bAccelEnabled, 1);
    });
    // Read after the viewer has ended: the defaults were also written over the broken file, so the
    // next start finds a complete table.
    CShortcutManager written;
    ASSERT_TRUE(written.LoadShortcuts((std::string(kProgramFolder) + "\\Accel").c_str()));
    EXPECT_EQ(written.m_listShortcuts.GetCount(), 25);
}

TEST_F(ControlKeysTest, ArrowsTuneExceptWhileRecordingAndDigitsTuneByPlace)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // Up goes to the next place in the list, 1 to 2, and Down goes back to 1.
        EXPECT_TRUE(PressKey(viewer, VK_UP));
        EXPECT_EQ(StationHeard(), "Vale Two");
        EXPECT_TRUE(PressKey(viewer, VK_DOWN));
        EXPECT_EQ(StationHeard(), "Kestrel One");
        EXPECT_TRUE(PressKey(viewer, '3'));
        EXPECT_EQ(StationHeard(), "Harbour News");
        // The numeric pad's digit keys have codes of their own, running on from VK_NUMPAD0; this
        // one is its 2.
        EXPECT_TRUE(PressKey(viewer, VK_NUMPAD0 + 2));
        EXPECT_EQ(StationHeard(), "Vale Two");
        EXPECT_TRUE(PressKey(viewer, '9'));  // beyond the list: nothing
        EXPECT_EQ(StationHeard(), "Vale Two");
        // A known starting level: the right arrow adds 5, so 50 becomes 55.
        viewer.control.SetVolume(50, FALSE);
        viewer.control.RefreshState();  // as the idle loop does
        PressKey(viewer, VK_RIGHT);
        EXPECT_EQ(Volume(), 55);

        // Only the flag is set, no recording runs. It is cleared again below because g_tvManager
        // is global and the viewer still has to close.
        g_tvManager.m_bRecording = TRUE;
        EXPECT_FALSE(PressKey(viewer, VK_UP)) << "handed back unhandled";
        EXPECT_EQ(StationHeard(), "Vale Two");
        g_tvManager.m_bRecording = FALSE;
    });
}

TEST_F(ControlKeysTest, TwoDigitNumbersWaitSixSecondsForTheSecondDigit)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        PressKey(viewer, VK_DIVIDE);
        EXPECT_EQ(viewer.control.m_nDigitMode, 1);
        EXPECT_EQ(DigitsShown(viewer), "--");
        PressKey(viewer, '1');
        EXPECT_EQ(DigitsShown(viewer), "1-");
        // The two steps enclose the limit: 5950 ms is just short of six seconds, 6050 ms just past
        // it.
        Advance(5950);
        EXPECT_EQ(viewer.control.m_nDigit1, 1) << "still waiting for the second digit";
        Advance(100);
        EXPECT_EQ(viewer.control.m_nDigit1, -1) << "six seconds end the wait";
        Advance(450);
        EXPECT_EQ(DigitsShown(viewer), "");
        EXPECT_EQ(StationHeard(), "Kestrel One") << "a lone first digit tunes nothing";
        EXPECT_EQ(viewer.control.m_nDigit1, -1);

        // The two-digit mode outlasts the expired wait. 0 and then 3 make 03, the third channel,
        // so a leading zero is how a low number is typed.
        PressKey(viewer, '0');
        PressKey(viewer, '3');
        EXPECT_EQ(StationHeard(), "Harbour News");
        PressKey(viewer, '1');
        PressKey(viewer, '2');
        EXPECT_EQ(StationHeard(), "Harbour News") << "the twelfth channel of three is dropped";
    });
}

// A remote code, what it is given to start from, and what it changes; run
// one after the other on one viewer.
struct RemoteCase {
    // The check runs after the code was sent and some time has passed. It sees the state left by
    // the cases before it, so the order of the table matters.
    const char* name;
    int code;
    std::function<void(Viewer&)> check;
};

TEST_F(ControlKeysTest, RemoteCodesRunTheirCommands)
{
    // The stations run through places 2, 1, 2, 3, 1, where recall returns to the one heard before.
    // Single digits come ahead of the digit mode, in which they would wait for a second digit, and
    // exit stands last because it ends the video window.
    const RemoteCase cases[] = {
        {"next channel", 50, [](Viewer&) { EXPECT_EQ(StationHeard(), "Vale Two"); }},
        {"previous channel", 0, [](Viewer&) { EXPECT_EQ(StationHeard(), "Kestrel One"); }},
        {"recall", 2, [](Viewer&) { EXPECT_EQ(StationHeard(), "Vale Two"); }},
        {"digit 3", 248, [](Viewer&) { EXPECT_EQ(StationHeard(), "Harbour News"); }},
        {"digit 1", 144, [](Viewer&) { EXPECT_EQ(StationHeard(), "Kestrel One"); }},
        {"mute", 96, [](Viewer&) { EXPECT_TRUE(g_tvManager.GetMute()); }},
        {"volume down", 168,
         [](Viewer& viewer) {
             EXPECT_EQ(Volume(), 45);
             // Without this the next case would not step up from 45 to reach 50.
             viewer.control.RefreshState();  // the slider follows at idle time
         }},
        {"volume up", 176, [](Viewer&) { EXPECT_EQ(Volume(), 50); }},
        {"digit mode", 32, [](Viewer& viewer) { EXPECT_EQ(viewer.control.m_nDigitMode, 1); }},
        {"full screen", 56, [](Viewer& viewer) { EXPECT_EQ(viewer.video.m_bMaximised, 1); }},
        {"unknown code", 77, [](Viewer& viewer) { EXPECT_EQ(viewer.video.m_bMaximised, 1); }},
        {"exit", 8, [](Viewer& viewer) { EXPECT_TRUE(platform::user::DialogEnded(viewer.video)); }},
    };
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SetVolume(50, FALSE);
        viewer.control.RefreshState();
        for (const RemoteCase& c : cases) {
            SCOPED_TRACE(c.name);
            RemoteKey(viewer, c.code);
            Advance(700);
            c.check(viewer);
        }
    });
}

TEST_F(ControlKeysTest, TheFirstRemoteKeyAfterTheDeviceCameBackIsDropped)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // At 0 the next key is dropped and the counter falls to -1, where keys pass again. The
        // same code sent twice therefore tunes once, from the first channel to the second.
        g_nRemoteKeySwallow = 0;
        RemoteKey(viewer, 50);
        EXPECT_EQ(StationHeard(), "Kestrel One");
        EXPECT_EQ(g_nRemoteKeySwallow, -1);
        RemoteKey(viewer, 50);
        EXPECT_EQ(StationHeard(), "Vale Two");
    });
}

TEST_F(ControlKeysTest, PictureKeysStepAPropertyByATwentiethOfItsRange)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // What the device was given last, brightness first.
        const int* pSet = g_tvManager.m_tvGraph.m_nProcAmp;
        // In this test 120 selects the next property, 88 raises it, 112 lowers it and 80 resets.
        // Each step is 5, a twentieth of a range of 100.
        RemoteKey(viewer, 88);  // not in adjustment mode yet: nothing
        EXPECT_EQ(pSet[0], 50);
        RemoteKey(viewer, 120);  // shows brightness
        EXPECT_TRUE(viewer.video.m_osdLevel.IsWindowVisible());
        RemoteKey(viewer, 88);
        EXPECT_EQ(pSet[0], 55);
        RemoteKey(viewer, 120);  // contrast
        RemoteKey(viewer, 112);
        // Contrast goes from 50 to 45, while brightness keeps the 55 it was given before.
        EXPECT_EQ(pSet[1], 45);
        Advance(5500);
        EXPECT_EQ(viewer.control.m_nPictureProperty, 0) << "the mode ends after five seconds";
        // With the mode over, the lowering key is ignored and brightness stays at 55.
        RemoteKey(viewer, 112);
        EXPECT_EQ(pSet[0], 55);
        // The reset works outside the adjustment mode too, and takes both changed properties back
        // to 50.
        RemoteKey(viewer, 80);
        EXPECT_EQ(pSet[0], 50);
        EXPECT_EQ(pSet[1], 50);
    });
}

}  // namespace
}  // namespace viewer_test
