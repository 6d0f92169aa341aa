/*
 * Shows the recording schedule as a table where entries can be added, edited and deleted, and sets
 * a power-off time. Edits go straight into the engine's own g_tvManager.m_recList, so LoadValues
 * first saves that list to a temporary file and OnReset reads it back on Cancel. Table row n
 * stands for list entry n, and the handlers rely on both changing together. RunEntryDialog builds
 * and checks the entries for OnAdd and OnEdit. The power-off values stay in the page until
 * SaveValues, which also writes out a changed schedule.
 */
#include "SchedulePage.h"

#include "FileUtils.h"
#include "RecList.h"
#include "ScheduleConflicts.h"
#include "ScheduleDlg.h"
#include "SettingsControl.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {

constexpr int kTVSource = 0;
constexpr int kFMSource = 3;
// Gridlines, full-row select, flat scroll bars.
constexpr DWORD kListStyles = 0x121;

struct Column {
    UINT titleId;
    int format;
    int width;
};
constexpr Column kColumns[] = {
    {IDS_SCHEDULE_WHEN_COLUMN, LVCFMT_LEFT, 110},    {IDS_SCHEDULE_START_COLUMN, LVCFMT_RIGHT, 60},
    {IDS_SCHEDULE_LENGTH_COLUMN, LVCFMT_RIGHT, 60},  {IDS_SCHEDULE_CHANNEL_COLUMN, LVCFMT_CENTER, 100},
    {IDS_SCHEDULE_INPUT_COLUMN, LVCFMT_CENTER, 60},
};


// Only the TV and FM inputs have channel tables. A match at index 4 named "News" gives "5.News",
// as the numbers shown start at 1. A frequency of 175250 that no channel has gives "<175.25 MHz>".
CString ChannelText(const CRecObj& entry)
{
    if (entry.m_nSource != kTVSource && entry.m_nSource != kFMSource) return " -- ";
    const CChannelList& channels = entry.m_nSource == kFMSource ? g_tvManager.m_fmChannels : g_tvManager.m_tvChannels;
    int index = channels.FindExactFrequency(entry.m_nFrequency);
    if (index < 0) index = channels.FindFrequency(entry.m_nFrequency);
    CString strText;
    if (index >= 0) strText.Format("%d.%s", index + 1, static_cast<LPCTSTR>(channels.GetAt(index)->m_strName));
    else strText.Format("<%g MHz>", entry.m_nFrequency / 1000.0);
    return strText;
}

CString InputName(int nSource)
{
    for (int row = 0; row < g_tvManager.m_arrInputNames.GetSize(); ++row)
        if (g_tvManager.m_arrInputNames[row].id == nSource) return g_tvManager.m_arrInputNames[row].name;
    return CString();
}

}  // namespace

// Bit 0 is ignored and bits 1 to 7 are the days from Sunday on, so the seven day strings need
// consecutive ids after IDS_SUNDAY. With byDays 0x0A, bits 1 and 3 are set, which loads IDS_SUNDAY
// and IDS_SUNDAY + 2 with a comma between them. No day bits give an empty string.
CString FormatWeekDays(BYTE byDays)
{
    CString strDays;
    for (int day = 1; day <= 7; ++day) {
        if (!((byDays >> day) & 1)) continue;
        CString strDay;
        strDay.LoadString(IDS_SUNDAY + static_cast<UINT>(day - 1));
        strDays += strDay + ",";
    }
    // Each name was added with a comma, so the last one is cut off.
    if (!strDays.IsEmpty()) strDays = strDays.Left(strDays.GetLength() - 1);
    return strDays;
}

BEGIN_MESSAGE_MAP(CSchedulePage, CSettingsPage)
    ON_BN_CLICKED(IDC_SCHEDULE_ADD, OnAdd)
    ON_BN_CLICKED(IDC_SCHEDULE_EDIT, OnEdit)
    ON_BN_CLICKED(IDC_SCHEDULE_DELETE, OnDelete)
    ON_NOTIFY(NM_DBLCLK, IDC_SCHEDULE_LIST, OnListDoubleClick)
    ON_BN_CLICKED(IDC_POWER_OFF, OnPowerOffChanged)
    ON_NOTIFY(DTN_DATETIMECHANGE, IDC_POWER_OFF_TIME, OnPowerOffTimeChanged)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CSchedulePage::CSchedulePage() : CSettingsPage(IDD_SCHEDULE_PAGE) {}

