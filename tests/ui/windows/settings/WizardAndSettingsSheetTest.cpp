// The settings sheet and the first-run wizard built from the resource
// library's templates, and the recording storage page's values against the
// engine's settings.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "PropSheet.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TestClock.h"
#include "TestMachine.h"
#include "WindowsTestSupport.h"
#include "platform/user.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Runs the whole settings sheet or wizard against the one global engine. SetUp saves the settings
// it is about to fix and those the storage page writes, and TearDown puts them back for the tests
// that follow.
class SettingsSheetTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        // The values must follow the order of the fields in m_saved. BOOL is an int as well, so
        // two swapped values would compile and be restored into the wrong settings.
        m_saved = {g_tvManager.GetMaxLength(), g_tvManager.GetReservedSpace(), g_tvManager.m_bExcessLength,
                   g_tvManager.m_bRunOnce, g_tvManager.m_tvGraph.m_nTunerStandard};
        g_tvManager.m_bRunOnce = FALSE;
        // The standard the device would report, so that the page has nothing to switch.
        g_tvManager.m_tvGraph.m_nTunerStandard = 0x10;
        // Drops the disks an earlier test may have left, so that each test starts without a stored
        // choice.
        g_tvManager.m_saValidDisks.RemoveAll();
        g_tvManager.m_strCurDisk.Empty();
        g_tvManager.m_strAppFolder = "C:\\Program Files\\Orvane\\Tavrin";
        // Comes last, so that the disks are read with the emptied set and the folder already in
        // place.
        g_tvManager.RefreshDisks(nullptr);
    }
    void TearDown() override
    {
        // The responders hold lambdas that refer to locals of the finished test, so they must go
        // before another dialog can call them.
        platform::user::SetDialogResponder(nullptr);
        platform::user::SetMessageBoxResponder(nullptr);
        // The storage tests expect an exact number of boxes, and a call left over from here would
        // be counted there.
        platform::user::ClearMessageBoxCalls();
        g_tvManager.SetMaxLength(m_saved.maxLength);
        g_tvManager.m_nReservedSpace = m_saved.reserve;
        g_tvManager.m_bExcessLength = m_saved.excess;
        g_tvManager.m_bRunOnce = m_saved.runOnce;
        g_tvManager.m_tvGraph.m_nTunerStandard = m_saved.standard;
        g_tvManager.m_saValidDisks.RemoveAll();
    }

    // Gives the page that shows at the moment of the call. Ask again after each page change, as
    // the answer differs then.
    static HWND Page(HWND sheet) { return reinterpret_cast<HWND>(::SendMessageA(sheet, PSM_GETCURRENTPAGEHWND, 0, 0)); }
    // The click is sent, not posted, so the button's handler has run by the time this returns.
    static void Press(HWND sheet, int id) { ::SendDlgItemMessageA(sheet, id, BM_CLICK, 0, 0); }
    static std::string Title(HWND window)
    {
        char text[200] = "";
        ::GetWindowTextA(window, text, sizeof text);
        return text;
    }
    // The record page's notification of a change in its disk combo.
    static void TellDisks(HWND page, WORD code)
    {
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_RECORD_DISKS, code),
                       reinterpret_cast<LPARAM>(::GetDlgItem(page, IDC_RECORD_DISKS)));
    }

    // Adds the pages, picks the start page, installs drive as the user and runs the sheet. The
    // result is the id of the button that closed it, such as IDCANCEL.
    INT_PTR RunSettings(CPropSheet& sheet, const std::function<void(HWND)>& drive)
    {
        sheet.AddSettingsPages();
        // The pages must have been added by now, since the index of a page the sheet does not hold
        // is -1.
        if (m_bOnStoragePage) sheet.m_psh.nStartPage = static_cast<UINT>(sheet.GetPageIndex(&sheet.m_pageRecord));
        platform::user::SetDialogResponder(drive);
        return sheet.DoModal();
    }

    // Takes effect only if set before RunSettings. Left false, the sheet opens on the page given
    // to its constructor.
    bool m_bOnStoragePage = false;
    // A dialog a test leaves up is cancelled, not waited for.
    testing_support::VirtualClock m_clock;
    testing_support::ProgramResources m_resources;
    // What TearDown restores. The order of the fields is the order in which SetUp fills them.
    struct {
        int maxLength, reserve;
        BOOL excess, runOnce;
        int standard;
    } m_saved{};
};

