// The control window's timed jobs on a running viewer at a chosen local time:
// scheduled recordings on their source and channel, manual recordings cut
// into files of the longest length, the end of an entry with its power-off
// countdown, the daily power-off, a full disk, time-shift, the on-screen
// menu and the toolbar at a recording's or a time-shift's start, the movie
// player taking the box, and the countdown dialog itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "LocalClock.h"
#include "MediaProbe.h"
#include "PropSheet.h"
#include "RecList.h"
#include "RemoteKeyThread.h"
#include "SettingsIds.h"
#include "ShutdownDlg.h"
#include "SkinMultiSlider.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/shell.h"
#include "platform/user.h"

using testing::Contains;
using testing::IsEmpty;
using testing::Not;

namespace viewer_test {
namespace {

// In kilohertz, like the entries' m_nFrequency. Entries carrying it are expected to tune to Vale
// Two.
const LONG kValeTwoKHz = 471250;

// Monday 4 March 2024; the program starts at `hour:minute:second`.
class RecordingTimersTest : public ViewerTest {
protected:
    // Call this first in a test, before the schedule is written and the viewer runs, since both
    // depend on the local time. A failed ASSERT in here leaves only this helper; the test itself
    // goes on.
    void StartAt(int nHour, int nMinute, int nSecond)
    {
        // The base fixture's clock is given up before the local one is made, so the two are not in
        // place together.
        m_clock.reset();
        m_local.emplace(2024, 3, 4, nHour, nMinute, nSecond);
        WriteChannels();
        for (const char* module : {"mcmuxmpeg.ax", "mceampeg.ax", "mcdsmpeg.ax"}) {
            std::string path = std::string("C:\\Program Files\\Orvane\\Filters\\") + module;
            ASSERT_EQ(platform::com::RegisterModuleServer(path.c_str()), S_OK) << module;
        }
    }
    void TearDown() override
    {
        // The base class cleans up while the local clock still stands; the clock goes last.
        ViewerTest::TearDown();
        m_local.reset();
    }

    static CTime Today(int nHour, int nMinute, int nSecond) { return CTime(2024, 3, 4, nHour, nMinute, nSecond); }
    static CTime Now() { return CTime::GetCurrentTime(); }

    // The schedule file as the companion and the schedule page write it.
    static void WriteSchedule(const std::function<void(CRecList&)>& fill)
    {
        // Saved to "Rec" in the program folder, so a test that wants the viewer to find the
        // entries at its start must call this before Run.
        CRecList schedule;
        fill(schedule);
        ASSERT_TRUE(schedule.Save((std::string(kProgramFolder) + "\\Rec").c_str()));
    }
    // Makes a one-time entry on the heap, by default on source 0 and Vale Two. The tests hand the
    // pointer to CRecList::Add and do not delete it.
    static COnceObj* Once(const CTime& start, int nSeconds, int nSource = 0, LONG lKHz = kValeTwoKHz)
    {
        auto* pEntry = new COnceObj;
        pEntry->m_tStart = start;
        pEntry->m_tsLength = CTimeSpan(0, 0, 0, nSeconds);
        pEntry->m_nSource = nSource;
        pEntry->m_nFrequency = lKHz;
        return pEntry;
    }

