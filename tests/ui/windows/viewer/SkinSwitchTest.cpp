// The control window's skins: the skin of the settings at start, the next
// skin of the list by command, a skin that cannot be loaded, and the picture
// adjustment panel beside the control window with its sliders, standard
// button and keys.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <array>
#include <fstream>

#include "TVManager.h"
#include "TavrinIds.h"
#include "VideoAdjustPanel.h"
#include "ViewerTestSupport.h"

namespace viewer_test {
namespace {

// A point inside the control window's panel, away from every item, and its
// top-left corner, which the skin "One" rounds off.
constexpr POINT kPanelPoint{200, 109};

class SkinSwitchTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        WriteChannels();
    }

    // The skin list of the program folder: each name with its description and library.
    static void WriteSkinSet(std::initializer_list<std::array<const char*, 3>> skins)
    {
        // For "One" and "Two" the file gets Total=2, Skin-0=One and Skin-1=Two, then a section for
        // each skin with its Ini and Dll keys. The stream closes when the function returns, so the
        // list is complete on disk before a viewer reads it.
        std::ofstream out(ProgramFile("SkinSet.ini"));
        out << "[General]\nTotal=" << skins.size() << "\n";
        int i = 0;
        // The names need a loop of their own: a key belongs to the section header above it, so a
        // skin's section written in between would take the later names out of [General].
        for (const auto& skin : skins) out << "Skin-" << i++ << "=" << skin[0] << "\n";
        for (const auto& skin : skins) out << "[" << skin[0] << "]\nIni=" << skin[1] << "\nDll=" << skin[2] << "\n";
    }
    static void NextSkin(Viewer& viewer)
    {
        viewer.control.SendMessage(WM_COMMAND, ID_NEXT_SKIN);
        Advance(100);
    }
    static COLORREF PanelPixel(Viewer& viewer)
    {
        // GetPixel reads what is already painted, so time is let pass first for the window to
        // redraw. The point has to stay inside the window's shape under each skin, because a
        // clipped point gives CLR_INVALID instead of a colour.
        Advance(100);
        CClientDC dc(&viewer.control);
        return dc.GetPixel(kPanelPoint.x, kPanelPoint.y);
    }
    static bool CornerShown(Viewer& viewer)
    {
        HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
        // ERROR is the answer for a window without a region, which shows its full rectangle,
        // corner included. GetWindowRgn fills a region that already exists and leaves it to the
        // caller, so it is created before and deleted after.
        const bool shaped = ::GetWindowRgn(viewer.control, shape) != ERROR;
        const bool shown = !shaped || ::PtInRegion(shape, 0, 0);
        ::DeleteObject(shape);
        return shown;
    }
    static std::string SkinName() { return static_cast<LPCTSTR>(g_tvManager.GetSkinName()); }
};

TEST_F(SkinSwitchTest, TheNextSkinCommandWalksTheListAndTheControlWindowChangesItsLook)
{
    // Both skins use the same description and library, so the step from One to Two is checked by
    // name alone. BaseSkin is not in this list, yet the walk runs BaseSkin, One, Two and back to
    // BaseSkin.
    WriteSkinSet({{"One", "SkinOne.ini", "SkinOne.dll"}, {"Two", "SkinOne.ini", "SkinOne.dll"}});
    Run("", [&](Viewer& viewer) {
        Advance(500);
        ASSERT_EQ(SkinName(), "BaseSkin");
        const COLORREF baseLook = PanelPixel(viewer);
        EXPECT_TRUE(CornerShown(viewer));

        NextSkin(viewer);
        EXPECT_EQ(SkinName(), "One");
        const COLORREF oneLook = PanelPixel(viewer);
        EXPECT_NE(oneLook, baseLook);
        EXPECT_GT(GetRValue(oneLook), GetBValue(oneLook)) << "the copper skin";
        EXPECT_FALSE(CornerShown(viewer)) << "the skin's rounded corner is cut off the window";
        EXPECT_TRUE(viewer.control.IsWindowVisible());

        NextSkin(viewer);
        EXPECT_EQ(SkinName(), "Two");
        NextSkin(viewer);
        EXPECT_EQ(SkinName(), "BaseSkin") << "after the last skin the first";
        EXPECT_EQ(PanelPixel(viewer), baseLook);
        EXPECT_TRUE(CornerShown(viewer));
    });
}

