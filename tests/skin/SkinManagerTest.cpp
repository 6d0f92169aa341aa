/*
 * Checks how a skin description, a text of sections with KEY=value lines, becomes controls and a
 * window background, and how these take over the items of a dialog. In the longer tests the
 * fixture writes bitmaps, the test writes a description, the manager loads it and is attached to a
 * dialog whose items carry the same ids, and then places and pixels of the windows are read back.
 * Loading needs no window, attaching does, and detaching comes before the dialog is destroyed. The
 * last suite takes the same path with the skins that ship.
 */
#include "SkinManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SkinBmpButton.h"
#include "SkinBmpSlider.h"
#include "SkinMultiSlider.h"
#include "SkinStatic.h"
#include "SkinTestSupport.h"
#include "platform/paths.h"
#include "platform/resources.h"

using namespace skin_test;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr const char* kSkinPath = "C:\\Skin\\Skin.ini";

// What a manager holds: "<kind> <item id>" per control, in order.
std::vector<std::string> Controls(const CSkinManager& manager)
{
    std::vector<std::string> controls;
    for (int i = 0; i < manager.GetControlCount(); ++i) {
        CWnd* control = manager.GetControl(i);
        // The casts are tried from top to bottom and the first that succeeds names the control. A
        // null pointer or another class gives "?", which shows up as a mismatch instead of being
        // passed over.
        const char* kind = dynamic_cast<CSkinBmpButton*>(control)      ? "BUTTON"
                           : dynamic_cast<CSkinBmpSlider*>(control)    ? "SLIDER"
                           : dynamic_cast<CSkinMultiSlider*>(control)  ? "MULTISLIDER"
                           : dynamic_cast<CSkinStatic*>(control)       ? "STATIC"
                                                                       : "?";
        controls.push_back(std::string(kind) + " " + std::to_string(manager.GetControlId(i)));
    }
    return controls;
}

// Sections that build, one of each kind, from the files the fixture writes.
constexpr const char* kButton = "[Play]\nTYPE=BUTTON\nID=1001\nPOSITION=10,20\nLOADFROM=1\nBMPNAME=Play\n";
// Both slider kinds need the TRANSPARENT key, whether it says 0 or 1; without it the section is
// dropped.
constexpr const char* kSlider =
    "[Volume]\nTYPE=SLIDER\nID=1002\nPOSITION=10,60\nTRANSPARENT=1\nLOADFROM=1\nSLIDERBMP=track\nTHUMBBMP=thumb\n";
constexpr const char* kMultiSlider = "[Shift]\nTYPE=MULTISLIDER\nID=1003\nPOSITION=10,90\nTRANSPARENT=0\nLOADFROM=1\n"
                                     "SLIDERBMP=track\nTHUMBBMP=thumb\nSTARTEDGE=10\nENDEDGE=210\n";
// STYTLE is the spelling the loader looks up, so correcting it here would make the static vanish.
// SIZE is needed too, as a static takes no size from a bitmap.
constexpr const char* kStatic = "[Name]\nTYPE=STATIC\nID=1004\nPOSITION=10,130\nSIZE=100,20\nSTYTLE=0\n";
// STYLE=2 takes the window's size from BACKBMP, here 300 x 200. STYLE=1, used in the table below,
// needs BACKCOLOR and takes the size from SIZE.
constexpr const char* kWall = "[Window]\nTYPE=Dialog\nID=0\nSTYLE=2\nLOADFROM=1\nBACKBMP=wall\n";

class SkinManagerTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(::CreateDirectoryA("C:\\Skin", nullptr));
        // A picture is width, height, colour and, where given, the side of its corner. A button
        // loads four files, BMPNAME followed by H, U, D and X: Play has all four, while Stop has
        // no X so that its button is dropped. The walls differ in size, so the window's size tells
        // which was used.
        const std::pair<const char*, Picture> files[] = {
            {"PlayH", {30, 20, kYellow, 2}}, {"PlayU", {30, 20, kGrey, 2}}, {"PlayD", {30, 20, kRed, 2}},
            {"PlayX", {30, 20, kPurple, 2}}, {"StopH", {30, 20, kYellow}},  {"StopU", {30, 20, kGrey}},
            {"StopD", {30, 20, kRed}},       {"track", {220, 20, kBlue}},   {"thumb", {10, 20, kRed, 2}},
            {"back", {60, 24, kPurple}},     {"wall", {300, 200, kGrey}},   {"wall2", {200, 100, kBlue}},
        };
        for (const auto& [name, picture] : files)
            ASSERT_TRUE(WriteBmp(std::string("C:\\Skin\\") + name + ".bmp", picture));
    }

    static void WriteDescription(const std::string& text, const char* path = kSkinPath)
    {
        // The manager is given the drive path, but a standard stream needs the host path behind
        // it. Truncating replaces an earlier description of that name, and binary mode keeps the
        // line ends as written.
        std::ofstream(platform::TranslatePath(path).path, std::ios::binary | std::ios::trunc) << text;
    }

    // The window size a manager's background gives a dialog; {-1, -1}
    // without a background.
    static CSize BackgroundSize(CSkinManager& manager)
    {
        if (!manager.GetBackground()) return CSize(-1, -1);
        SkinDialog dialog;
        EXPECT_TRUE(dialog.Make());
        manager.GetBackground()->Attach(dialog);
        CRect place;
        // Read while the background is attached, since that is what sizes the window; the
        // background then lets go before the window is destroyed.
        dialog.GetWindowRect(&place);
        manager.GetBackground()->Detach();
        dialog.DestroyWindow();
        return place.Size();
    }
};

struct DescriptionCase {
    const char* name;
    std::string text;
    std::vector<std::string> controls;
    CSize background;  // {-1, -1}: none
};

// The framework finds this by the argument's type and prints the case by its name; without it a
// failure would show raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* os) { *os << c.name; }

class SkinDescriptionTest : public SkinManagerTest, public testing::WithParamInterface<DescriptionCase> {};

TEST_P(SkinDescriptionTest, BuildsTheSectionsItCanAndLeavesOutTheRest)
{
    WriteDescription(GetParam().text);
    CSkinManager manager;
    // TRUE is expected for each row, even the empty file: a dropped section does not fail the
    // load, unlike an unreadable description.
    EXPECT_TRUE(manager.LoadSkin(kSkinPath));
    EXPECT_EQ(Controls(manager), GetParam().controls);
    EXPECT_EQ(BackgroundSize(manager), GetParam().background);
}

const CSize kNone(-1, -1);