    // The recordings made, as the host sees them, oldest first.
    static std::vector<std::filesystem::path> Recordings()
    {
        std::vector<std::filesystem::path> files;
        // The record path is a Windows path of the program and has to be translated to the host's
        // before std::filesystem can use it. A folder not made yet counts as no recordings, so the
        // function can be polled early.
        auto folder = platform::TranslatePath(static_cast<LPCTSTR>(g_tvManager.GetRecordPath())).path;
        if (!std::filesystem::exists(folder)) return files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".mpg" || entry.path().extension() == ".avi") files.push_back(entry.path());
        // A directory iterator promises no order. The sort is by path and not by file time, so the
        // age order rests on the file names.
        std::sort(files.begin(), files.end());
        return files;
    }
    // Adds up the playing time that the probe reads from the files themselves. A file that doesn't
    // open fails the test, but the sum goes on with the others.
    static double TotalSeconds(const std::vector<std::filesystem::path>& files)
    {
        double dTotal = 0;
        for (const auto& file : files) {
            testing_support::MediaProbe probe(file);
            EXPECT_TRUE(probe.Opened()) << file;
            dTotal += probe.Number("format.duration");
        }
        return dTotal;
    }
    // The entry dialog filled as a person fills it for a weekly entry today at
    // 20:00:00 of 8 seconds, on `channel` when given, then OK.
    static void EnterWeeklyAtEight(HWND dialog, const char* channel = nullptr)
    {
        // A time picker takes a SYSTEMTIME, so 20:00:00 of the test's day is converted before it
        // is set.
        SYSTEMTIME at{};
        Today(20, 0, 0).GetAsSystemTime(at);
        ::SendDlgItemMessageA(dialog, IDC_ENTRY_TIME, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&at));
        ::SetDlgItemTextA(dialog, IDC_LENGTH_MINUTES, "0");
        ::SetDlgItemTextA(dialog, IDC_LENGTH_SECONDS, "8");
        // With no channel given, the dialog keeps the one it has chosen itself.
        if (channel) {
            HWND channels = ::GetDlgItem(dialog, IDC_ENTRY_CHANNEL);
            // The -1 starts the search at the top of the list. A name that isn't found gives
            // CB_ERR, also -1, which as a selection clears the box.
            const LRESULT row =
                ::SendMessageA(channels, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(channel));
            ::SendMessageA(channels, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
        }
        ::SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
    }
    // The sheet turned to its schedule page, whose Add is pressed.
    static void AddOnSchedulePage(HWND hSheet, CPropSheet& sheet)
    {
        ::SendMessageA(hSheet, PSM_SETCURSEL, static_cast<WPARAM>(sheet.GetPageIndex(&sheet.m_pageSchedule)), 0);
        // The page's window is asked for after the sheet has turned to it, because the message
        // returns the page shown at that moment. The click on Add then returns once the entry
        // dialog it opens has been answered.
        HWND page = reinterpret_cast<HWND>(::SendMessageA(hSheet, PSM_GETCURRENTPAGEHWND, 0, 0));
        ::SendDlgItemMessageA(page, IDC_SCHEDULE_ADD, BM_CLICK, 0, 0);
    }
    // Advances in half seconds until the condition holds or `limitMs` passed.
    static bool AdvanceUntil(const std::function<bool()>& condition, uint64_t limitMs)
    {
        // The condition is tested before each step, so one that already holds costs no time. A
        // limit of 20000 gives up to 40 steps, and the test after the loop catches a change made
        // by the last of them.
        for (uint64_t ms = 0; ms < limitMs; ms += 500) {
            if (condition()) return true;
            Advance(500);
        }
        return condition();
    }
    static bool ExitWindowsCalled()
    {
        const auto calls = platform::shell::SystemCalls();
        // The recorded text is compared whole, argument included, so a call with another flag
        // doesn't count.
        return std::find(calls.begin(), calls.end(), "ExitWindowsEx 9") != calls.end();
    }

    // Empty until StartAt. It has to outlive the viewer, which reads its time during Run.
    std::optional<testing_support::LocalClock> m_local;
};

TEST_F(RecordingTimersTest, AWeeklyEntryStartsOnItsSourceAndChannelAndEndsOnTime)
{
    StartAt(19, 59, 45);
    WriteSchedule([](CRecList& schedule) {
        auto* pWeekly = new CTimesObj;
        // A weekly entry keeps a day of the week and a time, here Monday at 20:00:00, instead of a
        // date.
        pWeekly->m_weekTime = CWeekTime(Today(20, 0, 0));
        pWeekly->m_tsLength = CTimeSpan(0, 0, 0, 8);
        pWeekly->m_nFrequency = kValeTwoKHz;
        schedule.Add(pWeekly);
    });
    CTime started;
    Run("", [&](Viewer& viewer) {
        ASSERT_EQ(StationHeard(), "Kestrel One");
        // The limit reaches from 19:59:45 to 20:00:05, enough for a start at the hour or a little
        // before it.
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 20000));
        started = Now();
        // In these tests m_nRecordMode is 2 for a scheduled recording, 1 for a manual one and 0
        // when none runs.
        EXPECT_EQ(viewer.control.m_nRecordMode, 2);
        EXPECT_EQ(StationHeard(), "Vale Two");
        ASSERT_TRUE(AdvanceUntil([] { return !g_tvManager.IsRecording(); }, 20000));
        // The last check comes two seconds or less before the end.
        EXPECT_LE(Now(), Today(20, 0, 9));
        EXPECT_GE(Now(), Today(20, 0, 6));
        EXPECT_EQ(g_tvManager.m_recList.GetCount(), 1) << "a weekly entry stays";
    });
    // A start may come up to three seconds early but not after the hour. Together with the end
    // between 20:00:06 and 20:00:09 this explains the wide tolerance on the length below.
    EXPECT_GE(started, Today(19, 59, 57));
    EXPECT_LE(started, Today(20, 0, 0));
    ASSERT_EQ(Recordings().size(), 1u);
    EXPECT_NEAR(TotalSeconds(Recordings()), 7, 2);
}

