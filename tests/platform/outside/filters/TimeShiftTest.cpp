// The time-shift filter: the stream goes to the data file with an index
// record per sample and comes back out of the file, live, paused, after a
// seek, through a ring or into a buffer that fills once.
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "OutsideFilterTestSupport.h"
#include "fileapi.h"
#include "platform/outside/OrvaneFilters.h"
#include "platform/paths.h"

namespace outside_test {
namespace {

constexpr REFERENCE_TIME kBlockTime = 1'000'000;  // 100 ms
constexpr size_t kBlockBytes = 1000;

std::vector<BYTE> HostFile(const char* windowsPath)
{
    std::ifstream file(platform::TranslatePath(windowsPath).path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

bool Exists(const char* windowsPath) { return std::filesystem::exists(platform::TranslatePath(windowsPath).path); }

// The stream as sent: block n is 1000 bytes of n.
std::vector<BYTE> Sent(size_t fromBlock, size_t blocks)
{
    std::vector<BYTE> bytes;
    for (size_t block = fromBlock; block < fromBlock + blocks; ++block) bytes.insert(bytes.end(), kBlockBytes, static_cast<BYTE>(block));
    return bytes;
}

struct Positions {
    LONGLONG playback = -1, held = -1, capacity = -1;
};

class TimeShiftTest : public OutsideFilterTest {
protected:
    void SetUp() override
    {
        OutsideFilterTest::SetUp();
        ASSERT_TRUE(CreateDirectoryA("C:\\TS", nullptr));
        TickSource& source =
            Add(Make<TickSource>(MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None), kBlockTime,
                                 [](int block) { return std::vector<BYTE>(kBlockBytes, static_cast<BYTE>(block)); }),
                u"Source");
        m_timeShift = &Add(CLSID_OrvaneTimeShift, u"Time Shift");
        m_sink = &Add(Make<KeepAllSink>(), u"Sink");
        ASSERT_EQ(Connect(source, "Out", *m_timeShift, "Input"), S_OK);
        ASSERT_EQ(Connect(*m_timeShift, "Output", *m_sink, "In"), S_OK);
        ASSERT_EQ(m_timeShift->QueryInterface(IID_PPV_ARGS(m_shift.Put())), S_OK);
        ASSERT_EQ(m_shift->SetFiles("C:\\TS\\shift.mpg", "C:\\TS\\shift.idx"), S_OK);
    }
    void TearDown() override
    {
        m_shift.Reset();
        OutsideFilterTest::TearDown();
    }

    void SetBuffer(LONGLONG bytes, bool keep) { ASSERT_EQ(m_shift->SetBuffer(&bytes, keep ? 1 : 0), S_OK); }

    Positions Now()
    {
        Positions now;
        EXPECT_EQ(m_shift->GetPositions(&now.playback, &now.held, &now.capacity), S_OK);
        return now;
    }

    Filter* m_timeShift = nullptr;
    KeepAllSink* m_sink = nullptr;
    Ref<ITimeShiftControl> m_shift;
};

TEST_F(TimeShiftTest, TheStreamGoesThroughTheDataFileWithAnIndexRecordPerSample)
{
    SetBuffer(1'000'000, true);
    RunFor(1000);
    EXPECT_EQ(m_sink->Bytes(), Sent(0, 10)) << "live playback follows the stream";
    Positions now = Now();
    EXPECT_EQ(now.playback, 10000);
    EXPECT_EQ(now.held, 10000);
    EXPECT_EQ(now.capacity, 1'000'000);
    m_shift->TogglePause();  // left paused: stopping must still close the files
    m_control->Stop();

    EXPECT_EQ(HostFile("C:\\TS\\shift.mpg"), Sent(0, 10));
    std::vector<BYTE> index = HostFile("C:\\TS\\shift.idx");
    ASSERT_EQ(index.size(), 10u * 16);
    for (size_t record = 0; record < 10; ++record) {
        int64_t offset = 0, time = 0;
        for (int i = 7; i >= 0; --i) {
            offset = offset << 8 | index[record * 16 + i];
            time = time << 8 | index[record * 16 + 8 + i];
        }
        EXPECT_EQ(offset, static_cast<int64_t>(record * kBlockBytes));
        EXPECT_EQ(time, static_cast<int64_t>(record) * kBlockTime);
    }
}

TEST_F(TimeShiftTest, APauseHoldsPlaybackWhileWritingGoesOnAndPlaybackResumesWhereItStood)
{
    SetBuffer(1'000'000, true);
    RunFor(500);
    ASSERT_EQ(m_shift->TogglePause(), S_OK);
    platform::AdvanceClock(500);
    Positions paused = Now();
    EXPECT_EQ(paused.playback, 5000);
    EXPECT_EQ(paused.held, 10000);
    EXPECT_EQ(m_sink->Bytes().size(), 5000u);

    // Resumed half a second late: block 5 (written at 0.5 s) plays at 1.0 s.
    ASSERT_EQ(m_shift->TogglePause(), S_OK);
    platform::AdvanceClock(300);
    EXPECT_EQ(m_sink->Bytes(), Sent(0, 9));
    EXPECT_EQ(Now().held, 13000);
}

TEST_F(TimeShiftTest, ASeekPlaysFromThereAsIfItHadJustBeenWritten)
{
    SetBuffer(1'000'000, true);
    RunFor(1000);
    LONGLONG start = 1500;  // inside block 1
    ASSERT_EQ(m_shift->Seek(&start), S_OK);
    EXPECT_EQ(Now().playback, 1500);
    platform::AdvanceClock(100);

    std::vector<BYTE> expected = Sent(0, 10);
    std::vector<BYTE> replay = Sent(1, 2);
    expected.insert(expected.end(), replay.begin() + 500, replay.end());
    EXPECT_EQ(m_sink->Bytes(), expected);
}

TEST_F(TimeShiftTest, WithoutKeepTheFilesAreARingThatGoesAtStop)
{
    SetBuffer(2500, false);
    RunFor(0);
    for (int step = 0; step < 10; ++step) platform::AdvanceClock(100);
    Positions now = Now();
    EXPECT_EQ(now.held, 2500);
    EXPECT_EQ(now.capacity, 2500);
    EXPECT_EQ(now.playback, 2500);
    // The last 2500 bytes, each at its offset modulo the ring's size.
    std::vector<BYTE> ring = Sent(7, 3);
    ring.erase(ring.begin(), ring.begin() + 500);
    EXPECT_EQ(HostFile("C:\\TS\\shift.mpg"), ring);
    EXPECT_EQ(m_sink->Bytes(), Sent(0, 10)) << "played before the ring wrote over it";
    m_control->Stop();
    EXPECT_FALSE(Exists("C:\\TS\\shift.mpg"));
    EXPECT_FALSE(Exists("C:\\TS\\shift.idx"));
}

TEST_F(TimeShiftTest, WithKeepTheBufferFillsOnceAndTheFilesStay)
{
    SetBuffer(2500, true);
    RunFor(1000);
    Positions now = Now();
    EXPECT_EQ(now.held, 2500);
    EXPECT_EQ(now.held, now.capacity) << "full";
    m_control->Stop();
    std::vector<BYTE> kept = Sent(0, 3);
    kept.resize(2500);
    EXPECT_EQ(HostFile("C:\\TS\\shift.mpg"), kept);
    EXPECT_TRUE(Exists("C:\\TS\\shift.idx"));
}

TEST_F(TimeShiftTest, FilesAndBufferAreSetOnlyWhileStoppedAndNeededToRun)
{
    ASSERT_EQ(m_shift->SetFiles("C:\\Missing\\shift.mpg", "C:\\Missing\\shift.idx"), S_OK);
    EXPECT_EQ(m_control->Run(), HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND));
    ASSERT_EQ(m_shift->SetFiles("C:\\TS\\shift.mpg", "C:\\TS\\shift.idx"), S_OK);
    ASSERT_EQ(m_control->Run(), S_OK);
    LONGLONG bytes = 1000;
    EXPECT_EQ(m_shift->SetFiles("C:\\TS\\other.mpg", "C:\\TS\\other.idx"), VFW_E_WRONG_STATE);
    EXPECT_EQ(m_shift->SetBuffer(&bytes, 0), VFW_E_WRONG_STATE);
    EXPECT_EQ(m_shift->GetPositions(nullptr, &bytes, &bytes), E_POINTER);
}

}  // namespace
}  // namespace outside_test
