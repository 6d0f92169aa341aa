/*
 * Runs two menu pages: an editor whose rows describe one timed entry, and a list that pages
 * through the schedule and lets an entry be edited or deleted. They are linked by
 * g_tvManager.m_pEditRec: the list points it at the chosen entry, and the editor fills its rows
 * from it in Refresh and replaces that entry on save, or adds a new one when it is null. Saving
 * and deleting end in ScheduleChanged, which rebuilds the hour list, stores the schedule and has
 * it checked.
 */
#include "ScheduleMenuPages.h"

#include <cstdlib>

#include "MenuHost.h"
#include "RecList.h"
#include "SettingsControl.h"
#include "SettingsMenuPages.h"
#include "TVManager.h"
#include "Trace.h"

namespace {

const int kSourceTV = 0;
const int kDefaultLengthMinutes = 50;
const CRect kEditorChoiceRect(249, 6, 555, 45);

CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

BOOL IsSideKey(int nCode) { return nCode == OSD_KEY_LEFT || nCode == OSD_KEY_RIGHT; }
BOOL IsUpOrDown(int nCode) { return nCode == OSD_KEY_UP || nCode == OSD_KEY_DOWN; }

CRecList& Schedule() { return g_tvManager.m_recList; }

// The entry's place in the schedule by identity: two entries may start at
// the same time of day, and only the one chosen may be replaced or deleted.
int IndexOfEntry(const CRecObj* pEntry)
{
    for (int i = 0; i < Schedule().GetCount(); i++)
        if (Schedule().GetAt(i) == pEntry) return i;
    return -1;
}

// The entry under edit while the schedule still holds it; an entry the
// schedule no longer holds is forgotten.
CRecObj* EditedEntry()
{
    // The search compares pointers and does not read the entry, so it also works on a pointer
    // whose entry is gone.
    if (g_tvManager.m_pEditRec != nullptr && IndexOfEntry(g_tvManager.m_pEditRec) < 0) g_tvManager.m_pEditRec = nullptr;
    return g_tvManager.m_pEditRec;
}

void RemoveEntry(int nIndex)
{
    if (nIndex < 0 || nIndex >= Schedule().GetCount()) return;
    // The shared pointer is dropped before the entry goes, so that the editor does not read a
    // removed entry.
    if (Schedule().GetAt(nIndex) == g_tvManager.m_pEditRec) g_tvManager.m_pEditRec = nullptr;
    Schedule().RemoveAt(nIndex);
}

// The number at the start of a channel entry ("3.Name"), -1 without one.
int LeadingNumber(const CString& text) { return text.IsEmpty() ? -1 : std::atoi(text); }

void CheckSchedule()
{
    if (ISettingsControl* pControl = GetSettingsControl()) pControl->CheckSchedule();
}

}  // namespace

void ScheduleChanged()
{
    ISettingsControl* pControl = GetSettingsControl();
    if (pControl != nullptr) pControl->BuildHourList(CTime::GetCurrentTime());
    // Saved even without a settings control; the check comes after the save.
    g_tvManager.SaveSchedule();
    if (pControl != nullptr) pControl->CheckSchedule();
}

// ---- the entry editor ----

MScheduleFrame::MScheduleFrame() : MFrame(IDC_OSD_SCHEDULE_PAGE) {}

MScheduleFrame::~MScheduleFrame() { g_tvManager.m_pEditRec = nullptr; }

BOOL MScheduleFrame::InitItems()
{
    // The order of the rows has to match the ROW_ constants used to find them. A length is entered
    // as hours, minutes and seconds, so it takes the time ranges.
    const struct {
        UINT label;
        const int (*ranges)[3][2];
        UINT separator;
    } kNumberRows[] = {{IDS_OSD_DATE, &kMenuDateRanges, IDS_OSD_DATE_SEPARATOR},
                       {IDS_OSD_TIME, &kMenuTimeRanges, IDS_OSD_TIME_SEPARATOR},
                       {IDS_OSD_LENGTH, &kMenuTimeRanges, IDS_OSD_TIME_SEPARATOR}};
    for (const auto& row : kNumberRows) {
        MRow* pRow = CreateLabelledRow(m_nControlId, row.label);
        if (pRow == nullptr) return 0;
        AddNumberTriple(pRow, *row.ranges, row.separator, 319, 359);
        AddRow(pRow);
    }
    const struct {
        UINT label;
        std::initializer_list<UINT> entries;
    } kChoiceRows[] = {{IDS_OSD_CHANNEL, {}},
                       {IDS_OSD_POWER_OFF_AFTER, {IDS_OSD_SWITCH_YES, IDS_OSD_SWITCH_NO}},
                       {IDS_OSD_ACTION, {IDS_OSD_SAVE, IDS_OSD_DELETE_ENTRY, IDS_OSD_CANCEL}}};
    for (const auto& row : kChoiceRows) {
        MRow* pRow = CreateLabelledRow(m_nControlId, row.label);
        if (pRow == nullptr) return 0;
        AddChoice(pRow, kEditorChoiceRect, m_nControlId, row.entries);
        AddRow(pRow);
    }
    Choice(ROW_POWER_OFF)->SetCurSel(1);
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_SCHEDULE_LIST);
    if (pRow == nullptr) return 0;
    AddRow(pRow);
    m_tStart = CTime::GetCurrentTime();
    // The length is kept as a time of day, here 00:50:00; its date has no meaning, as CreateEntry
    // reads the hours, minutes and seconds alone.
    m_tLength = CTime(m_tStart.GetYear(), m_tStart.GetMonth(), m_tStart.GetDay(), 0, kDefaultLengthMinutes, 0);
    return 1;
}