// A person opens the settings, adds on the schedule page a weekly entry for
// the coming minutes (today is ticked already) and closes the sheet with OK:
// the entry is in "Rec" at once, records at its time and stays.
TEST_F(RecordingTimersTest, AWeeklyEntryAddedOnTheSchedulePageIsKeptAndRecordsAtItsTime)
{
    StartAt(19, 58, 30);
    CTime started;
    Run("", [&](Viewer& viewer) {
        // The responder is entered twice, one call inside the other: first for the sheet, then,
        // while Add is being pressed, for the entry dialog. The class of the window behind the
        // handle tells them apart.
        platform::user::SetDialogResponder([&](HWND dialog) {
            if (auto* sheet = dynamic_cast<CPropSheet*>(CWnd::FromHandlePermanent(dialog))) {
                AddOnSchedulePage(dialog, *sheet);
                ::SendDlgItemMessageA(dialog, IDOK, BM_CLICK, 0, 0);
            } else {
                EnterWeeklyAtEight(dialog, "2.Vale Two");
            }
        });
        // The sheet is modal, so this returns only after the responder has pressed OK on it.
        viewer.control.SendMessage(WM_COMMAND, MAKEWPARAM(ID_SETTINGS, BN_CLICKED), 0);
        // Later dialogs are just closed with OK; the responder above would try to fill them in as
        // schedule entries.
        platform::user::SetDialogResponder([](HWND dialog) { EndDialog(dialog, IDOK); });
        EXPECT_FALSE(g_tvManager.IsRecording()) << "not before its time";
        // Read while the program still runs, which shows that OK on the sheet wrote the file and
        // not the exit.
        CRecList file;
        ASSERT_TRUE(file.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
        ASSERT_EQ(file.GetRepeatingCount(), 1);
        EXPECT_EQ(file.GetAt(0)->GetStartTime(), Today(20, 0, 0));
        EXPECT_EQ(file.GetAt(0)->m_nFrequency, kValeTwoKHz);
        // About 90 seconds remain until 20:00:00, so the limit leaves half a minute to spare.
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 120000));
        started = Now();
        EXPECT_EQ(StationHeard(), "Vale Two");
        ASSERT_TRUE(AdvanceUntil([] { return !g_tvManager.IsRecording(); }, 20000));
        EXPECT_EQ(g_tvManager.m_recList.GetCount(), 1) << "a weekly entry stays";
    });
    EXPECT_GE(started, Today(19, 59, 57));
    EXPECT_LE(started, Today(20, 0, 0));
    // Loaded a second time after the program has ended, in case the exit wrote the list again
    // without the entry.
    CRecList file;
    ASSERT_TRUE(file.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
    EXPECT_EQ(file.GetRepeatingCount(), 1) << "kept at exit";
    ASSERT_EQ(Recordings().size(), 1u);
    EXPECT_NEAR(TotalSeconds(Recordings()), 7, 2);
}

// The same entry with the sheet left open until its time: the scheduled start
// closes the sheet, which cancels it, yet the entry the person added is kept
// and recorded, and stays in "Rec".
TEST_F(RecordingTimersTest, AWeeklyEntryDueWhileTheSheetIsOpenIsKeptWhenTheStartClosesTheSheet)
{
    StartAt(19, 59, 30);
    bool sheetClosedByTheStart = false;
    auto addAndWait = [&](HWND hSheet, CPropSheet& sheet) {
        AddOnSchedulePage(hSheet, sheet);
        // The time passes inside the responder, with the sheet still open, so the schedule check
        // has to work during a modal loop. The flag itself says only that a recording began; the
        // checks after the command show that the sheet is gone.
        sheetClosedByTheStart = AdvanceUntil([] { return g_tvManager.IsRecording(); }, 120000);
    };
    Run("", [&](Viewer& viewer) {
        platform::user::SetDialogResponder([&](HWND dialog) {
            if (auto* sheet = dynamic_cast<CPropSheet*>(CWnd::FromHandlePermanent(dialog)))
                addAndWait(dialog, *sheet);
            else
                EnterWeeklyAtEight(dialog);
        });
        // Nothing in this test presses OK or Cancel on the sheet, so this call returns because the
        // scheduled start closed it.
        viewer.control.SendMessage(WM_COMMAND, MAKEWPARAM(ID_SETTINGS, BN_CLICKED), 0);
        platform::user::SetDialogResponder([](HWND dialog) { EndDialog(dialog, IDOK); });
        ASSERT_TRUE(sheetClosedByTheStart);
        EXPECT_EQ(viewer.control.m_pOpenSheet, nullptr);
        ASSERT_EQ(g_tvManager.m_recList.GetCount(), 1) << "the entry added before the start";
        EXPECT_EQ(g_tvManager.m_recList.GetAt(0)->GetStartTime(), Today(20, 0, 0));
        ASSERT_TRUE(AdvanceUntil([] { return !g_tvManager.IsRecording(); }, 20000));
    });
    CRecList file;
    ASSERT_TRUE(file.Load((std::string(kProgramFolder) + "\\Rec").c_str()));
    EXPECT_EQ(file.GetRepeatingCount(), 1) << "kept in the file";
    ASSERT_EQ(Recordings().size(), 1u);
}

// The due list of an hour is built again when a check lands in a new hour,
// whichever second it lands on.
class LateScheduleCheckTest : public RecordingTimersTest, public testing::WithParamInterface<int> {};

