// The video standard page: the standards the device offers on the TV input
// and only the current one elsewhere, the second standard the first-run
// wizard takes, and Cancel bringing back the input and the audio channel.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SettingsPageTestSupport.h"

namespace video_standard_page_test {

using VideoStandardPageTest = settings_test::SettingsPageTest;

CPropertyPage& StandardPage(CPropSheet& sheet) { return sheet.m_pageVideoStandard; }

// The masks of the standard list, in its order, and the chosen one.
std::vector<DWORD> Masks(HWND page)
{
    std::vector<DWORD> masks;
    HWND combo = ::GetDlgItem(page, IDC_VIDEO_STANDARD);
    const int nCount = static_cast<int>(::SendMessageA(combo, CB_GETCOUNT, 0, 0));
    // The mask is the entry's item data, so the comparison does not hang on the text the list
    // shows.
    for (int i = 0; i < nCount; i++) masks.push_back(static_cast<DWORD>(::SendMessageA(combo, CB_GETITEMDATA, i, 0)));
    return masks;
}
DWORD ChosenMask(HWND page)
{
    HWND combo = ::GetDlgItem(page, IDC_VIDEO_STANDARD);
    const LRESULT entry = ::SendMessageA(combo, CB_GETCURSEL, 0, 0);
    // Without a selection CB_GETCURSEL gives -1. The result is then 0, and no item data is asked
    // for an entry that does not exist.
    return entry < 0 ? 0 : static_cast<DWORD>(::SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(entry), 0));
}
// Searches by id, since an input's place in the array need not equal its id, and gives an empty
// string when no input has it.
std::string InputName(int nSource)
{
    for (int i = 0; i < g_tvManager.m_arrInputNames.GetSize(); i++)
        if (g_tvManager.m_arrInputNames[i].id == nSource) return static_cast<LPCTSTR>(g_tvManager.m_arrInputNames[i].name);
    return "";
}
// Copies the masks out of the local array before it goes. The order is kept, because the tests
// compare it with the order of the list and use it as an index.
std::vector<DWORD> DeviceStandards()
{
    CDWordArray standards;
    g_tvManager.m_tvGraph.GetSupportedStandards(standards);
    return std::vector<DWORD>(standards.GetData(), standards.GetData() + standards.GetSize());
}

TEST_F(VideoStandardPageTest, OnTheTvInputTheListHoldsTheDevicesStandardsAndElsewhereOnlyTheCurrentOne)
{
    const std::vector<DWORD> device = DeviceStandards();
    // With a single standard the full list and the list of only the current one would look the
    // same, and the test could not tell them apart.
    ASSERT_GE(device.size(), 2u) << "the box's tuner offers a choice";
    RunOnPage(StandardPage, [&](HWND, HWND page) {
        EXPECT_EQ(Masks(page), device);
        EXPECT_EQ(ChosenMask(page), static_cast<DWORD>(g_tvManager.m_tvGraph.GetVideoStandard()));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, IDC_INPUT_SOURCE)));

        // A failed ASSERT here leaves only the lambda, not the test, so the sheet still has to be
        // closed by RunOnPage.
        ASSERT_TRUE(Choose(page, IDC_INPUT_SOURCE, InputName(1).c_str()));
        ASSERT_EQ(g_tvManager.m_tvGraph.m_nVideoSource, 1);
        // The current standard is asked for again after the switch, as the input has changed since
        // the list was first compared.
        EXPECT_EQ(Masks(page), std::vector<DWORD>{static_cast<DWORD>(g_tvManager.m_tvGraph.GetVideoStandard())});
    });
}

