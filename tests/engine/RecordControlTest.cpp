// The manager's record start and stop on a default machine with drives of
// known room: the refusals (each after the mute), the disk gate at its
// boundary, the file's name and place, and the record disk and folder.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "DSoundRendererWrapper.h"
#include "EngineTestSupport.h"
#include "MediaProbe.h"
#include "ShippedProfiles.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/com.h"
#include "platform/drives.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/HardwareFile.h"
#include "platform/machine.h"
#include "platform/outside/OrvaneFilters.h"
#include "platform/user.h"

namespace {

// 1048576 bytes; the tests give drive room and the reserve in these units.
constexpr uint64_t kMB = 1 << 20;
constexpr int kReserved = 300;
// Below the 300 MB reserve, so drive C does not qualify as a disk with room and recordings have to
// go to the drives a test adds.
constexpr uint64_t kDriveCFreeMB = 100;

// Maps a Windows path to the host file behind it: "D:\Rec\a.mpg" becomes D/Rec/a.mpg under the
// drives folder. The path must begin with a letter, a colon and a backslash, because substr throws
// on fewer than three characters. The letter is used as written, so pass it in upper case like the
// drives.
std::filesystem::path HostOf(const CString& windowsPath)
{
    std::string path(windowsPath);
    std::string rest = path.substr(3);
    for (char& c : rest)
        if (c == '\\') c = '/';
    return platform::DrivesFolder() / std::string(1, path[0]) / rest;
}

// Drive letters with their free megabytes.
using DriveRoom = std::vector<std::pair<char, uint64_t>>;

// Runs the program's global manager with a preview running and a fixed reserve. Each test adds its
// own drives, then calls the manager and checks its fields, the recorded windows and the files on
// the host. Since the manager outlives the test, whatever a test changes in it has to be put back
// in TearDown.
class RecordControlTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::hardware::InstallDefaultHardwareFile());
        platform::hardware::RefreshHardware();
        ASSERT_TRUE(InstallVideoProfiles());
        // The filter modules are registered before the device opens and the preview runs. The
        // MPEG4 test registers the extra decoder it needs by itself.
        for (const char* module : {"mcmuxmpeg.ax", "mceampeg.ax", "mcdsmpeg.ax"}) {
            std::string path = std::string("C:\\Program Files\\Orvane\\Filters\\") + module;
            ASSERT_EQ(platform::com::RegisterModuleServer(path.c_str()), S_OK) << module;
        }
        ASSERT_TRUE(m_tv.m_tvGraph.OpenDevice());
        ASSERT_TRUE(m_tv.m_tvGraph.RunPreview(FALSE));
        // Written to the field, because SetReservedSpace also looks for a disk with room and can
        // end a recording.
        m_tv.m_nReservedSpace = kReserved;
        m_tv.m_tvGraph.m_nPresetInd = 2;  // VCD: small files
    }
    void TearDown() override
    {
        // Stop first, while the graph that writes the file still exists.
        if (m_tv.IsRecording()) m_tv.StopRecording();
        m_tv.m_tvGraph.UninitializeGraph();
        // UninitializeGraph takes the root graph down; the next test's OpenDevice needs it
        // initialised again.
        m_tv.m_tvGraph.m_saRootGraph.Init();
        m_tv.m_saValidDisks.RemoveAll();
        m_tv.m_strCurDisk.Empty();
        m_tv.m_strPrevDisk.Empty();
        m_tv.m_strRecordPath.Empty();
        m_tv.m_strRecordFolder.Empty();
        // The folder name that expected values such as "E:\Video" rely on; one test changes it to
        // "Shows".
        m_tv.m_strVideoFolder = "Video";
        // Points at a drive record, and listing the drives replaces those records, so it must not
        // survive into the next test.
        m_tv.m_pCurDrive = nullptr;
        m_tv.m_bNoDiskSpace = FALSE;
        m_tv.m_hScan = nullptr;
        m_tv.m_diskMonitor.Stop();
    }

    // Fixed drives with that many free megabytes, allowed for recordings.
    void Drives(const DriveRoom& drives)
    {
        // The machine has to know the drives before the list is filled from it. A failed ASSERT in
        // here leaves this helper and not the test that called it.
        AddDrives(drives);
        for (auto [letter, freeMB] : drives) m_tv.m_saValidDisks.Add(RootOf(letter));
        ASSERT_TRUE(m_tv.GetDiskList().Fill());
    }
    // The same drives, known to the machine only. Drive C, where the
    // programs are, has less room than the reserve.
    static void AddDrives(const DriveRoom& drives)
    {
        // The quota covers used and free bytes together, so adding what is used leaves exactly 100
        // MB free, however much the programs take.
        ASSERT_TRUE(platform::SetDriveQuota('C', platform::DriveUsedBytes('C') + kDriveCFreeMB * kMB));
        for (auto [letter, freeMB] : drives) {
            platform::DriveSettings settings;
            // A drive just added has nothing on it, so its quota is its free room.
            settings.quotaBytes = freeMB * kMB;
            ASSERT_TRUE(platform::AddDrive(letter, settings));
        }
    }
    static CString RootOf(char letter) { return CString(std::string(1, letter).c_str()) + ":\\"; }

    testing_support::VirtualClock m_clock;
    CRecordingWindows m_windows;
    // A reference and not a copy: the tests act on the same manager the engine uses.
    CTVManager& m_tv = g_tvManager;
};

