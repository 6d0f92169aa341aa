// The companion's watch over the hour's due recordings: entries of the
// schedule file are approached in halving steps and start the viewer with
// "/Rec" up to eight seconds ahead; with the box missing they are dropped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "CompanionTestSupport.h"
#include "platform/paths.h"
#include "platform/user.h"

using testing::ElementsAre;

namespace companion_test {
namespace {

using ScheduleWatchTest = CompanionTest;

// The hour list as start times.
std::vector<CTime> HourList(const CRemoteTrayDlg& tray)
{
    std::vector<CTime> starts;
    for (int i = 0; i < tray.GetHourList().GetCount(); i++) starts.push_back(tray.GetHourList().GetAt(i)->m_tStart);
    return starts;
}

TEST_F(ScheduleWatchTest, ADueWeeklyEntryStartsTheViewerWithRecEightSecondsAhead)
{
    InstallViewer();
    WriteSchedule({Weekly(Today(0, 0, 0), 20, 30, 0)});
    std::optional<CTime> ended;
    RunCompanion("", [&](CRemoteTrayDlg& tray) { ended = RunUntil(tray, Today(20, 31, 0)); });
    // Checks at 20:29:00 (60 s left), :30 (30), :45 (15) and :52 (8).
    ASSERT_TRUE(ended.has_value());
    EXPECT_EQ(*ended, Today(20, 29, 52));
    EXPECT_TRUE(m_app.m_bRecord);
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

TEST_F(ScheduleWatchTest, AnEntryDueAtStartUpStartsTheViewerAtOnce)
{
    InstallViewer();
    StartAt(20, 29, 55);
    WriteSchedule({Once(Today(20, 30, 0))});
    std::optional<CTime> ended;
    RunCompanion("", [&](CRemoteTrayDlg& tray) { ended = RunUntil(tray, Today(20, 29, 56)); });
    EXPECT_EQ(ended, Today(20, 29, 55));
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

// Eight seconds ahead is the edge: nine wait for the next check, half of
// them later.
struct AheadCase {
    const char* name;
    int second;      // of 20:29, when the companion starts
    int startedAt;   // the second of 20:29 the viewer is started
};
void PrintTo(const AheadCase& c, std::ostream* os) { *os << c.name; }

class LaunchAheadTest : public CompanionTest, public testing::WithParamInterface<AheadCase> {};

TEST_P(LaunchAheadTest, TheViewerStartsEightSecondsAheadOfAnEntry)
{
    InstallViewer();
    StartAt(20, 29, GetParam().second);
    WriteSchedule({Once(Today(20, 30, 0))});
    std::optional<CTime> ended;
    RunCompanion("", [&](CRemoteTrayDlg& tray) { ended = RunUntil(tray, Today(20, 30, 1)); });
    EXPECT_EQ(ended, Today(20, 29, GetParam().startedAt));
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

INSTANTIATE_TEST_SUITE_P(Table, LaunchAheadTest,
                         testing::Values(AheadCase{"NineSecondsAheadWaits", 51, 55},
                                         AheadCase{"EightSecondsAheadStarts", 52, 52}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScheduleWatchTest, WithTheBoxMissingADueEntryIsDroppedOnceItsStartHasPassed)
{
    InstallViewer();
    PlugBox(false);
    WriteSchedule({Weekly(Today(0, 0, 0), 20, 30, 0)});
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        EXPECT_EQ(RunUntil(tray, Today(20, 30, 0)), std::nullopt);
        EXPECT_THAT(HourList(tray), ElementsAre(Today(20, 30, 0)));
        EXPECT_EQ(RunUntil(tray, Today(20, 30, 2)), std::nullopt);
        EXPECT_TRUE(HourList(tray).empty());
    });
    EXPECT_FALSE(m_app.m_bLaunch);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(ScheduleWatchTest, TheChecksLeadOntoTheFullHourWhereTheNextHoursEntriesComeIn)
{
    InstallViewer();
    StartAt(20, 59, 50);
    WriteSchedule({Once(Today(21, 0, 5))});
    std::optional<CTime> ended;
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        EXPECT_TRUE(HourList(tray).empty()) << "the next hour's entry";
        ended = RunUntil(tray, Today(21, 1, 0));
    });
    // Checks at 20:59:54, :56, :57, :58, :59 and 21:00:00, where the hour list
    // is built again and the entry is five seconds away.
    EXPECT_EQ(ended, Today(21, 0, 0));
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

// A check held back past the full hour (a modal loop, a busy machine) still
// finds the new hour's entry, which its start has just passed.
TEST_F(ScheduleWatchTest, ACheckThatComesLateIntoTheHourStillStartsTheViewer)
{
    InstallViewer();
    StartAt(20, 59, 50);
    WriteSchedule({Once(Today(21, 0, 0))});
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        tray.KillTimer(TIMER_SCHEDULE_TRAY);
        platform::user::AdvanceAndPump(13000);
        ASSERT_EQ(CTime::GetCurrentTime(), Today(21, 0, 3));
        tray.CheckSchedule();
    });
    EXPECT_TRUE(m_app.m_bLaunch);
    EXPECT_THAT(Starts(), ElementsAre(ViewerStart(true)));
}

TEST_F(ScheduleWatchTest, TheHourListHoldsTodaysEntriesOfTheCurrentHourFromTheCurrentMinute)
{
    StartAt(20, 30, 0);
    WriteSchedule({Weekly(Today(0, 0, 0), 20, 45, 0), Weekly(Today(0, 0, 0) + CTimeSpan(1, 0, 0, 0), 20, 50, 0),
                   Once(Today(20, 10, 0)), Once(Today(20, 31, 20)), Once(Today(21, 5, 0)),
                   Once(Today(20, 40, 0) + CTimeSpan(7, 0, 0, 0))});
    RunCompanion("", [&](CRemoteTrayDlg& tray) {
        EXPECT_EQ(tray.GetSchedule().GetCount(), 6);
        EXPECT_THAT(HourList(tray), ElementsAre(Today(20, 31, 20), Today(20, 45, 0)));
    });
}

TEST_F(ScheduleWatchTest, TheViewerClosingTheCompanionStartsNothing)
{
    InstallViewer();
    WriteSchedule({Weekly(Today(0, 0, 0), 20, 30, 0)});
    RunCompanion("", [&](CRemoteTrayDlg&) {
        // As the viewer does at its start: by the window's title.
        HWND hTray = FindWindowA(nullptr, "Remote Control Tray");
        ASSERT_NE(hTray, nullptr);
        SendMessageA(hTray, WM_CLOSE_TRAY, 0, 0);
    });
    EXPECT_FALSE(m_app.m_bLaunch);
    EXPECT_TRUE(Starts().empty());
}

TEST_F(ScheduleWatchTest, AMissingOrBrokenScheduleFileLeavesTheScheduleEmpty)
{
    for (const char* contents : {"", "\x05\x00\x00\x00garbage"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(contents)));
        StartAt(20, 29, 0);
        if (*contents) std::ofstream(platform::TranslatePath(std::string(kProgramFolder) + "\\Rec").path) << contents;
        RunCompanion("", [&](CRemoteTrayDlg& tray) {
            EXPECT_EQ(tray.GetSchedule().GetCount(), 0);
            EXPECT_EQ(RunUntil(tray, Today(20, 31, 0)), std::nullopt);
        });
    }
}

}  // namespace
}  // namespace companion_test
