// The video options page: each control reaches the engine at once and the
// settings file the control window saves, the two value sets with their
// ranges, the reset, the preview sizes of the standard, and Cancel.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SettingsPageTestSupport.h"

using testing::HasSubstr;

namespace video_options_page_test {

using PageTest = settings_test::SettingsPageTest;

// Returns a reference into the sheet, so the page is usable only as long as that sheet lives.
CPropertyPage& OptionsPage(CPropSheet& sheet) { return sheet.m_pageVideoOptions; }

// One row of the table below. act works the page, OK is pressed, and section and key must then
// hold stored, compared as text. message is a part of the one message box expected; nullptr
// demands that no box came up at all.
struct OptionCase {
    const char* name;
    std::function<void(HWND page)> act;
    const char* section;
    const char* key;
    const char* stored;
    const char* message;  // nullptr: none
};

// GoogleTest finds this through the namespace of OptionCase and shows the case by its name in a
// failure instead of dumping the bytes of the struct.
void PrintTo(const OptionCase& c, std::ostream* os) { *os << c.name; }

// The page fixture already brings the GoogleTest base class, so only the parameter interface is
// added to it.
class VideoOptionTest : public PageTest, public testing::WithParamInterface<OptionCase> {};

TEST_P(VideoOptionTest, ControlReachesTheEngineAndTheSettingsFile)
{
    // Both start away from what the cases expect, 600 against 1800 and 0 against 1, so a control
    // that does nothing cannot pass.
    g_tvManager.m_tvGraph.TFTime = 600;
    g_tvManager.m_tvGraph.TFSave = 0;
    RunOnPage(OptionsPage, [&](HWND sheet, HWND page) {
        GetParam().act(page);
        Press(sheet, IDOK);
    });
    // The file is written only after the sheet has closed with OK, and IniValue is asked after
    // that.
    SaveSettingsFile();
    EXPECT_EQ(IniValue(GetParam().section, GetParam().key), GetParam().stored);
    if (GetParam().message) {
        // One matcher in ElementsAre stands for exactly one message, so a second box fails the
        // case too.
        EXPECT_THAT(MessageTexts(), testing::ElementsAre(HasSubstr(GetParam().message)));
    } else {
        EXPECT_THAT(MessageTexts(), testing::IsEmpty());
    }
}

// The actions stand outside the fixture and so name its helpers through PageTest. The last
// argument makes the case name the end of the test's name, so a new case needs a unique one of
// letters and digits only.
INSTANTIATE_TEST_SUITE_P(
    Controls, VideoOptionTest,
    testing::Values(
        OptionCase{"Brightness70", [](HWND p) { PageTest::Slide(p, IDC_BRIGHTNESS, 70); }, "Video", "Brightness", "70",
                   nullptr},
        OptionCase{"HueMinus20", [](HWND p) { PageTest::Slide(p, IDC_HUE, -20); }, "Video", "Hue", "-20", nullptr},
        OptionCase{"OverlayHue120WhileTheVideoUsesNoOverlay",
                   [](HWND p) {
                       // The same hue slider serves both value sets. The overlay set has to be
                       // selected first: 120 fits its range of -180 to 180 but not the capture
                       // range of -50 to 50.
                       PageTest::Press(p, IDC_OVERLAY_SET);
                       PageTest::Slide(p, IDC_HUE, 120);
                   },
                   "Video", "OverlayHue", "120", "only while the video uses the overlay"},
        OptionCase{"PreviewSize352x288", [](HWND p) { PageTest::Choose(p, IDC_PREVIEW_SIZE, "352 * 288"); }, "Video",
                   "VideoSize", "352,288", nullptr},
        OptionCase{"DisplayQualityHigh", [](HWND p) { PageTest::Choose(p, IDC_DISPLAY_QUALITY, "High"); }, "Video",
                   "DisplayQuality", "2", nullptr},
        OptionCase{"TimeShift30Minutes", [](HWND p) { PageTest::Choose(p, IDC_TIMESHIFT_LENGTH, "30 Mins"); }, "Video",
                   "TFTime", "1800", nullptr},
        OptionCase{"KeepTheTimeShiftFile", [](HWND p) { PageTest::Press(p, IDC_TIMESHIFT_SAVE); }, "Video", "TFSave",
                   "1", nullptr}),
    [](const testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

class VideoOptionsPageTest : public PageTest {
protected:
    static std::string Range(HWND page, int minId, int maxId) { return Text(page, minId) + ".." + Text(page, maxId); }
};

TEST_F(VideoOptionsPageTest, TheOverlaySetHasItsOwnRangesAndResetGivesTheDefaults)
{
    // Filled while the page is up and checked after it has closed, when its controls can no longer
    // be read.
    std::string captureHue, overlayHue, overlayBrightness;
    std::vector<std::string> afterReset;
    RunOnPage(OptionsPage, [&](HWND sheet, HWND page) {
        captureHue = Range(page, IDC_HUE_MIN, IDC_HUE_MAX);
        Press(page, IDC_OVERLAY_SET);
        overlayHue = Range(page, IDC_HUE_MIN, IDC_HUE_MAX);
        overlayBrightness = Text(page, IDC_BRIGHTNESS_VALUE);
        Press(page, IDC_CAPTURE_SET);
        // 3 is the default of none of the five, so the reset has to move each slider to give 50 or
        // 0.
        for (int id : {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_HUE, IDC_SATURATION, IDC_SHARPNESS}) Slide(page, id, 3);
        Press(page, IDC_RESET_PICTURE);
        for (int id : {IDC_BRIGHTNESS_VALUE, IDC_CONTRAST_VALUE, IDC_HUE_VALUE, IDC_SATURATION_VALUE, IDC_SHARPNESS_VALUE})
            afterReset.push_back(Text(page, id));
        Press(sheet, IDOK);
    });
    EXPECT_EQ(captureHue, "-50..50");
    EXPECT_EQ(overlayHue, "-180..180");
    // Read from the engine after the capture sliders were moved and reset, so this also fails if
    // those steps changed the overlay brightness.
    EXPECT_EQ(overlayBrightness, std::to_string(g_tvManager.GetOverlayBrightness()));
    EXPECT_THAT(afterReset, testing::ElementsAre("50", "50", "0", "50", "0"));
    EXPECT_EQ(g_tvManager.GetBrightness(), 50);
    EXPECT_EQ(g_tvManager.GetSharpness(), 0);
}

TEST_F(VideoOptionsPageTest, AnNtscPreviewOffersItsSizesAndTakesTheFirstForAStoredSizeNotAmongThem)
{
    g_tvManager.m_tvGraph.m_emVideoStandard = 0x1;  // NTSC M
    // A PAL size that the NTSC list lacks, stored before the page opens, forces the page to fall
    // back.
    g_tvManager.m_tvGraph.m_szVideo = CSize(720, 576);
    std::vector<std::string> sizes;
    RunOnPage(OptionsPage, [&](HWND sheet, HWND page) {
        HWND combo = ::GetDlgItem(page, IDC_PREVIEW_SIZE);
        for (int entry = 0; entry < ::SendMessageA(combo, CB_GETCOUNT, 0, 0); ++entry) {
            // CB_GETLBTEXT is not told the size of the buffer, so it has to be large enough for
            // the longest entry.
            char text[40] = "";
            ::SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(entry), reinterpret_cast<LPARAM>(text));
            sizes.push_back(text);
        }
        // The test chooses no size itself, so the 352 by 240 found afterwards is the page's own
        // choice.
        Press(sheet, IDOK);
    });
    EXPECT_THAT(sizes, testing::ElementsAre("352 * 240", "352 * 480", "720 * 480"));
    CSize size;
    g_tvManager.GetVideoSize(size);
    EXPECT_EQ(size, CSize(352, 240));
}

TEST_F(VideoOptionsPageTest, CancelPutsBackEveryValueTheUserChanged)
{
    // Each opening value differs from what the user sets below: 40 becomes 90, 20 minutes become
    // 60 and the unticked box is ticked.
    g_tvManager.SetBrightness(40);
    g_tvManager.m_tvGraph.TFTime = 1200;
    g_tvManager.m_tvGraph.TFSave = 0;
    int brightnessWhileOpen = 0;
    RunOnPage(OptionsPage, [&](HWND sheet, HWND page) {
        Slide(page, IDC_BRIGHTNESS, 90);
        // Read between the move and Cancel. Without it, a page that never applied the slider would
        // pass as one that put the value back.
        brightnessWhileOpen = g_tvManager.GetBrightness();
        Choose(page, IDC_TIMESHIFT_LENGTH, "60 Mins");
        Press(page, IDC_TIMESHIFT_SAVE);
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(brightnessWhileOpen, 90) << "applied at once";
    EXPECT_EQ(g_tvManager.GetBrightness(), 40);
    EXPECT_EQ(g_tvManager.m_tvGraph.TFTime, 1200);
    EXPECT_EQ(g_tvManager.m_tvGraph.TFSave, 0);
}

}  // namespace video_options_page_test