TEST_F(SettingsSheetTest, TheSheetShowsItsCaptionBeforeThePageTitleSwallowsEnterAndKeepsTheLastPage)
{
    CPropSheet first(IDS_SETTINGS_CAPTION, nullptr, 0);
    std::string firstTitle, secondTitle;
    std::vector<std::string> tabs;
    // Both start as the opposite of what is expected, so the checks fail if the responder never
    // runs.
    bool applyShown = false, helpShown = true;
    EXPECT_EQ(RunSettings(first, [&](HWND sheet) {
                  firstTitle = Title(sheet);
                  for (int tab = 0; tab < first.GetTabControl()->GetItemCount(); ++tab) {
                      char text[100] = "";
                      TCITEMA item{};
                      // The control fills in only what the mask asks for, and copies the text into
                      // the buffer given here.
                      item.mask = TCIF_TEXT;
                      item.pszText = text;
                      item.cchTextMax = sizeof text;
                      first.GetTabControl()->GetItem(tab, &item);
                      tabs.push_back(text);
                  }
                  applyShown = ::GetDlgItem(sheet, ID_APPLY_NOW) != nullptr;
                  helpShown = ::GetDlgItem(sheet, IDHELP) != nullptr;
                  ::SendMessageA(sheet, PSM_SETCURSEL, 1, 0);
                  // The title is read again after the page change, because it carries the name of
                  // the page that shows.
                  secondTitle = Title(sheet);
                  // The key is handed straight to the sheet's filter and never queued. TRUE means
                  // the message goes no further, so Enter cannot press the default button and
                  // close the sheet.
                  MSG enter{Page(sheet), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
                  EXPECT_TRUE(first.PreTranslateMessage(&enter)) << "Enter is swallowed";
                  Press(sheet, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_THAT(tabs, ElementsAre("TV channels", "Video standard", "Recording format", "Schedule", "Shortcuts",
                                  "Video options", "Recording storage"));
    EXPECT_TRUE(applyShown);
    EXPECT_FALSE(helpShown);
    EXPECT_EQ(firstTitle, "Tavrin Settings - TV channels Properties");
    EXPECT_EQ(secondTitle, "Tavrin Settings - Video standard Properties");
    // Read after the sheet's windows are gone, so the sheet has to have kept the index itself.
    EXPECT_EQ(first.m_nActivePage, 1);

    CPropSheet again(IDS_SETTINGS_CAPTION, nullptr, first.m_nActivePage);
    // No page has the index -1, so a sheet that never ran cannot pass for one that opened on the
    // right page.
    int startedOn = -1;
    RunSettings(again, [&](HWND sheet) {
        startedOn = again.GetActiveIndex();
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(startedOn, 1) << "reopened where it was left";
}

TEST_F(SettingsSheetTest, TheWizardShowsNextOnItsFirstPageAndFinishAppliesBeforeItCloses)
{
    CPropSheet wizard(IDS_WIZARD_CAPTION, nullptr, 0);
    wizard.AddWizardPages();
    // Stereo is replaced by mono below, so the 1 at the end shows that the choice made in the
    // wizard outlived Finish.
    g_tvManager.m_tvGraph.m_nAudioChannel = 2;
    bool nextShown = false;
    platform::user::SetDialogResponder([&](HWND sheet) {
        platform::user::PumpUntilIdle();  // the posted wizard buttons
        // The button has to be both visible and enabled; the sheet may hold a wizard button that
        // it does not show.
        nextShown = ::IsWindowVisible(::GetDlgItem(sheet, ID_WIZNEXT)) && ::IsWindowEnabled(::GetDlgItem(sheet, ID_WIZNEXT));
        ::CheckRadioButton(Page(sheet), IDC_AUDIO_STEREO, IDC_AUDIO_MONO, IDC_AUDIO_MONO);
        ::SendMessageA(Page(sheet), WM_COMMAND, MAKEWPARAM(IDC_AUDIO_MONO, BN_CLICKED), 0);
        // A one-page wizard shows Next there: its Finish is pressed as the sheet's command.
        ::SendMessageA(sheet, WM_COMMAND, MAKEWPARAM(ID_WIZFINISH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(sheet, ID_WIZFINISH)));
    });
    // A wizard ends with the id of its Finish button where a plain sheet ends with IDOK.
    EXPECT_EQ(wizard.DoModal(), ID_WIZFINISH);
    EXPECT_TRUE(nextShown);
    EXPECT_EQ(g_tvManager.m_tvGraph.m_nAudioChannel, 1);
}

TEST_F(SettingsSheetTest, TheWizardWalksItsFourPagesWithTheButtonsOfEachPlace)
{
    CPropSheet wizard(IDS_WIZARD_CAPTION, nullptr, 0);
    wizard.AddWizardPages();
    std::vector<std::string> walk;
    platform::user::SetDialogResponder([&](HWND sheet) {
        for (int step = 0; step < 4; ++step) {
            platform::user::PumpUntilIdle();  // the posted wizard buttons
            // Keeps what follows the separator of three characters: a title ending in " - TV
            // channels Properties" gives "TV channels Properties:".
            std::string shown = Title(sheet).substr(Title(sheet).find(" - ") + 3) + ":";
            // Adds the buttons a user could press, in a fixed order, so that each page becomes one
            // line of text to compare.
            for (auto [id, name] : {std::pair{ID_WIZBACK, " Back"}, {ID_WIZNEXT, " Next"}, {ID_WIZFINISH, " Finish"}}) {
                HWND button = ::GetDlgItem(sheet, id);
                if (button && ::IsWindowVisible(button) && ::IsWindowEnabled(button)) shown += name;
            }
            walk.push_back(shown);
            // Pressed on the last page too, where Next is not offered. Nothing is read after that,
            // and Cancel closes the wizard.
            Press(sheet, ID_WIZNEXT);
        }
        Press(sheet, IDCANCEL);
    });
    wizard.DoModal();
    // The first page has no Back, and on the last one Finish takes the place of Next.
    EXPECT_THAT(walk, ElementsAre("Video standard Properties: Next", "Recording format Properties: Back Next",
                                  "TV channels Properties: Back Next", "Video options Properties: Back Finish"));
}

TEST_F(SettingsSheetTest, TheWizardShowsOnTheScreenWithItsPagesAsCaptionlessChildrenInside)
{
    CPropSheet wizard(IDS_WIZARD_CAPTION, nullptr, 0);
    wizard.AddWizardPages();
    std::vector<std::string> pages;
    // Taken once, before the walk, in screen coordinates like the rectangle of each page, so the
    // two can be compared directly.
    CRect sheetRect;
    platform::user::SetDialogResponder([&](HWND sheet) {
        ::GetWindowRect(sheet, &sheetRect);
        for (int step = 0; step < 4; ++step) {
            HWND page = Page(sheet);
            CRect pageRect;
            ::GetWindowRect(page, &pageRect);
            const auto style = static_cast<DWORD>(::GetWindowLongA(page, GWL_STYLE));
            // Puts the findings into words, so a failure tells which one was wrong on which page.
            // PtInRect leaves out the right and bottom edges: in a rectangle from 0 to 100 the
            // last point inside is 99, hence the 1 taken off the page's far corner.
            pages.push_back(std::string(::GetParent(page) == sheet ? "child" : "not a child") +
                            ((style & WS_CAPTION) ? " with a caption" : "") +
                            (sheetRect.PtInRect(pageRect.TopLeft()) && sheetRect.PtInRect(CPoint(pageRect.right - 1, pageRect.bottom - 1))
                                 ? " inside"
                                 : " outside"));
            Press(sheet, ID_WIZNEXT);
            platform::user::PumpUntilIdle();
        }
        Press(sheet, IDCANCEL);
    });
    wizard.DoModal();
    EXPECT_THAT(pages, ElementsAre("child inside", "child inside", "child inside", "child inside"));
    // A negative top would put the caption above the edge of the screen.
    EXPECT_GE(sheetRect.top, 0) << "the caption shows";
    // 512 and 384 are the middle of a screen of 1024 by 768. The tolerance of 1 allows for the
    // rounding when an odd size is halved.
    EXPECT_NEAR(sheetRect.CenterPoint().x, 512, 1) << "no owner shows: centred on the screen";
    EXPECT_NEAR(sheetRect.CenterPoint().y, 384, 1);
}

// ---------------------------------------------------------------------------
// The recording storage page

TEST_F(SettingsSheetTest, StoragePageStoresWhatItTakesAndRefusesOutOfRangeValuesWithAWord)
{
    struct Field {
        int id;
        const char* text;
    };
    // Only the reserve of 40 is turned down. The length of 90 is acceptable, but it is typed along
    // with it and has to be in the engine after the second OK.
    const Field refused[] = {{IDC_MAX_LENGTH, "90"}, {IDC_RESERVED_SPACE, "40"}};
    const Field taken[] = {{IDC_RESERVED_SPACE, "500"}, {IDC_VIDEO_FOLDER, "Shows"}};
    m_bOnStoragePage = true;
    CPropSheet sheet(IDS_SETTINGS_CAPTION, nullptr, 0);
    bool stayedOpen = false;
    RunSettings(sheet, [&](HWND hSheet) {
        HWND page = Page(hSheet);
        for (const Field& field : refused) ::SetDlgItemTextA(page, field.id, field.text);
        ::CheckRadioButton(page, IDC_EXCESS_STOP, IDC_EXCESS_CONTINUE, IDC_EXCESS_CONTINUE);
        Press(hSheet, IDOK);
        // Asked right after the first OK, before the fields are corrected, since the second OK
        // does close the sheet.
        stayedOpen = !platform::user::DialogEnded(hSheet);
        for (const Field& field : taken) ::SetDlgItemTextA(page, field.id, field.text);
        Press(hSheet, IDOK);
    });
    EXPECT_TRUE(stayedOpen) << "a reserve of 40 MB is refused";
    // One box for two presses of OK: the first is refused with a word, the second goes through
    // silently.
    ASSERT_EQ(platform::user::MessageBoxCalls().size(), 1u);
    EXPECT_THAT(platform::user::MessageBoxCalls()[0].text, HasSubstr("50"));
    EXPECT_EQ(g_tvManager.GetMaxLength(), 90);
    EXPECT_EQ(g_tvManager.GetReservedSpace(), 500);
    EXPECT_EQ(g_tvManager.m_bExcessLength, FALSE);
    EXPECT_STREQ(g_tvManager.GetVideoFolder(), "Shows");
}

TEST_F(SettingsSheetTest, StoragePageTicksDisksWithoutCaseAndKeepsThemWhenAllAreUnticked)
{
    g_tvManager.m_saValidDisks.RemoveAll();
    // Lower case on purpose, to be matched with the drive the combo lists in upper case.
    g_tvManager.m_saValidDisks.Add("c:\\");
    m_bOnStoragePage = true;
    CPropSheet sheet(IDS_SETTINGS_CAPTION, nullptr, 0);
    bool tickedC = false;
    int hotRow = -1;
    RunSettings(sheet, [&](HWND hSheet) {
        HWND page = Page(hSheet);
        HWND combo = ::GetDlgItem(page, IDC_RECORD_DISKS);
        // The item data of an entry is its tick: nonzero for a ticked disk, 0 for an unticked one.
        tickedC = ::SendMessageA(combo, CB_GETITEMDATA, 0, 0) != 0;
        // Starting from -1 the search takes in the first row. It gives -1 again when no row has
        // the focus, so 0 is a real find.
        hotRow = static_cast<int>(::SendDlgItemMessageA(page, IDC_DRIVE_LIST, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
        for (int entry = 0; entry < ::SendMessageA(combo, CB_GETCOUNT, 0, 0); ++entry)
            ::SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(entry), 0);
        // Setting item data notifies nobody, so the page is told of the change and then of the
        // closing list, as the combo itself would do.
        TellDisks(page, CBN_SELCHANGE);
        TellDisks(page, CBN_CLOSEUP);
        ::SetDlgItemTextA(page, IDC_RESERVED_SPACE, "700");
        Press(hSheet, IDOK);
    });
    EXPECT_TRUE(tickedC) << "c:\\ ticks C:\\";
    EXPECT_EQ(hotRow, 0) << "the current record disk's row";
    ASSERT_EQ(platform::user::MessageBoxCalls().size(), 1u);
    EXPECT_THAT(platform::user::MessageBoxCalls()[0].text, HasSubstr("at least one disk"));
    // The empty choice of disks brings a warning but does not hold up the rest of the page: the
    // new reserve is stored.
    EXPECT_EQ(g_tvManager.GetReservedSpace(), 700);
    ASSERT_EQ(g_tvManager.GetValidDisks().GetSize(), 1);
    // Compared with its case, so the stored text must not have been replaced by the drive's
    // upper-case name.
    EXPECT_STREQ(g_tvManager.GetValidDisks()[0], "c:\\") << "the stored set stays";
}

}  // namespace