void CSchedulePage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_SCHEDULE_LIST, m_list);
    DDX_Check(pDX, IDC_POWER_OFF, m_bPowerOffOn);
    DDX_DateTimeCtrl(pDX, IDC_POWER_OFF_TIME, m_tPowerOff);
}

void CSchedulePage::LoadValues()
{
    if (m_strBackupFile.IsEmpty()) {
        // A unique number of 0 makes GetTempFileNameA create the file as well as name it, hence
        // the delete in OnDestroy. The name is made once and reused by later calls.
        char folder[MAX_PATH] = "", name[MAX_PATH] = "";
        if (::GetTempPath(MAX_PATH, folder) != 0 && ::GetTempFileNameA(folder, "rec", 0, name) != 0) m_strBackupFile = name;
    }
    // This runs again after each Apply, so a later Cancel returns to the applied list and not to
    // the one from the page's opening.
    m_bBackupWritten = !m_strBackupFile.IsEmpty() && g_tvManager.m_recList.Save(m_strBackupFile);
}

BOOL CSchedulePage::OnInitDialog()
{
    // The base call attaches m_list through DoDataExchange and then runs LoadValues. The backup is
    // therefore written before PurgeExpired below, and a Cancel brings the purged entries back
    // too.
    CSettingsPage::OnInitDialog();
    m_pRecList = &g_tvManager.m_recList;
    m_bPowerOffOn = g_tvManager.GetEnableShut();
    m_tPowerOff = g_tvManager.GetShutTime();
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | kListStyles);
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        CString strTitle;
        strTitle.LoadString(kColumns[column].titleId);
        m_list.InsertColumn(column, strTitle, kColumns[column].format, kColumns[column].width);
    }
    PurgeExpired();
    FillRows();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CSchedulePage::SaveValues()
{
    UpdateData(TRUE);
    g_tvManager.SetEnableShut(m_bPowerOffOn);
    g_tvManager.SetShutTime(m_tPowerOff);
    ISettingsControl* control = GetSettingsControl();
    if (control) control->SetPowerOffTime(m_tPowerOff, m_bPowerOffOn);
    // The power-off values are passed on at each save, but the schedule is written only when an
    // entry was added, replaced or deleted here.
    if (m_bScheduleChanged) {
        if (control) control->BuildHourList(CTime::GetCurrentTime());
        g_tvManager.SaveSchedule();
        if (control) control->CheckSchedule();
    }
    return CSettingsPage::SaveValues();
}

void CSchedulePage::OnReset()
{
    // Without a written backup the list stays as edited, since emptying it would leave nothing to
    // load back.
    if (!m_bBackupWritten) return;
    g_tvManager.m_recList.RemoveAll();
    g_tvManager.m_recList.Load(m_strBackupFile);
}

void CSchedulePage::OnDestroy()
{
    CSettingsPage::OnDestroy();
    if (!m_strBackupFile.IsEmpty()) ::DeleteFileA(m_strBackupFile);
}

BOOL CSchedulePage::PreTranslateMessage(MSG* pMsg)
{
    // Only a Delete key meant for the list itself removes an entry; other windows on the page keep
    // the key for their own use.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_DELETE && pMsg->hwnd == m_list.m_hWnd) {
        OnDelete();
        return TRUE;
    }
    return CSettingsPage::PreTranslateMessage(pMsg);
}

// Removes one-time entries whose start has passed; weekly entries stay. The table is not touched,
// so callers must run FillRows afterwards to bring the rows back in line with the list.
void CSchedulePage::PurgeExpired()
{
    const CTime now = CTime::GetCurrentTime();
    // Counting down keeps the indexes still to be visited valid when an entry is removed.
    for (int index = m_pRecList->GetCount() - 1; index >= 0; --index) {
        const CRecObj* entry = m_pRecList->GetAt(index);
        if (entry->IsOnce() && entry->GetStartTime() < now) m_pRecList->RemoveAt(index);
    }
}

