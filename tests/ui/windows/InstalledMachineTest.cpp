// The viewer on the machine the machine maker makes for a person, nothing
// added: the first record press records the station, a recording that cannot
// start says so, and the picture controls show in the picture, in a still and
// in the video window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <vector>

#include "MediaProbe.h"
#include "PictureFiles.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "ViewerTestSupport.h"
#include "platform/com.h"
#include "platform/paths.h"
#include "platform/user.h"

namespace viewer_test {
namespace {

namespace fs = std::filesystem;

constexpr UINT kRecordFailedText = 34022;
constexpr UINT kAppTitle = 57344;

std::vector<fs::path> FilesIn(const CString& folder)
{
    std::vector<fs::path> files;
    const fs::path host = platform::TranslatePath(static_cast<LPCTSTR>(folder)).path;
    if (!fs::exists(host)) return files;
    for (const auto& entry : fs::directory_iterator(host)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The mean of blue, green and red over the pixels of a region of a picture
// read as rows of bgr24.
struct Mean {
    double blue = 0, green = 0, red = 0;
    double Grey() const { return (blue + green + red) / 3; }
};
Mean MeanOf(const std::vector<unsigned char>& bgr, int width, int left, int top, int right, int bottom)
{
    Mean mean;
    double count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const unsigned char* pixel = &bgr[(static_cast<size_t>(y) * width + x) * 3];
            mean.blue += pixel[0];
            mean.green += pixel[1];
            mean.red += pixel[2];
            ++count;
        }
    if (count > 0) mean = {mean.blue / count, mean.green / count, mean.red / count};
    return mean;
}

// The mean grey level of a window's client area as it shows now.
double ShownGrey(HWND window)
{
    auto surface = platform::user::WindowSurface(window);
    if (!surface) return -1;
    RECT client{}, frame{};
    GetClientRect(window, &client);
    GetWindowRect(window, &frame);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int left = origin.x - frame.left, top = origin.y - frame.top;
    double total = 0, count = 0;
    for (int y = top; y < top + client.bottom; y += 2)
        for (int x = left; x < left + client.right; x += 2) {
            const COLORREF colour = surface->Color(x, y);
            total += (GetRValue(colour) + GetGValue(colour) + GetBValue(colour)) / 3.0;
            ++count;
        }
    return count > 0 ? total / count : -1;
}

class InstalledMachineTest : public ViewerTest {
protected:
    static void Press(Viewer& viewer, UINT nId)
    {
        viewer.control.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), 0);
    }
};

TEST_F(InstalledMachineTest, TheFirstRecordPressRecordsTheStationsPicture)
{
    WriteChannels();
    Run("", [&](Viewer& viewer) {
        ASSERT_EQ(StationHeard(), "Kestrel One");
        Press(viewer, ID_RECORD);
        EXPECT_TRUE(g_tvManager.IsRecording());
        Advance(3000);
        Press(viewer, ID_RECORD);
        EXPECT_FALSE(g_tvManager.IsRecording());
    });
    EXPECT_THAT(platform::user::MessageBoxCalls(), testing::IsEmpty());
    const std::vector<fs::path> recordings = FilesIn(g_tvManager.GetRecordPath());
    ASSERT_EQ(recordings.size(), 1u);
    testing_support::MediaProbe probe(recordings.front());
    ASSERT_TRUE(probe.Opened());
    const std::string video = "stream." + std::to_string(probe.StreamOf("video")) + ".";
    const int width = static_cast<int>(probe.Number(video + "width"));
    const int height = static_cast<int>(probe.Number(video + "height"));
    ASSERT_GT(width, 0);
    const std::vector<unsigned char> picture = testing_support::DecodedBgr(recordings.front());
    ASSERT_EQ(picture.size(), static_cast<size_t>(width) * height * 3);
    // The card's colour bars: yellow second, blue seventh of eight.
    auto bar = [&](int index) {
        return MeanOf(picture, width, width * index / 8 + 8, height / 10, width * (index + 1) / 8 - 8, height / 2);
    };
    EXPECT_GT(bar(1).red, bar(1).blue + 60) << "yellow";
    EXPECT_GT(bar(1).green, bar(1).blue + 60) << "yellow";
    EXPECT_GT(bar(6).blue, bar(6).red + 60) << "blue";
}

TEST_F(InstalledMachineTest, ARecordingThatCannotStartIsReportedAndThePreviewGoesOn)
{
    WriteChannels();
    // As after an uninstall of the vendor's filters.
    ASSERT_EQ(platform::com::UnregisterModuleServer("C:\\Program Files\\Orvane\\Tavrin\\Fendrix\\mcmuxmpeg.ax"), S_OK);
    Run("", [&](Viewer& viewer) {
        Press(viewer, ID_RECORD);
        EXPECT_FALSE(g_tvManager.IsRecording());
        EXPECT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1) << "the preview runs again";
    });
    const auto calls = platform::user::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, ResourceString(kRecordFailedText));
    EXPECT_EQ(calls[0].caption, ResourceString(kAppTitle));
    EXPECT_EQ(calls[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_THAT(FilesIn(g_tvManager.GetRecordPath()), testing::IsEmpty());
}

TEST_F(InstalledMachineTest, BrightnessShowsInAStillAndInTheVideoWindow)
{
    WriteChannels();
    double shownBefore = 0, shownAfter = 0;
    Run("", [&](Viewer& viewer) {
        Advance(1000);
        shownBefore = ShownGrey(viewer.video.GetSafeHwnd());
        Press(viewer, ID_SNAPSHOT);
        g_tvManager.SetBrightness(90);
        Advance(1500);
        shownAfter = ShownGrey(viewer.video.GetSafeHwnd());
        Press(viewer, ID_SNAPSHOT);
    });
    EXPECT_GT(shownAfter, shownBefore + 30) << "the picture in the video window";
    const std::vector<fs::path> stills = FilesIn(g_tvManager.m_strSnapPath);
    ASSERT_EQ(stills.size(), 2u);
    std::vector<double> greys;
    for (const fs::path& still : stills) {
        testing_support::MediaProbe probe(still);
        const int width = static_cast<int>(probe.Number("stream.0.width"));
        const int height = static_cast<int>(probe.Number("stream.0.height"));
        const std::vector<unsigned char> picture = testing_support::DecodedBgr(still);
        ASSERT_EQ(picture.size(), static_cast<size_t>(width) * height * 3) << still;
        greys.push_back(MeanOf(picture, width, 0, 0, width, height).Grey());
    }
    // Forty steps of the control raise luma by about eighty levels where
    // nothing clips; the bright bars clip, the dark rest does not.
    EXPECT_GT(greys[1], greys[0] + 30);
}

}  // namespace
}  // namespace viewer_test