TEST_P(LateScheduleCheckTest, AnEntryAtTheHourStartsWhenTheCheckComesLate)
{
    StartAt(19, 59, 50);
    // The entry lasts 30 seconds, so the latest check tried, at 20:00:05, still falls inside it.
    WriteSchedule([](CRecList& schedule) { schedule.Add(Once(Today(20, 0, 0), 30)); });
    Run("", [&](Viewer& viewer) {
        // A check that waits past the hour (a modal loop, a busy machine).
        viewer.control.KillTimer(TIMER_SCHEDULE);
        // The wait is worked out from the present time and not fixed, since the start of the
        // viewer may have used some of the ten seconds. The assertion after it makes sure the
        // check lands on the exact second.
        Advance(static_cast<uint64_t>((Today(20, 0, GetParam()) - Now()).GetTotalSeconds()) * 1000);
        ASSERT_EQ(Now(), Today(20, 0, GetParam()));
        // Called directly, because the timer that would call it has been stopped.
        viewer.control.CheckSchedule();
        EXPECT_TRUE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 2);
        EXPECT_EQ(g_tvManager.m_recList.GetCount(), 0) << "a one-time entry leaves the schedule";
    });
}

// Second 0 is the hour itself. Seconds 1 and 5 catch a rebuild of the due list that depends on a
// check at exactly second 0.
INSTANTIATE_TEST_SUITE_P(Seconds, LateScheduleCheckTest, testing::Values(0, 1, 5),
                         [](const testing::TestParamInfo<int>& info) { return "Second" + std::to_string(info.param); });

TEST_F(RecordingTimersTest, TwoEntriesAtOneTimeRecordTheFirstOnly)
{
    StartAt(19, 59, 50);
    WriteSchedule([](CRecList& schedule) {
        schedule.Add(Once(Today(20, 0, 0), 5));
        // The second entry has another frequency, so the station heard tells which of the two was
        // taken.
        schedule.Add(Once(Today(20, 0, 0), 5, 0, 224250));
    });
    Run("", [&](Viewer&) {
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 20000));
        EXPECT_EQ(StationHeard(), "Vale Two");
        ASSERT_TRUE(AdvanceUntil([] { return !g_tvManager.IsRecording(); }, 20000));
        // Both entries end at 20:00:05. The extra seconds show that the second doesn't start once
        // the first has made way.
        Advance(3000);
        EXPECT_FALSE(g_tvManager.IsRecording());
    });
    EXPECT_EQ(Recordings().size(), 1u);
}

TEST_F(RecordingTimersTest, AManualRecordingIsCutIntoFilesOfTheLongestLength)
{
    StartAt(12, 0, 0);
    CTime started;
    double recorded = 0;
    Run("", [&](Viewer& viewer) {
        // The longest length is in minutes. With m_bExcessLength FALSE a recording that reaches it
        // goes on in a new file; with TRUE, as in the next test, it stops there.
        g_tvManager.SetMaxLength(1);
        g_tvManager.m_bExcessLength = FALSE;
        Advance(500);
        started = Now();
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        ASSERT_TRUE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 1);
        // Each file as if 57 s of its minute had passed: the cut comes
        // within a few seconds, and the recording goes on in a new file.
        for (size_t nCut = 0; nCut < 2; nCut++) {
            // Moving the start back makes the file look 57 seconds old without waiting, so a cut
            // is due about three seconds later. The file itself holds just the few seconds really
            // recorded.
            viewer.control.m_tRecordStart -= CTimeSpan(0, 0, 0, 57);
            // The first cut leaves two files and the second three, hence nCut + 2.
            ASSERT_TRUE(AdvanceUntil([&] { return Recordings().size() == nCut + 2; }, 5000));
            EXPECT_TRUE(g_tvManager.IsRecording());
        }
        Advance(1500);
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        EXPECT_FALSE(g_tvManager.IsRecording());
        // Measured with the test's own start time, which the shifts of m_tRecordStart don't touch.
        recorded = static_cast<double>((Now() - started).GetTotalSeconds());
    });
    const auto files = Recordings();
    ASSERT_EQ(files.size(), 3u);
    // Every file is whole; together they hold what was recorded, less a
    // moment at each cut.
    const double dTotal = TotalSeconds(files);
    EXPECT_LE(dTotal, recorded + 0.5);
    // Three seconds may be missing over two cuts, while the upper bound leaves no room for cuts
    // that record the same seconds twice.
    EXPECT_GE(dTotal, recorded - 3);
    EXPECT_THAT(platform::user::MessageBoxCalls(), IsEmpty());
}

