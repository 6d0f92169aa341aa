// The channel list page: rows and their numbers, edits read back from the
// channel file the next start reads, refusals, drag reorder, sorting, the
// channel files exported and imported through the file dialogs, Cancel, and
// the FM page.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DragListCtrl.h"
#include "SettingsPageTestSupport.h"

using testing::ElementsAre;
using testing::HasSubstr;

namespace channel_page_test {

using PageTest = settings_test::SettingsPageTest;

CPropertyPage& TVPage(CPropSheet& sheet) { return sheet.m_pageTVChannel; }

// The id of a property sheet's tab strip.
constexpr int kSheetTabId = 0x3020;

// A plain copy of three channel fields, which stays valid after the channel list it came from is
// emptied. Comparing two vectors of these checks names, frequencies, favourite marks and order,
// but neither the channel number nor the skip flag.
struct Station {
    std::string name;
    // The frequency in kHz, while the page takes MHz: 479.25 typed there is expected here as
    // 479250.
    long kHz;
    bool favourite;
    bool operator==(const Station&) const = default;
};

// GoogleTest finds this by argument-dependent lookup when a comparison fails. A favourite Vale Two
// prints as "Vale Two@471250*".
void PrintTo(const Station& s, std::ostream* os) { *os << s.name << "@" << s.kHz << (s.favourite ? "*" : ""); }

// Each test fills or adjusts the global channel lists, opens the settings sheet through RunOnPage,
// works the page inside the lambda and copies what it sees into locals. The expectations follow
// once the sheet has closed, against those locals, the global list or the channel file.
class ChannelPageTest : public PageTest {
public:
    void SetUp() override
    {
        PageTest::SetUp();
        // Kept because the FM test switches this flag on; TearDown puts the old value back so that
        // later tests don't inherit it.
        m_fmBefore = g_tvManager.m_bHasFM;
        CChannelList& channels = g_tvManager.m_tvChannels;
        channels.RemoveAll();
        channels.SetKind(0);
        // The second of the four channels is skipped and gets no row, so rows 0, 1 and 2 stand for
        // list indexes 0, 2 and 3. Tests that select by row and check by index depend on this
        // shift.
        channels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
        auto* skipped = new CChannel(2, 303250, "Hidden", kChannelCreated);
        skipped->SetSkip(TRUE);
        channels.Add(skipped);
        channels.Add(new CChannel(3, 471250, "Vale Two", kChannelCreated));
        channels.Add(new CChannel(4, 519250, "Harbour News", kChannelCreated));
        // Makes Kestrel One the current channel, which decides the row the page is expected to
        // select when it opens.
        channels.m_nCurIndex = 0;
        platform::user::SetFileResponder(nullptr);
    }
    void TearDown() override
    {
        // The responder is shared by the whole process, so one left installed would answer the
        // file dialogs of a later test.
        platform::user::SetFileResponder(nullptr);
        g_tvManager.m_tvChannels.RemoveAll();
        g_tvManager.m_fmChannels.RemoveAll();
        g_tvManager.m_bHasFM = m_fmBefore;
        PageTest::TearDown();
    }

