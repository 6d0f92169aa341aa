// The schedule page and its entry dialog: entries added and edited through
// the dialog reach the schedule file "Rec" as the companion reads it,
// refused entries leave the schedule alone with a word, and Cancel puts back
// what the page changed.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "RecList.h"
#include "SettingsPageTestSupport.h"

using testing::HasSubstr;

namespace schedule_page_test {

using PageTest = settings_test::SettingsPageTest;

// RunOnPage builds the sheet itself and calls this function on it to learn the start page, so a
// test names a page before the sheet exists.
CPropertyPage& SchedulePage(CPropSheet& sheet) { return sheet.m_pageSchedule; }

constexpr BYTE kMonday = 1 << 2;
constexpr BYTE kWednesday = 1 << 4;

class SchedulePageTest : public PageTest {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        // The schedule and the channels live in the global g_tvManager and outlast a test, so both
        // are emptied before and after; otherwise row counts and indexes would depend on the test
        // that ran earlier.
        g_tvManager.m_recList.RemoveAll();
        g_tvManager.m_tvChannels.RemoveAll();
        // The tests lean on these values: the channel combo lists number and name as "2.Vale Two",
        // while the entry in the file carries the frequency, 471250.
        g_tvManager.m_tvChannels.Add(new CChannel(1, 224250, "Kestrel One", kChannelCreated));
        g_tvManager.m_tvChannels.Add(new CChannel(2, 471250, "Vale Two", kChannelCreated));
        g_tvManager.m_tvChannels.m_nCurIndex = 0;
    }
    void TearDown() override
    {
        g_tvManager.m_recList.RemoveAll();
        g_tvManager.m_tvChannels.RemoveAll();
        PageTest::TearDown();
    }

public:
    // The schedule file as the companion reads it.
    static std::vector<CRecObj*> ReadRecFile(CRecList& file)
    {
        // The pointers returned are those of the entries in the caller's list, so that list must
        // outlive them. A missing or unreadable file gives an empty vector, which the size checks
        // of the tests turn into a failure.
        std::vector<CRecObj*> entries;
        if (!FileExists(ProgramFile("Rec")) || !file.Load(ProgramFile("Rec"))) return entries;
        for (int i = 0; i < file.GetCount(); ++i) entries.push_back(file.GetAt(i));
        return entries;
    }
    static std::string Cell(HWND page, int row, int column)
    {
        // The buffer starts empty, so a cell the list does not answer for reads as an empty
        // string.
        char text[200] = "";
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ::SendDlgItemMessageA(page, IDC_SCHEDULE_LIST, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return text;
    }
    static int Rows(HWND page) { return static_cast<int>(::SendDlgItemMessageA(page, IDC_SCHEDULE_LIST, LVM_GETITEMCOUNT, 0, 0)); }
    static void SelectRow(HWND page, int row)
    {
        LVITEMA item{};
        // The mask names the bits the message may change and the state gives their new values;
        // here both are set.
        item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
        ::SendDlgItemMessageA(page, IDC_SCHEDULE_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    }
    static void Pick(HWND dialog, int id, const CTime& time)
    {
        // The picker takes a full date and time, whichever part it displays, so the same CTime can
        // serve the date and the time control.
        SYSTEMTIME value{};
        time.GetAsSystemTime(value);
        ::SendDlgItemMessageA(dialog, id, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&value));
    }
    // The parts are passed as text, as typed, so a test can also enter what the dialog must
    // refuse, such as 25 hours.
    static void Length(HWND dialog, const char* hours, const char* minutes, const char* seconds)
    {
        ::SetDlgItemTextA(dialog, IDC_LENGTH_HOURS, hours);
        ::SetDlgItemTextA(dialog, IDC_LENGTH_MINUTES, minutes);
        ::SetDlgItemTextA(dialog, IDC_LENGTH_SECONDS, seconds);
    }
    // Ticks exactly the days of the mask (bit n: weekday n, 1 Sunday).
    static void TickDays(HWND dialog, BYTE days)
    {
        // Item 0 is Sunday, so item i answers to bit i + 1. For kMonday, item 1 gets (4 >> 2) & 1
        // = 1 and the other six get 0, which also clears days ticked earlier.
        for (int item = 0; item < 7; ++item)
            ::SendDlgItemMessageA(dialog, IDC_ENTRY_DAYS, CB_SETITEMDATA, static_cast<WPARAM>(item), (days >> (item + 1)) & 1);
    }
    static void Once(HWND dialog, const CTime& start)
    {
        ::CheckDlgButton(dialog, IDC_ENTRY_ONCE, BST_CHECKED);
        // CheckDlgButton above sets the button without sending the dialog a click, so the dialog
        // has to read its state when OK is pressed.
        Pick(dialog, IDC_ENTRY_DATE, start);
        Pick(dialog, IDC_ENTRY_TIME, start);
    }
    static CTimesObj* Weekly(BYTE days, int hour, int minute, int minutes)
    {
        auto* entry = new CTimesObj;
        entry->m_weekTime.AddDay(CTime(2024, 3, 4, hour, minute, 0));
        entry->m_weekTime.SetDays(days);
        entry->m_tsLength = CTimeSpan(0, 0, minutes, 0);
        // The frequency of the first channel from SetUp, so the entry belongs to a channel the
        // program knows.
        entry->m_nFrequency = 224250;
        return entry;
    }
};

TEST_F(SchedulePageTest, AWeeklyEntryAddedThroughTheDialogIsListedAndWrittenForTheCompanion)
{
    std::vector<std::string> row;
    // Must be set before RunOnPage: pressing Add opens the entry dialog at once, and the responder
    // there passes each window other than the sheet to this function.
    m_answerDialog = [](HWND dialog) {
        // Only the time of day counts for a weekly entry; its days come from the ticks, not from
        // this date, which is a Friday.
        Pick(dialog, IDC_ENTRY_TIME, CTime(2024, 3, 1, 20, 30, 0));
        Length(dialog, "1", "30", "0");
        TickDays(dialog, kMonday | kWednesday);
        Choose(dialog, IDC_ENTRY_CHANNEL, "2.Vale Two");
        ::CheckDlgButton(dialog, IDC_POWER_OFF, BST_CHECKED);
        Press(dialog, IDOK);
    };
    RunOnPage(SchedulePage, [&](HWND sheet, HWND page) {
        Press(page, IDC_SCHEDULE_ADD);
        // Cells are read only while there is exactly one row. If the entry was refused, the vector
        // stays empty and the comparison below fails instead of reading a row that is not there.
        for (int column = 0; column < 5 && Rows(page) == 1; ++column) row.push_back(Cell(page, 0, column));
        Press(sheet, IDOK);
    });
    // The start is padded to two digits but the length is not, hence "1:30:0".
    EXPECT_THAT(row, testing::ElementsAre("Monday,Wednesday", "20:30:00", "1:30:0", "2.Vale Two", "TV"));
    CRecList file;
    const std::vector<CRecObj*> entries = ReadRecFile(file);
    ASSERT_EQ(entries.size(), 1u);
    CWeekTime week;
    ASSERT_TRUE(entries[0]->GetWeekTime(week));
    EXPECT_FALSE(entries[0]->IsOnce());
    EXPECT_EQ(entries[0]->GetDayMask(), kMonday | kWednesday);
    // Compared as seconds since midnight: 20:30 is 73800. The length of 1:30 is 5400 seconds in
    // the same way.
    EXPECT_EQ(week.m_nHour * 3600 + week.m_nMinute * 60 + week.m_nSecond, 20 * 3600 + 30 * 60);
    EXPECT_EQ(entries[0]->m_tsLength.GetTotalSeconds(), 5400);
    EXPECT_EQ(entries[0]->m_nSource, 0);
    EXPECT_EQ(entries[0]->m_nFrequency, 471250);
    EXPECT_TRUE(entries[0]->m_bPowerOff);
}

// ---------------------------------------------------------------------------
// Entries the page or the dialog refuses

struct RefusalCase {
    const char* name;
    // Runs after the length is set to 30 minutes, so a case changes only what it is about. These
    // functions are not members of the fixture, which is why the helpers they call are public.
    std::function<void(HWND dialog)> fill;
    const char* message;
    // True when the dialog itself rejects the input and waits for a correction; false when it
    // closes and the entry is then refused against the schedule or the clock.
    bool dialogStaysOpen;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class ScheduleRefusalTest : public SchedulePageTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(ScheduleRefusalTest, TheScheduleStaysAsItWasAndTheUserIsToldWhy)
{
    // Occupies Monday from 21:30 to 22:15; the overlap cases are timed against it.
    g_tvManager.m_recList.Add(Weekly(kMonday, 21, 30, 45));
    bool stayedOpen = false;
    int rows = -1;
    m_answerDialog = [&](HWND dialog) {
        Length(dialog, "0", "30", "0");
        GetParam().fill(dialog);
        Press(dialog, IDOK);
        // Must be asked before Cancel is pressed, which would end the dialog in either case. The
        // Cancel is needed so that Add returns and the page can be examined.
        stayedOpen = !platform::user::DialogEnded(dialog);
        if (stayedOpen) Press(dialog, IDCANCEL);
    };
    RunOnPage(SchedulePage, [&](HWND sheet, HWND page) {
        Press(page, IDC_SCHEDULE_ADD);
        rows = Rows(page);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(stayedOpen, GetParam().dialogStaysOpen);
    EXPECT_THAT(MessageTexts(), testing::ElementsAre(HasSubstr(GetParam().message)));
    // The one row is the entry added above. As rows starts at -1, this also fails if the page was
    // never driven.
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(g_tvManager.m_recList.GetCount(), 1);
    EXPECT_FALSE(FileExists(ProgramFile("Rec"))) << "nothing changed, nothing written";
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ScheduleRefusalTest,
    testing::Values(
        RefusalCase{"OnceOnMondayIntoTheWeeklyMondayEntry", [](HWND d) { SchedulePageTest::Once(d, CTime(2024, 3, 4, 22, 0, 0)); },
                    "overlaps a weekly recording", false},
        RefusalCase{"OnceInThePast", [](HWND d) { SchedulePageTest::Once(d, CTime(2024, 2, 28, 20, 0, 0)); }, "in the past",
                    false},
        RefusalCase{"WeeklyOverlappingOnMonday",
                    [](HWND d) {
                        // With the preset 30 minutes this runs from 21:00 to 21:30, ending just as
                        // the existing entry starts; touching is enough for a refusal.
                        SchedulePageTest::Pick(d, IDC_ENTRY_TIME, CTime(2024, 3, 1, 21, 0, 0));
                        SchedulePageTest::TickDays(d, kMonday);
                    },
                    "overlaps another weekly recording", false},
        RefusalCase{"WeeklyWithoutADay", [](HWND d) { SchedulePageTest::TickDays(d, 0); }, "at least one day", true},
        RefusalCase{"TwentyFiveHours", [](HWND d) { SchedulePageTest::Length(d, "25", "0", "0"); }, "between 0 and 24", true},
        RefusalCase{"NoLength", [](HWND d) { SchedulePageTest::Length(d, "0", "0", "0"); }, "at least one second", true},
        RefusalCase{"OnceAfter2037", [](HWND d) {
                        // The third field is the weekday, so this is 10 January 2040 at 20:00. It
                        // goes to the control as a SYSTEMTIME without passing through a CTime, as
                        // the Once helper would require.
                        SYSTEMTIME late{2040, 1, 0, 10, 20, 0, 0, 0};
                        ::CheckDlgButton(d, IDC_ENTRY_ONCE, BST_CHECKED);
                        ::SendDlgItemMessageA(d, IDC_ENTRY_DATE, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&late));
                    },
                    "end of 2037", true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(SchedulePageTest, EditingAWholeDayEntryUnchangedKeepsItsLength)
{
    CTimesObj* entry = Weekly(kWednesday, 6, 0, 0);
    // Exactly one day is the edge case: CTimeSpan splits it into 1 day and 0 hours, so a dialog
    // showing only the hours part would offer 0 and lose the length. The total of 24 must appear.
    entry->m_tsLength = CTimeSpan(1, 0, 0, 0);
    g_tvManager.m_recList.Add(entry);
    std::string hoursShown, lengthListed;
    m_answerDialog = [&](HWND dialog) {
        // Read before OK, while the dialog still has its controls.
        hoursShown = Text(dialog, IDC_LENGTH_HOURS);
        Press(dialog, IDOK);
    };
    RunOnPage(SchedulePage, [&](HWND sheet, HWND page) {
        SelectRow(page, 0);
        Press(page, IDC_SCHEDULE_EDIT);
        lengthListed = Cell(page, 0, 2);
        Press(sheet, IDOK);
    });
    EXPECT_EQ(hoursShown, "24");
    EXPECT_EQ(lengthListed, "24:0:0");
    EXPECT_THAT(MessageTexts(), testing::IsEmpty()) << "not compared with itself";
    CRecList file;
    const std::vector<CRecObj*> entries = ReadRecFile(file);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0]->m_tsLength.GetTotalSeconds(), 24 * 3600);
    EXPECT_EQ(entries[0]->GetDayMask(), kWednesday);
}

TEST_F(SchedulePageTest, OpeningDropsStartedOneTimeEntriesAndCancelBringsDeletedEntriesBack)
{
    auto* started = new COnceObj;
    started->m_tStart = CTime(2024, 3, 1, 11, 0, 0);
    started->m_tsLength = CTimeSpan(0, 2, 0, 0);
    g_tvManager.m_recList.Add(Weekly(kMonday, 21, 30, 45));
    g_tvManager.m_recList.Add(Weekly(kWednesday, 8, 0, 30));
    g_tvManager.m_recList.Add(started);
    int rowsAtOpening = 0, rowsAfterDelete = -1;
    std::string selectedAfterDelete;
    RunOnPage(SchedulePage, [&](HWND sheet, HWND page) {
        rowsAtOpening = Rows(page);
        // Row 1 is the Wednesday entry, removed with the button. The Monday entry left in row 0 is
        // then removed with the Delete key, so both ways are covered.
        SelectRow(page, 1);
        Press(page, IDC_SCHEDULE_DELETE);
        SelectRow(page, 0);
        // The key is handed straight to PreTranslateMessage, because MFC calls that from its
        // message loop and a sent message would bypass it.
        MSG key{::GetDlgItem(page, IDC_SCHEDULE_LIST), WM_KEYDOWN, VK_DELETE, 0, 0, {}};
        // FromHandlePermanent finds the page's own object rather than a temporary wrapper, so the
        // page's override is the one that runs.
        CWnd::FromHandlePermanent(page)->PreTranslateMessage(&key);
        rowsAfterDelete = Rows(page);
        Press(sheet, IDCANCEL);
    });
    EXPECT_EQ(rowsAtOpening, 2) << "the one-time entry had started";
    EXPECT_EQ(rowsAfterDelete, 0);
    // Three, not two: the started entry dropped at opening comes back along with the two deleted
    // ones.
    EXPECT_EQ(g_tvManager.m_recList.GetCount(), 3) << "Cancel puts back the schedule of the opening";
    EXPECT_FALSE(FileExists(ProgramFile("Rec")));
}

TEST_F(SchedulePageTest, DeleteRemovesTheEntryAPersonChoseWithTheMouseAndTheKeys)
{
    g_tvManager.m_recList.Add(Weekly(kMonday, 21, 30, 45));
    g_tvManager.m_recList.Add(Weekly(kWednesday, 8, 0, 30));
    g_tvManager.m_recList.Add(Weekly(kMonday | kWednesday, 12, 0, 60));
    std::vector<std::string> startsLeft;
    RunOnPage(SchedulePage, [&](HWND, HWND page) {
        HWND list = ::GetDlgItem(page, IDC_SCHEDULE_LIST);
        // LVM_GETITEMRECT reads the wanted part of the row from the left field and then overwrites
        // the whole rectangle with the answer.
        RECT row{LVIR_BOUNDS, 0, 0, 0};
        ::SendMessageA(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
        // A point 30 pixels into row 2 at half its height, in the list's client coordinates as the
        // mouse messages expect.
        const LPARAM onRow = MAKELPARAM(row.left + 30, (row.top + row.bottom) / 2);
        ::SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, onRow);
        ::SendMessageA(list, WM_LBUTTONUP, 0, onRow);
        ::SendMessageA(list, WM_KEYDOWN, VK_UP, 1);
        // The click chose row 2 and the Up key moved to row 1, so the 8:00 entry must go. A page
        // that remembered the clicked row would delete the 12:00 entry instead.
        Press(page, IDC_SCHEDULE_DELETE);
        // Read while the page is still up; RunOnPage cancels the sheet as soon as this function
        // returns.
        for (int left = 0; left < Rows(page); ++left) startsLeft.push_back(Cell(page, left, 1));
    });
    EXPECT_THAT(startsLeft, testing::ElementsAre("21:30:00", "12:00:00")) << "the row above the clicked one went";
}

}  // namespace schedule_page_test