TEST_F(RecordingTimersTest, WithExcessLengthOnAManualRecordingEndsAtTheLongestLength)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        g_tvManager.SetMaxLength(1);
        g_tvManager.m_bExcessLength = TRUE;
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        viewer.control.m_tRecordStart -= CTimeSpan(0, 0, 0, 57);
        // 57 + 4 = 61 seconds by the program's count, just past the longest length.
        Advance(4000);
        EXPECT_FALSE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 0);
    });
    ASSERT_EQ(Recordings().size(), 1u);
    // Only the real seconds are in the file, up to about three before the minute is full, not the
    // 57 added by the shift.
    EXPECT_NEAR(TotalSeconds(Recordings()), 2, 1.5);
}

TEST_F(RecordingTimersTest, AnEntryLongerThanTheLongestLengthIsCutOnceThenPowersOff)
{
    StartAt(19, 59, 55);
    double recorded = 0;
    WriteSchedule([](CRecList& schedule) {
        // 90 seconds against a longest length of 60: one cut is due, and the end comes before a
        // second.
        COnceObj* pEntry = Once(Today(20, 0, 0), 90);
        pEntry->m_bPowerOff = TRUE;
        schedule.Add(pEntry);
    });
    Run("", [&](Viewer& viewer) {
        g_tvManager.SetMaxLength(1);
        g_tvManager.m_bExcessLength = FALSE;
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 10000));
        // 57 s into the entry: the file is cut at its minute and the entry goes on.
        viewer.control.m_tRecordStart -= CTimeSpan(0, 0, 0, 57);
        // Two starts count here: the recording's own decides when the file is cut, the entry's
        // decides when the recording ends. Both move by the same 57 seconds so that they stay in
        // step.
        viewer.control.m_pScheduleEntry->m_tStart -= CTimeSpan(0, 0, 0, 57);
        ASSERT_TRUE(AdvanceUntil([] { return Recordings().size() == 2u; }, 5000));
        EXPECT_TRUE(g_tvManager.IsRecording());
        // 88 s into it: the entry's end stops it.
        viewer.control.m_pScheduleEntry->m_tStart -= CTimeSpan(0, 0, 0, 30);
        ASSERT_TRUE(AdvanceUntil([] { return !g_tvManager.IsRecording(); }, 5000));
        // Taken from the real 20:00:00, because the entry's own start has been moved back by 87
        // seconds in all.
        recorded = static_cast<double>((Now() - Today(20, 0, 0)).GetTotalSeconds());
        EXPECT_TRUE(platform::user::DialogEnded(viewer.video)) << "the countdown ended with OK and the program exits";
    });
    EXPECT_THAT(m_otherDialogs, Contains("Switching off"));
    EXPECT_TRUE(ExitWindowsCalled());
    const auto files = Recordings();
    ASSERT_EQ(files.size(), 2u);
    const double dTotal = TotalSeconds(files);
    EXPECT_LE(dTotal, recorded + 0.5);
    // One cut here, so less may be missing than in the manual test with two.
    EXPECT_GE(dTotal, recorded - 2.5);
}

TEST_F(RecordingTimersTest, APowerOffTimeEarlierThanTheStartWaitsForTheNextDay)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        // At noon 11:00 has already passed today; it must not be taken as due at once.
        viewer.control.SetPowerOffTime(Today(11, 0, 0), TRUE);
        Advance(5000);
        EXPECT_THAT(m_otherDialogs, Not(Contains("Switching off")));
        // The time is kept as given and not moved to the next day, so the waiting has to come from
        // the check itself.
        EXPECT_EQ(viewer.control.m_tPowerOff, Today(11, 0, 0));
        EXPECT_NE(viewer.control.m_nPowerOffTimer, 0u) << "checked again until the date changes";

        const CTime soon = Now() + CTimeSpan(0, 0, 0, 5);
        viewer.control.SetPowerOffTime(soon, TRUE);
        // Two seconds more than the five to the new time, so the check has room to come round and
        // open the countdown.
        Advance(7000);
        EXPECT_THAT(m_otherDialogs, Contains("Switching off"));
    });
    EXPECT_TRUE(ExitWindowsCalled());
}

TEST_F(RecordingTimersTest, ADiskFullNoticeCountsOnlyForTheRecordDisk)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        ASSERT_TRUE(g_tvManager.IsRecording());
        Advance(2000);
        // WM_DISK_FULL carries the disk's root as a pointer in WPARAM. This one names a disk the
        // recording isn't on.
        static const char kOther[] = "Q:\\";
        viewer.control.SendMessage(WM_DISK_FULL, reinterpret_cast<WPARAM>(kOther), 0);
        EXPECT_TRUE(g_tvManager.IsRecording());

        // No other disk has room: the recording stops with a notice.
        const CString strDisk = g_tvManager.GetCurDisk();
        viewer.control.SendMessage(WM_DISK_FULL, reinterpret_cast<WPARAM>(static_cast<LPCTSTR>(strDisk)), 0);
        EXPECT_FALSE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 0);
    });
    // Exactly one box: the notice for the other disk showed none.
    ASSERT_EQ(platform::user::MessageBoxCalls().size(), 1u);
    // Stopping on a full disk still has to close the file properly, so that it can be opened.
    EXPECT_TRUE(testing_support::MediaProbe(Recordings().at(0)).Opened());
}