    // Asks the list control itself, so the result is what the row displays rather than what the
    // channel list holds. The row travels in the message's first parameter and the column in
    // iSubItem; text that doesn't fit the 200-byte buffer is cut.
    static std::string Cell(HWND page, int row, int column)
    {
        char text[200] = "";
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendDlgItemMessageA(page, IDC_CHANNEL_ROWS, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static int Rows(HWND page) { return static_cast<int>(::SendDlgItemMessageA(page, IDC_CHANNEL_ROWS, LVM_GETITEMCOUNT, 0, 0)); }
    // "name number" of every row, top down.
    static std::vector<std::string> RowTexts(HWND page)
    {
        std::vector<std::string> rows;
        // Column 1 holds the name and column 3 the number, so Vale Two on its usual place gives
        // "Vale Two 3".
        for (int row = 0; row < Rows(page); ++row) rows.push_back(Cell(page, row, 1) + " " + Cell(page, row, 3));
        return rows;
    }
    static void SelectRow(HWND page, int row)
    {
        LVITEMA item{};
        // stateMask says which state bits the message may change and state gives their new values,
        // so both need the same two bits for the row to become selected and focused.
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendDlgItemMessageA(page, IDC_CHANNEL_ROWS, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    // Sends the page the notification that a list control sends its parent when a column header is
    // clicked, so no mouse input is needed. SendMessage returns after the page has handled it, and
    // the rows can be read straight away.
    static void ClickHeader(HWND page, int column)
    {
        NMLISTVIEW note{};
        note.hdr.hwndFrom = ::GetDlgItem(page, IDC_CHANNEL_ROWS);
        note.hdr.idFrom = IDC_CHANNEL_ROWS;
        note.hdr.code = LVN_COLUMNCLICK;
        note.iItem = -1;
        note.iSubItem = column;
        ::SendMessageA(page, WM_NOTIFY, IDC_CHANNEL_ROWS, reinterpret_cast<LPARAM>(&note));
    }
    // Walks the whole list, skipped channels included, so an index in the result is the index in
    // the channel list and not a row.
    static std::vector<Station> Stations(const CChannelList& channels)
    {
        std::vector<Station> stations;
        for (int i = 0; i < channels.GetSize(); ++i)
            stations.push_back({static_cast<LPCTSTR>(channels.GetAt(i)->m_strName), static_cast<long>(channels.GetAt(i)->m_lFrequency),
                                channels.GetAt(i)->IsFavourite() != 0});
        return stations;
    }
    // The channel file as the next start reads it.
    static std::vector<Station> SavedStations()
    {
        // Saves the manager's list as it is at this moment, then loads the file into a separate
        // list, so the manager's own list isn't replaced by the reading. A failed save or load is
        // reported but doesn't stop the function, which is why callers that index the result check
        // its size first.
        EXPECT_TRUE(g_tvManager.SaveChannels());
        CChannelList file;
        EXPECT_TRUE(file.LoadText(ProgramFile("TVChannel.tvc")));
        std::vector<Station> stations = Stations(file);
        file.RemoveAll();
        return stations;
    }
    // The same path answers every file dialog, for opening or saving, until another responder is
    // set. The lambda keeps the pointer and not the text, so the string must outlive the dialogs;
    // the callers pass literals.
    static void AnswerFileDialog(const char* path)
    {
        platform::user::SetFileResponder([path](const platform::user::FileDialogCall&) { return std::optional<std::string>(path); });
    }

    BOOL m_fmBefore = FALSE;
};

TEST_F(ChannelPageTest, SkippedChannelsHaveNoRowButKeepTheirPlaceInTheNumbers)
{
    // Index 2 is Vale Two, shown in row 1 because Hidden has no row. That is why the star is
    // expected in the middle of 0, 1, 0.
    g_tvManager.m_tvChannels.GetAt(2)->SetFavourite(TRUE);
    std::vector<std::string> rows;
    std::vector<int> marks;
    std::string selectedName;
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        rows = RowTexts(page);
        for (int row = 0; row < Rows(page); ++row) {
            LVITEMA item{};
            // The mask limits the request to the image index, the one field the test reads back.
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            ::SendDlgItemMessageA(page, IDC_CHANNEL_ROWS, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
            marks.push_back(item.iImage);
        }
        // The test has selected no row so far, so the name box shows the choice the page made on
        // opening.
        selectedName = Text(page, IDC_CHANNEL_NAME);
        Press(sheet, IDOK);
    });
    EXPECT_THAT(rows, ElementsAre("Kestrel One 1", "Vale Two 3", "Harbour News 4"));
    EXPECT_THAT(marks, ElementsAre(0, 1, 0)) << "the favourite's star";
    EXPECT_EQ(selectedName, "Kestrel One") << "the current channel's row";
    EXPECT_EQ(g_tvManager.m_tvChannels.GetSize(), 4) << "opening changes nothing";
}

// ---------------------------------------------------------------------------
// Edits of the chosen channel

struct EditCase {
    const char* name;
    // Runs with Vale Two's row already selected and before OK is pressed.
    std::function<void(HWND page)> edit;
    Station valeTwo;       // as the channel file holds it after OK
    // Part of the one message expected; a refused edit must also leave valeTwo with its old
    // values.
    const char* refusal;   // nullptr: taken
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ChannelEditTest : public ChannelPageTest, public testing::WithParamInterface<EditCase> {};

// Row 1 on the page is index 2 in the file, because the skipped channel is saved although it has
// no row. A refused edit must show exactly one message, and an accepted one none at all, so a
// stray warning fails the test too.
TEST_P(ChannelEditTest, EditIsStoredAsTheFileReadsItOrRefusedWithTheReason)
{
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        SelectRow(page, 1);
        GetParam().edit(page);
        Press(sheet, IDOK);
    });
    const std::vector<Station> saved = SavedStations();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[2], GetParam().valeTwo);
    if (GetParam().refusal) {
        EXPECT_THAT(MessageTexts(), ElementsAre(HasSubstr(GetParam().refusal)));
    } else {
        EXPECT_THAT(MessageTexts(), testing::IsEmpty());
    }
}

// Builds an action to be run later on the open page: it fills the field first, so that the
// button's handler finds the new text. The capture is by value, since the arguments are gone by
// then, but text remains a pointer and has to be a literal or live as long.
std::function<void(HWND)> Type(int id, const char* text, int button)
{
    return [=](HWND page) {
        ::SetDlgItemTextA(page, id, text);
        PageTest::Press(page, button);
    };
}

// The frequency refusals try both ends, 0 and 99999. A name of spaces alone is refused with the
// same message as one with a comma, while spaces around a real name are trimmed. The last argument
// turns each case's name into the test's name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Edits, ChannelEditTest,
    testing::Values(
        EditCase{"RenameTrimmed", Type(IDC_CHANNEL_NAME, "  Vale Sport ", IDC_RENAME_CHANNEL), {"Vale Sport", 471250, false}, nullptr},
        EditCase{"RenameWithACommaRefused", Type(IDC_CHANNEL_NAME, "Vale, Two", IDC_RENAME_CHANNEL), {"Vale Two", 471250, false},
                 "without commas"},
        EditCase{"EmptyNameRefused", Type(IDC_CHANNEL_NAME, "   ", IDC_RENAME_CHANNEL), {"Vale Two", 471250, false},
                 "without commas"},
        EditCase{"NewFrequency", Type(IDC_CHANNEL_FREQUENCY, "479.25", IDC_SET_FREQUENCY), {"Vale Two", 479250, false}, nullptr},
        EditCase{"ZeroFrequencyRefused", Type(IDC_CHANNEL_FREQUENCY, "0", IDC_SET_FREQUENCY), {"Vale Two", 471250, false},
                 "The tuner receives from"},
        EditCase{"FrequencyBeyondTheTunerRefused", Type(IDC_CHANNEL_FREQUENCY, "99999", IDC_SET_FREQUENCY),
                 {"Vale Two", 471250, false}, "The tuner receives from"},
        EditCase{"Favourite", [](HWND page) { PageTest::Press(page, IDC_FAVOURITE_CHANNEL); }, {"Vale Two", 471250, true},
                 nullptr}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Order, files and Cancel

TEST_F(ChannelPageTest, ARowDroppedBelowTheLastMovesItsChannelToTheEndAndSortingLeavesTheOrder)
{
    std::vector<std::string> afterDrop, byNameDown;
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        // The permanent handle map yields only an object attached to the window, and the cast
        // gives null unless it is the drag list, whose drop can then be called directly without
        // simulating a mouse drag.
        auto* rows = dynamic_cast<CDragListCtrl*>(CWnd::FromHandlePermanent(::GetDlgItem(page, IDC_CHANNEL_ROWS)));
        ASSERT_NE(rows, nullptr);
        // With three rows the target is 3, one past the last row. The list becomes Hidden, Vale
        // Two, Harbour News, Kestrel One, and as Hidden still counts, the visible rows are
        // numbered 2, 3 and 4.
        rows->DoDrop(0, Rows(page), 0, 0);
        afterDrop = RowTexts(page);
        // Two clicks on the name column leave it in descending order. Each row keeps its number,
        // which shows that only the view was sorted.
        ClickHeader(page, 1);
        ClickHeader(page, 1);
        byNameDown = RowTexts(page);
        Press(sheet, IDOK);
    });
    EXPECT_THAT(afterDrop, ElementsAre("Vale Two 2", "Harbour News 3", "Kestrel One 4"));
    EXPECT_THAT(byNameDown, ElementsAre("Vale Two 2", "Kestrel One 4", "Harbour News 3"));
    // The file must hold the order made by the drop, not the sorted one: Hidden moved to the front
    // when Kestrel One left it.
    const std::vector<Station> saved = SavedStations();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[3].name, "Kestrel One");
    EXPECT_EQ(saved[0].name, "Hidden");
}