TEST_F(SkinSwitchTest, TheSkinOfTheSettingsIsAppliedAtStart)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        NextSkin(viewer);
        ASSERT_EQ(SkinName(), "One") << "the skin list installed beside the program";
    });
    // The first viewer is destroyed before the second is built. The second run sends no skin
    // command, so it has the name One from what the first run left behind.
    m_viewer.reset();
    m_viewer.emplace();
    Run("", [&](Viewer& viewer) {
        Advance(500);
        EXPECT_EQ(SkinName(), "One");
        EXPECT_FALSE(CornerShown(viewer));
    });
}

struct BrokenSkinCase {
    const char* name;
    const char* ini;
    const char* library;
};
// Lets googletest report a failing case by its name; without it the bytes of the struct would be
// printed.
void PrintTo(const BrokenSkinCase& c, std::ostream* os) { *os << c.name; }

class BrokenSkinTest : public SkinSwitchTest, public testing::WithParamInterface<BrokenSkinCase> {};

TEST_P(BrokenSkinTest, KeepsTheOldLookAndTheSkinNameStays)
{
    WriteSkinSet({{"Broken", GetParam().ini, GetParam().library}});
    std::ofstream(ProgramFile("Empty.ini")).close();
    Run("", [&](Viewer& viewer) {
        Advance(500);
        const COLORREF baseLook = PanelPixel(viewer);
        // The list has one entry, so this command has to try the broken skin; name, colour and
        // window must then be as before.
        NextSkin(viewer);
        EXPECT_EQ(SkinName(), "BaseSkin");
        EXPECT_EQ(PanelPixel(viewer), baseLook);
        EXPECT_TRUE(viewer.control.IsWindowVisible());
    });
}

// Each row lacks one half of the skin while the other half names a file used by a skin that loads,
// so either failure is met alone.
INSTANTIATE_TEST_SUITE_P(Table, BrokenSkinTest,
                         testing::Values(BrokenSkinCase{"MissingLibrary", "SkinOne.ini", "Missing.dll"},
                                         BrokenSkinCase{"MissingDescription", "Missing.ini", "SkinOne.dll"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where the panel opens, from the control window's top-left and top-right corners.
struct PanelPlaceCase {
    const char* skin;
    bool fromRight;
    POINT offset;
    // False for a skin name that gives the panel no place; the panel then stays where it was, and
    // offset is not used.
    bool moves;
};
void PrintTo(const PanelPlaceCase& c, std::ostream* os) { *os << c.skin; }

class PanelPlaceTest : public SkinSwitchTest, public testing::WithParamInterface<PanelPlaceCase> {};

TEST_P(PanelPlaceTest, ThePanelOpensWhereTheSkinPutsIt)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        // A known starting place, by which a panel that was not moved can be told from one that
        // was.
        g_adjustPanel.MoveTo(3, 5);
        g_tvManager.SetSkinName(GetParam().skin);
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        Advance(100);
        ASSERT_TRUE(g_adjustPanel.IsWindowVisible());
        CRect control, panel;
        viewer.control.GetWindowRect(&control);
        g_adjustPanel.GetWindowRect(&panel);
        // With the control window's left edge at 100, its right at 500 and its top at 40, Two (7,
        // 13 from the left) puts the panel at 107, 53 and Three (-75, 0 from the right) at 425,
        // 40.
        const CPoint corner = GetParam().fromRight ? CPoint(control.right, control.top) : control.TopLeft();
        const CPoint expected = GetParam().moves ? CPoint(corner.x + GetParam().offset.x, corner.y + GetParam().offset.y)
                                                 : CPoint(3, 5);
        EXPECT_EQ(panel.TopLeft(), expected);

        if (GetParam().moves) {
            // SWP_NOSIZE makes the two zeros given as size count for nothing, so the window only
            // moves, and the panel has to shift by the same 20 and 10.
            viewer.control.SetWindowPos(nullptr, control.left + 20, control.top + 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Advance(100);
            g_adjustPanel.GetWindowRect(&panel);
            EXPECT_EQ(panel.TopLeft(), CPoint(expected.x + 20, expected.y + 10)) << "the panel follows the control window";
        }
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        EXPECT_FALSE(g_adjustPanel.IsWindowVisible());
    });
}

INSTANTIATE_TEST_SUITE_P(Table, PanelPlaceTest,
                         testing::Values(PanelPlaceCase{"BaseSkin", true, {0, 0}, true},
                                         PanelPlaceCase{"One", true, {0, 0}, true},
                                         PanelPlaceCase{"Two", false, {7, 13}, true},
                                         PanelPlaceCase{"Three", true, {-75, 0}, true},
                                         PanelPlaceCase{"Other", false, {0, 0}, false}),
                         [](const auto& info) { return std::string(info.param.skin); });

// The colour skin sizes the panel to its picture: every slider and button
// the skin places lies wholly inside the panel's client area, none cut off by
// a frame or caption the picture does not have.
TEST_F(SkinSwitchTest, ThePanelsControlsLieWhollyInsideIt)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        Advance(100);
        ASSERT_TRUE(g_adjustPanel.IsWindowVisible());
        CRect client;
        g_adjustPanel.GetClientRect(&client);
        // GetWindowRect below answers in screen coordinates, so the client area is converted
        // before the two are compared.
        g_adjustPanel.ClientToScreen(&client);
        for (UINT nId : {IDC_ADJUST_BRIGHTNESS, IDC_ADJUST_CONTRAST, IDC_ADJUST_HUE, IDC_ADJUST_SATURATION,
                         IDC_ADJUST_SHARPNESS, IDC_ADJUST_DEFAULT, IDC_ADJUST_CLOSE}) {
            CWnd* pItem = g_adjustPanel.GetDlgItem(static_cast<int>(nId));
            ASSERT_NE(pItem, nullptr) << nId;
            CRect item, inside;
            pItem->GetWindowRect(&item);
            // The intersection equals the item only if nothing of it sticks out: an item from 10
            // to 50 in an area ending at 40 is cut to 10 to 40 and fails.
            inside.IntersectRect(&item, &client);
            EXPECT_TRUE(inside.EqualRect(&item)) << "item " << nId << " at " << item.left << "," << item.top << "-" << item.right
                                        << "," << item.bottom << " lies inside " << client.left << "," << client.top
                                        << "-" << client.right << "," << client.bottom;
        }
    });
}