TEST_F(RecordControlTest, TheDiskNeedsMoreThanTheReserveAndTenMegabytes)
{
    // With a reserve of 300 MB the gate lies at 310: a drive with 310 MB is refused and one with
    // 311 MB is accepted.
    for (uint64_t extra : {10, 11}) {
        SCOPED_TRACE(extra);
        // Leaves the new drive as the only allowed one in each pass. The letter changes too,
        // because a drive is added with its room fixed.
        m_tv.m_saValidDisks.RemoveAll();
        Drives({{extra == 10 ? 'D' : 'E', kReserved + extra}});
        // Succeeds even at 310 MB: choosing a path asks for more than the reserve, and the further
        // 10 MB matter when a recording starts.
        ASSERT_TRUE(m_tv.SetRecordPath(extra == 10 ? "D:\\Rec" : "E:\\Rec"));
        EXPECT_EQ(m_tv.StartRecording() != 0, extra == 11);
        EXPECT_EQ(m_tv.IsRecording(), extra == 11);
    }
    // One mute for each start, the refused one included, so the mute comes before the disk check.
    EXPECT_EQ(m_windows.m_nMutes, 2);
    // The clock is virtual, so the recording gets its length from this call and no real time
    // passes.
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_tv.StopRecording());
    EXPECT_FALSE(m_tv.IsRecording());
    EXPECT_TRUE(std::regex_match(std::string(m_tv.m_strRecordFile), std::regex(R"(E:\\Rec\\\d{8}-\d{6}\.mpg)")))
        << m_tv.m_strRecordFile;
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "mpeg");
}

struct RefusalCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. Each gets the
    // manager after the drive and the path are set up and takes away one thing a recording needs.
    void (*arrange)(CTVManager& tv);
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class RecordRefusalTableTest : public RecordControlTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RecordRefusalTableTest, RefusesAfterMutingAndWritesNothing)
{
    Drives({{'D', 5000}});
    // Comes before the row's change, which could make this call fail too. It also creates the
    // folder, without which is_empty below would throw.
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    GetParam().arrange(m_tv);
    EXPECT_EQ(m_tv.StartRecording(), 0);
    EXPECT_EQ(m_windows.m_nMutes, 1);
    EXPECT_TRUE(std::filesystem::is_empty(HostOf("D:\\Rec")));
}

