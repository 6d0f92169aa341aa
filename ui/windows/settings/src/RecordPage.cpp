/*
 * Shows the recording limits, video folder and drives held by g_tvManager on a settings page and
 * writes them back. OnInitDialog copies the engine's values into members, moves those into the
 * controls and then fills the drive list and the disk combo. The user's ticks reach m_arrDisks
 * when the combo closes, and m_bDisksChanged decides whether that array is stored at all.
 * SaveValues hands everything to the engine once the range checks have passed.
 */
#include "RecordPage.h"

#include "ResourceMessageBox.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {

constexpr int kLowestReserveMB = 50;
constexpr int kHighestReserveMB = 50000;
constexpr int kLongestRecordingMinutes = 300;
// Gridlines, full-row select, flat scroll bars.
constexpr DWORD kDriveListStyles = 0x121;

struct DriveColumn {
    UINT titleId;
    int format;
    int width;
};
// FillDrives inserts the columns in this order and writes the size to subitem 1 and the free space
// to subitem 2, so a reordering has to change both places.
constexpr DriveColumn kDriveColumns[] = {
    {IDS_DRIVE_COLUMN, LVCFMT_LEFT, 70},
    {IDS_SIZE_COLUMN, LVCFMT_RIGHT, 90},
    {IDS_FREE_COLUMN, LVCFMT_RIGHT, 150},
};

}  // namespace

BEGIN_MESSAGE_MAP(CRecordPage, CSettingsPage)
    ON_CBN_SELCHANGE(IDC_RECORD_DISKS, OnDisksChanged)
    ON_CBN_CLOSEUP(IDC_RECORD_DISKS, OnDisksCloseUp)
    ON_EN_CHANGE(IDC_RESERVED_SPACE, OnModified)
    ON_EN_CHANGE(IDC_VIDEO_FOLDER, OnModified)
    ON_EN_CHANGE(IDC_MAX_LENGTH, OnModified)
    ON_BN_CLICKED(IDC_NOSPACE_STOP, OnModified)
    ON_BN_CLICKED(IDC_NOSPACE_CONTINUE, OnModified)
    ON_BN_CLICKED(IDC_EXCESS_STOP, OnModified)
    ON_BN_CLICKED(IDC_EXCESS_CONTINUE, OnModified)
END_MESSAGE_MAP()

CRecordPage::CRecordPage() : CSettingsPage(IDD_RECORD_PAGE) {}

void CRecordPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_RECORD_DISKS, m_comboDisks);
    DDX_Control(pDX, IDC_DRIVE_LIST, m_listDrives);
    // Values the engine's setters would drop are refused here, with the
    // framework's message, so that the old value is kept knowingly.
    DDX_Text(pDX, IDC_MAX_LENGTH, m_nMaxLength);
    // A range check directly follows the transfer of its own field, because MFC returns the focus
    // to the control exchanged last when a check fails.
    DDV_MinMaxInt(pDX, m_nMaxLength, 1, kLongestRecordingMinutes);
    DDX_Radio(pDX, IDC_EXCESS_STOP, m_nExcessIndex);
    DDX_Radio(pDX, IDC_NOSPACE_STOP, m_nNoSpaceIndex);
    DDX_Text(pDX, IDC_RESERVED_SPACE, m_nReservedSpace);
    DDV_MinMaxUInt(pDX, m_nReservedSpace, kLowestReserveMB, kHighestReserveMB);
    DDX_Text(pDX, IDC_VIDEO_FOLDER, m_strVideoFolder);
}

BOOL CRecordPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    ReadEngineValues();
    // DoDataExchange attaches the list and the combo, so this has to come before FillDrives. A
    // value outside the limits is still displayed, as the range checks refuse input only when
    // saving.
    UpdateData(FALSE);
    FillDrives();
    return TRUE;
}

void CRecordPage::ReadEngineValues()
{
    m_nMaxLength = g_tvManager.GetMaxLength();
    m_nReservedSpace = static_cast<UINT>(g_tvManager.GetReservedSpace());
    // The radio index is the flag reversed: a set flag selects button 0, a cleared one button 1.
    // SaveValues turns it back with 1 - index.
    m_nExcessIndex = g_tvManager.m_bExcessLength ? 0 : 1;
    m_nNoSpaceIndex = g_tvManager.m_bNoSpace ? 0 : 1;
    m_strVideoFolder = g_tvManager.GetVideoFolder();
    // Append keeps what the array already holds, so this relies on m_arrDisks being empty; a
    // second call would double the disks.
    m_arrDisks.Append(g_tvManager.GetValidDisks());
}