TEST_F(RecordingTimersTest, TimeShiftPausesSeeksAndResumesThroughItsCommands)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_TF_START);
        ASSERT_TRUE(g_tvManager.IsTimeShifting());
        // Channels can't be changed while time-shift runs; the button is enabled again after the
        // stop.
        EXPECT_FALSE(viewer.control.GetDlgItem(ID_CHANNEL_NEXT)->IsWindowEnabled());
        Advance(3000);
        // The cast gives null if the control isn't this slider class, and the assertion then ends
        // the test before the pointer is used.
        auto* pSlider = dynamic_cast<CSkinMultiSlider*>(
            CWnd::FromHandlePermanent(::GetDlgItem(viewer.control, IDC_TIMESHIFT_POSITION)));
        ASSERT_NE(pSlider, nullptr);
        EXPECT_TRUE(pSlider->IsWindowEnabled());

        viewer.control.SendMessage(WM_COMMAND, ID_PAUSE);
        EXPECT_TRUE(g_tvManager.m_tvGraph.IsTFPaused());
        Advance(3000);
        LONGLONG llBefore = 0;
        g_tvManager.m_tvGraph.GetTFPosFirst(&llBefore);
        // The slider is put to its start and the scroll message sent by hand, as if a person had
        // moved it. The position is read before and after, both times paused, so playback can't
        // account for the difference.
        ASSERT_TRUE(pSlider->SetPos(0, FALSE));
        viewer.control.SendMessage(WM_HSCROLL, MAKEWPARAM(CSkinMultiSlider::kUserPosition, 0),
                                   reinterpret_cast<LPARAM>(pSlider->GetSafeHwnd()));
        LONGLONG llAfter = -1;
        g_tvManager.m_tvGraph.GetTFPosFirst(&llAfter);
        EXPECT_LT(llAfter, llBefore) << "the slider seeks back";

        // Paused with ID_PAUSE and resumed with ID_TF_PAUSE: both commands work on the same pause.
        // The sound has to be on again as well.
        viewer.control.SendMessage(WM_COMMAND, ID_TF_PAUSE);
        EXPECT_FALSE(g_tvManager.m_tvGraph.IsTFPaused());
        EXPECT_FALSE(g_tvManager.GetMute());
        viewer.control.SendMessage(WM_COMMAND, ID_TF_STOP);
        EXPECT_FALSE(g_tvManager.IsTimeShifting());
        EXPECT_TRUE(viewer.control.GetDlgItem(ID_CHANNEL_NEXT)->IsWindowEnabled());
        EXPECT_FALSE(pSlider->IsWindowEnabled());
        EXPECT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1) << "the live picture runs again";
    });
}

// The companion starts the viewer with "Rec" a few seconds ahead; a start
// that comes after the entry's start records it as soon as the window is up.
TEST_F(RecordingTimersTest, WithTheRecSwitchAnEntryAlreadyStartedIsRecordedAtOnce)
{
    StartAt(12, 0, 30);
    // The program starts 20 seconds into the entry, which runs until 12:02:10, so there is still
    // something to record.
    WriteSchedule([](CRecList& schedule) { schedule.Add(Once(Today(12, 0, 10), 120)); });
    Run("/Rec", [&](Viewer& viewer) {
        // Checked before time is advanced in the body, so a start that waited for a later schedule
        // check would fail here.
        EXPECT_TRUE(g_tvManager.IsRecording()) << "when the window is up";
        EXPECT_EQ(viewer.control.m_nRecordMode, 2);
        EXPECT_EQ(StationHeard(), "Vale Two") << "the entry's channel";
        Advance(5000);
        EXPECT_TRUE(g_tvManager.IsRecording());
    });
    EXPECT_EQ(Recordings().size(), 1u);
}

// ---- the on-screen menu and recordings ----

TEST_F(RecordingTimersTest, AManualStartHidesTheMenuWhichThenStaysAwayUntilTheRecordingEnds)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = viewer.control.m_osdMenu;
        viewer.control.ShowOsd(TRUE);
        Advance(500);
        ASSERT_TRUE(menu.IsMenuVisible());
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        ASSERT_TRUE(g_tvManager.IsRecording());
        EXPECT_FALSE(menu.IsMenuVisible());

        viewer.control.ShowOsd(TRUE);
        EXPECT_FALSE(menu.IsMenuVisible()) << "not over a recording";
        // ShowOsd has just refused to show the menu, so it is put up directly to give
        // ShowOsd(FALSE) something to hide.
        menu.ShowMenu(TRUE);
        viewer.control.ShowOsd(FALSE);
        EXPECT_FALSE(menu.IsMenuVisible()) << "hiding works while recording";
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
    });
}