// Each row spoils one condition of a setup that would otherwise record, so a refusal points to
// that condition. INT_MAX as the reserve, in megabytes, is more than the 5000 MB drive can offer.
INSTANTIATE_TEST_SUITE_P(
    Gates, RecordRefusalTableTest,
    testing::Values(RefusalCase{"AlreadyRecording", [](CTVManager& tv) { tv.m_bRecording = TRUE; }},
                    RefusalCase{"ScanRunning", [](CTVManager& tv) { tv.m_hScan = &tv; }},
                    RefusalCase{"NoDiskSpace", [](CTVManager& tv) { tv.m_bNoDiskSpace = TRUE; }},
                    RefusalCase{"NoSoundRenderer",
                                [](CTVManager& tv) {
                                    // Take the renderer out of the root graph while the pointer is
                                    // still known, then clear the pointer.
                                    tv.m_tvGraph.m_saRootGraph.Remove(tv.m_tvGraph.m_pDSoundRenderer);
                                    tv.m_tvGraph.m_pDSoundRenderer = nullptr;
                                }},
                    RefusalCase{"DeviceLost", [](CTVManager& tv) { tv.m_tvGraph.m_bDeviceLost = TRUE; }},
                    RefusalCase{"NoAllowedDisk", [](CTVManager& tv) { tv.m_saValidDisks.RemoveAll(); }},
                    RefusalCase{"ReserveBeyondEveryDisk", [](CTVManager& tv) { tv.m_nReservedSpace = INT_MAX; }}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(RecordControlTest, ARecordingGoesToTheDiskWithRoomAndNeverOverwrites)
{
    // D has 305 MB: above the reserve, so it can be selected, but below the 310 MB a recording
    // needs, so the start moves on to E.
    Drives({{'D', kReserved + 5}, {'E', 5000}});
    m_tv.m_strVideoFolder = "Video";
    ASSERT_TRUE(m_tv.SetRecordPath("E:\\Rec"));
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec")) << "the reserve alone is met";
    ASSERT_TRUE(m_tv.StartRecording());
    EXPECT_EQ(m_tv.GetCurDisk(), "E:\\");
    EXPECT_EQ(m_tv.GetPrevDisk(), "D:\\");
    // The automatic move uses the video folder on the new disk and not E:\Rec, although that path
    // was accepted earlier.
    EXPECT_EQ(m_tv.m_strRecordFile.Left(9), "E:\\Video\\");
    platform::AdvanceClock(500);
    ASSERT_TRUE(m_tv.StopRecording());

    // A file of the name the next start will take is there already.
    CString taken = "E:\\Video\\" + CTVManager::MakeRecordFileName(m_tv.m_tvGraph.GetCurrentFormatId());
    // The temporary stream closes at the end of this statement, so the text is on the drive before
    // the recording starts.
    std::ofstream(HostOf(taken)) << "an older recording";
    ASSERT_TRUE(m_tv.StartRecording());
    // Cuts the four characters of ".mpg" and puts "-1" before the extension.
    EXPECT_EQ(m_tv.m_strRecordFile, taken.Left(taken.GetLength() - 4) + "-1.mpg");
    platform::AdvanceClock(500);
    ASSERT_TRUE(m_tv.StopRecording());
    std::ifstream old(HostOf(taken));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an older recording");
    EXPECT_TRUE(testing_support::MediaProbe(HostOf(m_tv.m_strRecordFile)).Opened());
}

TEST(RecordFileName, TheExtensionFollowsTheFormatId)
{
    std::string names;
    // Ids 0, 3 and 8 give avi and the other six give mpg. Joining the endings into one string
    // shows the whole mapping when it fails.
    for (int id = 0; id <= 8; id++) {
        std::string name(CTVManager::MakeRecordFileName(id));
        EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{8}-\d{6}\.(avi|mpg))"))) << name;
        names += name.substr(name.size() - 3) + " ";
    }
    EXPECT_EQ(names, "avi mpg mpg avi mpg mpg mpg mpg avi ");
}

TEST_F(RecordControlTest, SelectingADiskMovesTheRecordFolderAndAimsTheMonitor)
{
    Drives({{'D', 5000}, {'E', 5000}});
    m_tv.m_strVideoFolder = "Video";
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\My Recordings"));
    EXPECT_EQ(m_tv.m_strRecordFolder, "D:\\My Recordings");
    EXPECT_EQ(m_tv.GetPrevDisk(), "D:\\") << "the first selection leaves PrevDisk equal to CurDisk";
    // Lower case finds the disk listed as "E:\", and the listed spelling is what ends up in the
    // folder. The user's folder on D is not carried over; E gets the video folder, created on the
    // spot.
    ASSERT_TRUE(m_tv.SelectDiskByPath("e:\\"));
    EXPECT_EQ(m_tv.m_strRecordFolder, "E:\\Video");
    EXPECT_EQ(m_tv.GetRecordPath(), "E:\\Video");
    EXPECT_EQ(m_tv.GetPrevDisk(), "D:\\");
    EXPECT_TRUE(std::filesystem::is_directory(HostOf("E:\\Video")));

    // 6000 MB is more than either drive's 5000, so the flag goes up; a reserve of 100 clears it
    // again without a new disk being chosen by hand.
    m_tv.SetReservedSpace(6000);
    EXPECT_TRUE(m_tv.IsNoDiskSpace()) << "no allowed disk keeps the new reserve";
    m_tv.SetReservedSpace(100);
    EXPECT_FALSE(m_tv.IsNoDiskSpace());
}

// The roots of a ';'-joined list, in place of what the array held.
void Roots(const std::string& joined, CStringArray& roots)
{
    roots.RemoveAll();
    std::stringstream list(joined);
    // An empty string yields no element, so "" in a table row means an empty list and not a list
    // holding one empty root.
    for (std::string root; std::getline(list, root, ';');) roots.Add(root.c_str());
}

// Goes through the manager's setter, which can stop a recording and change the current disk,
// whereas Roots alone just fills an array.
void SetValidDisks(CTVManager& tv, const std::string& joined)
{
    CStringArray roots;
    Roots(joined, roots);
    tv.SetValidDisks(roots);
}

// The reverse of Roots: two entries give "D:\;E:\", and an empty array gives "".
std::string Joined(const CStringArray& roots)
{
    std::string joined;
    for (int i = 0; i < roots.GetSize(); i++) joined += (i ? ";" : "") + std::string(roots[i]);
    return joined;
}

// The disks as settings left them when the program starts, and what the start
// makes of them. The reserve is 300 MB.
struct StartCase {
    // The rows first give the drives and the saved settings, then the state expected after the
    // refresh.
    const char* name;
    DriveRoom drives;
    const char* validDisks;  // ';' between roots
    const char* curDisk;
    const char* recordPath;
    const char* validAfter;
    const char* curAfter;
    const char* prevAfter;
    // Empty when no disk could be selected; the test derives from it whether the disk monitor
    // should run.
    const char* folderAfter;
    // The flag and the notice are separate: a full disk the user allowed sets the flag without a
    // message box.
    bool noSpace;
    bool noticeShown;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class DiskStartTest : public RecordControlTest, public testing::WithParamInterface<StartCase> {};

TEST_P(DiskStartTest, ChoosesTheAllowedDisksAndTheCurrentOne)
{
    const StartCase& row = GetParam();
    // AddDrives and not Drives, because here the allowed list is a saved setting and RefreshDisks
    // itself has to list the machine's drives.
    AddDrives(row.drives);
    Roots(row.validDisks, m_tv.m_saValidDisks);
    // These fields are written directly, as loaded settings would be. SetRecordPath would check
    // and select a disk at once and take the decision away from RefreshDisks.
    m_tv.m_strPrevDisk.Empty();
    m_tv.m_strRecordFolder.Empty();
    m_tv.m_strCurDisk = row.curDisk;
    m_tv.m_strRecordPath = row.recordPath;
    m_tv.RefreshDisks(nullptr);

    EXPECT_EQ(Joined(m_tv.GetValidDisks()), row.validAfter);
    EXPECT_EQ(m_tv.GetCurDisk(), row.curAfter);
    EXPECT_EQ(m_tv.GetPrevDisk(), row.prevAfter);
    EXPECT_EQ(m_tv.m_strRecordFolder, row.folderAfter);
    EXPECT_EQ(m_tv.IsNoDiskSpace() != 0, row.noSpace);
    const bool selected = *row.folderAfter != '\0';
    EXPECT_EQ(m_tv.m_diskMonitor.IsStarted() != 0, selected) << "the monitor watches a selected disk";
    if (selected) {
        EXPECT_TRUE(std::filesystem::is_directory(HostOf(m_tv.m_strRecordFolder)));
    }
    // ASSERT, because the checks below index the first box.
    ASSERT_EQ(m_windows.m_boxes.size(), row.noticeShown ? 1u : 0u);
    if (row.noticeShown) {
        EXPECT_EQ(m_windows.m_boxes[0].text, 34047u);
        EXPECT_EQ(m_windows.m_boxes[0].caption, 57344u);
        EXPECT_EQ(m_windows.m_boxes[0].type, static_cast<UINT>(MB_ICONINFORMATION));
    }
}

// A disk at exactly 300 MB counts as full. With E current and full, the search goes past the end
// of "D:\;E:\" back to D, and E becomes the previous disk. The folder is D:\Rec there because the
// record path lies on D; when the move goes from D to E, the path does not fit the new disk and
// the folder is E:\Video.
INSTANTIATE_TEST_SUITE_P(
    Settings, DiskStartTest,
    testing::Values(
        StartCase{"AnEmptyListTakesTheDisksAboveTheReserve", {{'D', 5000}, {'E', kReserved}}, "", "", "D:\\Rec",
                  "D:\\", "D:\\", "D:\\", "D:\\Rec", false, false},
        StartCase{"NoDiskWithRoomAllowsTheProgramsDiskAndTellsTheUser", {{'D', kReserved}}, "", "", "D:\\Rec",
                  "C:\\", "", "", "", true, true},
        StartCase{"TheRecordPathsDiskBecomesCurrent", {{'D', 5000}, {'E', 5000}}, "D:\\;E:\\", "", "E:\\Rec",
                  "D:\\;E:\\", "E:\\", "E:\\", "E:\\Rec", false, false},
        StartCase{"ACurrentDiskOffTheRecordPathKeepsItsPlace", {{'D', 5000}, {'E', 5000}}, "D:\\;E:\\", "E:\\",
                  "D:\\Rec", "D:\\;E:\\", "E:\\", "E:\\", "E:\\Video", false, false},
        StartCase{"AFullCurrentDiskWrapsAroundToTheNextAllowed", {{'D', 5000}, {'E', kReserved}}, "D:\\;E:\\",
                  "E:\\", "D:\\Rec", "D:\\;E:\\", "D:\\", "E:\\", "D:\\Rec", false, false},
        StartCase{"AFullRecordPathDiskGivesWayToTheNext", {{'D', kReserved}, {'E', 5000}}, "D:\\;E:\\", "D:\\",
                  "D:\\Rec", "D:\\;E:\\", "E:\\", "D:\\", "E:\\Video", false, false},
        StartCase{"NoAllowedDiskWithRoomSetsTheFlagQuietly", {{'D', kReserved}}, "D:\\", "D:\\", "D:\\Rec", "D:\\",
                  "D:\\", "", "", true, false}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

// Every WM_DISK_FULL the owner of the disks received: the root and the free MB.
std::vector<std::pair<std::string, LPARAM>> g_diskFullPosts;

// wParam carries a pointer to the root's text. It is copied into a std::string while the message
// is handled, so the later comparison does not depend on the sender's buffer.
LRESULT CALLBACK DiskOwnerProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    if (nMsg == WM_DISK_FULL) g_diskFullPosts.emplace_back(reinterpret_cast<LPCTSTR>(wParam), lParam);
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

TEST_F(RecordControlTest, TheOwnerHearsWhenTheSelectedDiskFallsToTheReserve)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DiskOwnerProc;
    windowClass.lpszClassName = "DiskOwner";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND hOwner = CreateWindowA("DiskOwner", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // The list is global because a window procedure has no access to the test object, so empty it
    // before use.
    g_diskFullPosts.clear();
    AddDrives({{'D', 5000}});
    m_tv.m_strRecordPath = "D:\\Rec";
    m_tv.RefreshDisks(hOwner);
    ASSERT_EQ(m_tv.GetCurDisk(), "D:\\");

    // Leaves exactly 300 MB free, which equals the reserve: reaching it is enough for the notice.
    ASSERT_TRUE(platform::SetDriveQuota('D', platform::DriveUsedBytes('D') + kReserved * kMB));
    // The time lets the monitor measure the disk again, and the pumping delivers the message to
    // the window procedure. The comparison below expects a single notice in these five seconds.
    ASSERT_TRUE(platform::user::AdvanceAndPump(5000));
    EXPECT_EQ(g_diskFullPosts, (std::vector<std::pair<std::string, LPARAM>>{{"D:\\", kReserved}}));
    // The window goes before its class, since a class that still has a window cannot be
    // unregistered.
    DestroyWindow(hOwner);
    UnregisterClassA("DiskOwner", nullptr);
}

// Listing the drives again replaces their records; the current disk must not
// be left pointing at the old one.
TEST_F(RecordControlTest, ListingTheDrivesAgainKeepsTheCurrentDiskMeasurable)
{
    AddDrives({{'D', 5000}});
    m_tv.m_strRecordPath = "D:\\Rec";
    m_tv.RefreshDisks(nullptr);
    // 200 MB is below the reserve of 300 but above the later one of 100, so the flag must go up
    // and then down on the same disk.
    ASSERT_TRUE(platform::SetDriveQuota('D', platform::DriveUsedBytes('D') + 200 * kMB));
    m_tv.RefreshDisks(nullptr);
    EXPECT_TRUE(m_tv.IsNoDiskSpace());
    // Measures the current disk through its drive record, which the second refresh has replaced.
    m_tv.SetReservedSpace(100);
    EXPECT_FALSE(m_tv.IsNoDiskSpace()) << "D, measured anew, has room for the smaller reserve";
    EXPECT_EQ(m_tv.GetCurDisk(), "D:\\");
}

TEST_F(RecordControlTest, AllowedDisksWithoutTheCurrentOneEndTheRecordingAndMoveOn)
{
    Drives({{'D', 5000}, {'E', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    // Other letter case and another order, but D is still in the list, so the recording must not
    // be touched.
    SetValidDisks(m_tv, "e:\\;d:\\");
    EXPECT_TRUE(m_tv.IsRecording()) << "the current disk is still allowed";

    // Now D is gone from the list: the recording is stopped, E becomes current and D is remembered
    // as the previous disk.
    SetValidDisks(m_tv, "E:\\");
    EXPECT_FALSE(m_tv.IsRecording());
    EXPECT_EQ(Joined(m_tv.GetValidDisks()), "E:\\");
    EXPECT_EQ(m_tv.GetCurDisk(), "E:\\");
    EXPECT_EQ(m_tv.GetPrevDisk(), "D:\\");
    EXPECT_EQ(m_tv.m_strRecordFolder, "E:\\Video");
    EXPECT_FALSE(m_tv.IsNoDiskSpace());
    // After the move the file name still refers to the recording on D, which must have been closed
    // properly to be readable.
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    EXPECT_GT(probe.Number("format.duration"), 0.5);

    SetValidDisks(m_tv, "F:\\");
    EXPECT_TRUE(m_tv.IsNoDiskSpace()) << "a drive the machine lacks has no room";
}

TEST_F(RecordControlTest, ARaisedReserveEndsTheRecordingAndWrapsAroundToADiskWithRoom)
{
    // A reserve of 1500 rules out E with 1000 MB. E is the last in the list, so the search has to
    // start over to reach D with its 2000.
    Drives({{'D', 2000}, {'E', 1000}});
    ASSERT_TRUE(m_tv.SetRecordPath("E:\\Rec"));
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    m_tv.SetReservedSpace(1500);
    EXPECT_FALSE(m_tv.IsRecording());
    EXPECT_EQ(m_tv.GetCurDisk(), "D:\\");
    EXPECT_EQ(m_tv.m_strRecordFolder, "D:\\Video");
    EXPECT_FALSE(m_tv.IsNoDiskSpace());
    EXPECT_TRUE(testing_support::MediaProbe(HostOf(m_tv.m_strRecordFile)).Opened());
}

TEST_F(RecordControlTest, TheVideoFolderIsMadeOnTheCurrentDiskOrNothingChanges)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    // A file of that name keeps the directory from being created. The setter must then leave both
    // the folder name and the record folder as they were.
    std::ofstream(HostOf("D:\\Taken")) << "a file where the folder would go";
    EXPECT_FALSE(m_tv.SetVideoFolder("Taken"));
    EXPECT_EQ(m_tv.GetVideoFolder(), "Video");
    EXPECT_EQ(m_tv.m_strRecordFolder, "D:\\Rec");

    ASSERT_TRUE(m_tv.SetVideoFolder("Clips"));
    EXPECT_EQ(m_tv.GetVideoFolder(), "Clips");
    EXPECT_TRUE(std::filesystem::is_directory(HostOf("D:\\Clips")));
    EXPECT_EQ(m_tv.m_strRecordFolder, "D:\\Rec") << "the user's own folder stays";

    // Although refused, this call ends the hold of D:\Rec: the next SetVideoFolder moves the
    // record folder, which the previous one did not.
    EXPECT_FALSE(m_tv.SetRecordPath("F:\\Elsewhere")) << "no such drive";
    ASSERT_TRUE(m_tv.SetVideoFolder("Shows"));
    EXPECT_EQ(m_tv.m_strRecordFolder, "D:\\Shows");
}

// One picture kind: the switch that selects it, and the codec and extension the files must then
// have.
struct SnapshotCase {
    const char* name;
    BOOL bmp;
    const char* codec;  // ffprobe's name for the picture kind
    const char* extension;
};

void PrintTo(const SnapshotCase& c, std::ostream* os) { *os << c.name; }

class SnapshotTest : public RecordControlTest, public testing::WithParamInterface<SnapshotCase> {};

TEST_P(SnapshotTest, TheStillOpensInAPictureReaderAtTheFrameSizeAndNeverOverwrites)
{
    // The test does not create this folder; TakeSnapshot has to, or the directory listing below
    // would throw.
    m_tv.m_strSnapPath = "C:\\Snaps\\Today";
    m_tv.m_bSnapBmp = GetParam().bmp;
    m_tv.m_nJpgQuality = 80;
    platform::AdvanceClock(200);
    ASSERT_TRUE(m_tv.TakeSnapshot());
    // The clock has not moved since the first still, so a name made from the time is the same and
    // has to be varied to keep both files.
    ASSERT_TRUE(m_tv.TakeSnapshot()) << "a second still in the same second";
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(HostOf("C:\\Snaps\\Today")))
        files.push_back(entry.path());
    // Two files prove that the second still did not replace the first; with none, the loop below
    // would check nothing.
    ASSERT_EQ(files.size(), 2u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        EXPECT_EQ(file.extension(), GetParam().extension);
        testing_support::MediaProbe probe(file);
        ASSERT_TRUE(probe.Opened());
        EXPECT_EQ(probe.Text("stream.0.codec_name"), GetParam().codec);
        EXPECT_EQ(probe.Number("stream.0.width"), 720);
        EXPECT_EQ(probe.Number("stream.0.height"), 576);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SnapshotTest,
                         testing::Values(SnapshotCase{"Bmp", TRUE, "bmp", ".bmp"},
                                         SnapshotCase{"Jpeg", FALSE, "mjpeg", ".jpg"}),
                         [](const testing::TestParamInfo<SnapshotCase>& info) { return std::string(info.param.name); });

// The still filter writes the JPEG itself; the save again at the asked
// quality finds no room beside it. The picture stays, and it counts as taken.
TEST_F(RecordControlTest, AJpegStillWhoseSaveAgainFailsIsKeptAndCountsAsTaken)
{
    platform::AdvanceClock(200);
    ASSERT_TRUE(platform::AddDrive('S'));
    std::filesystem::create_directories(HostOf("S:\\Snaps"));
    const CString first = "S:\\Snaps\\first.jpg";
    // Taken with plenty of room, to learn how large a still of this picture is.
    ASSERT_TRUE(m_tv.m_tvGraph.CaptureStill(first, SNAP_FORMAT_JPEG, 80));
    const uint64_t stillBytes = std::filesystem::file_size(HostOf(first));
    // Room for one more still, not for a second copy of it beside it.
    ASSERT_TRUE(platform::SetDriveQuota('S', platform::DriveUsedBytes('S') + stillBytes * 3 / 2));

    const CString second = "S:\\Snaps\\second.jpg";
    EXPECT_TRUE(m_tv.m_tvGraph.CaptureStill(second, SNAP_FORMAT_JPEG, 80));
    testing_support::MediaProbe probe(HostOf(second));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("stream.0.codec_name"), "mjpeg");
    // Exactly first.jpg and second.jpg; a temporary copy would make it three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(HostOf("S:\\Snaps")),
                            std::filesystem::directory_iterator()),
              2)
        << "no temporary file left behind";
}

TEST_F(RecordControlTest, ATimeShiftNeedsRoomForItsWholeBuffer)
{
    // 6224 kbit/s for 600 s count as 455 MB.
    for (uint64_t extra : {455, 456}) {
        SCOPED_TRACE(extra);
        m_tv.m_saValidDisks.RemoveAll();
        // 6224 kbit/s over 600 s are 3734400 kbit or 466800 KB, which is 455.9 MB and counts as
        // 455. On top of the reserve of 300 that makes 755, and the drive must have more: 755 MB
        // is refused and 756 MB passes.
        Drives({{extra == 455 ? 'D' : 'E', kReserved + extra}});
        ASSERT_TRUE(m_tv.SetRecordPath(extra == 455 ? "D:\\Rec" : "E:\\Rec"));
        EXPECT_EQ(m_tv.StartTimeShift() != 0, extra == 456);
    }
    EXPECT_TRUE(m_tv.IsTimeShifting());
    EXPECT_FALSE(m_tv.IsRecording());
    EXPECT_TRUE(std::regex_match(std::string(m_tv.m_strRecordFile), std::regex(R"(E:\\Rec\\\d{8}-\d{6}\.mpg)")))
        << m_tv.m_strRecordFile;
    // Stopped here because TearDown stops just a running recording, and a time shift does not
    // count as one.
    ASSERT_TRUE(m_tv.StopTimeShift());
    EXPECT_FALSE(m_tv.IsTimeShifting());
}

TEST_F(RecordControlTest, ARecordingStartedOverATimeShiftEndsIt)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    ASSERT_TRUE(m_tv.StartTimeShift());
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_tv.StartRecording());
    EXPECT_FALSE(m_tv.IsTimeShifting()) << "the record graph replaced it";
    // The pause fails because no time shift is left to act on, so the graph agrees with the
    // manager's answer above.
    EXPECT_FALSE(m_tv.m_tvGraph.PauseTimeShift());
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_tv.StopRecording());
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "mpeg");
}