// The channels not skipped, numbered by their place in the whole list.
void MScheduleFrame::FillChannels()
{
    MChoice* pChannels = Choice(ROW_CHANNEL);
    pChannels->ResetContent();
    const CChannelList& channels = g_tvManager.m_tvChannels;
    const CChannel* pCurrent = channels.GetCurrent();
    int nCurrentEntry = 0;
    for (int i = 0; i < channels.GetSize(); i++) {
        const CChannel* pChannel = channels.GetAt(i);
        if (pChannel->IsSkipped()) continue;
        // The count before adding is the index this entry will get. A current channel that is
        // skipped leaves the choice on entry 0.
        if (pChannel == pCurrent) nCurrentEntry = pChannels->GetCount();
        CString text;
        // The number is the place in the whole list, so it can lead back to the channel: with
        // channel 2 skipped, the entries are 1 and 3, and 3 - 1 is the index for GetAt.
        text.Format("%d.%s", i + 1, static_cast<LPCTSTR>(pChannel->m_strName));
        pChannels->AddString(text);
    }
    pChannels->SetCurSel(nCurrentEntry);
}

void MScheduleFrame::Refresh()
{
    // Comes first, since ShowEditedEntry looks for the entry's channel in this list.
    FillChannels();
    if (EditedEntry() != nullptr) {
        ShowEditedEntry();
    } else {
        MenuTimeToRows(*this, ROW_DATE, ROW_TIME, CTime::GetCurrentTime());
        Number(ROW_LENGTH, 1)->SetValue(0);
        Number(ROW_LENGTH, 3)->SetValue(kDefaultLengthMinutes);
        Number(ROW_LENGTH, 5)->SetValue(0);
        Choice(ROW_POWER_OFF)->SetCurSel(1);
    }
    // Starting on cancel, OK on this row changes nothing in the schedule until another action is
    // chosen.
    Choice(ROW_ACTION)->SetCurSel(ACTION_CANCEL);
}

void MScheduleFrame::ShowEditedEntry()
{
    const CRecObj& entry = *g_tvManager.m_pEditRec;
    MenuTimeToRows(*this, ROW_DATE, ROW_TIME, entry.GetStartTime());
    const LONG s = entry.m_tsLength.GetTotalSeconds();
    // Splits the seconds by whole divisions: 5025 gives 1 hour, 83 - 60 = 23 minutes and 5025 -
    // 4980 = 45 seconds. Whole days are left out, so 90000 gives 1 hour.
    Number(ROW_LENGTH, 1)->SetValue(static_cast<int>(s / 3600 - (s / 86400) * 24));
    Number(ROW_LENGTH, 3)->SetValue(static_cast<int>(s / 60 - (s / 3600) * 60));
    Number(ROW_LENGTH, 5)->SetValue(static_cast<int>(s - (s / 60) * 60));
    MChoice* pChannels = Choice(ROW_CHANNEL);
    for (int i = 0; i < pChannels->GetCount(); i++) {
        const CChannel* pChannel = g_tvManager.m_tvChannels.GetAt(LeadingNumber(pChannels->GetString(i)) - 1);
        // The channel is found by frequency, and the first listed one that matches is shown;
        // without a match the choice made by FillChannels stays.
        if (pChannel != nullptr && pChannel->m_lFrequency == entry.m_nFrequency) {
            pChannels->SetCurSel(i);
            break;
        }
    }
    Choice(ROW_POWER_OFF)->SetCurSel(entry.m_bPowerOff ? 0 : 1);
}

