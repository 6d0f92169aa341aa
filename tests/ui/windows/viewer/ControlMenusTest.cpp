/*
 * Loads the program's menus and checks their items, ids, marks and icons against the state in the
 * global g_tvManager. A test sets that state, lets OnInitMenuPopup or one of the Show methods
 * bring the menus up to date, then reads the Win32 menus back. ChannelPopups follows the chain of
 * channel pop-ups and turns it into plain vectors for comparison. Where a menu is shown, a
 * responder can act in the user's place, and MenuCalls tells which menus were put up. TearDown
 * resets the shared state, which would otherwise reach the next test.
 */
#include "ControlMenus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TVManager.h"
#include "TestMachine.h"
#include "WindowsTestSupport.h"
#include "platform/user.h"

namespace {

// Channel items count up from this id. The longest chain below has 501 of them, ending at 33316,
// directly before the first preset id, 33317.
constexpr UINT kFirstChannelItem = 32816;

// The text comes from CNewMenu because Windows stores no string for an owner-drawn item.
std::string ItemText(const CNewMenu& menu, int position) { return std::string(menu.GetMenuText(position)); }

// One pop-up of the channel sub-menu as a reader of the menu sees it.
struct ChannelPopup {
    std::vector<std::string> items;  // channel items' texts
    std::vector<UINT> ids;
    // Counts channel items only, without separators or the link to the next pop-up; -1 when none
    // is checked.
    int checked = -1;  // index of the checked item
    bool grayed = false;
};

// The control window passes the owner-drawn items' messages to the menus.
class MenuOwner : public CWnd {
protected:
    DECLARE_MESSAGE_MAP()
};

// No handler is overridden, so CWnd's own versions run, and these pass menu items on to the menu
// object that draws them.
BEGIN_MESSAGE_MAP(MenuOwner, CWnd)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class ControlMenusTest : public testing_support::MachineTest {
protected:
    void SetUp() override
    {
        // An ASSERT that fails in SetUp keeps the test body from running without an owner window
        // or menus.
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), "Control", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
        // The record of shown menus is global, so it is emptied for tests that count its entries.
        platform::user::ClearMenuCalls();
        ASSERT_TRUE(m_menus.Load());
        g_tvManager.m_tvGraph.m_nVideoSource = 0;
    }
    void TearDown() override
    {
        CChannelList& channels = g_tvManager.m_tvChannels;
        channels.RemoveAll();
        channels.m_bFavouritesOnly = FALSE;
        channels.m_nCurIndex = -1;
        g_tvManager.m_bRecording = FALSE;
        g_tvManager.m_tvGraph.m_nVideoSource = 0;
        // A responder may refer to local variables of the test that set it, so it has to go before
        // another menu is shown.
        platform::user::SetMenuResponder(nullptr);
        m_owner.DestroyWindow();
    }

    // Channels "Ch1" ... "ChN" on 48.25, 55.25 ... MHz; `flags(place)` gives
    // each its flags (1-based place).
    static void FillChannels(int count, const std::function<DWORD(int)>& flags = {})
    {
        // Places start at 1 while the list's own index starts at 0: place 5 is GetAt(4).
        for (int place = 1; place <= count; ++place) {
            CString name;
            name.Format("Ch%d", place);
            g_tvManager.m_tvChannels.Add(new CChannel(place, 48250 + 7000 * place, name, flags ? flags(place) : 1));
        }
    }

    void OpenContextMenu()
    {
        // Does what the window does when the menu is about to open, but shows nothing. The empty
        // braces leave every window state FALSE.
        m_menus.OnInitMenuPopup(m_menus.GetContextMenu(), FALSE, {});
    }

