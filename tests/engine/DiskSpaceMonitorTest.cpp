#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DiskSpaceMonitor.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/drives.h"
#include "platform/machine.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing::Pair;

namespace {

constexpr uint64_t kMB = 1 << 20;

// Every WM_DISK_FULL the owner window received: the root text and the free MB.
std::vector<std::pair<std::string, LPARAM>> g_diskFull;

LRESULT CALLBACK OwnerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DISK_FULL) g_diskFull.emplace_back(reinterpret_cast<LPCTSTR>(wParam), lParam);
    return DefWindowProc(hWnd, nMsg, wParam, lParam);
}

class DiskSpaceMonitorTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        g_diskFull.clear();
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = OwnerProc;
        windowClass.lpszClassName = "DiskFullOwner";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        m_hOwner = CreateWindowA("DiskFullOwner", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hOwner, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(m_hOwner);
        UnregisterClassA("DiskFullOwner", nullptr);
        platform::user::PumpUntilIdle();
    }
    static void AddFixedDrive(char letter, uint64_t quotaBytes)
    {
        platform::DriveSettings settings;
        settings.quotaBytes = quotaBytes;
        ASSERT_TRUE(platform::AddDrive(letter, settings));
    }
    static void Pump(uint64_t ms) { ASSERT_TRUE(platform::user::AdvanceAndPump(ms)); }

    testing_support::VirtualClock m_clock;
    HWND m_hOwner = nullptr;
};

TEST_F(DiskSpaceMonitorTest, TheOwnerIsToldWhenFreeSpaceFallsToTheThreshold)
{
    AddFixedDrive('D', 300 * kMB);
    CDiskSpaceMonitor monitor;
    ASSERT_TRUE(monitor.Init(m_hOwner));
    ASSERT_TRUE(monitor.SetDrive("D:\\", 300));
    monitor.Start(5000);
    EXPECT_TRUE(monitor.IsStarted());

    Pump(4999);
    EXPECT_TRUE(g_diskFull.empty());
    Pump(1);
    EXPECT_THAT(g_diskFull, ElementsAre(Pair("D:\\", 300)));

    ASSERT_TRUE(platform::SetDriveQuota('D', 301 * kMB));
    Pump(5000);
    EXPECT_EQ(g_diskFull.size(), 1u) << "301 MB free is above a 300 MB threshold";

    ASSERT_TRUE(platform::SetDriveQuota('D', 120 * kMB));
    Pump(10000);
    EXPECT_THAT(g_diskFull, ElementsAre(Pair("D:\\", 300), Pair("D:\\", 120), Pair("D:\\", 120)));

    monitor.Stop();
    Pump(10000);
    EXPECT_EQ(g_diskFull.size(), 3u);
}

TEST_F(DiskSpaceMonitorTest, EachMonitorChecksItsOwnDrive)
{
    AddFixedDrive('D', 100 * kMB);
    AddFixedDrive('E', 900 * kMB);
    CDiskSpaceMonitor low, high;
    ASSERT_TRUE(low.Init(m_hOwner));
    ASSERT_TRUE(high.Init(m_hOwner));
    ASSERT_TRUE(low.SetDrive("d:\\", 200));
    ASSERT_TRUE(high.SetDrive("E:\\", 950));
    low.Start(5000);
    high.Start(7000);
    Pump(7000);
    EXPECT_THAT(g_diskFull, ElementsAre(Pair("D:\\", 100), Pair("E:\\", 900)));
}

TEST_F(DiskSpaceMonitorTest, ADriveThatCannotBeMeasuredKeepsItsLastFreeSpace)
{
    AddFixedDrive('D', 300 * kMB);
    CDiskSpaceMonitor monitor;
    ASSERT_TRUE(monitor.Init(m_hOwner));
    ASSERT_TRUE(monitor.SetDrive("D:\\", 300));
    monitor.Check();
    std::filesystem::remove_all(platform::DrivesFolder() / "D");
    monitor.Check();
    platform::user::PumpUntilIdle();
    EXPECT_THAT(g_diskFull, ElementsAre(Pair("D:\\", 300), Pair("D:\\", 300)));
}

TEST_F(DiskSpaceMonitorTest, OnlyFixedDrivesCanBeWatched)
{
    AddFixedDrive('D', 300 * kMB);
    using platform::DriveKind;
    for (auto [letter, kind] : {std::pair{'E', DriveKind::Removable}, std::pair{'F', DriveKind::Remote},
                                std::pair{'G', DriveKind::CdRom}}) {
        platform::DriveSettings settings;
        settings.kind = kind;
        ASSERT_TRUE(platform::AddDrive(letter, settings));
    }
    CDiskSpaceMonitor monitor;
    ASSERT_TRUE(monitor.Init(m_hOwner));
    CDriveList& drives = monitor.GetDrives();
    ASSERT_EQ(drives.GetCount(), 2);
    EXPECT_STREQ(drives.GetAt(0)->GetRoot(), "C:\\");
    EXPECT_STREQ(drives.GetAt(1)->GetRoot(), "D:\\");
    EXPECT_EQ(drives.GetAt(1)->GetTotalMB(), 300);
    EXPECT_EQ(drives.GetAt(2), nullptr);
    EXPECT_EQ(drives.GetAt(-1), nullptr);
    EXPECT_FALSE(monitor.SetDrive("E:\\", 300));
    EXPECT_FALSE(monitor.SetDrive("F:\\", 300));
}