// The rows that mix good and bad sections show that a bad one is lost alone: POSITION=12 lacks its
// second number and SIZE=ab is no size, yet the button after them builds. Of two dialog sections
// the later wins, 200 x 100 over 300 x 200, but if its bitmap does not load the earlier background
// stays. Each name becomes part of a test name, so it has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, SkinDescriptionTest,
    testing::Values(
        DescriptionCase{"EveryKindBuildsItsControlInFileOrder",
                        std::string(kStatic) + kButton + kWall + kSlider + kMultiSlider,
                        {"STATIC 1004", "BUTTON 1001", "SLIDER 1002", "MULTISLIDER 1003"},
                        {300, 200}},
        DescriptionCase{"TheTypeIsComparedInAnyCase",
                        "[a]\nTYPE=button\nID=1\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n"
                        "[b]\nTYPE=Button\nID=2\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n"
                        "[c]\nTYPE=dialog\nID=0\nSTYLE=1\nBACKCOLOR=255\nSIZE=64,48\n",
                        {"BUTTON 1", "BUTTON 2"},
                        {64, 48}},
        DescriptionCase{"AKeyNameInLowerCaseIsNotFound",
                        "[a]\ntype=BUTTON\nID=1\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n", {}, kNone},
        DescriptionCase{"ASectionWithoutAnIdIsSkipped", "[a]\nTYPE=BUTTON\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n",
                        {}, kNone},
        DescriptionCase{"AnUnknownTypeIsSkipped", "[a]\nTYPE=LISTBOX\nID=1\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n",
                        {}, kNone},
        DescriptionCase{"AStaticWithoutASizeIsDroppedThoughItsBitmapHasOne",
                        "[a]\nTYPE=STATIC\nID=1\nPOSITION=0,0\nSTYTLE=2\nLOADFROM=1\nBACKBMP=back\n", {}, kNone},
        DescriptionCase{"AStaticNeedsItsMisspeltStyleKey",
                        "[a]\nTYPE=STATIC\nID=1\nPOSITION=0,0\nSIZE=10,10\nSTYLE=0\n"
                        "[b]\nTYPE=STATIC\nID=2\nPOSITION=0,0\nSIZE=10,10\nSTYTLE=0\n",
                        {"STATIC 2"},
                        kNone},
        DescriptionCase{"SlidersNeedTransparentButButtonsDoNot",
                        "[a]\nTYPE=SLIDER\nID=1\nPOSITION=0,0\nLOADFROM=1\nSLIDERBMP=track\nTHUMBBMP=thumb\n"
                        "[b]\nTYPE=MULTISLIDER\nID=2\nPOSITION=0,0\nLOADFROM=1\nSLIDERBMP=track\nTHUMBBMP=thumb\n"
                        "[c]\nTYPE=BUTTON\nID=3\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Play\n",
                        {"BUTTON 3"},
                        kNone},
        DescriptionCase{"AButtonMissingOneOfItsFourFilesIsDropped",
                        "[a]\nTYPE=BUTTON\nID=1\nPOSITION=0,0\nLOADFROM=1\nBMPNAME=Stop\n", {}, kNone},
        DescriptionCase{"AButtonWithBitmapIdZeroIsDropped", "[a]\nTYPE=BUTTON\nID=1\nPOSITION=0,0\nBMPNAME=0\n", {},
                        kNone},
        DescriptionCase{"ASliderWhoseThumbDoesNotLoadIsDropped",
                        "[a]\nTYPE=SLIDER\nID=1\nPOSITION=0,0\nTRANSPARENT=0\nLOADFROM=1\nSLIDERBMP=track\n"
                        "THUMBBMP=nothing\n",
                        {},
                        kNone},
        DescriptionCase{"MalformedValuesDropTheirSectionOnly",
                        std::string("[a]\nTYPE=BUTTON\nID=1\nPOSITION=12\nLOADFROM=1\nBMPNAME=Play\n"
                                    "[b]\nTYPE=STATIC\nID=2\nPOSITION=0,0\nSIZE=ab\nSTYTLE=0\n") +
                            kButton,
                        {"BUTTON 1001"},
                        kNone},
        DescriptionCase{"TheLaterOfTwoDialogSectionsIsUsed",
                        std::string(kWall) + "[Again]\nTYPE=Dialog\nID=0\nSTYLE=2\nLOADFROM=1\nBACKBMP=wall2\n",
                        {},
                        {200, 100}},
        DescriptionCase{"AColourDialogWithoutItsColourIsDropped",
                        "[a]\nTYPE=Dialog\nID=0\nSTYLE=1\nSIZE=64,48\n", {}, kNone},
        DescriptionCase{"ADialogWithoutAStyleIsDropped", "[a]\nTYPE=Dialog\nID=0\nSIZE=64,48\n", {}, kNone},
        DescriptionCase{"ABitmapDialogWhoseBitmapIsMissingKeepsTheEarlierOne",
                        std::string(kWall) + "[b]\nTYPE=Dialog\nID=0\nSTYLE=2\nLOADFROM=1\nBACKBMP=nothing\n", {},
                        {300, 200}},
        DescriptionCase{"AnEmptyFileBuildsNothing", "", {}, kNone}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SkinManagerTest, ADescriptionThatCannotBeReadFailsAndBuildsNothing)
{
    CSkinManager manager;
    EXPECT_FALSE(manager.LoadSkin("C:\\Skin\\Missing.ini"));
    EXPECT_EQ(manager.GetControlCount(), 0);
    // The reader exists even after a failed load, with an empty folder. The same manager then
    // takes a good description, so a failure does not spoil it.
    ASSERT_NE(manager.GetReader(), nullptr);
    EXPECT_STREQ(manager.GetReader()->GetFolder(), "");

    WriteDescription(kButton);
    EXPECT_TRUE(manager.LoadSkin(kSkinPath));
    EXPECT_STREQ(manager.GetReader()->GetFolder(), "C:\\Skin");
}