    // The chain of channel pop-ups from the context menu's first item; every
    // pop-up but the last ends in a separator and "&More channels".
    std::vector<ChannelPopup> ChannelPopups()
    {
        std::vector<ChannelPopup> popups;
        HMENU context = m_menus.GetContextMenu()->GetSafeHmenu();
        // With channels the menu starts in a fixed order: the channel pop-up, a separator, then
        // command 1000. These are EXPECTs because the function returns a value.
        EXPECT_EQ(ItemText(*m_menus.GetContextMenu(), 0), "&Channels");
        EXPECT_EQ(::GetMenuState(context, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
        EXPECT_EQ(::GetMenuItemID(context, 2), 1000u);
        EXPECT_EQ(::GetSubMenu(context, 0), m_menus.m_channelMenus[0].GetSafeHmenu());
        // The index moves on only when a link to a further pop-up was found, so a chain shorter
        // than the limit ends at the break.
        for (int index = 0; index < kChannelMenus;) {
            const CNewMenu& menu = m_menus.m_channelMenus[index];
            HMENU popup = menu.GetSafeHmenu();
            ChannelPopup shown;
            HMENU next = nullptr;
            for (int position = 0; position < ::GetMenuItemCount(popup); ++position) {
                // A sub-menu here can only be the link to the next pop-up. It must be the last
                // item, follow a separator and lead to the next element of m_channelMenus.
                if (HMENU sub = ::GetSubMenu(popup, position)) {
                    EXPECT_EQ(ItemText(menu, position), "&More channels");
                    EXPECT_EQ(sub, m_menus.m_channelMenus[index + 1].GetSafeHmenu());
                    EXPECT_EQ(position, ::GetMenuItemCount(popup) - 1);
                    EXPECT_EQ(::GetMenuState(popup, position - 1, MF_BYPOSITION) & MF_SEPARATOR,
                              static_cast<UINT>(MF_SEPARATOR));
                    next = sub;
                    continue;
                }
                const UINT state = ::GetMenuState(popup, position, MF_BYPOSITION);
                if (state & MF_SEPARATOR) continue;
                // Taken before the item is added, so the current size is the index this item is
                // about to get.
                if (state & MF_CHECKED) shown.checked = static_cast<int>(shown.items.size());
                shown.grayed = shown.grayed || (state & MF_GRAYED);
                shown.items.push_back(ItemText(menu, position));
                shown.ids.push_back(::GetMenuItemID(popup, position));
            }
            popups.push_back(shown);
            if (!next) break;
            ++index;
        }
        return popups;
    }

    static std::vector<size_t> Sizes(const std::vector<ChannelPopup>& popups)
    {
        std::vector<size_t> sizes;
        for (const auto& popup : popups) sizes.push_back(popup.items.size());
        return sizes;
    }

    // Declared ahead of the menus, so it is constructed before them and destroyed after them.
    testing_support::ProgramResources m_resources;
    MenuOwner m_owner;
    CControlMenus m_menus;
};

struct SplitCase {
    const char* name;
    int channels;
    std::vector<size_t> sizes;
};

class ChannelMenuSplitTest : public ControlMenusTest, public testing::WithParamInterface<SplitCase> {};

// Checks how the channels are spread first, then every item in turn. ASSERT inside the loop stops
// at the first wrong item instead of reporting hundreds.
TEST_P(ChannelMenuSplitTest, ThirtyChannelsAPopUpInAtMostTenChainedPopUps)
{
    FillChannels(GetParam().channels);
    OpenContextMenu();
    const auto popups = ChannelPopups();
    EXPECT_EQ(Sizes(popups), GetParam().sizes);

    // Item ids run on through the chain and name the channel at that place.
    UINT expectedId = kFirstChannelItem;
    // The id is not reset between pop-ups. With 75 channels the third pop-up begins at 32816 + 60
    // = 32876, which is the item 61.Ch61.
    for (const auto& popup : popups)
        for (size_t index = 0; index < popup.items.size(); ++index, ++expectedId) {
            ASSERT_EQ(popup.ids[index], expectedId);
            const int place = static_cast<int>(expectedId - kFirstChannelItem) + 1;
            ASSERT_EQ(popup.items[index], std::to_string(place) + ".Ch" + std::to_string(place));
            ASSERT_EQ(m_menus.ChannelOfCommand(expectedId), g_tvManager.m_tvChannels.GetAt(place - 1));
        }
    // The id after the last item belongs to no channel. With 600 channels this is 33317: the list
    // has a 502nd channel, but no id is left for it.
    EXPECT_EQ(m_menus.ChannelOfCommand(expectedId), nullptr);
}

// The tenth pop-up takes what is left over. For 320 channels, nine hold 270 and the last 50; for
// 600 the last stops at 231, because 270 + 231 uses up the 501 ids.
INSTANTIATE_TEST_SUITE_P(
    Counts, ChannelMenuSplitTest,
    testing::Values(SplitCase{"One", 1, {1}}, SplitCase{"Thirty", 30, {30}}, SplitCase{"ThirtyOne", 31, {30, 1}},
                    SplitCase{"Sixty", 60, {30, 30}}, SplitCase{"SeventyFive", 75, {30, 30, 15}},
                    SplitCase{"ThreeHundredTwenty", 320, {30, 30, 30, 30, 30, 30, 30, 30, 30, 50}},
                    SplitCase{"SixHundredStopAtTheEndOfTheirIds", 600, {30, 30, 30, 30, 30, 30, 30, 30, 30, 231}}),
    [](const testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST_F(ControlMenusTest, SkippedAndNonFavouriteChannelsHaveNoItemButKeepTheirPlaceNumbers)
{
    // Places 3 and 6 skipped; 2, 5 and 7 favourites.
    FillChannels(8, [](int place) -> DWORD {
        // The flags combine as bits, and the base value 1 is the one FillChannels gives by
        // default.
        const DWORD skip = place == 3 || place == 6 ? DWORD{kChannelSkip} : 0;
        const DWORD favourite = place == 2 || place == 5 || place == 7 ? DWORD{kChannelFavourite} : 0;
        return 1 | skip | favourite;
    });
    // Index 4 is place 5.
    g_tvManager.m_tvChannels.m_nCurIndex = 4;
    OpenContextMenu();
    auto popups = ChannelPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].items, (std::vector<std::string>{"1.Ch1", "2.Ch2", "4.Ch4", "5.Ch5", "7.Ch7", "8.Ch8"}));
    // Place 3 has no item, so the items before the current one are 1, 2 and 4, which makes it
    // index 3.
    EXPECT_EQ(popups[0].checked, 3) << "the current channel, place 5";
    EXPECT_FALSE(popups[0].grayed);
    // A skipped channel uses up no id: the third item has the third id but stands for place 4,
    // list index 3. An id therefore can't be turned into a place by subtraction alone.
    EXPECT_EQ(m_menus.ChannelOfCommand(kFirstChannelItem + 2), g_tvManager.m_tvChannels.GetAt(3));

    // The filter takes effect at the next opening, which rebuilds the items.
    g_tvManager.m_tvChannels.m_bFavouritesOnly = TRUE;
    OpenContextMenu();
    popups = ChannelPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].items, (std::vector<std::string>{"2.Ch2", "5.Ch5", "7.Ch7"}));
}