// Adds up the sizes of the files below a folder, subfolders included; the folders themselves count
// as nothing. The tests use it to set a quota just above what a drive holds.
uint64_t BytesUnder(const std::filesystem::path& folder)
{
    uint64_t total = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

TEST_F(RecordControlTest, ADriveThatFillsEndsTheRecordingWithAReadableFileAndTheOldOnesKept)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    std::ofstream(HostOf("D:\\Rec\\older.mpg")) << "an older recording";
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    // Done in the middle of the recording: 64 KB of room remain, which the next second of video
    // uses up, so the drive fills while the file is being written.
    ASSERT_TRUE(platform::SetDriveQuota('D', BytesUnder(HostOf("D:\\")) + 64 * 1024));
    platform::AdvanceClock(1000);

    // Called directly in place of the message. Setting the flag stops the recording and then
    // blocks new ones.
    m_tv.SetNoDiskSpace(TRUE);  // what the disk-full notice leads to
    EXPECT_FALSE(m_tv.IsRecording());
    EXPECT_TRUE(m_tv.IsNoDiskSpace());
    EXPECT_EQ(m_tv.m_tvGraph.m_saRootGraph.GetState(), 1) << "the live picture runs on";
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    // The second recorded before the drive filled must survive; more than half of it is enough to
    // pass.
    EXPECT_GT(probe.Number("format.duration"), 0.5);
    std::ifstream old(HostOf("D:\\Rec\\older.mpg"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "an older recording");
    EXPECT_EQ(m_tv.StartRecording(), 0) << "no recording while no disk has room";
}

TEST_F(RecordControlTest, AnMpeg4RecordingOnADriveThatFillsKeepsItsIndexAndDuration)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    m_tv.m_tvGraph.m_nPresetInd = 3;  // MPEG4, written as AVI and shown through its decoder
    ASSERT_EQ(platform::com::RegisterModuleServer("C:\\Program Files\\Orvane\\Filters\\divxdec.ax"), S_OK);
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    // Leaves 64 KB, as in the test above. An AVI file also needs its index and frame count written
    // at the end, when there is no room to grow.
    ASSERT_TRUE(platform::SetDriveQuota('D', BytesUnder(HostOf("D:\\")) + 64 * 1024));
    platform::AdvanceClock(2000);

    m_tv.SetNoDiskSpace(TRUE);
    EXPECT_FALSE(m_tv.IsRecording());
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ(probe.Text("format.format_name"), "avi");
    EXPECT_GT(probe.Number("format.duration"), 0.5);
    const int video = probe.StreamOf("video");
    // A negative index means no video stream was found, and the keys built from it would be
    // meaningless.
    ASSERT_GE(video, 0);
    const std::string stream = "stream." + std::to_string(video);
    EXPECT_GT(probe.Number(stream + ".nb_frames"), 10);
    // ffprobe takes the first number from the header and gets the second by reading the stream, so
    // they agree when the header was completed after the drive filled.
    EXPECT_EQ(probe.Number(stream + ".nb_frames"), probe.Number(stream + ".nb_read_frames"))
        << "the header counts the frames the file holds";
}