// ---------------------------------------------------------------------------
// The panel's sliders, each with the engine's getter.

struct AdjustSliderCase {
    const char* name;
    UINT nId;
    // Reads the value from the engine, so a slider that changed only the panel's own copy would be
    // caught.
    int (CTVManager::*get)() const;
};
void PrintTo(const AdjustSliderCase& c, std::ostream* os) { *os << c.name; }

class AdjustSliderTest : public SkinSwitchTest, public testing::WithParamInterface<AdjustSliderCase> {
protected:
    static void Slide(UINT nId, int nPos, UINT nCode)
    {
        CWnd* pSlider = g_adjustPanel.GetDlgItem(static_cast<int>(nId));
        ASSERT_NE(pSlider, nullptr);
        // TBM_SETPOS moves the slider without notifying its parent, so the WM_HSCROLL that a
        // user's action would cause is sent by hand. The position is set first, so the handler
        // finds the same value whether it asks the slider or reads the message; lParam tells which
        // slider it is.
        pSlider->SendMessage(TBM_SETPOS, TRUE, nPos);
        g_adjustPanel.SendMessage(WM_HSCROLL, MAKEWPARAM(nCode, nPos), reinterpret_cast<LPARAM>(pSlider->m_hWnd));
    }
};

TEST_P(AdjustSliderTest, DraggingAndEndingAStepSetTheEngineWithinItsRange)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        // The slider ids follow one another from brightness to sharpness, and the distance from
        // the first is the index into the ranges and for GetValue. Another id put in between would
        // shift these.
        const int index = static_cast<int>(GetParam().nId - IDC_ADJUST_BRIGHTNESS);
        const CPropRange range = g_tvManager.m_mapProcAmpRanges[index];
        CWnd* pSlider = g_adjustPanel.GetDlgItem(static_cast<int>(GetParam().nId));
        ASSERT_NE(pSlider, nullptr);
        EXPECT_EQ(pSlider->SendMessage(TBM_GETRANGEMIN), range.min);
        EXPECT_EQ(pSlider->SendMessage(TBM_GETRANGEMAX), range.max);
        EXPECT_EQ(pSlider->SendMessage(TBM_GETPOS), (g_tvManager.*GetParam().get)()) << "shown as the engine has it";

        // Counted from a minimum of 0, dragging sets the engine to 3 at once, the step to 7 leaves
        // it at 3, and the end of the step brings it to 7. Starting from range.min suits sliders
        // with different ranges, provided a range spans at least 7.
        Slide(GetParam().nId, range.min + 3, TB_THUMBTRACK);
        EXPECT_EQ((g_tvManager.*GetParam().get)(), range.min + 3) << "while the thumb is dragged";
        Slide(GetParam().nId, range.min + 7, TB_LINEDOWN);
        EXPECT_EQ((g_tvManager.*GetParam().get)(), range.min + 3) << "a step counts when it ends";
        Slide(GetParam().nId, range.min + 7, TB_ENDTRACK);
        EXPECT_EQ((g_tvManager.*GetParam().get)(), range.min + 7);
        EXPECT_EQ(g_adjustPanel.GetValue(index), range.min + 7);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, AdjustSliderTest,
    testing::Values(AdjustSliderCase{"Brightness", IDC_ADJUST_BRIGHTNESS, &CTVManager::GetBrightness},
                    AdjustSliderCase{"Contrast", IDC_ADJUST_CONTRAST, &CTVManager::GetContrast},
                    AdjustSliderCase{"Hue", IDC_ADJUST_HUE, &CTVManager::GetHue},
                    AdjustSliderCase{"Saturation", IDC_ADJUST_SATURATION, &CTVManager::GetSaturation},
                    AdjustSliderCase{"Sharpness", IDC_ADJUST_SHARPNESS, &CTVManager::GetSharpness}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinSwitchTest, TheStandardButtonRestoresThePictureAndShowingRereadsTheEngine)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        // None of these equals the standard value expected at its index, so a slider that the
        // button missed would be noticed.
        const int changed[] = {20, 21, 5, 23, 3};
        for (int i = 0; i < CVideoAdjustPanel::kValueCount; ++i) g_tvManager.SetProcAmp(i, changed[i]);
        g_adjustPanel.SendMessage(WM_COMMAND, IDC_ADJUST_DEFAULT);
        const int expected[] = {50, 50, 0, 50, 0};  // sharpness 0, not its range's default
        // Must keep the order of the indexes, since i picks the getter, the expected value, the
        // slider id and the panel's value together.
        int (CTVManager::*const getters[])() const = {&CTVManager::GetBrightness, &CTVManager::GetContrast,
                                                       &CTVManager::GetHue, &CTVManager::GetSaturation,
                                                       &CTVManager::GetSharpness};
        for (int i = 0; i < CVideoAdjustPanel::kValueCount; ++i) {
            EXPECT_EQ(g_adjustPanel.GetValue(i), expected[i]) << i;
            EXPECT_EQ((g_tvManager.*getters[i])(), expected[i]) << i;
            EXPECT_EQ(g_adjustPanel.GetDlgItem(IDC_ADJUST_BRIGHTNESS + i)->SendMessage(TBM_GETPOS), expected[i]) << i;
        }

        g_adjustPanel.SendMessage(WM_COMMAND, IDC_ADJUST_CLOSE);
        EXPECT_FALSE(g_adjustPanel.IsWindowVisible());
        // Changed while the panel is hidden, so 61 can appear on the slider only if showing the
        // panel reads the engine again.
        g_tvManager.SetBrightness(61);  // as the remote's picture keys do
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        EXPECT_EQ(g_adjustPanel.GetDlgItem(IDC_ADJUST_BRIGHTNESS)->SendMessage(TBM_GETPOS), 61);
        EXPECT_EQ(g_adjustPanel.GetValue(0), 61);
    });
}