TEST_F(ControlMenusTest, OpeningAgainReplacesTheChannelItemsAndARecordingGraysThem)
{
    FillChannels(3);
    OpenContextMenu();
    // The count after one opening is the measure: a second opening must put the channel part in
    // place of the old one, not add another.
    const int itemsOnce = ::GetMenuItemCount(m_menus.GetContextMenu()->GetSafeHmenu());
    g_tvManager.m_bRecording = TRUE;
    OpenContextMenu();
    EXPECT_EQ(::GetMenuItemCount(m_menus.GetContextMenu()->GetSafeHmenu()), itemsOnce);
    const auto popups = ChannelPopups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_TRUE(popups[0].grayed);
}

TEST_F(ControlMenusTest, AnEmptyListShowsOneGrayedItemAndOffTheTVSourceThereIsNoChannelMenu)
{
    OpenContextMenu();
    HMENU context = m_menus.GetContextMenu()->GetSafeHmenu();
    HMENU popup = ::GetSubMenu(context, 0);
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(::GetMenuItemCount(popup), 1);
    EXPECT_EQ(ItemText(m_menus.m_channelMenus[0], 0), "(no channels)");
    // The placeholder borrows the first channel id, yet ChannelOfCommand returns null for it, so
    // callers have to expect null even for an id that is in the menu.
    EXPECT_EQ(::GetMenuItemID(popup, 0), kFirstChannelItem);
    EXPECT_TRUE(::GetMenuState(popup, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_EQ(m_menus.ChannelOfCommand(kFirstChannelItem), nullptr);

    g_tvManager.m_tvGraph.m_nVideoSource = 1;
    OpenContextMenu();
    // The channel pop-up and its separator are both gone, so command 1000 moves up from position 2
    // to 0.
    EXPECT_EQ(::GetMenuItemID(context, 0), 1000u);
    // The old pop-up is destroyed and not merely detached, so a handle kept from an earlier
    // opening is no longer valid.
    EXPECT_FALSE(::IsMenu(popup));
}

TEST_F(ControlMenusTest, TheMarksFollowTheWindowsAndOnlyTheContextMenuGetsChannels)
{
    FillChannels(2);
    HMENU main = m_menus.m_menuMain.GetSafeHmenu();
    m_menus.OnInitMenuPopup(m_menus.GetContextMenu(), FALSE,
                            {.bVideoHidden = TRUE, .bControlShown = TRUE, .bVideoMaximised = TRUE, .bVideoOnTop = FALSE});
    // Searching by command also looks through sub-menus, so the test needs no positions.
    EXPECT_TRUE(::GetMenuState(main, 1101, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(::GetMenuState(main, 1101, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_TRUE(::GetMenuState(main, 32895, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(::GetMenuState(main, 32894, MF_BYCOMMAND) & MF_CHECKED);
    EXPECT_FALSE(::GetMenuState(main, 34158, MF_BYCOMMAND) & MF_CHECKED);

    // States that are left out are FALSE. Opening again must take the old marks off as well as set
    // new ones.
    m_menus.OnInitMenuPopup(m_menus.GetContextMenu(), FALSE, {.bVideoOnTop = TRUE});
    // This also shows that the item exists, since GetMenuState returns all bits set for an unknown
    // id.
    EXPECT_FALSE(::GetMenuState(main, 1101, MF_BYCOMMAND) & (MF_GRAYED | MF_CHECKED));
    EXPECT_TRUE(::GetMenuState(main, 32894, MF_BYCOMMAND) & MF_CHECKED);

    // The preset pop-up opening leaves the context menu as it is.
    const int before = ::GetMenuItemCount(m_menus.GetContextMenu()->GetSafeHmenu());
    // OnInitMenuPopup is called for other pop-ups too, and must change the channel part only when
    // the context menu itself opens.
    m_menus.OnInitMenuPopup(m_menus.m_menuPreset.GetSubMenu(0), FALSE, {});
    EXPECT_EQ(::GetMenuItemCount(m_menus.GetContextMenu()->GetSafeHmenu()), before);
}

TEST_F(ControlMenusTest, ThePresetPopUpListsTheGraphsPresetsWithTheCurrentOneMarked)
{
    // Answers 0, meaning that nothing was chosen, so ShowPresetMenu returns without a user.
    platform::user::SetMenuResponder([](HMENU) { return 0u; });
    m_menus.ShowPresetMenu({100, 200}, &m_owner);
    std::vector<CRecordPreset> presets;
    g_tvManager.m_tvGraph.GetPresets(presets);
    ASSERT_FALSE(presets.empty());
    const CNewMenu* presetMenu = m_menus.m_menuPreset.GetSubNewMenu(0);
    HMENU popup = presetMenu->GetSafeHmenu();
    ASSERT_EQ(::GetMenuItemCount(popup), static_cast<int>(presets.size()));
    for (size_t index = 0; index < presets.size(); ++index) {
        EXPECT_EQ(ItemText(*presetMenu, static_cast<int>(index)), std::string(presets[index].m_strName));
        // An item's id is 33317 plus the preset's index, so the chosen command leads straight back
        // to the preset.
        EXPECT_EQ(::GetMenuItemID(popup, static_cast<int>(index)), 33317u + index);
    }
    const int current = g_tvManager.m_tvGraph.GetCurrentPreset();
    // Positions and preset indexes agree, which is why the current preset's number can serve as a
    // position.
    EXPECT_TRUE(::GetMenuState(popup, current, MF_BYPOSITION) & MF_CHECKED);

    // On source 3 the same call puts up the FM menu instead; the two recorded calls show the
    // difference.
    g_tvManager.m_tvGraph.m_nVideoSource = 3;
    m_menus.ShowPresetMenu({100, 200}, &m_owner);
    const auto calls = platform::user::MenuCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].menu, popup);
    EXPECT_EQ(calls[1].menu, m_menus.m_menuFm.GetSubMenu(0)->GetSafeHmenu());
}

// The items draw themselves: the icon of their command from toolbar 239 on
// the left (the record command's red dot), then their text.
TEST_F(ControlMenusTest, TheMenusItemsAreOwnerDrawnWithTheToolbarsIcons)
{
    const CNewMenu* context = m_menus.GetContextMenu();
    ASSERT_NE(context, nullptr);
    HMENU menu = context->GetSafeHmenu();
    int recordPosition = -1;
    // Looked up by its command because the channel items inserted on opening shift the positions
    // of the rest.
    for (int position = 0; position < ::GetMenuItemCount(menu); ++position)
        if (::GetMenuItemID(menu, position) == 1003) recordPosition = position;
    ASSERT_GE(recordPosition, 0);
    EXPECT_TRUE(::GetMenuState(menu, recordPosition, MF_BYPOSITION) & MF_OWNERDRAW);
    EXPECT_EQ(ItemText(*context, recordPosition), "R&ecord");
    // IconOf gives the image's index in the toolbar, or -1 for a command without one, such as
    // 1016.
    EXPECT_EQ(context->IconOf(1000), 0);
    EXPECT_EQ(context->IconOf(1003), 3);
    EXPECT_EQ(context->IconOf(1105), 14);
    EXPECT_EQ(context->IconOf(1016), -1);

    // Shown, the menu window holds the icons: the record and exit commands'
    // red and the others' dark blue, on the menu's colour.
    int red = 0, ink = 0;
    // The menu's window exists only while the menu is shown, so its pixels have to be counted
    // inside the responder.
    platform::user::SetMenuResponder([&](HMENU shown) {
        HWND window = platform::user::MenuWindowOf(shown);
        CRect rect;
        ::GetWindowRect(window, &rect);
        HDC dc = ::GetDC(window);
        // Only the left 40 columns of each row are read, where the icons stand.
        for (int y = 0; y < rect.Height(); ++y)
            for (int x = 0; x < 40; ++x) {
                const COLORREF pixel = ::GetPixel(dc, x, y);
                // Each comparison adds 1 or 0. The colours must match exactly, so blended pixels
                // would not count.
                red += pixel == RGB(200, 24, 24);
                ink += pixel == RGB(16, 32, 96);
            }
        ::ReleaseDC(window, dc);
        return 0u;
    });
    // Both counters are filled during this call, so they can be checked only after it.
    m_menus.ShowContextMenu({100, 100}, &m_owner, FALSE);
    EXPECT_GT(red, 60) << "the red icons";
    EXPECT_GT(ink, 10 * 20) << "the dark blue icons";
}

TEST_F(ControlMenusTest, NoContextMenuWhileASettingsSheetIsOpen)
{
    m_menus.ShowContextMenu({10, 10}, &m_owner, TRUE);
    EXPECT_TRUE(platform::user::MenuCalls().empty());
    // The same call with the flag off does show the menu, so it was the open sheet that held back
    // the first one.
    m_menus.ShowContextMenu({10, 10}, &m_owner, FALSE);
    ASSERT_EQ(platform::user::MenuCalls().size(), 1u);
    EXPECT_EQ(platform::user::MenuCalls()[0].menu, m_menus.GetContextMenu()->GetSafeHmenu());
}

}  // namespace
