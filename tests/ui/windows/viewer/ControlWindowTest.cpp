// The control window's commands and the rules that enable them, and the
// video window's live picture, on a running viewer with three channels.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "SkinBmpButton.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing::IsEmpty;

namespace viewer_test {
namespace {

// The channel list is written in SetUp, before a test body calls Run, so the viewer started there
// finds three channels in the order Kestrel One, Vale Two, Harbour News. The static helpers act on
// the viewer that Run hands to the test's lambda and keep no state of their own.
class ControlWindowTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }

    // SendMessage returns only after the window has handled the command, so what the handler sets
    // directly can be checked on the next line. Effects that need time to pass need an Advance
    // first. The message goes to the window whether or not the matching button is enabled.
    static void Command(Viewer& viewer, UINT nId) { viewer.control.SendMessage(WM_COMMAND, nId); }
    static std::string Caption(Viewer& viewer)
    {
        CString text;
        viewer.control.GetDlgItemText(IDC_CHANNEL_CAPTION, text);
        return static_cast<LPCTSTR>(text);
    }
    // The id must belong to a child of the control window, because the pointer from GetDlgItem is
    // used unchecked.
    static BOOL Enabled(Viewer& viewer, UINT nId) { return viewer.control.GetDlgItem(static_cast<int>(nId))->IsWindowEnabled(); }
    // Returns the disabled ids in the order they were passed in, so ElementsAre can compare
    // against a fixed sequence. Tests also pass ids they expect to stay enabled; these must be
    // absent from the result, which shows that a rule does not disable too much.
    static std::vector<UINT> Disabled(Viewer& viewer, std::initializer_list<UINT> ids)
    {
        std::vector<UINT> disabled;
        for (UINT nId : ids)
            if (!Enabled(viewer, nId)) disabled.push_back(nId);
        return disabled;
    }
};

// A command of the table, what it is given to start from, and what it changes.
struct CommandCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    UINT command;
    // May be left empty with {}; the test then skips the step and the command meets the viewer as
    // it started.
    std::function<void(Viewer&)> before;
    // Called without a test for emptiness, so a row has to supply it.
    std::function<void(Viewer&)> check;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name for a failing case
// instead of the bytes of the struct.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandTableTest : public ControlWindowTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTableTest, TheCommandReachesTheEngineOrTheWindow)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // A failed ASSERT returns from this lambda only. The rest of the row is skipped, but Run
        // still gets control back.
        ASSERT_EQ(StationHeard(), "Kestrel One") << "the list's first channel is tuned at start";
        // No Advance follows this step, so the command acts on exactly the state the step leaves
        // behind.
        if (GetParam().before) GetParam().before(viewer);
        Command(viewer, GetParam().command);
        // Tuning is judged by the station heard, so time has to pass between the command and the
        // check.
        Advance(500);
        GetParam().check(viewer);
    });
}

// Starts from -1 so that a GetVolume that leaves its argument alone cannot look like the valid
// level 0, which the volume-down row expects.
int Volume()
{
    int nVolume = -1;
    g_tvManager.GetVolume(nVolume);
    return nVolume;
}

CSize ClientSize(CWnd& window)
{
    CRect client;
    window.GetClientRect(&client);
    return client.Size();
}