// One row and one combo entry per fixed drive; the current record disk is the
// list's hot item; the allowed disks are ticked.
void CRecordPage::FillDrives()
{
    m_listDrives.SetExtendedStyle(m_listDrives.GetExtendedStyle() | kDriveListStyles);
    for (int column = 0; column < static_cast<int>(std::size(kDriveColumns)); ++column) {
        CString title;
        title.LoadString(kDriveColumns[column].titleId);
        m_listDrives.InsertColumn(column, title, kDriveColumns[column].format, kDriveColumns[column].width);
    }
    CDriveList& drives = g_tvManager.GetDiskList();
    // Row 0 stays the hot item when no drive matches the current record disk.
    int hot = 0;
    for (int index = 0; index < drives.GetCount(); ++index) {
        CDriveInfo* drive = drives.GetAt(index);
        const int freeMB = drive->RefreshFree();
        CString size, free;
        size.Format("%10d MB", drive->GetTotalMB());
        free.Format("%10d MB ( %2d%% )", freeMB, drive->GetFreePercent());
        const int row = m_listDrives.InsertItem(index, drive->GetRoot());
        m_listDrives.SetItemText(row, 1, size);
        m_listDrives.SetItemText(row, 2, free);
        m_comboDisks.AddString(drive->GetRoot());
        if (drive->GetRoot() == g_tvManager.GetCurDisk()) hot = row;
    }
    m_listDrives.SetItemState(hot, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Entries are matched by their text, ignoring case, because a position in the combo says
    // nothing about a position in m_arrDisks.
    for (int entry = 0; entry < m_comboDisks.GetCount(); ++entry) {
        CString root;
        m_comboDisks.GetLBText(entry, root);
        for (int disk = 0; disk < m_arrDisks.GetSize(); ++disk)
            if (root.CompareNoCase(m_arrDisks[disk]) == 0) m_comboDisks.SetCheck(entry, TRUE);
    }
}

void CRecordPage::OnDisksChanged()
{
    m_bDisksChanged = 1;
    SetModified();
}

void CRecordPage::CollectDisks()
{
    m_arrDisks.RemoveAll();
    for (int entry = 0; entry < m_comboDisks.GetCount(); ++entry) {
        if (!m_comboDisks.GetCheck(entry)) continue;
        CString root;
        m_comboDisks.GetLBText(entry, root);
        m_arrDisks.Add(root);
    }
}

// Unticking every disk is dropped with a word, so the stored set stays.
void CRecordPage::OnDisksCloseUp()
{
    // Closing the combo without a change leaves m_arrDisks as it was read from the engine.
    if (!m_bDisksChanged) return;
    CollectDisks();
    if (m_arrDisks.GetSize() > 0) return;
    m_bDisksChanged = 0;
    ShowMessageBox(m_hWnd, IDS_NO_DISK_CHOSEN, IDS_APP_TITLE, MB_ICONINFORMATION);
}

void CRecordPage::StoreDisksAndReserve(BOOL bReserveChanged)
{
    const BOOL bDisks = m_bDisksChanged && m_arrDisks.GetSize() > 0;
    if (m_bDisksChanged && !bDisks) return;  // an emptied set changes nothing, the reserve included
    if (bReserveChanged) g_tvManager.SetReservedSpace(static_cast<int>(m_nReservedSpace));
    if (bDisks) g_tvManager.SetValidDisks(m_arrDisks);
}

BOOL CRecordPage::SaveValues()
{
    // A field that fails its check ends the save before any engine value has been touched.
    if (!UpdateData(TRUE)) return FALSE;
    if (m_nMaxLength != g_tvManager.GetMaxLength()) g_tvManager.SetMaxLength(m_nMaxLength);
    g_tvManager.m_bExcessLength = 1 - m_nExcessIndex;
    g_tvManager.m_bNoSpace = 1 - m_nNoSpaceIndex;
    // A folder that differs only in case counts as unchanged. When the engine refuses a new one,
    // its current folder goes back into the field and the remaining settings are still saved.
    if (m_strVideoFolder.CompareNoCase(g_tvManager.GetVideoFolder()) != 0 && !g_tvManager.SetVideoFolder(m_strVideoFolder)) {
        ShowMessageBox(m_hWnd, IDS_VIDEO_FOLDER_REFUSED, IDS_APP_TITLE, MB_ICONINFORMATION);
        m_strVideoFolder = g_tvManager.GetVideoFolder();
        UpdateData(FALSE);
    }
    StoreDisksAndReserve(static_cast<int>(m_nReservedSpace) != g_tvManager.GetReservedSpace());
    return CSettingsPage::SaveValues();
}