TEST_F(RecordingTimersTest, AScheduledStartHidesTheMenu)
{
    StartAt(12, 0, 0);
    // Six seconds ahead leaves time to open the menu and see it before the recording starts.
    WriteSchedule([](CRecList& schedule) { schedule.Add(Once(Today(12, 0, 6), 60)); });
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.ShowOsd(TRUE);
        Advance(500);
        ASSERT_TRUE(viewer.control.m_osdMenu.IsMenuVisible());
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 10000));
        EXPECT_EQ(viewer.control.m_nRecordMode, 2);
        EXPECT_FALSE(viewer.control.m_osdMenu.IsMenuVisible());
    });
}

// ---- a sibling program taking the box ----

TEST_F(RecordingTimersTest, TheMoviePlayerTakingTheBoxEndsAManualRecordingAsItsStopButtonWould)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        // With a one-minute length, the shift of 57 seconds further down brings a cut due within
        // the five seconds waited, if the recording still counted as running.
        g_tvManager.SetMaxLength(1);
        g_tvManager.m_bExcessLength = FALSE;
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_RECORD);
        ASSERT_EQ(viewer.control.m_nRecordMode, 1);
        Advance(2000);
        // The message goes to the video window, yet the control window's record mode has to
        // follow; otherwise its timed check would go on with a recording that has ended.
        viewer.video.SendMessage(WM_VIDEO_SUSPEND);
        EXPECT_FALSE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 0) << "the control window left its record mode";
        // The no-disk-space state doubles as the block on recording while the box is taken, and
        // WM_VIDEO_RESUME lifts it.
        EXPECT_TRUE(g_tvManager.IsNoDiskSpace()) << "no recording while the player holds the box";
        // Where the cut of the file would have come, nothing starts.
        viewer.control.m_tRecordStart -= CTimeSpan(0, 0, 0, 57);
        Advance(5000);
        EXPECT_FALSE(g_tvManager.IsRecording());

        viewer.video.SendMessage(WM_VIDEO_RESUME);
        EXPECT_FALSE(g_tvManager.IsNoDiskSpace());
        EXPECT_TRUE(viewer.video.IsWindowVisible());
    });
    EXPECT_EQ(Recordings().size(), 1u);
}

TEST_F(RecordingTimersTest, TheMoviePlayerTakingTheBoxKeepsAScheduledEntrysPowerOff)
{
    StartAt(12, 0, 0);
    WriteSchedule([](CRecList& schedule) {
        // Ten minutes long, so the entry can't have reached its own end when the player takes the
        // box; the power-off must follow from the early stop.
        COnceObj* pEntry = Once(Today(12, 0, 6), 600);
        pEntry->m_bPowerOff = TRUE;
        schedule.Add(pEntry);
    });
    Run("", [&](Viewer& viewer) {
        ASSERT_TRUE(AdvanceUntil([] { return g_tvManager.IsRecording(); }, 10000));
        viewer.video.SendMessage(WM_VIDEO_SUSPEND);
        EXPECT_FALSE(g_tvManager.IsRecording());
        EXPECT_EQ(viewer.control.m_nRecordMode, 0);
        EXPECT_TRUE(platform::user::DialogEnded(viewer.video)) << "the countdown ended with OK and the program exits";
    });
    EXPECT_THAT(m_otherDialogs, Contains("Switching off"));
    EXPECT_TRUE(ExitWindowsCalled());
}

// ---- the power-off countdown ----

TEST_F(RecordingTimersTest, ThePowerOffCountdownRunsTenSecondsThenSwitchesOff)
{
    StartAt(12, 0, 0);
    std::vector<std::string> seconds;
    Run("", [&](Viewer& viewer) {
        Advance(500);
        platform::user::SetDialogResponder([&](HWND hDialog) {
            char text[16] = "";
            GetDlgItemTextA(hDialog, IDC_SHUTDOWN_SECONDS, text, sizeof text);
            seconds.emplace_back(text);
            // The responder runs while the dialog is modal, so it has to move the clock and pump
            // messages itself for the countdown to tick. It stops at nine seconds and again at ten
            // to pin the end to that second.
            platform::user::AdvanceAndPump(9000);
            EXPECT_FALSE(platform::user::DialogEnded(hDialog)) << "nine seconds in";
            platform::user::AdvanceAndPump(1000);
            EXPECT_TRUE(platform::user::DialogEnded(hDialog)) << "ten seconds in";
        });
        viewer.control.SendMessage(WM_REMOTE_KEY, 16, 0);
        EXPECT_TRUE(platform::user::DialogEnded(viewer.video));
    });
    // A single element also shows that the countdown opened just once.
    EXPECT_THAT(seconds, testing::ElementsAre("10"));
    EXPECT_TRUE(ExitWindowsCalled());
}