// Each row becomes a test of its own on a freshly run viewer, so rows do not depend on each
// other's order. The list wraps: from Kestrel One, the previous channel is Harbour News. Recall
// from there leads back to Kestrel One. Menu ids count from zero, so ID_CHANNEL_MENU_FIRST + 1 is
// Vale Two, while + 7 lies beyond the three entries and must leave the tuning alone.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTableTest,
    testing::Values(
        CommandCase{"NextChannelTunesTheSecond", ID_CHANNEL_NEXT, {},
                    [](Viewer& viewer) {
                        EXPECT_EQ(StationHeard(), "Vale Two");
                        // The caption is the channel's place in the list, counted from one,
                        // followed by its name: the second entry reads "2 Vale Two".
                        CString text;
                        viewer.control.GetDlgItemText(IDC_CHANNEL_CAPTION, text);
                        EXPECT_EQ(std::string(text), "2 Vale Two");
                    }},
        CommandCase{"PreviousChannelWrapsToTheLast", ID_CHANNEL_PREV, {},
                    [](Viewer&) { EXPECT_EQ(StationHeard(), "Harbour News"); }},
        CommandCase{"RecallGoesBackToTheChannelBefore", ID_CHANNEL_RECALL,
                    [](Viewer& viewer) { viewer.control.SendMessage(WM_COMMAND, ID_CHANNEL_PREV); },
                    [](Viewer&) { EXPECT_EQ(StationHeard(), "Kestrel One"); }},
        CommandCase{"ChannelMenuItemTunesItsChannel", ID_CHANNEL_MENU_FIRST + 1,
                    [](Viewer& viewer) { viewer.control.m_menus.BuildChannelMenu(); },
                    [](Viewer&) { EXPECT_EQ(StationHeard(), "Vale Two"); }},
        CommandCase{"ChannelMenuItemBeyondTheListDoesNothing", ID_CHANNEL_MENU_FIRST + 7, {},
                    [](Viewer&) { EXPECT_EQ(StationHeard(), "Kestrel One"); }},
        CommandCase{"MuteButtonMutesTheGraph", ID_MUTE, {}, [](Viewer&) { EXPECT_TRUE(g_tvManager.GetMute()); }},
        CommandCase{"MuteMenuItemUnmutesAMutedGraph", ID_MUTE_MENU, [](Viewer&) { g_tvManager.SetMute(1); },
                    [](Viewer&) { EXPECT_FALSE(g_tvManager.GetMute()); }},
        CommandCase{"VolumeUpAddsFive", ID_VOLUME_UP, [](Viewer& viewer) {
                        // From 40, one step up must give 45. The refresh has to follow SetVolume
                        // here because the command is sent straight afterwards, with no Advance
                        // between.
                        viewer.control.SetVolume(40, FALSE);
                        viewer.control.RefreshState();  // as the idle loop does
                    },
                    [](Viewer&) { EXPECT_EQ(Volume(), 45); }},
        CommandCase{"VolumeDownStopsAtNothing", ID_VOLUME_DOWN, [](Viewer& viewer) {
                        // Starting at 3, less than one step of five, shows that the level is held
                        // at 0 instead of going negative.
                        viewer.control.SetVolume(3, FALSE);
                        viewer.control.RefreshState();
                    },
                    [](Viewer&) { EXPECT_EQ(Volume(), 0); }},
        CommandCase{"FavouritesOnlyFlipsTheListsMode", ID_FAVORITES_ONLY, {},
                    [](Viewer&) { EXPECT_TRUE(g_tvManager.m_tvChannels.m_bFavouritesOnly); }},
        CommandCase{"TopmostPutsTheVideoWindowOnTop", ID_TOPMOST, {},
                    [](Viewer& viewer) {
                        // The window's real style and the window object's own flag are separate,
                        // and the command has to change both.
                        EXPECT_TRUE(viewer.video.GetExStyle() & WS_EX_TOPMOST);
                        EXPECT_EQ(viewer.video.m_bOnTop, 1);
                    }},
        CommandCase{"Size320GivesThePictureQuarterVga", ID_SIZE_320, {},
                    [](Viewer& viewer) { EXPECT_EQ(ClientSize(viewer.video), CSize(320, 240)); }},
        CommandCase{"Aspect16To9ReshapesThePicture", ID_ASPECT_16_9, {},
                    [](Viewer& viewer) {
                        EXPECT_EQ(viewer.video.GetAspect(), CSize(16, 9));
                        CSize size = ClientSize(viewer.video);
                        // The integer division drops the fraction, hence the tolerance of one
                        // pixel: a width of 640 gives 360 exactly, but 650 gives 365 for 365.625.
                        EXPECT_NEAR(size.cy, size.cx * 9 / 16, 1);
                    }},
        CommandCase{"SnapshotWritesAPicture", ID_SNAPSHOT, {},
                    [](Viewer&) {
                        // m_strSnapPath is the path as the program knows it; std::filesystem needs
                        // the translated one. is_empty throws if the folder does not exist, so a
                        // folder that was not created does not pass either.
                        auto snapshots = platform::TranslatePath(static_cast<LPCTSTR>(g_tvManager.m_strSnapPath)).path;
                        EXPECT_FALSE(std::filesystem::is_empty(snapshots));
                    }},
        CommandCase{"PresetItemChoosesThePreset", ID_PRESET_MENU_FIRST + 1, {},
                    [](Viewer& viewer) {
                        // Presets count from zero, so the second menu item is preset 1.
                        EXPECT_EQ(g_tvManager.m_tvGraph.GetCurrentPreset(), 1);
                        CString text, expected;
                        viewer.control.GetDlgItemText(IDC_PRESET_NAME, text);
                        // The expected text comes from the engine, so the row ties the label to
                        // the current preset without fixing any preset's name.
                        g_tvManager.GetPresetName(expected);
                        EXPECT_EQ(text, expected);
                    }},
        CommandCase{"ExitEndsTheProgram", ID_EXIT, {},
                    [](Viewer& viewer) { EXPECT_TRUE(platform::user::DialogEnded(viewer.video)); }}),
    [](const testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(ControlWindowTest, HelpOpensTheProgramsHelpFileOrSaysItIsMissing)
{
    // The recorded message boxes and shell calls are read after Run has returned, so they cover
    // the viewer's whole run and not just the command.
    Run("", [&](Viewer& viewer) { Command(viewer, ID_HELP); });
    auto boxes = platform::user::MessageBoxCalls();
    // ASSERT, not EXPECT, because the next line indexes the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ResourceString(IDS_HELP_MISSING));
    std::vector<std::string> help;
    // Other shell calls may be recorded as well, so only the HtmlHelp lines are kept. ElementsAre
    // with one matcher then demands exactly one attempt, naming the file by its full path in the
    // program's folder.
    for (const std::string& line : platform::shell::SystemCalls())
        if (line.starts_with("HtmlHelp")) help.push_back(line);
    EXPECT_THAT(help, ElementsAre(testing::HasSubstr(std::string("file=\"") + kProgramFolder + "\\Tavrin.chm\"")));
}

TEST_F(ControlWindowTest, TheScanAsksFirstAndCancelLeavesTheList)
{
    // The responder must be in place before Run, since the question comes up inside the command
    // and the command cannot return until it is answered.
    platform::user::SetMessageBoxResponder([](const platform::user::MessageBoxCall&) { return IDCANCEL; });
    Run("", [&](Viewer& viewer) { Command(viewer, ID_CHANNEL_SCAN); });
    auto boxes = platform::user::MessageBoxCalls();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ResourceString(IDS_SCAN_QUESTION));
    EXPECT_EQ(boxes[0].type, UINT(MB_ICONQUESTION | MB_OKCANCEL));
    // IsScanning gives a pointer, and null means that no scan is under way.
    EXPECT_EQ(g_tvManager.IsScanning(), nullptr);
    // The three channels from WriteChannels are still there, so the list was not emptied ahead of
    // the answer.
    EXPECT_EQ(g_tvManager.m_tvChannels.GetSize(), 3);
}