TEST_F(DiskSpaceMonitorTest, AimingAtADriveThatIsNotListedLeavesNothingWatched)
{
    AddFixedDrive('D', 50 * kMB);
    platform::DriveSettings removable;
    removable.kind = platform::DriveKind::Removable;
    ASSERT_TRUE(platform::AddDrive('E', removable));
    CDiskSpaceMonitor monitor;
    ASSERT_TRUE(monitor.Init(m_hOwner));
    ASSERT_TRUE(monitor.SetDrive("D:\\", 100));
    EXPECT_FALSE(monitor.SetDrive("E:\\", 100));
    monitor.Check();
    ASSERT_TRUE(monitor.Init(m_hOwner));
    monitor.Check();
    platform::user::PumpUntilIdle();
    EXPECT_TRUE(g_diskFull.empty()) << "the drive watched before is no longer watched";
}

TEST_F(DiskSpaceMonitorTest, FillingTheListAgainKeepsWatchingTheSameDrive)
{
    AddFixedDrive('D', 50 * kMB);
    CDiskSpaceMonitor monitor;
    ASSERT_TRUE(monitor.Init(m_hOwner));
    ASSERT_TRUE(monitor.SetDrive("D:\\", 100));
    ASSERT_TRUE(monitor.Init(m_hOwner));
    monitor.Check();
    platform::user::PumpUntilIdle();
    EXPECT_THAT(g_diskFull, ElementsAre(Pair("D:\\", 50)));
}

TEST_F(DiskSpaceMonitorTest, DrivesAreCollectedByFreeSpace)
{
    AddFixedDrive('D', 100 * kMB);
    AddFixedDrive('E', 500 * kMB);
    CDriveList drives;
    ASSERT_TRUE(drives.Fill());
    CDriveArray found;
    EXPECT_TRUE(drives.CollectByFree(200, found, FALSE));
    ASSERT_EQ(found.GetSize(), 1);
    EXPECT_STREQ(found[0]->GetRoot(), "D:\\");
    found.RemoveAll();
    EXPECT_FALSE(drives.CollectByFree(100, found, FALSE)) << "exactly 100 MB is not below 100";
    EXPECT_TRUE(drives.CollectByFree(100, found, TRUE));
    EXPECT_EQ(drives.FindByRoot("e:\\"), found[found.GetSize() - 1]);
}

TEST_F(DiskSpaceMonitorTest, FreePercentSurvivesHugeAndTinyDrives)
{
    struct Case {
        char letter;
        uint64_t quota;
        int percent;
    } cases[] = {
        {'D', 40ull << 40, 100},  // 40 TiB: free MB x 100 does not fit 32 bits
        {'E', 512 * 1024, 0},     // less than a megabyte in all
        {'F', 4 * kMB, 75},
    };
    for (const Case& c : cases) AddFixedDrive(c.letter, c.quota);
    std::filesystem::path used = platform::DrivesFolder() / "F" / "used.bin";
    std::ofstream(used).close();
    std::filesystem::resize_file(used, kMB);
    for (const Case& c : cases) {
        char root[] = {c.letter, ':', '\\', '\0'};
        CDriveInfo drive(root);
        ASSERT_TRUE(drive.Measure()) << root;
        EXPECT_EQ(drive.GetFreePercent(), c.percent) << root;
    }
}

TEST_F(DiskSpaceMonitorTest, ADriveRecordKnowsItsRootAndLabel)
{
    platform::DriveSettings settings;
    settings.label = "Movies";
    settings.quotaBytes = 10 * kMB;
    ASSERT_TRUE(platform::AddDrive('D', settings));
    CDriveInfo drive("D:\\Video\\Today");
    EXPECT_STREQ(drive.GetRoot(), "D:\\");
    EXPECT_EQ(drive.GetTotalMB(), 1);
    EXPECT_EQ(drive.RefreshFree(), 10);
    ASSERT_TRUE(drive.Measure());
    EXPECT_STREQ(drive.GetLabel(), "Movies");

    CDriveInfo missing("Q:\\");
    EXPECT_FALSE(missing.Measure());
    EXPECT_EQ(missing.RefreshFree(), 0);
}

// Every engine program holds the manager's monitor from before its entry
// point, so the callback always finds one; the "no monitor" answer (-1)
// cannot arise there. With no timer of its own running, a call checks
// nothing and ends on a monitor.
TEST(DiskSpaceMonitorTimerTest, TheSharedCallbackFindsTheManagersMonitorAndChecksNoIdleOne)
{
    EXPECT_EQ(CDiskSpaceMonitor::OnTimer(), 0);
}

}  // namespace