TEST_F(SkinSwitchTest, KeysOnThePanelGoToTheControlWindowAndHidingTheControlWindowHidesThePanel)
{
    Run("", [&](Viewer& viewer) {
        Advance(500);
        viewer.control.SendMessage(WM_COMMAND, ID_ADJUST_PANEL);
        // The low word of lParam is the repeat count, 1, with the scan code 0x48 above it; the
        // value must reach the control window unchanged.
        MSG key{g_adjustPanel.m_hWnd, WM_KEYDOWN, VK_UP, 0x00480001, 0, {}};
        EXPECT_TRUE(g_adjustPanel.PreTranslateMessage(&key));
        MSG posted{};
        // The key is taken out of the queue, or the check for the Alt key below would find this
        // one.
        ASSERT_TRUE(::PeekMessageA(&posted, viewer.control.m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
        EXPECT_EQ(posted.wParam, static_cast<WPARAM>(VK_UP));
        EXPECT_EQ(posted.lParam, 0x00480001);
        MSG alt{g_adjustPanel.m_hWnd, WM_SYSKEYDOWN, 'X', 0x20000000, 0, {}};
        g_adjustPanel.PreTranslateMessage(&alt);
        // The range from WM_KEYDOWN to WM_SYSKEYDOWN covers both kinds, so the key would be found
        // if it had been passed on as either.
        EXPECT_FALSE(::PeekMessageA(&posted, viewer.control.m_hWnd, WM_KEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE))
            << "system keys stay with the panel";

        // The panel is still open here and gets no command of its own; it has to disappear along
        // with the control window.
        viewer.control.ShowControlWindow(0);
        EXPECT_FALSE(g_adjustPanel.IsWindowVisible());
    });
}

}  // namespace
}  // namespace viewer_test