TEST_F(SkinManagerTest, TheKeysOfEachSectionReachItsControl)
{
    // The values differ between sections, so a key that reached the wrong control would show in a
    // rectangle or pixel. Controls keep the order of the sections: [a] is index 0, [c] index 2.
    WriteDescription("[a]\nTYPE=BUTTON\nID=1\nPOSITION=5,6\nSTYLE=1\nTRANSPARENT=1\nTRANSCOLOR=128,128,128\n"
                     "LOADFROM=1\nBMPNAME=Play\n"
                     "[b]\nTYPE=SLIDER\nID=2\nPOSITION=7,8\nTRANSPARENT=0\nHORIZONTAL=0\nLOADFROM=1\n"
                     "SLIDERBMP=track\nTHUMBBMP=thumb\n"
                     "[c]\nTYPE=MULTISLIDER\nID=3\nPOSITION=0,40\nTRANSPARENT=1\nLOADFROM=1\nSLIDERBMP=track\n"
                     "THUMBBMP=thumb\nSTARTEDGE=20\nENDEDGE=120\nMIDDLELINE=10\nMIDDLEHEI=4\n"
                     "[d]\nTYPE=STATIC\nID=4\nPOSITION=9,100\nSIZE=80,30\nSTYTLE=1\nBACKCOLOR=33023\nTEXT=Hello\n"
                     "TEXTCOLOR=0,0,255\n");
    CSkinManager manager;
    ASSERT_TRUE(manager.LoadSkin(kSkinPath));
    ASSERT_EQ(manager.GetControlCount(), 4);
    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    HWND button = dialog.AddItem("Button", 0, 1);
    HWND slider = dialog.AddItem(TRACKBAR_CLASSA, 0, 2);
    HWND range = dialog.AddItem("Static", SS_NOTIFY, 3);
    HWND text = dialog.AddItem("Static", 0, 4);
    manager.AttachSkin(&dialog);

    EXPECT_EQ(WindowPlace(button), CRect(5, 6, 35, 26));
    EXPECT_TRUE(static_cast<CSkinBmpButton*>(manager.GetControl(0))->IsTwoState());
    // GetWindowRgn copies into a region that must already exist and answers ERROR if the window
    // has none. Its coordinates count from the window's own corner, so 10, 10 lies inside the 30 x
    // 20 button.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(button, shape), ERROR);
    EXPECT_FALSE(::PtInRegion(shape, 10, 10)) << "the grey of the normal picture is this skin's transparent colour";
    ::DeleteObject(shape);

    // The size stays the track's 220 x 20 although HORIZONTAL=0; that key changes the trackbar's
    // style, not its rectangle.
    EXPECT_EQ(WindowPlace(slider), CRect(7, 8, 227, 28));
    EXPECT_TRUE(::GetWindowLongA(slider, GWL_STYLE) & TBS_VERT);

    auto* multi = static_cast<CSkinMultiSlider*>(manager.GetControl(2));
    // The selection goes first, as SetPos refuses a position outside it. No key sets the range, so
    // the slider's initial 0 to 100000 applies and 50000 is halfway between the edges.
    ASSERT_TRUE(multi->SetSelection(0, 100000, FALSE));
    ASSERT_TRUE(multi->SetPos(50000, FALSE));
    CRect thumb;
    multi->GetThumbRect(thumb);
    // The centre 70 with half of the 10 pixel thumb on each side gives 65 and 75; MIDDLELINE=10
    // centres its 20 rows on 0 to 20.
    EXPECT_EQ(thumb, CRect(65, 0, 75, 20)) << "centred at 20 + 100 / 2 on the middle line";
    CRect band;
    ASSERT_TRUE(multi->GetSelectionRect(band));
    EXPECT_EQ(band, CRect(20, 8, 120, 12));

    char title[16] = {};
    ::GetWindowTextA(text, title, sizeof(title));
    EXPECT_STREQ(title, "Hello");
    EXPECT_EQ(WindowPlace(text), CRect(9, 100, 89, 130));
    // 33023 is 255 + 128 * 256, so red 255, green 128, blue 0. Column 79 is the last of the item's
    // 80.
    EXPECT_EQ(PixelOf(text, 79, 0), RGB(255, 128, 0)) << "BACKCOLOR is red + 256 green + 65536 blue";
    EXPECT_EQ(WindowPlace(range), CRect(0, 40, 220, 60));

    // The manager is declared before the dialog and outlives it, so the controls are taken off
    // their items while the windows still exist.
    manager.DetachSkin();
    dialog.DestroyWindow();
}