TEST_F(RecordControlTest, AnUnpluggedBoxEndsTheRecordingWithAReadableFile)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    platform::hardware::FindBoard("Tavrin A/V Capture")->Unplug();
    platform::AdvanceClock(500);

    // 0 here does not mean a lost file: the recording is closed and readable, as the probe below
    // shows.
    EXPECT_EQ(m_tv.StopRecording(), 0) << "without the box no live picture comes back";
    EXPECT_FALSE(m_tv.IsRecording());
    // ASSERT, because the next lines index the first notice.
    ASSERT_EQ(m_windows.m_notices.size(), 1u) << "the notice, then the program closes";
    EXPECT_EQ(m_windows.m_notices[0].icon, 128u);
    EXPECT_EQ(m_windows.m_notices[0].message, 34058u);
    EXPECT_EQ(m_windows.m_notices[0].seconds, 1);
    EXPECT_EQ(m_windows.m_nCloses, 1);
    testing_support::MediaProbe probe(HostOf(m_tv.m_strRecordFile));
    ASSERT_TRUE(probe.Opened());
    EXPECT_GT(probe.Number("format.duration"), 0.5);
}

TEST_F(RecordControlTest, ABoxLostDuringARecordingAndBackRecordsAgain)
{
    Drives({{'D', 5000}});
    ASSERT_TRUE(m_tv.SetRecordPath("D:\\Rec"));
    ASSERT_TRUE(m_tv.StartRecording());
    platform::AdvanceClock(1000);
    // Tearing down the graph ends the recording without a call to StopRecording, and the manager
    // must notice that.
    m_tv.m_tvGraph.UninitializeGraph();  // what the video window does when the box is pulled
    EXPECT_FALSE(m_tv.IsRecording());

    // The box back: the window opens the device and runs the preview again.
    ASSERT_TRUE(m_tv.m_tvGraph.m_saRootGraph.Init());
    ASSERT_TRUE(m_tv.m_tvGraph.OpenDevice());
    ASSERT_TRUE(m_tv.RunPreview(FALSE));
    EXPECT_NE(m_tv.StartRecording(), 0);
    EXPECT_TRUE(m_tv.IsRecording());
    m_tv.SetNoDiskSpace(TRUE);
    EXPECT_FALSE(m_tv.IsRecording()) << "the no-space notice ends the new recording";
    // The graph keeps its own flag for a running recording. It has to fall together with the
    // manager's, also for a recording started after the box came back.
    EXPECT_FALSE(m_tv.m_tvGraph.m_bRecordRunning);
}

}  // namespace