void CSchedulePage::FillRows()
{
    m_list.DeleteAllItems();
    for (int index = 0; index < m_pRecList->GetCount(); ++index) {
        m_list.InsertItem(index, "");
        SetRow(index, *m_pRecList->GetAt(index));
    }
}

// A length of a whole day reads 24:0:0.
void CSchedulePage::SetRow(int nRow, const CRecObj& entry)
{
    const CTime start = entry.GetStartTime();
    m_list.SetItemText(nRow, 0, entry.IsOnce() ? start.Format("%Y-%m-%d") : FormatWeekDays(entry.GetDayMask()));
    m_list.SetItemText(nRow, 1, start.Format("%H:%M:%S"));
    // The parts are not padded: 5400 seconds become 5400 / 3600 = 1, 90 % 60 = 30 and 0, shown as
    // 1:30:0.
    const LONG seconds = entry.m_tsLength.GetTotalSeconds();
    CString strLength;
    strLength.Format("%ld:%ld:%ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    m_list.SetItemText(nRow, 2, strLength);
    m_list.SetItemText(nRow, 3, ChannelText(entry));
    m_list.SetItemText(nRow, 4, InputName(entry.m_nSource));
}

// Gives the first selected row, or -1 when none is selected.
int CSchedulePage::SelectedRow() const { return m_list.GetNextItem(-1, LVNI_SELECTED); }

// Returns a new entry that the caller must hand to the list, or nullptr when the dialog was
// cancelled or the entry conflicts with another. The caller sets m_bEditing first, because it
// decides which row the conflict check skips.
CRecObj* CSchedulePage::RunEntryDialog(CRecObj* pEdited)
{
    CScheduleDlg dialog(this);
    dialog.m_pEntry = pEdited;
    dialog.m_bEditMode = pEdited != nullptr;
    if (dialog.DoModal() != IDOK) return nullptr;
    CRecObj* entry = dialog.BuildEntry();
    // An edited entry is still in the list in its old form, so its row is left out of the check;
    // otherwise it could clash with itself.
    const int ignored = m_bEditing ? SelectedRow() : -1;
    // The result is 0 for no conflict, or else the id of the text to show.
    if (const UINT conflict = FindScheduleConflict(*m_pRecList, *entry, ignored, CTime::GetCurrentTime())) {
        AfxMessageBox(conflict, MB_OK);
        delete entry;
        return nullptr;
    }
    return entry;
}

void CSchedulePage::OnAdd()
{
    PurgeExpired();
    FillRows();
    m_bEditing = 0;
    CRecObj* entry = RunEntryDialog(nullptr);
    if (!entry) return;
    m_pRecList->Add(entry);
    // A full refill keeps row numbers equal to list indexes wherever Add put the entry.
    FillRows();
    m_bScheduleChanged = 1;
    SetModified();
}

void CSchedulePage::OnEdit()
{
    m_bEditing = 1;
    const int row = SelectedRow();
    if (row < 0) return;
    CRecObj* entry = RunEntryDialog(m_pRecList->GetAt(row));
    if (!entry) return;
    // The old entry stays in place until the dialog has given an accepted one, so a cancelled edit
    // changes nothing.
    m_pRecList->Replace(row, entry);
    SetRow(row, *entry);
    m_bScheduleChanged = 1;
    SetModified();
}

void CSchedulePage::OnListDoubleClick(NMHDR*, LRESULT* pResult)
{
    OnEdit();
    *pResult = 0;
}

void CSchedulePage::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0) return;
    m_list.DeleteItem(row);
    m_pRecList->RemoveAt(row);
    // The count is taken after the removal. Of three rows, deleting row 0 selects the new row 0,
    // deleting row 2 selects row 1, and deleting a sole row gives -1 and no selection.
    const int next = row < m_list.GetItemCount() ? row : m_list.GetItemCount() - 1;
    if (next >= 0) m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_bScheduleChanged = 1;
    SetModified();
}

void CSchedulePage::OnPowerOffChanged()
{
    UpdateData(TRUE);
    SetModified();
}

void CSchedulePage::OnPowerOffTimeChanged(NMHDR*, LRESULT* pResult)
{
    UpdateData(TRUE);
    SetModified();
    *pResult = 0;
}