void MScheduleFrame::Apply()
{
    m_tStart = MenuTimeFromRows(*this, ROW_DATE, ROW_TIME);
    m_tLength = CTime(2003, 11, 15, Number(ROW_LENGTH, 1)->GetValue(), Number(ROW_LENGTH, 3)->GetValue(),
                      Number(ROW_LENGTH, 5)->GetValue());
    const CString strChannel = Choice(ROW_CHANNEL)->GetText();
    if (const CChannel* pChannel = g_tvManager.m_tvChannels.GetAt(LeadingNumber(strChannel) - 1))
        m_nFrequency = static_cast<int>(pChannel->m_lFrequency);
    m_bPowerOff = Choice(ROW_POWER_OFF)->GetCurSel() == 0 ? 1 : 0;
}

// Reads what Apply stored, so Apply has to run first. The new entry belongs to the caller until it
// is added to the schedule.
COnceObj* MScheduleFrame::CreateEntry() const
{
    auto* pEntry = new COnceObj;
    pEntry->m_tStart = m_tStart;
    pEntry->m_bPowerOff = m_bPowerOff;
    pEntry->m_nSource = kSourceTV;
    pEntry->m_nFrequency = m_nFrequency;
    pEntry->m_tsLength = CTimeSpan(0, m_tLength.GetHour(), m_tLength.GetMinute(), m_tLength.GetSecond());
    return pEntry;
}

void MScheduleFrame::SaveEntry()
{
    Apply();
    if (CRecObj* pEdited = EditedEntry()) {
        const int nIndex = IndexOfEntry(pEdited);
        COnceObj* pEntry = CreateEntry();
        // The edited entry is replaced by a new one rather than changed. It is removed before the
        // add, while nIndex still points at it.
        Schedule().RemoveAt(nIndex);
        Schedule().Add(pEntry);
        g_tvManager.m_pEditRec = nullptr;
    } else {
        Schedule().Add(CreateEntry());
    }
    ScheduleChanged();
}

void MScheduleFrame::DeleteEntry()
{
    if (CRecObj* pEdited = EditedEntry()) {
        RemoveEntry(IndexOfEntry(pEdited));
        ScheduleChanged();
    } else {
        CheckSchedule();
    }
}

int MScheduleFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    switch (GetCurRow()) {
    case ROW_DATE:
    case ROW_TIME:
    case ROW_LENGTH:
        return IsUpOrDown(nCode) ? OSD_TAKEN : OSD_IGNORED;
    case ROW_CHANNEL:
    case ROW_POWER_OFF:
        return IsSideKey(nCode) ? OSD_TAKEN : OSD_IGNORED;
    case ROW_ACTION:
        if (nCode != OSD_KEY_OK) return OSD_IGNORED;
        switch (Choice(ROW_ACTION)->GetCurSel()) {
        case ACTION_SAVE:
            SaveEntry();
            return OSD_NOT_TAKEN;
        case ACTION_DELETE:
            DeleteEntry();
            return OSD_IGNORED;
        default:
            g_tvManager.m_pEditRec = nullptr;
            return OSD_IGNORED;
        }
    case ROW_LIST:
        return nCode == OSD_KEY_OK ? OSD_NOT_TAKEN : OSD_IGNORED;
    default:
        return OSD_IGNORED;
    }
}

// ---- the schedule list ----

MScheduleListFrame::MScheduleListFrame() : MFrame(IDC_OSD_LIST_PAGE) {}

BOOL MScheduleListFrame::InitItems()
{
    const CString strNoEntries = LoadText(IDS_OSD_NO_ENTRIES);
    // The entry rows come first and the action row last; OnCodeOK, CheckPrev and CheckNext rely on
    // that order.
    for (int i = 0; i < ENTRY_ROWS; i++) {
        MRow* pRow = CreateRow(m_nControlId);
        if (pRow == nullptr) return 0;
        AddText(pRow, CRect(20, 0, 229, 45), strNoEntries);
        AddText(pRow, CRect(229, 0, 579, 45), "");
        AddRow(pRow);
    }
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_LIST_ACTION);
    if (pRow == nullptr) return 0;
    AddChoice(pRow, CRect(253, 6, 476, 45), m_nControlId, {IDS_OSD_LIST_NOTHING, IDS_OSD_LIST_EDIT, IDS_OSD_LIST_DELETE});
    AddRow(pRow);
    return 1;
}

void MScheduleListFrame::Refresh()
{
    Choice(ROW_ACTION)->SetCurSel(ACTION_NOTHING);
    m_nEntryCount = Schedule().GetCount();
    m_nScreen = 0;
    // Rounds up: 7 entries make 2 screens, 5 make 1 and none make 0.
    m_nScreenCount = (m_nEntryCount + 4) / 5;
    Fill(0);
}

