// The DV camcorder of hardware.ini opened by name: its device type, the
// transport commands as a table with the timecode moving on the virtual
// clock, the timecode's forms, the status thread's WM_DV_STATUS every 200 ms
// and its end before the device goes, and a filter without the external
// device interfaces.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "1394Access.h"
#include "CardMachine.h"
#include "DVStatusThread.h"
#include "DvCameraCapture.h"
#include "MessageSink.h"
#include "TestClock.h"
#include "platform/dshow.h"
#include "platform/user.h"

namespace {

constexpr char kDvName[] = "Microsoft DV Camera and VCR";
constexpr int64_t kFramesPerSecond = 25;

class DvCameraCaptureTest : public device_test::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        PlugCamcorder();
        m_device = Open();
        ASSERT_NE(m_device, nullptr);
        m_deck = platform::hardware::FindBoard(kDvName)->Deck();
    }

    static void PlugCamcorder()
    {
        auto hardware = platform::hardware::DefaultHardware();
        hardware.boards.push_back(platform::hardware::StandardBoard(platform::hardware::BoardKind::DvCamcorder, "dv", kDvName, 0));
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    }

    CDvCameraCapture* Open()
    {
        return dynamic_cast<CDvCameraCapture*>(m_graph.AddByName(&CLSID_VideoInputDeviceCategory, kDvName, "DV", 0, 0));
    }

    // The status messages posted so far.
    std::vector<MSG> Posted() { return m_window.Take(WM_DV_STATUS, WM_DV_STATUS); }

    // Advances the clock by the poll interval until the thread's first
    // message (it may begin its first wait after an advance), then returns it.
    MSG FirstStatus()
    {
        for (int tries = 0; tries < 10; ++tries) {
            platform::AdvanceClock(200);
            std::vector<MSG> posted;
            if (testing_support::Eventually([&] { return !(posted = Posted()).empty(); }, std::chrono::milliseconds(300)))
                return posted.back();
        }
        ADD_FAILURE() << "no WM_DV_STATUS";
        return {};
    }

    // The messages of the next poll: the thread is given a moment to be back
    // in its wait, then the clock moves by the interval.
    std::vector<MSG> NextStatus()
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        platform::AdvanceClock(200);
        std::vector<MSG> posted;
        testing_support::Eventually([&] { return !(posted = Posted()).empty(); });
        return posted;
    }

    testing_support::VirtualClock m_clock;
    testing_support::MessageSink m_window;
    CDvCameraCapture* m_device = nullptr;
    std::shared_ptr<platform::hardware::DvDeck> m_deck;
};

TEST_F(DvCameraCaptureTest, TheCamcorderReportsItsDeviceType)
{
    EXPECT_EQ(m_device->GetDeviceType(), 2) << "a recorder";
    m_deck->SetDeviceKind(platform::hardware::DvDeck::Kind::Camera);
    EXPECT_EQ(m_device->GetDeviceType(), 3);
    m_deck->SetDeviceKind(platform::hardware::DvDeck::Kind::Unknown);
    EXPECT_EQ(m_device->GetDeviceType(), 1);
}

// A command from 00:00:10:00, then two seconds of the clock.
struct DvTransportCase {
    const char* name;
    LONG command;
    LONG mode;          // what the transport reports afterwards
    int64_t frames;     // the position two seconds later
    int rate;           // twice the playback rate
};
void PrintTo(const DvTransportCase& c, std::ostream* out) { *out << c.name; }

class DvTransport : public DvCameraCaptureTest, public testing::WithParamInterface<DvTransportCase> {};

TEST_P(DvTransport, MovesTheTimecodeAsTheCommandSays)
{
    const DvTransportCase& c = GetParam();
    m_deck->SetFrame(10 * kFramesPerSecond);
    ASSERT_EQ(m_device->SetTransportMode(c.command), 1);
    EXPECT_EQ(m_device->GetTransportMode(), c.mode);
    platform::AdvanceClock(2000);
    EXPECT_EQ(m_deck->Frame(), c.frames);
    BYTE timecode[4];
    ASSERT_EQ(m_device->GetTimecode(timecode), 1);
    int64_t seconds = c.frames / kFramesPerSecond;
    EXPECT_EQ(timecode[2], (seconds / 10) << 4 | seconds % 10) << "seconds in BCD";
    EXPECT_EQ(timecode[3], 0) << "whole seconds";
    int rate = 99;
    ASSERT_EQ(m_device->m_p1394->GetRate(&rate), 1);
    EXPECT_EQ(rate, c.rate);
}