TEST_F(ControlWindowTest, WhileRecordingChannelCommandsAreRefusedAndTheRecordButtonStaysDown)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // What a started recording leaves for the windows to see.
        g_tvManager.m_bRecording = TRUE;
        // The engine's flag and the control window's buttons are set separately: the flag alone
        // would not put the buttons into their recording state.
        viewer.control.SetRecordingUi(TRUE);
        // Sent as messages, these two reach the window regardless of the button states, so they
        // test the refusal in the command handling itself.
        Command(viewer, ID_CHANNEL_NEXT);
        Command(viewer, ID_CHANNEL_SCAN);
        Advance(500);
        EXPECT_EQ(StationHeard(), "Kestrel One");
        // ID_CHANNEL_NEXT is asked about but not expected: its button stays enabled while
        // recording, although the command sent above had no effect.
        EXPECT_THAT(Disabled(viewer, {ID_PREVIEW_WALL, ID_OPTIONS, ID_CHANNEL_SCAN, ID_SETTINGS, ID_NEXT_INPUT,
                                      ID_SNAPSHOT, ID_IMAGE_BROWSER, ID_VIDEO_PLAYER, ID_POPUP_MENU, ID_CHANNEL_NEXT}),
                    ElementsAre(ID_PREVIEW_WALL, ID_OPTIONS, ID_CHANNEL_SCAN, ID_SETTINGS, ID_NEXT_INPUT, ID_SNAPSHOT,
                                ID_IMAGE_BROWSER, ID_VIDEO_PLAYER, ID_POPUP_MENU));
        // FromHandlePermanent returns only a C++ object that is attached to the handle, not a
        // temporary CWnd. A null after the cast therefore means that the record button is not run
        // by a CSkinBmpButton.
        auto* record = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(viewer.control, ID_RECORD)));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->GetCheck(), 1);
        // Set by hand above, with no recording behind it, so it is taken back before the viewer
        // shuts down.
        g_tvManager.m_bRecording = FALSE;
    });
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty()) << "the scan is refused without asking";
}