TEST_F(VideoStandardPageTest, ChoosingAStandardAppliesItAtOnceAndCancelKeepsIt)
{
    const std::vector<DWORD> device = DeviceStandards();
    ASSERT_GE(device.size(), 2u);
    DWORD chosen = 0;
    RunOnPage(StandardPage, [&](HWND, HWND page) {
        HWND combo = ::GetDlgItem(page, IDC_VIDEO_STANDARD);
        // Takes entry 1 when the first standard is chosen and entry 0 otherwise, so the choice is
        // a real change whatever the page opened with.
        const LRESULT other = ChosenMask(page) == device[0] ? 1 : 0;
        // The index serves both the combo and the device's array, which holds because the list
        // keeps the device's order. CB_SETCURSEL sends no CBN_SELCHANGE, so the notification is
        // sent by hand after it.
        chosen = device[static_cast<size_t>(other)];
        ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(other), 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_VIDEO_STANDARD, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        EXPECT_EQ(static_cast<DWORD>(g_tvManager.m_tvGraph.m_nTunerStandard), chosen);
        EXPECT_EQ(g_tvManager.m_tvGraph.m_saRootGraph.GetState(), 1) << "the preview runs again";
    });
    EXPECT_EQ(static_cast<DWORD>(g_tvManager.m_tvGraph.m_nTunerStandard), chosen) << "Cancel keeps the standard";
}

TEST_F(VideoStandardPageTest, CancelAfterSwitchingToAvSwitchesBackToTvWithTheOpeningAudioChannel)
{
    // Set before the page opens, because this is the value Cancel has to bring back.
    g_tvManager.m_tvGraph.m_nAudioChannel = 2;
    RunOnPage(StandardPage, [&](HWND sheet, HWND page) {
        ASSERT_TRUE(Choose(page, IDC_INPUT_SOURCE, InputName(1).c_str()));
        ::CheckRadioButton(page, IDC_AUDIO_STEREO, IDC_AUDIO_MONO, IDC_AUDIO_MONO);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_AUDIO_MONO, BN_CLICKED), 0);
        // Shows that the click reached the engine, so the 2 expected at the end was restored and
        // not simply left alone.
        ASSERT_EQ(g_tvManager.m_tvGraph.m_nAudioChannel, 1);
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(g_tvManager.m_tvGraph.m_nVideoSource, 0);
    EXPECT_EQ(g_tvManager.m_tvGraph.m_nAudioChannel, 2);
}

// The wizard takes the device's second standard each time the page shows,
// and leaves the input where it is.
TEST_F(VideoStandardPageTest, TheWizardPreselectsTheSecondStandardAndKeepsTheInput)
{
    const std::vector<DWORD> device = DeviceStandards();
    ASSERT_GE(device.size(), 2u);
    // Switched on before the wizard is built and off again once it has closed, since the other
    // tests share this engine.
    g_tvManager.m_bRunOnce = TRUE;
    CPropSheet wizard(IDS_WIZARD_CAPTION, nullptr, 0);
    wizard.AddWizardPages();
    std::vector<DWORD> chosen;
    bool inputEnabled = true;
    // The responder has to be in place before DoModal, which returns only when the dialog has
    // ended.
    platform::user::SetDialogResponder([&](HWND sheet) {
        platform::user::PumpUntilIdle();
        HWND page = CurrentPage(sheet);
        inputEnabled = ::IsWindowEnabled(::GetDlgItem(page, IDC_INPUT_SOURCE)) != 0;
        // The first of two readings, taken before the test touches the list.
        chosen.push_back(ChosenMask(page));
        // Away to the next page and back: the page shows again.
        HWND combo = ::GetDlgItem(page, IDC_VIDEO_STANDARD);
        ::SendMessageA(combo, CB_SETCURSEL, 0, 0);
        ::SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_VIDEO_STANDARD, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
        // Entry 0 has just been chosen by hand. If the page preselected only once, the second
        // reading would be device[0] and not device[1].
        Press(sheet, ID_WIZNEXT);
        platform::user::PumpUntilIdle();
        Press(sheet, ID_WIZBACK);
        platform::user::PumpUntilIdle();
        // The current page is asked for again, since the sheet has moved to another page and back.
        chosen.push_back(ChosenMask(CurrentPage(sheet)));
        Press(sheet, IDCANCEL);
    });
    wizard.DoModal();
    g_tvManager.m_bRunOnce = FALSE;
    EXPECT_FALSE(inputEnabled);
    EXPECT_EQ(chosen, (std::vector<DWORD>{device[1], device[1]}));
    // The wizard was cancelled, yet the standard it preselected stays in the engine.
    EXPECT_EQ(static_cast<DWORD>(g_tvManager.m_tvGraph.m_nTunerStandard), device[1]);
}

}  // namespace video_standard_page_test