TEST_F(ChannelPageTest, AnExportedListImportedIntoAnEmptyListGivesTheSameChannelsInBothForms)
{
    // Sets one favourite so that the comparison would notice an export or import that loses the
    // mark.
    g_tvManager.m_tvChannels.GetAt(2)->SetFavourite(TRUE);
    const std::vector<Station> before = Stations(g_tvManager.m_tvChannels);
    // Each round exports, empties the list, imports and compares. The second round exports what
    // the first one imported.
    for (const char* path : {"C:\\Lists\\Mine.tvb", "C:\\Lists\\Mine.INI"}) {
        SCOPED_TRACE(path);
        CreateFolder("C:\\Lists");
        AnswerFileDialog(path);
        RunOnPage(TVPage, [&](HWND sheet, HWND page) {
            ::SendMessageA(page, WM_COMMAND, ID_EXPORT_CHANNELS, 0);
            Press(sheet, IDOK);
        });
        // Only the INI path is opened with the ini reader; its upper-case extension checks that
        // the form is chosen without regard to case.
        if (std::string(path).ends_with("INI")) {
            CIniFile ini(path);
            EXPECT_TRUE(ini.Read() && ini.FindSection("General") != nullptr) << "the ini form, whatever the case";
        }
        // Emptied so that the channels found afterwards can only have come from the import.
        g_tvManager.m_tvChannels.RemoveAll();
        RunOnPage(TVPage, [&](HWND sheet, HWND page) {
            ::SendMessageA(page, WM_COMMAND, ID_IMPORT_CHANNELS, 0);
            Press(sheet, IDOK);
        });
        EXPECT_EQ(Stations(g_tvManager.m_tvChannels), before);
        EXPECT_EQ(SavedStations(), before);
    }
    EXPECT_THAT(MessageTexts(), testing::IsEmpty());
}