TEST_F(ControlWindowTest, OnTheAvInputTheTunerCommandsAreOffAndTheCaptionNamesTheInput)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // One step from the TV input leads to source 1, the AV input.
        Command(viewer, ID_NEXT_INPUT);
        Advance(500);
        EXPECT_EQ(g_tvManager.m_tvGraph.m_nVideoSource, 1);
        EXPECT_EQ(Caption(viewer), "AV");
        // Snapshot and the adjust panel do not depend on the tuner, so they are in the question
        // but not in the expected answer.
        EXPECT_THAT(Disabled(viewer, {ID_PREVIEW_WALL, ID_CHANNEL_SCAN, ID_OPTIONS, ID_SNAPSHOT, ID_ADJUST_PANEL}),
                    ElementsAre(ID_PREVIEW_WALL, ID_CHANNEL_SCAN, ID_OPTIONS));
        // If the command were carried out, the caption would change to a channel's number and
        // name.
        Command(viewer, ID_CHANNEL_NEXT);
        EXPECT_EQ(Caption(viewer), "AV") << "channel commands are refused off the TV input";
    });
}

TEST_F(ControlWindowTest, ScanLockAndDeviceLossDisableTheirCommands)
{
    Run("", [&](Viewer& viewer) {
        // The two switches work in opposite senses: EnableScanLock disables commands when given 1,
        // EnableDeviceCommands when given 0. Under the scan lock the next-channel and exit buttons
        // stay enabled.
        viewer.control.EnableScanLock(1);
        EXPECT_THAT(Disabled(viewer, {ID_RECORD, ID_POPUP_MENU, ID_NEXT_INPUT, ID_OPTIONS, ID_IMAGE_BROWSER,
                                      ID_VIDEO_PLAYER, ID_PAUSE, ID_SETTINGS, ID_SNAPSHOT, ID_CHANNEL_NEXT, ID_EXIT}),
                    ElementsAre(ID_RECORD, ID_POPUP_MENU, ID_NEXT_INPUT, ID_OPTIONS, ID_IMAGE_BROWSER, ID_VIDEO_PLAYER,
                                ID_PAUSE, ID_SETTINGS, ID_SNAPSHOT));
        // The lock is lifted first, so the second list shows the effect of the lost device alone.
        // Exit and About must survive it, leaving the person a way out.
        viewer.control.EnableScanLock(0);
        viewer.control.EnableDeviceCommands(0);
        EXPECT_THAT(Disabled(viewer, {ID_POPUP_MENU, ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL, ID_MUTE,
                                      IDC_VOLUME, ID_PAUSE, ID_EXIT, ID_ABOUT}),
                    ElementsAre(ID_POPUP_MENU, ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL, ID_MUTE, IDC_VOLUME,
                                ID_PAUSE));
    });
}

TEST_F(ControlWindowTest, BothWindowsRefuseASuspendAndClosingTheControlWindowEndsTheProgram)
{
    Run("", [&](Viewer& viewer) {
        EXPECT_EQ(viewer.video.SendMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), LRESULT(BROADCAST_QUERY_DENY));
        EXPECT_EQ(viewer.control.SendMessage(WM_POWERBROADCAST, PBT_APMQUERYSUSPEND), LRESULT(BROADCAST_QUERY_DENY));
        // Esc can arrive as a key or, through the dialog manager, as an IDCANCEL command. Both
        // ways are tried, and neither may close the window.
        viewer.control.SendMessage(WM_KEYDOWN, VK_ESCAPE);
        viewer.control.SendMessage(WM_COMMAND, IDCANCEL);
        EXPECT_TRUE(viewer.control.IsWindowVisible()) << "Esc does not close the control window";
        // WM_CLOSE, unlike IDCANCEL, is a real request to close. It is the video window's dialog
        // that has to end, not merely the control window.
        viewer.control.SendMessage(WM_CLOSE);
        EXPECT_TRUE(platform::user::DialogEnded(viewer.video));
    });
}