TEST_F(SkinManagerTest, AttachingHandsEachItemToItsControlAndALaterSkinTakesThemOver)
{
    WriteDescription(std::string(kButton) + kSlider + kStatic + kWall);
    CSkinManager manager;
    ASSERT_TRUE(manager.LoadSkin(kSkinPath));
    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    const LONG_PTR dialogProcedure = ::GetWindowLongPtrA(dialog, GWLP_WNDPROC);
    HWND button = dialog.AddItem("Button", 0, 1001);
    HWND text = dialog.AddItem("Static", 0, 1004);  // no item 1002: the slider stays unattached

    manager.AttachSkin(&dialog);
    // FromHandlePermanent makes no temporary object: it answers with the one attached to the
    // window or with null, which tells who holds the item.
    EXPECT_EQ(CWnd::FromHandlePermanent(button), manager.GetControl(0));
    // The slider was built but finds no item to attach to; the static that follows it is attached
    // all the same.
    EXPECT_EQ(manager.GetControl(1)->m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(text), manager.GetControl(2));
    CRect place;
    dialog.GetWindowRect(&place);
    EXPECT_EQ(place.Size(), CSize(300, 200));
    EXPECT_EQ(PixelOf(dialog, 250, 190), kGrey) << "the skin paints the window's background";

    // This skin is loaded while the first is still attached, so LoadSkin itself has to release the
    // old items and give the dialog its window procedure back.
    WriteDescription(std::string(kButton), "C:\\Skin\\Other.ini");
    ASSERT_TRUE(manager.LoadSkin("C:\\Skin\\Other.ini"));
    EXPECT_EQ(CWnd::FromHandlePermanent(text), nullptr) << "the old skin let go of its items";
    EXPECT_EQ(::GetWindowLongPtrA(dialog, GWLP_WNDPROC), dialogProcedure);
    EXPECT_THAT(Controls(manager), ElementsAre("BUTTON 1001"));
    manager.AttachSkin(&dialog);
    EXPECT_EQ(CWnd::FromHandlePermanent(button), manager.GetControl(0));

    manager.DetachSkin();
    EXPECT_EQ(CWnd::FromHandlePermanent(button), nullptr);
    EXPECT_TRUE(::IsWindow(button)) << "the item outlives the skin";
    manager.Clear();
    EXPECT_THAT(Controls(manager), IsEmpty());
    dialog.DestroyWindow();
}

TEST_F(SkinManagerTest, ASkinLibraryGivesBitmapsAndACursorByIdThatOutlivesTheLibrary)
{
    const std::filesystem::path root = m_machine.Root();
    ASSERT_TRUE(WriteBmp((root / "h.bmp").string(), {30, 20, kYellow}));
    ASSERT_TRUE(WriteBmp((root / "u.bmp").string(), {30, 20, kGrey}));
    ASSERT_TRUE(WriteBmp((root / "d.bmp").string(), {30, 20, kRed}));
    ASSERT_TRUE(WriteBmp((root / "x.bmp").string(), {30, 20, kPurple}));
    ASSERT_TRUE(WriteBmp((root / "track.bmp").string(), {220, 20, kBlue}));
    ASSERT_TRUE(WriteBmp((root / "thumb.bmp").string(), {10, 20, kRed}));
    ASSERT_TRUE(WriteBmp((root / "hand.bmp").string(), {16, 16, kBlack}));
    // BMPNAME is the first of four ids in a row. Starting at 300 it finds 300 to 303; starting at
    // 301 it also needs 304, which is not there, so [b] is dropped.
    ASSERT_TRUE(m_machine.InstallBundle("SkinLib.dll", "300 BITMAP \"h.bmp\"\n301 BITMAP \"u.bmp\"\n"
                                                       "302 BITMAP \"d.bmp\"\n303 BITMAP \"x.bmp\"\n"
                                                       "310 BITMAP \"track.bmp\"\n311 BITMAP \"thumb.bmp\"\n"
                                                       "320 CURSOR \"hand.bmp\"\n"));
    // Without LOADFROM the bitmap names are resource ids; LOADFROM=1 would make them file names.
    WriteDescription("[a]\nTYPE=BUTTON\nID=1\nPOSITION=0,0\nBMPNAME=300\n"
                     "[b]\nTYPE=BUTTON\nID=2\nPOSITION=0,0\nBMPNAME=301\n"
                     "[c]\nTYPE=MULTISLIDER\nID=3\nPOSITION=0,40\nTRANSPARENT=0\nSLIDERBMP=310\nTHUMBBMP=311\n"
                     "CURSOR=320\n");

    HINSTANCE library = ::LoadLibraryA("SkinLib.dll");
    ASSERT_NE(library, nullptr);
    // MFC looks resources up through one shared handle, so it is pointed at the library for the
    // load and put back at once. The result is asserted only after that, because an ASSERT in
    // between would leave the test with the handle changed for those that follow.
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    CSkinManager manager;
    const BOOL loaded = manager.LoadSkin(kSkinPath);
    AfxSetResourceHandle(previous);
    ::FreeLibrary(library);
    ASSERT_TRUE(loaded);
    EXPECT_THAT(Controls(manager), ElementsAre("BUTTON 1", "MULTISLIDER 3"))
        << "ids 301 to 304 run past the library's bitmaps";

    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    HWND button = dialog.AddItem("Button", 0, 1);
    HWND range = dialog.AddItem("Static", SS_NOTIFY, 3);
    manager.AttachSkin(&dialog);
    // The normal picture is the second of the four ids, the grey 301. It is painted after the
    // library was freed, so the control must hold its own copy.
    EXPECT_EQ(PixelOf(button, 5, 5), kGrey);
    ::SetCursor(nullptr);
    // The cursor was set to null just before, so one found afterwards comes from this message. A
    // nonzero answer says that the window has dealt with it.
    EXPECT_TRUE(::SendMessageA(range, WM_SETCURSOR, reinterpret_cast<WPARAM>(range), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)));
    HCURSOR shown = ::GetCursor();
    ASSERT_NE(shown, nullptr);
    HDC screen = ::GetDC(nullptr);
    EXPECT_TRUE(::DrawIcon(screen, 0, 0, shown)) << "the cursor is still usable";
    ::ReleaseDC(nullptr, screen);
    manager.DetachSkin();
    dialog.DestroyWindow();
}