TEST_F(ChannelPageTest, AFileWithoutChannelsIsRefusedAndTheListStays)
{
    testing_support::WriteHostText("C:\\notes.txt", "shopping: bread, milk\n");
    AnswerFileDialog("C:\\notes.txt");
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        ::SendMessageA(page, WM_COMMAND, ID_IMPORT_CHANNELS, 0);
        Press(sheet, IDOK);
    });
    EXPECT_THAT(MessageTexts(), ElementsAre(HasSubstr("no channel list that could be read")));
    // Four counts Hidden as well, so the refused import changed nothing even though the sheet was
    // closed with OK.
    EXPECT_EQ(g_tvManager.m_tvChannels.GetSize(), 4);
}

TEST_F(ChannelPageTest, CancelBringsBackDeletedChannels)
{
    int rowsAfterDelete = -1;
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        SelectRow(page, 0);
        // The row is selected once but Delete is pressed twice, so the page has to select another
        // row after the first deletion. Three rows shrink to one, and Cancel must then restore
        // both channels in their old places.
        Press(page, IDC_DELETE_CHANNEL);
        Press(page, IDC_DELETE_CHANNEL);
        rowsAfterDelete = Rows(page);
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(rowsAfterDelete, 1);
    EXPECT_THAT(Stations(g_tvManager.m_tvChannels),
                ElementsAre(Station{"Kestrel One", 224250, false}, Station{"Hidden", 303250, false},
                            Station{"Vale Two", 471250, false}, Station{"Harbour News", 519250, false}));
}