// What the person sees over the picture: the channel's caption after a
// switch, the level bar for the volume, the snapshot's result.
TEST_F(ControlWindowTest, SwitchesVolumeAndSnapshotsShowTheirTextsOverThePicture)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        Command(viewer, ID_CHANNEL_NEXT);
        COsdTextWnd& caption = viewer.video.m_osdCaption;
        // Checked without an Advance: the caption is set while the command is being handled, not
        // when the new station is heard.
        EXPECT_EQ(std::string(caption.GetText()), "2 Vale Two");
        EXPECT_TRUE(caption.IsWindowVisible());
        // A green box at the top right of the picture, the letters cut out.
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        // GetWindowRgn copies into a region that must already exist, hence the empty one made
        // above. COMPLEXREGION means more than a plain rectangle, which is what cutting out the
        // letters produces.
        EXPECT_EQ(::GetWindowRgn(caption, shape), COMPLEXREGION);
        CRect box, picture;
        ::GetRgnBox(shape, &box);
        ::DeleteObject(shape);
        viewer.video.GetClientRect(&picture);
        // With a picture of 640 by 480 the box must start right of 320 and end above 120.
        EXPECT_GT(box.left, picture.Width() / 2);
        EXPECT_LT(box.bottom, picture.Height() / 4);
        // Lets the caption paint itself before its pixel is read.
        Advance(100);
        HDC dc = ::GetDC(caption);
        EXPECT_EQ(::GetPixel(dc, box.left + 1, box.top + 1), RGB(0, 255, 0));
        ::ReleaseDC(caption, dc);
        // The level bar has to show the volume after the step, so its percentage is compared with
        // what the engine now reports.
        Command(viewer, ID_VOLUME_UP);
        EXPECT_EQ(std::string(viewer.video.m_osdLevel.GetText()), ResourceString(IDS_VOLUME_LEVEL));
        EXPECT_EQ(viewer.video.m_osdLevel.m_nPercent, Volume());
        EXPECT_TRUE(viewer.video.m_osdLevel.IsWindowVisible());
        Command(viewer, ID_SNAPSHOT);
        EXPECT_EQ(std::string(viewer.video.m_osdStatus.GetText()), ResourceString(IDS_SNAPSHOT_TAKEN));
        EXPECT_TRUE(viewer.video.m_osdStatus.IsWindowVisible());
        // Past the four seconds for both texts checked below: 4600 since the caption appeared,
        // counting the 100 above, and 4500 since the level bar did.
        Advance(4500);
        EXPECT_FALSE(viewer.video.m_osdCaption.IsWindowVisible()) << "the texts hide after four seconds";
        EXPECT_FALSE(viewer.video.m_osdLevel.IsWindowVisible());
    });
}

// A right click on the picture opens the context menu with the channels at
// its top; picking one tunes it. With a settings sheet open no menu opens.
TEST_F(ControlWindowTest, TheContextMenuOfThePictureTunesAChannel)
{
    std::vector<std::string> channelItems;
    // Stands in for the person at the menu: the id returned is the item picked, and 0 picks
    // nothing. The channels are expected in the submenu at position 0.
    platform::user::SetMenuResponder([&](HMENU menu) -> UINT {
        HMENU channels = ::GetSubMenu(menu, 0);
        if (channels == nullptr) return 0;
        for (int i = 0; i < ::GetMenuItemCount(channels); ++i)
            channelItems.push_back(std::to_string(::GetMenuItemID(channels, i)));
        // Positions count from zero, so this picks the third channel, Harbour News, with id 32818.
        return ::GetMenuItemID(channels, 2);
    });
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.video.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
        Advance(500);
        EXPECT_EQ(StationHeard(), "Harbour News");
        EXPECT_EQ(Caption(viewer), "3 Harbour News");
        // Forgets the first click's menu, so the check below speaks only of the second click.
        platform::user::ClearMenuCalls();
        // Only its being non-null matters. The object behind it is not a sheet, so the pointer
        // must be cleared again before anything uses it as one.
        viewer.control.m_pOpenSheet = reinterpret_cast<CPropertySheet*>(&viewer.control);  // any non-null sheet
        viewer.video.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 100));
        viewer.control.m_pOpenSheet = nullptr;
        EXPECT_THAT(platform::user::MenuCalls(), IsEmpty());
    });
    // The responder holds a reference to the local channelItems, so it must be removed before this
    // function returns.
    platform::user::SetMenuResponder(nullptr);
    // Three consecutive ids and no repeats: the responder filled the list once, for the first
    // click only.
    EXPECT_THAT(channelItems, ElementsAre("32816", "32817", "32818"));
}

