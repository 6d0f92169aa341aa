// The companion on a machine of its own, at a chosen local time: its
// resource library in the program folder, the default capture box plugged
// in (or none), the schedule file written as the viewer writes it, and the
// companion run as its program runs it, with program starts only recorded.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <optional>
#include <string>
#include <vector>

#include "LocalClock.h"
#include "RecList.h"
#include "RemoteTrayApp.h"
#include "RemoteTrayDlg.h"
#include "TestMachine.h"

// Local times in failure messages.
inline void PrintTo(const CTime& time, std::ostream* os) { *os << static_cast<const char*>(time.Format("%Y-%m-%d %H:%M:%S")); }

namespace companion_test {

inline constexpr const char* kProgramFolder = "C:\\Program Files\\Orvane\\Tavrin";
inline constexpr const char* kProgramFile = "C:\\Program Files\\Orvane\\Tavrin\\Nimbrel.exe";
inline constexpr const char* kViewerFile = "C:\\Program Files\\Orvane\\Tavrin\\Tavrin.exe";
inline constexpr const char* kBoxName = "Tavrin A/V Capture";

// The viewer's start as the shell records it, with or without "/Rec".
std::string ViewerStart(bool bRecord);

COnceObj* Once(const CTime& start);
// Weekly on the weekday of `day`, at the given time of day.
CTimesObj* Weekly(const CTime& day, int nHour, int nMinute, int nSecond);

// The day the tests run on: a Monday.
inline CTime Today(int nHour, int nMinute, int nSecond) { return CTime(2024, 3, 4, nHour, nMinute, nSecond); }

class CompanionTest : public testing_support::MachineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The default hardware, or the same without any board.
    static void PlugBox(bool bPlugged);
    // Saves these entries as the schedule file of the program folder.
    static void WriteSchedule(std::initializer_list<CRecObj*> entries);
    // A program file the viewer's start can find.
    static void InstallViewer();
    static std::vector<std::string> Starts();
    static std::vector<std::string> CallsStartingWith(const std::string& prefix);

    // Runs the companion as its program does, on that command line: start,
    // the window's modal run, exit. `whileUp` runs once the window is up;
    // the viewer's close request ends what it leaves running. Other modal
    // dialogs are answered with OK and their captions kept.
    void RunCompanion(const char* lpszCommandLine, const std::function<void(CRemoteTrayDlg&)>& whileUp);
    // Moves the virtual clock on a second at a time until the window has
    // ended or `limit` is reached; the local time it ended at, if it did.
    static std::optional<CTime> RunUntil(HWND hWnd, const CTime& limit);
    static bool HasEnded(HWND hWnd);
    // Clicks the tray icon with that mouse message.
    static void ClickIcon(UINT nMouseMessage);
    static std::string Tooltip();

    // Puts the virtual clock at that local time of the test day (20:29:00 unless a test says otherwise).
    void StartAt(int nHour, int nMinute, int nSecond);

    std::optional<testing_support::LocalClock> m_clock;
    CRemoteTrayApp m_app;
    std::vector<std::string> m_otherDialogs;
};

}  // namespace companion_test