// The skins the program ships: every section of each builds on its library,
// and the controls lie apart inside the window the background makes.
struct ShippedSkin {
    const char* name;
    const char* description;
    const char* library;
};

void PrintTo(const ShippedSkin& skin, std::ostream* os) { *os << skin.name; }

class ShippedSkinTest : public SkinManagerTest, public testing::WithParamInterface<ShippedSkin> {};

TEST_P(ShippedSkinTest, BuildsEverySectionAndLaysTheControlsApartInsideTheWindow)
{
    const std::filesystem::path built(ORVANE_BUNDLE_DIR);
    ASSERT_TRUE(platform::resources::InstallBundle(built / GetParam().library));
    const std::string description = (built / GetParam().description).string();
    // The description is read separately so that the number of sections does not come from the
    // manager under test; a section it dropped then shows as a count too low.
    CIniFile ini(description.c_str());
    ASSERT_TRUE(ini.Read());

    HINSTANCE library = ::LoadLibraryA(GetParam().library);
    ASSERT_NE(library, nullptr);
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(library);
    CSkinManager manager;
    const BOOL loaded = manager.LoadSkin(description.c_str());
    AfxSetResourceHandle(previous);
    ::FreeLibrary(library);
    ASSERT_TRUE(loaded);
    ASSERT_NE(manager.GetBackground(), nullptr);
    EXPECT_EQ(manager.GetControlCount(), ini.GetSectionCount() - 1) << "one section is the window's";

    SkinDialog dialog;
    ASSERT_TRUE(dialog.Make());
    std::vector<HWND> items;
    for (int i = 0; i < manager.GetControlCount(); ++i) {
        CWnd* control = manager.GetControl(i);
        const int id = static_cast<int>(manager.GetControlId(i));
        // A control takes over an existing window, so the item's class follows the kind of
        // control, with a static for multi sliders and statics. Handles are stored in control
        // order, so items[i] belongs to GetControlId(i).
        if (dynamic_cast<CSkinBmpButton*>(control))
            items.push_back(dialog.AddItem("Button", 0, id));
        else if (dynamic_cast<CSkinBmpSlider*>(control))
            items.push_back(dialog.AddItem(TRACKBAR_CLASSA, 0, id));
        else
            items.push_back(dialog.AddItem("Static", SS_NOTIFY, id));
    }
    manager.AttachSkin(&dialog);
    CRect window;
    dialog.GetClientRect(&window);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(manager.GetControlId(static_cast<int>(i))));
        const CRect place = WindowPlace(items[i]);
        // An empty rectangle overlaps nothing and would pass the comparison below, so an item
        // without a size is caught here.
        EXPECT_FALSE(place.IsRectEmpty());
        CRect inside;
        inside.IntersectRect(&place, &window);
        EXPECT_EQ(inside, place) << "inside the window";
        // Each pair is compared once. IntersectRect answers zero for rectangles that only touch,
        // so items from 0 to 10 and from 10 to 20 count as apart.
        for (size_t j = 0; j < i; ++j) {
            CRect overlap;
            EXPECT_FALSE(overlap.IntersectRect(&place, WindowPlace(items[j])))
                << "overlaps item " << manager.GetControlId(static_cast<int>(j));
        }
    }
    manager.DetachSkin();
    dialog.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Default, ShippedSkinTest,
                         testing::Values(ShippedSkin{"ControlWindow", "Skin.ini", "Pashkel.dll"},
                                         ShippedSkin{"ColourPanel", "ColorSkin.ini", "Morvetta.dll"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