TEST_F(ChannelPageTest, TheFMPageSaysFMAndEditsTheFMList)
{
    // The flag and the list are set before the sheet is opened, so that the page finds them. Kind
    // 1 marks this list, where SetUp gives the TV list kind 0.
    g_tvManager.m_bHasFM = TRUE;
    g_tvManager.m_fmChannels.SetKind(1);
    g_tvManager.m_fmChannels.Add(new CChannel(1, 98500, "River FM", kChannelCreated));
    std::string tab, caption;
    // Starts as true so that the later expectation can't pass unless the page was really asked.
    bool countryShown = true;
    std::vector<std::string> rows;
    RunOnPage([](CPropSheet& sheet) -> CPropertyPage& { return sheet.m_pageFMChannel; },
              [&](HWND sheet, HWND page) {
                  char text[100] = "";
                  TCITEMA item{};
                  item.mask = TCIF_TEXT;
                  item.pszText = text;
                  item.cchTextMax = sizeof text;
                  ::SendMessageA(::GetDlgItem(sheet, kSheetTabId), TCM_GETITEMA, 1,
                                 reinterpret_cast<LPARAM>(&item));
                  // Copied at once because the same buffer receives the window caption next.
                  tab = text;
                  ::GetWindowTextA(page, text, sizeof text);
                  caption = text;
                  countryShown = Shown(page, IDC_COUNTRY);
                  rows = ChannelPageTest::RowTexts(page);
                  Press(sheet, IDOK);
              });
    EXPECT_EQ(tab, "FM channels");
    EXPECT_EQ(caption, "FM channels");
    EXPECT_FALSE(countryShown);
    EXPECT_THAT(rows, ElementsAre("River FM 1"));
}

}  // namespace channel_page_test

namespace channel_page_test {

// Adds a country, an empty city and the loaded channel table to the four channels of the base
// fixture. The base SetUp runs first, and if the table can't be loaded, the fatal assertion keeps
// the test body from running.
class ChannelCityTest : public ChannelPageTest {
public:
    void SetUp() override
    {
        ChannelPageTest::SetUp();
        g_tvManager.m_nCountryCode = 49;
        g_tvManager.m_strCity.Empty();
        g_tvManager.LoadCountryList();
        ASSERT_TRUE(g_tvManager.m_channelTableDb.Load(ProgramFile("ChannelAddress.ini")));
    }
    // The channels of a table as the engine's own reader of the table file gives them.
    static int TableSize(const char* city)
    {
        // Loads its own copy of the table file, so the expected row count depends neither on the
        // page nor on the manager's loaded table.
        CChannelTableDb tables;
        CFreqNameMap names;
        EXPECT_TRUE(tables.Load(ProgramFile("ChannelAddress.ini")));
        EXPECT_TRUE(tables.GetChannelMap(49, city, names));
        return static_cast<int>(names.GetCount());
    }
    // The row is selected before the name is typed, because the rename applies to the selected
    // channel. The city test uses the new name as a mark that a rebuild of the list would wipe
    // out.
    static void Rename(HWND page, int row, const char* name)
    {
        SelectRow(page, row);
        ::SetDlgItemTextA(page, IDC_CHANNEL_NAME, name);
        Press(page, IDC_RENAME_CHANNEL);
    }
};

TEST_F(ChannelCityTest, ACityRebuildsTheListOnceAndTheEmptyEntryEveryTime)
{
    std::string cityAtOpening;
    int rowsAtOpening = 0, cableRows = 0, defaultRows = 0;
    std::string afterSameCity, afterEmptyAgain;
    RunOnPage(TVPage, [&](HWND sheet, HWND page) {
        cityAtOpening = Text(page, IDC_CITY);
        rowsAtOpening = Rows(page);
        Choose(page, IDC_CITY, "Germany Cable");
        cableRows = Rows(page);
        // Marks the first row. If choosing the same city again rebuilt the list, "Mine" would be
        // replaced by the table's name; the same mark under the empty entry is expected to give
        // way to E2.
        Rename(page, 0, "Mine");
        Choose(page, IDC_CITY, "Germany Cable");
        afterSameCity = Cell(page, 0, 1);
        Choose(page, IDC_CITY, "");
        defaultRows = Rows(page);
        Rename(page, 0, "Mine");
        Choose(page, IDC_CITY, "");
        afterEmptyAgain = Cell(page, 0, 1);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(cityAtOpening, "");
    // The three visible channels from SetUp, not the size of a table.
    EXPECT_EQ(rowsAtOpening, 3) << "opening rebuilds nothing";
    EXPECT_EQ(cableRows, TableSize("Germany Cable"));
    EXPECT_EQ(afterSameCity, "Mine") << "the applied city again changes nothing";
    EXPECT_EQ(defaultRows, TableSize(""));
    EXPECT_EQ(afterEmptyAgain, "E2") << "the empty entry rebuilds every time";
    EXPECT_EQ(g_tvManager.m_nCountryCode, 49);
    EXPECT_TRUE(g_tvManager.m_strCity.IsEmpty());
}

}  // namespace channel_page_test