// The about box runs modally from its command; the image browser, not
// installed on a fresh machine, is reported missing.
TEST_F(ControlWindowTest, AboutShowsTheAboutBoxAndAMissingImageBrowserIsReported)
{
    Run("", [&](Viewer& viewer) {
        // The box is modal, so the command returns only after it has closed, and the pointer can
        // be checked at once.
        Command(viewer, ID_ABOUT);
        EXPECT_EQ(viewer.control.m_pOpenAbout, nullptr) << "cleared once the box has closed";
        Command(viewer, ID_IMAGE_BROWSER);
    });
    EXPECT_THAT(m_otherDialogs, ElementsAre("About Tavrin"));
    auto boxes = platform::user::MessageBoxCalls();
    // The about box is a dialog and not a message box, so the one box recorded belongs to the
    // image browser.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, ResourceString(IDS_BROWSER_MISSING));
}

// The settings button runs the settings sheet modally over the video window;
// afterwards the buttons work again and the settings are saved.
TEST_F(ControlWindowTest, SettingsRunsTheSheetAndSavesWhatItChanged)
{
    Run("", [&](Viewer& viewer) {
        Command(viewer, ID_SETTINGS);
        EXPECT_EQ(viewer.control.m_pOpenSheet, nullptr);
        EXPECT_TRUE(Enabled(viewer, ID_EXIT));
        // Looked for while the viewer is still running, so a save made only at exit would not
        // satisfy it.
        EXPECT_TRUE(std::filesystem::exists(ProgramFile("TVParam.ini")));
    });
    ASSERT_EQ(m_otherDialogs.size(), 1u);
    EXPECT_THAT(m_otherDialogs[0], testing::StartsWith(ResourceString(35230)));
}

// The picture: the box's test card drawn into the video window's client area,
// moving on as time passes; the frame around it from the frame bitmaps.
TEST_F(ControlWindowTest, TheVideoWindowShowsTheLivePictureInsideItsFrame)
{
    Run("", [&](Viewer& viewer) {
        // Samples every eighth pixel in both directions, row by row. At 640 by 480 that is 80 by
        // 60, or 4800 samples, and equal indexes in two grabs mean the same point as long as the
        // client size is unchanged.
        auto grab = [&] {
            CRect client;
            viewer.video.GetClientRect(&client);
            std::vector<COLORREF> pixels;
            HDC dc = GetDC(viewer.video);
            for (int y = 0; y < client.Height(); y += 8)
                for (int x = 0; x < client.Width(); x += 8) pixels.push_back(GetPixel(dc, x, y));
            ReleaseDC(viewer.video, dc);
            return pixels;
        };
        Advance(1000);
        auto first = grab();
        Advance(2000);
        auto later = grab();
        size_t nonBlack = 0, changed = 0;
        for (size_t i = 0; i < first.size(); i++) {
            // The comparisons add 0 or 1, so these are counts of samples. More than 2400 of 4800
            // must be other than black, while a single changed sample is enough to show movement.
            nonBlack += first[i] != RGB(0, 0, 0);
            changed += first[i] != later[i];
        }
        EXPECT_GT(nonBlack, first.size() / 2) << "the test card fills the client area";
        EXPECT_GT(changed, 0u) << "the picture moves on";
        EXPECT_EQ(viewer.video.GetCaptionHeight(), 26) << "the frame is the resource library's";
        EXPECT_TRUE(viewer.control.IsWindowVisible());
        CRect video, control;
        viewer.video.GetWindowRect(&video);
        viewer.control.GetWindowRect(&control);
        // A rectangle's bottom lies one past its last row, so equality means the windows touch
        // without gap or overlap.
        EXPECT_EQ(control.top, video.bottom) << "the control window sits below the picture";
        EXPECT_EQ(ClientSize(viewer.video), CSize(640, 480));
    });
}

}  // namespace
}  // namespace viewer_test