TEST_F(RecordingTimersTest, CancelOnThePowerOffCountdownKeepsTheProgramRunning)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        Advance(500);
        platform::user::SetDialogResponder([&](HWND hDialog) {
            // Cancel comes in the middle of the countdown, with its timer running.
            platform::user::AdvanceAndPump(3000);
            ::SendMessageA(hDialog, WM_COMMAND, MAKEWPARAM(IDC_SHUTDOWN_CANCEL, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(hDialog, IDC_SHUTDOWN_CANCEL)));
        });
        viewer.control.SendMessage(WM_REMOTE_KEY, 16, 0);
        platform::user::SetDialogResponder(nullptr);
        // Longer than the whole ten seconds, so a countdown that went on after Cancel would have
        // switched off by now.
        Advance(15000);
        EXPECT_FALSE(platform::user::DialogEnded(viewer.video));
        EXPECT_TRUE(viewer.video.IsWindowVisible());
    });
    EXPECT_FALSE(ExitWindowsCalled());
}

// ---- time-shift and the overlays ----

TEST_F(RecordingTimersTest, TimeShiftStartingAndStoppingHidesTheBarAndTheMenu)
{
    StartAt(12, 0, 0);
    Run("", [&](Viewer& viewer) {
        Advance(500);
        MMenuHost& menu = viewer.control.m_osdMenu;
        // The start and the stop go through the same steps. In the second round time-shift is
        // already running and the menu can still be shown, unlike during a recording.
        for (UINT nCommand : {ID_TF_START, ID_TF_STOP}) {
            SCOPED_TRACE(nCommand);
            viewer.control.ShowOsd(TRUE);
            Advance(500);
            viewer.control.ShowToolbar(TRUE);
            // The bar is pinned as well as shown, so the command has to hide it in spite of the
            // pin.
            viewer.control.m_toolbar.SetPinned(TRUE);
            ASSERT_TRUE(menu.IsMenuVisible());
            viewer.control.SendMessage(WM_COMMAND, nCommand);
            EXPECT_FALSE(menu.IsMenuVisible());
            EXPECT_FALSE(viewer.control.m_toolbar.IsWindowVisible());
        }
        EXPECT_FALSE(g_tvManager.IsTimeShifting());
    });
}

// The countdown by itself: thirty ticks, then OK; the dots swing between
// three and six.
TEST(ShutdownDlgTest, WithoutInputTheCountdownEndsWithOkAfterItsSeconds)
{
    // No viewer runs here: the test sets up the machine, the clock and the resources that the
    // dialog needs by itself.
    testing_support::TestMachine machine;
    testing_support::VirtualClock clock;
    ASSERT_TRUE(platform::resources::InstallBundle(std::filesystem::path(ORVANE_BUNDLE_DIR) / "HalvioRsc.dll"));
    HINSTANCE hLibrary = ::LoadLibraryA("HalvioRsc.dll");
    HINSTANCE hBefore = AfxGetResourceHandle();
    // MFC loads dialog templates from this handle. The old one is put back before the library is
    // freed, so that MFC isn't left with the handle of an unloaded module.
    AfxSetResourceHandle(hLibrary);
    std::vector<std::string> seconds, dots;
    platform::user::SetDialogResponder([&](HWND hDialog) {
        // The limit of 40 is ten more than the seconds expected, so a countdown that doesn't end
        // fails on the count below instead of looping forever.
        for (int i = 0; i < 40 && !platform::user::DialogEnded(hDialog); i++) {
            char text[16] = "";
            GetDlgItemTextA(hDialog, IDC_SHUTDOWN_SECONDS, text, sizeof text);
            seconds.emplace_back(text);
            GetDlgItemTextA(hDialog, IDC_SHUTDOWN_DOTS, text, sizeof text);
            dots.emplace_back(text);
            // The texts are read before each tick, so the 30 samples run from "30" down to "1" and
            // a "0" is not among them.
            platform::user::AdvanceAndPump(1000);
        }
    });
    CShutdownDlg countdown;
    EXPECT_EQ(countdown.DoModal(), IDOK);
    // The responder refers to vectors of this function and must not stay set after it returns.
    platform::user::SetDialogResponder(nullptr);
    AfxSetResourceHandle(hBefore);
    ::FreeLibrary(hLibrary);

    ASSERT_EQ(seconds.size(), 30u);
    EXPECT_EQ(seconds.front(), "30");
    EXPECT_EQ(seconds.back(), "1");
    // The dots go on from where an earlier countdown of the run left them.
    for (size_t i = 1; i < dots.size(); i++) {
        // The first text is left out of these checks, and the comparison of neighbours begins with
        // the second and third.
        EXPECT_GE(dots[i].size(), 3u);
        EXPECT_LE(dots[i].size(), 6u);
        if (i > 1) {
            // Neighbours differ by exactly one dot, as in 5, 6, 5, so the swing neither stands
            // still nor jumps. The sizes are cast to int because an unsigned difference would wrap
            // when the dots get fewer.
            EXPECT_EQ(std::abs(static_cast<int>(dots[i].size()) - static_cast<int>(dots[i - 1].size())), 1);
        }
    }
}

}  // namespace
}  // namespace viewer_test