INSTANTIATE_TEST_SUITE_P(Commands, DvTransport,
                         testing::Values(DvTransportCase{"Play", ED_MODE_PLAY, ED_MODE_PLAY, 12 * kFramesPerSecond, 2},
                                         DvTransportCase{"Stop", ED_MODE_STOP, ED_MODE_STOP, 10 * kFramesPerSecond, 0},
                                         DvTransportCase{"Pause", ED_MODE_FREEZE, ED_MODE_FREEZE, 10 * kFramesPerSecond, 0},
                                         DvTransportCase{"FastForward", ED_MODE_FF, ED_MODE_FF, 30 * kFramesPerSecond, 20},
                                         DvTransportCase{"RewindToTheStart", ED_MODE_REW, ED_MODE_REW, 0, -20},
                                         DvTransportCase{"Record", ED_MODE_RECORD, ED_MODE_RECORD, 12 * kFramesPerSecond, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DvCameraCaptureTest, AnUnknownCommandIsRefusedAndTheTransportStays)
{
    ASSERT_EQ(m_device->SetTransportMode(ED_MODE_PLAY), 1);
    EXPECT_EQ(m_device->SetTransportMode(12345), 0);
    EXPECT_EQ(m_device->GetTransportMode(), ED_MODE_PLAY);
    LONG status = 0;
    ASSERT_EQ(m_device->m_p1394->GetTransportStatus(ED_MODE, &status), 1);
    EXPECT_EQ(status, ED_MODE_PLAY);
    EXPECT_EQ(m_device->m_p1394->GetTransportStatus(ED_MODE, nullptr), 0);
}

TEST_F(DvCameraCaptureTest, TheTimecodeComesAsBytesAsTextAndAsATrackNumber)
{
    const int64_t frame = ((1 * 60 + 23) * 60 + 45) * kFramesPerSecond + 12;  // 01:23:45:12
    m_deck->SetFrame(frame);
    BYTE bytes[4];
    ASSERT_EQ(m_device->GetTimecode(bytes), 1);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[1], 0x23);
    EXPECT_EQ(bytes[2], 0x45);
    EXPECT_EQ(bytes[3], 0x12);
    char hours[3], minutes[3], seconds[3], frames[3];
    ASSERT_EQ(m_device->m_p1394->GetTimecodeText(hours, minutes, seconds, frames), 1);
    EXPECT_STREQ(hours, "01");
    EXPECT_STREQ(minutes, "23");
    EXPECT_STREQ(seconds, "45");
    EXPECT_STREQ(frames, "12");
    EXPECT_EQ(m_device->m_p1394->GetTimecodeText(hours, minutes, seconds, nullptr), 0);
    LONG track = 0;
    ASSERT_EQ(m_device->m_p1394->GetTrackNumber(&track), 1);
    EXPECT_EQ(track, frame);
}

TEST_F(DvCameraCaptureTest, PollsReportChangesOnlyAndTheFirstModeAlways)
{
    C1394Access& access = *m_device->m_p1394;
    LONG mode = -1;
    EXPECT_EQ(access.PollTransportMode(&mode), 1) << "the first poll reports even the stopped mode";
    EXPECT_EQ(mode, ED_MODE_STOP);
    EXPECT_EQ(access.PollTransportMode(&mode), 0);
    EXPECT_EQ(mode, ED_MODE_STOP) << "and still reports the mode";
    ASSERT_EQ(m_device->SetTransportMode(ED_MODE_PLAY), 1);
    EXPECT_EQ(access.PollTransportMode(&mode), 1);
    int type = 0;
    EXPECT_EQ(access.PollDeviceType(&type), 1);
    EXPECT_EQ(access.PollDeviceType(&type), 0);
    EXPECT_EQ(type, 2);
}

TEST_F(DvCameraCaptureTest, TheStatusThreadPostsEveryTwoHundredMilliseconds)
{
    m_deck->SetFrame(((1 * 60 + 23) * 60 + 45) * kFramesPerSecond + 12);
    ASSERT_EQ(m_device->SetTransportMode(ED_MODE_FREEZE), 1);
    m_device->m_hNotifyWnd = m_window.Handle();
    ASSERT_EQ(m_device->StartStatusThread(), 1);
    MSG first = FirstStatus();
    EXPECT_EQ(first.wParam, static_cast<WPARAM>(0x00020000 + (ED_MODE_FREEZE & 0xFFFF)));
    EXPECT_EQ(first.lParam, static_cast<LPARAM>(0x12452301));

    // Playing: every 200 ms one message, five frames further each time:
    // 12 + 5 frames, + 10, then into the next second (25 frames a second).
    ASSERT_EQ(m_device->SetTransportMode(ED_MODE_PLAY), 1);
    const BYTE expectedFrames[] = {0x17, 0x22, 0x02, 0x07, 0x12};
    const BYTE expectedSeconds[] = {0x45, 0x45, 0x46, 0x46, 0x46};
    for (size_t poll = 0; poll < std::size(expectedFrames); ++poll) {
        std::vector<MSG> posted = NextStatus();
        ASSERT_EQ(posted.size(), 1u) << "one message a poll";
        EXPECT_EQ(posted.back().wParam, static_cast<WPARAM>(0x00020000 + (ED_MODE_PLAY & 0xFFFF)));
        EXPECT_EQ(static_cast<BYTE>(posted.back().lParam >> 24), expectedFrames[poll]) << "poll " << poll;
        EXPECT_EQ(static_cast<BYTE>(posted.back().lParam >> 16), expectedSeconds[poll]) << "poll " << poll;
    }
    m_deck->SetDeviceKind(platform::hardware::DvDeck::Kind::Camera);
    std::vector<MSG> camera = NextStatus();
    ASSERT_FALSE(camera.empty());
    EXPECT_EQ(camera.back().wParam, static_cast<WPARAM>(0x00030000));
    EXPECT_EQ(camera.back().lParam, 0) << "a camera reports no mode and no timecode";
    EXPECT_EQ(m_device->StopStatusThread(), 1);
    EXPECT_EQ(m_device->m_pStatusThread, nullptr);
}

TEST_F(DvCameraCaptureTest, AThreadWithoutAWindowEndsAtOnce)
{
    ASSERT_EQ(m_device->StartStatusThread(), 1);
    platform::AdvanceClock(1000);
    EXPECT_EQ(m_device->StopStatusThread(), 1);
    EXPECT_TRUE(Posted().empty());
}

TEST_F(DvCameraCaptureTest, TheThreadIsJoinedBeforeTheDeviceGoes)
{
    m_device->m_hNotifyWnd = m_window.Handle();
    ASSERT_EQ(m_device->StartStatusThread(), 1);
    FirstStatus();
    // The thread is between polls; the device and its control go with the graph's filters.
    m_graph.RemoveAll();
    platform::AdvanceClock(1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Posted().empty()) << "nothing polls a device that is gone";
}

TEST_F(DvCameraCaptureTest, AnUnpluggedCamcorderAnswersNothing)
{
    auto hardware = platform::hardware::DefaultHardware();
    ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
    platform::hardware::RefreshHardware();
    EXPECT_EQ(m_device->GetDeviceType(), 0);
    EXPECT_EQ(m_device->SetTransportMode(ED_MODE_PLAY), 0);
    BYTE timecode[4] = {9, 9, 9, 9};
    EXPECT_EQ(m_device->GetTimecode(timecode), 0);
    EXPECT_EQ(Open(), nullptr) << "and can no longer be opened";
}

TEST_F(DvCameraCaptureTest, AFilterWithoutTheTimecodeReaderIsRefusedWithAWarning)
{
    platform::dshow::DevicePlug plain({.category = CLSID_VideoInputDeviceCategory,
                                      .friendlyName = kDvName,
                                      .bind = platform::dshow::PlainFilter::Factory(
                                          GUID_NULL, kDvName, {{PINDIR_OUTPUT, "DV A/V Out"}}),
                                      .order = -1});
    platform::user::ClearMessageBoxCalls();
    EXPECT_EQ(Open(), nullptr);
    std::vector<platform::user::MessageBoxCall> calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, " Create C1394Access Failed ! \n Please Insert 1394Card!");
    EXPECT_EQ(calls[0].caption, "Alert");
    EXPECT_EQ(calls[0].type, static_cast<UINT>(MB_ICONWARNING | MB_OK));
}

}  // namespace