void MScheduleListFrame::OnHide() { GetRow(ROW_ACTION)->Select(0); }

void MScheduleListFrame::Fill(int nFirst)
{
    if (Schedule().GetCount() == 0) {
        // The loop below leaves the label of a row without an entry alone, so this text stays.
        ItemAt(0, 0)->SetText(LoadText(IDS_OSD_NO_ENTRIES));
        ItemAt(0, 1)->SetText("");
    }
    const CString strEntry = LoadText(IDS_OSD_LIST_ENTRY);
    for (int i = 0; i < ENTRY_ROWS; i++) {
        const CRecObj* pEntry = nFirst + i < m_nEntryCount ? Schedule().GetAt(nFirst + i) : nullptr;
        if (pEntry != nullptr) {
            ItemAt(i, 1)->SetText(pEntry->GetStartTime().Format("%Y-%m-%d  %H:%M:%S"));
            CString strLabel;
            // The number is the row on the screen, counted from 0, and not the place in the
            // schedule.
            strLabel.Format("%d   %s", i, static_cast<LPCTSTR>(strEntry));
            ItemAt(i, 0)->SetText(strLabel);
        } else {
            ItemAt(i, 1)->SetText("");
        }
        GetRow(i)->Invalidate(FALSE);
    }
}

// Selects the row without deselecting the one before, so a marked entry stays highlighted while
// the action row is current.
int MScheduleListFrame::SetCheck(int nRow)
{
    TraceMessage("SetCheck: %d", nRow);
    const int nOld = GetCurRow();
    if (nRow < 0 || nRow >= GetRowCount()) return nOld;
    SetCurRow(nRow);
    GetRow(nRow)->Select(1);
    return nOld;
}

// After SetCheck two rows can be highlighted at once, so both are cleared; they may also be the
// same row.
void MScheduleListFrame::DeselectMarkedAndCurrent()
{
    GetRow(m_nMarkedRow)->Select(0);
    GetRow(GetCurRow())->Select(0);
}

int MScheduleListFrame::CheckPrev()
{
    const int nOld = GetCurRow();
    DeselectMarkedAndCurrent();
    if (nOld - 1 < 0) {
        // The last row is the action row, so with six rows this is row 4, the last entry row. On
        // the first screen the entries stay and only the selection moves.
        SetCurRow(GetRowCount() - 2);
        PrevScreen();
    } else {
        SetCurRow(nOld - 1);
    }
    GetRow(GetCurRow())->Select(1);
    return nOld;
}

int MScheduleListFrame::CheckNext()
{
    TraceMessage("CheckNext");
    const int nOld = GetCurRow();
    DeselectMarkedAndCurrent();
    if (nOld + 1 >= GetRowCount() - 1) {
        SetCurRow(0);
        NextScreen();
    } else {
        SetCurRow(nOld + 1);
    }
    GetRow(GetCurRow())->Select(1);
    return nOld;
}

void MScheduleListFrame::PrevScreen()
{
    if (m_nScreen <= 0) return;
    m_nScreen--;
    Fill(5 * m_nScreen);
}

void MScheduleListFrame::NextScreen()
{
    // No wrap at the last screen; an empty schedule has a limit of -1 and stops here too.
    if (m_nScreen >= m_nScreenCount - 1) return;
    m_nScreen++;
    Fill(5 * m_nScreen);
}

int MScheduleListFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    if (nCode != OSD_KEY_OK) return OSD_TAKEN;
    // The first OK marks an entry and moves to the action row; the second, on the action row,
    // carries out the action.
    if (GetCurRow() < ENTRY_ROWS) {
        m_nMarkedRow = GetCurRow();
        SetCheck(ROW_ACTION);
        return OSD_TAKEN;
    }
    const int nAction = Choice(ROW_ACTION)->GetCurSel();
    TraceMessage("点击操作OK了:%d 选中:%d\n", nAction, m_nMarkedRow);
    // Screen 1 and row 3 give entry 8.
    const int nEntry = 5 * m_nScreen + m_nMarkedRow;
    if (nAction == ACTION_EDIT) {
        g_tvManager.m_pEditRec = Schedule().GetAt(nEntry);
        CheckSchedule();
    } else if (nAction == ACTION_DELETE) {
        // RemoveEntry ignores a number past the end, so a row without an entry deletes nothing.
        RemoveEntry(nEntry);
        ScheduleChanged();
    }
    SetCheck(m_nMarkedRow);
    Host()->GoParent();
    return OSD_TAKEN;
}
