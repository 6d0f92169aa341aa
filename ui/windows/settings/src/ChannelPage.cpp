/*
 * Shows the TV or FM channel list and edits the engine's own list in place, so renames, moves and
 * deletes count before Apply. LoadValues copies that list into a snapshot, OnInitDialog points
 * m_pList at the live one, and OnReset copies the snapshot back. Each row carries its CChannel
 * pointer as item data. Rows can be sorted, and skipped channels have none, so the code goes from
 * row to pointer to list index. Scan results arrive through two free functions that find the page
 * by g_pActiveChannelPage.
 */
#include "ChannelPage.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <vector>

#include <commdlg.h>

#include "ResourceMessageBox.h"
#include "SettingsControl.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {

// The value of m_nVideoSource at which IsTunedTV holds. With another input the page edits the list
// but sends no tune request.
constexpr int kTVSource = 0;
constexpr int kNameLength = 20;
// Handed to RebuildChannelList when no country is selected.
constexpr UINT kNoCountryCode = 1201;
// Gridlines, header drag-and-drop, full-row select, flat scroll bars.
constexpr DWORD kRowStyles = 0x131;
// Counts the terminating zero, so the longest path the dialog can return has 259 characters.
constexpr int kFileNameLength = 260;
// The favourite marks of bitmap 141: 36 x 16 pixels each, white see-through.
constexpr int kMarkWidth = 36;
constexpr int kMarkHeight = 16;

struct Column {
    UINT titleId;
    int format;
    int width;
};
// The position here is the list's subitem number: SetChannelRow writes texts 1 to 3 and
// CompareRows sorts by 0 to 3. A reordered column needs both changed as well.
constexpr Column kColumns[] = {{IDS_PLACE_COLUMN, LVCFMT_RIGHT, 65},
                               {IDS_NAME_COLUMN, LVCFMT_LEFT, 170},
                               {IDS_FREQUENCY_COLUMN, LVCFMT_RIGHT, 80},
                               {IDS_NUMBER_COLUMN, LVCFMT_LEFT, 50}};
// The index is the value kept in m_nTVInput: antenna 0, cable 1, sweep 2.
constexpr int kInputs[] = {IDC_INPUT_ANTENNA, IDC_INPUT_CABLE, IDC_INPUT_SWEEP};
// What the FM list has no use for.
constexpr int kTVOnlyControls[] = {IDC_COUNTRY,     IDC_COUNTRY_LABEL, IDC_INPUT_ANTENNA, IDC_INPUT_CABLE, IDC_INPUT_SWEEP,
                                   IDC_INPUT_LABEL, IDC_CITY_LABEL,    IDC_CITY};
// Disabled while a scan runs. The scan button is left out because it is also the one that stops
// the scan.
constexpr int kIdleControls[] = {IDC_INPUT_ANTENNA,   IDC_INPUT_CABLE,       IDC_INPUT_SWEEP,    IDC_COUNTRY,
                                 IDC_CITY,            IDC_RENAME_CHANNEL,    IDC_FAVOURITE_CHANNEL, IDC_DELETE_CHANNEL,
                                 IDC_SET_FREQUENCY,   IDC_FREQUENCY_LABEL,   IDC_FINE_TUNE};

// Set by OnSetActive and cleared by OnKillActive and OnDestroy, so the functions below do not
// reach a page whose window is gone. The TV and the FM page share this one pointer.
CChannelPage* g_pActiveChannelPage = nullptr;


// Turns kHz into MHz text. %g keeps six significant digits and drops trailing zeros: 471250 gives
// "471.25" and 98000 gives "98".
CString MHzText(LONG lKHz)
{
    CString strText;
    strText.Format("%g", lKHz * 0.001);
    return strText;
}

// The cast matters: iscntrl is undefined for negative values, and an accented letter is negative
// where char is signed.
bool HasControlCharacter(const CString& strText)
{
    for (int i = 0; i < strText.GetLength(); ++i)
        if (std::iscntrl(static_cast<unsigned char>(strText[i]))) return true;
    return false;
}

// The extension alone decides the file form, whatever its case: "LIST.INI" is handled as ini, any
// other name as text.
bool IsIniName(const CString& strPath) { return strPath.GetLength() >= 4 && strPath.Right(4).CompareNoCase(".ini") == 0; }

}  // namespace

// nKind is compared with m_bFM, so 0 is the TV list and 1 the FM list. If the active page shows
// the other list, or no channel page is active, no row is added.
void AddScannedChannelRow(int nKind, CChannel* pChannel)
{
    if (g_pActiveChannelPage && g_pActiveChannelPage->m_hWnd && g_pActiveChannelPage->m_bFM == nKind)
        g_pActiveChannelPage->AddScannedRow(pChannel);
}

// Acts only on an active TV page while the tuner is the input. The FM page is passed over, as
// OnScan starts no scan from there.
void RefreshChannelPageAfterScan()
{
    if (g_pActiveChannelPage && g_pActiveChannelPage->m_hWnd && g_tvManager.m_tvGraph.m_nVideoSource == kTVSource &&
        !g_pActiveChannelPage->m_bFM)
        g_pActiveChannelPage->RefreshAfterScan();
}

// The order matters. MoveChannel reads the channels from the rows, so it must run while they still
// stand in the old order. The base class then moves the row, and all rows are renumbered because
// every place between the two has shifted.
void CChannelListCtrl::MoveItem(int nFrom, int nTo)
{
    if (m_pPage) m_pPage->MoveChannel(nFrom, nTo);
    CDragListCtrl::MoveItem(nFrom, nTo);
    if (m_pPage) m_pPage->RenumberRows();
}

// A null handle, as a failed LoadCursor gives, keeps the cursor already in use.
void CChannelListCtrl::UseDragCursor(HCURSOR hCursor)
{
    if (hCursor == nullptr) return;
    ::DestroyCursor(m_hArrowCursor);
    m_hArrowCursor = hCursor;
}

// The three input buttons go straight to OnModified. Which one is checked is read by
// StoreInputAndCity, on Apply or when a scan starts.
BEGIN_MESSAGE_MAP(CChannelPage, CSettingsPage)
    ON_BN_CLICKED(IDC_SCAN_CHANNELS, OnScan)
    ON_BN_CLICKED(IDC_RENAME_CHANNEL, OnRename)
    ON_BN_CLICKED(IDC_FAVOURITE_CHANNEL, OnToggleFavourite)
    ON_BN_CLICKED(IDC_DELETE_CHANNEL, OnDeleteChannel)
    ON_BN_CLICKED(IDC_SET_FREQUENCY, OnSetFrequency)
    ON_BN_CLICKED(IDC_FAVOURITES_ONLY, OnListFlags)
    ON_BN_CLICKED(IDC_KEEP_OLD_NAMES, OnListFlags)
    ON_BN_CLICKED(IDC_INPUT_ANTENNA, OnModified)
    ON_BN_CLICKED(IDC_INPUT_CABLE, OnModified)
    ON_BN_CLICKED(IDC_INPUT_SWEEP, OnModified)
    ON_CBN_SELCHANGE(IDC_COUNTRY, OnCountryChanged)
    ON_CBN_SELCHANGE(IDC_CITY, OnCityChosen)
    ON_WM_HSCROLL()
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_CHANNEL_ROWS, OnRowChanged)
    ON_NOTIFY(NM_DBLCLK, IDC_CHANNEL_ROWS, OnRowDoubleClick)
    ON_NOTIFY(NM_RCLICK, IDC_CHANNEL_ROWS, OnRowsRightClick)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_CHANNEL_ROWS, OnColumnClick)
    ON_COMMAND(ID_EXPORT_CHANNELS, OnExport)
    ON_COMMAND(ID_IMPORT_CHANNELS, OnImport)
    ON_COMMAND(ID_NEW_CHANNEL, OnNewChannel)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CChannelPage::CChannelPage() : CSettingsPage(IDD_CHANNEL_PAGE) { m_rows.m_pPage = this; }

CChannelPage::~CChannelPage() { m_listSnapshot.RemoveAll(); }

void CChannelPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_CHANNEL_ROWS, m_rows);
    DDX_Control(pDX, IDC_FINE_TUNE, m_slider);
    DDX_Control(pDX, IDC_COUNTRY, m_comboCountries);
    DDX_Control(pDX, IDC_CITY, m_comboCities);
    DDX_Text(pDX, IDC_CHANNEL_NAME, m_strName);
    // Must directly follow the DDX_Text of the same field. When values go to the controls it also
    // limits the edit box to that many characters.
    DDV_MaxChars(pDX, m_strName, kNameLength);
}

// Guards the scan and every tune request of this page, so that browsing the FM list, or the TV
// list with another input running, leaves the picture alone.
bool CChannelPage::IsTunedTV() const { return !m_bFM && g_tvManager.m_tvGraph.m_nVideoSource == kTVSource; }

// Picks the list by m_bFM and not by m_pList, which is set only in OnInitDialog. RefreshAfterScan
// calls this too, so a Cancel after a finished scan returns to the scanned list and not to the one
// before it. Country, input and city are kept for the TV page only.
void CChannelPage::LoadValues()
{
    const CChannelList& engine = m_bFM ? g_tvManager.m_fmChannels : g_tvManager.m_tvChannels;
    m_listSnapshot.Copy(engine);
    if (m_bFM) return;
    m_nSnapshotCountry = g_tvManager.m_nCountryCode;
    m_nSnapshotInput = g_tvManager.m_nTVInput;
    m_strSnapshotCity = g_tvManager.m_strCity;
}

BOOL CChannelPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    m_pList = m_bFM ? &g_tvManager.m_fmChannels : &g_tvManager.m_tvChannels;
    CheckDlgButton(IDC_FAVOURITES_ONLY, m_pList->m_bFavouritesOnly ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_KEEP_OLD_NAMES, m_pList->m_bKeepOldNames ? BST_CHECKED : BST_UNCHECKED);
    m_nTolerance = m_pList->m_nTolerance;
    // The cast keeps the bits and TRUE has them read as signed, so a tolerance of 200 shows as
    // -200.
    SetDlgItemInt(IDC_MINUS_TOLERANCE, static_cast<UINT>(-m_nTolerance), TRUE);
    SetDlgItemInt(IDC_PLUS_TOLERANCE, static_cast<UINT>(m_nTolerance), TRUE);
    // The middle of the slider is the channel's stored frequency. With a tolerance of 200 it runs
    // from 0 to 400, and position 250 means 50 kHz above the channel.
    m_slider.SetRange(0, static_cast<int>(2 * m_nTolerance));
    m_slider.SetPos(static_cast<int>(m_nTolerance));
    m_slider.SetLineSize(1);
    m_slider.SetPageSize(10);
    m_rows.SetExtendedStyle(m_rows.GetExtendedStyle() | kRowStyles);
    m_rows.UseDragCursor(::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_DRAG_CURSOR)));
    CBitmap marks;
    if (marks.LoadBitmap(IDB_FAVOURITE_MARKS) && m_marks.Create(kMarkWidth, kMarkHeight, ILC_COLOR24 | ILC_MASK, 2, 0)) {
        // The list control numbers the pictures from the left. SetChannelRow counts on 0 for a
        // plain channel and 1 for a favourite.
        m_marks.Add(&marks, RGB(255, 255, 255));
        m_rows.SendMessage(LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(m_marks.m_hImageList));
    }
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column) {
        CString strTitle;
        strTitle.LoadString(kColumns[column].titleId);
        m_rows.InsertColumn(column, strTitle, kColumns[column].format, kColumns[column].width);
    }
    FillChannelRows();
    if (m_bFM) {
        CString strText;
        GetWindowText(strText);
        strText.Replace("TV", "FM");
        SetWindowText(strText);
        // With the TV controls hidden, the list is stretched up to 20 pixels below the page's top;
        // its bottom edge stays where it was.
        CRect rows;
        m_rows.GetWindowRect(&rows);
        ScreenToClient(&rows);
        rows.top = 20;
        m_rows.MoveWindow(&rows);
        for (int id : kTVOnlyControls)
            if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
    } else {
        // Countries come before cities, because FillCities reads the selected country.
        FillCountries();
        FillCities(TRUE);
        // A stored value outside 0 to 2 falls back to the antenna; used as it is, it would index
        // past kInputs.
        const int input = g_tvManager.m_nTVInput < 0 || g_tvManager.m_nTVInput > 2 ? 0 : g_tvManager.m_nTVInput;
        CheckRadioButton(IDC_INPUT_ANTENNA, IDC_INPUT_SWEEP, kInputs[input]);
    }
    // OnCityChanged compares against this, so choosing the city already in force does not rebuild
    // the list.
    m_strAppliedCity = g_tvManager.m_strCity;
    // Selecting the current channel in FillChannelRows has already set m_strName through
    // OnRowChanged, so this writes that name into the edit box.
    UpdateData(FALSE);
    ShowFrequency();
    EnableControls();
    return TRUE;
}

// Shared by SaveValues and OnScan. Without a selected country only the input is stored, and the
// engine keeps its country and city. Otherwise the city is emptied first, so the blank entry, or
// no entry, is stored as no city.
void CChannelPage::StoreInputAndCity()
{
    for (int index = 0; index < 3; ++index)
        if (IsDlgButtonChecked(kInputs[index])) g_tvManager.m_nTVInput = index;
    const int country = m_comboCountries.GetCurSel();
    if (country < 0) return;
    const int city = m_comboCities.GetCurSel();
    g_tvManager.m_strCity.Empty();
    if (city >= 0) m_comboCities.GetLBText(city, g_tvManager.m_strCity);
    g_tvManager.m_nCountryCode = static_cast<LONG>(m_comboCountries.GetItemData(country));
}

// The channels need no copying, as every edit went into the engine's list already. What is left
// are the input, the city and the two flags, and m_bModified, which is set even if no channel was
// touched.
BOOL CChannelPage::SaveValues()
{
    if (!m_bFM) StoreInputAndCity();
    m_pList->m_bFavouritesOnly = IsDlgButtonChecked(IDC_FAVOURITES_ONLY) ? 1 : 0;
    m_pList->m_bKeepOldNames = IsDlgButtonChecked(IDC_KEEP_OLD_NAMES) ? 1 : 0;
    m_pList->m_bModified = 1;
    return CSettingsPage::SaveValues();
}

void CChannelPage::OnReset()
{
    // Without a bound list OnInitDialog has not run, and there is nothing to take back.
    if (!m_pList) return;
    // Read before Copy overwrites the list. The page retunes only if the restored frequency
    // differs, so a Cancel without a channel change does not interrupt the picture.
    const LONG lCurrent = m_pList->m_nCurFreq;
    m_pList->Copy(m_listSnapshot);
    if (IsTunedTV() && m_pList->m_nCurFreq != lCurrent) {
        ISettingsControl* control = GetSettingsControl();
        if (control) control->MuteDuringSwitch();
        m_pList->TuneCurrentOrNearest();
        if (control) control->UpdateCaption();
    }
    if (m_bFM) return;
    g_tvManager.m_nCountryCode = m_nSnapshotCountry;
    g_tvManager.m_nTVInput = m_nSnapshotInput;
    g_tvManager.m_strCity = m_strSnapshotCity;
}

BOOL CChannelPage::OnSetActive()
{
    // Asked again on each visit, since the input can be switched on the video standard page while
    // the sheet is open.
    GetDlgItem(IDC_SCAN_CHANNELS)->EnableWindow(IsTunedTV());
    g_pActiveChannelPage = this;
    m_rows.SetFocus();
    EnableControls();
    return CSettingsPage::OnSetActive();
}

BOOL CChannelPage::OnKillActive()
{
    g_pActiveChannelPage = nullptr;
    return CSettingsPage::OnKillActive();
}

void CChannelPage::OnDestroy()
{
    // Compared with this first, because the pointer may belong to the other channel page.
    if (g_pActiveChannelPage == this) g_pActiveChannelPage = nullptr;
    CSettingsPage::OnDestroy();
}

// Esc during a drag ends the drag; Space and Delete act on the chosen row.
BOOL CChannelPage::PreTranslateMessage(MSG* pMsg)
{
    // Handled before the base class, since a dialog takes Esc as Cancel and would close the sheet
    // in the middle of a drag. During a scan Space and Delete are passed on unhandled.
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_rows.m_hWnd) {
        if (pMsg->wParam == VK_ESCAPE && m_rows.m_bDragging) {
            m_rows.CancelDrag();
            return TRUE;
        }
        if (!g_tvManager.IsScanning() && (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_DELETE)) {
            if (pMsg->wParam == VK_SPACE) OnToggleFavourite();
            else OnDeleteChannel();
            return TRUE;
        }
    }
    return CSettingsPage::PreTranslateMessage(pMsg);
}

// Must be called after every start or end of a scan, because it reads the state from the engine.
// The scan button changes its text between start and stop, but only while IsTunedTV holds.
void CChannelPage::EnableControls()
{
    const BOOL bIdle = !g_tvManager.IsScanning();
    if (IsTunedTV()) {
        CString strText;
        strText.LoadString(bIdle ? IDS_SCAN_BUTTON : IDS_STOP_SCAN_BUTTON);
        SetDlgItemText(IDC_SCAN_CHANNELS, strText);
    }
    for (int id : kIdleControls)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bIdle);
}

// ---- rows ----

void CChannelPage::SetChannelRow(int nRow, CChannel* pChannel)
{
    LVITEM mark{};
    mark.mask = LVIF_IMAGE;
    mark.iItem = nRow;
    mark.iImage = pChannel->IsFavourite() ? 1 : 0;
    m_rows.SetItem(&mark);
    CString strNumber;
    // The place in the whole list counted from 1, not the row: with two skipped channels in front,
    // the first row shows 3.
    strNumber.Format("%d", m_pList->IndexOf(pChannel) + 1);
    m_rows.SetItemText(nRow, 1, pChannel->m_strName);
    m_rows.SetItemText(nRow, 2, MHzText(pChannel->m_lFrequency));
    m_rows.SetItemText(nRow, 3, strNumber);
    m_rows.SetItemData(nRow, reinterpret_cast<DWORD_PTR>(pChannel));
}

int CChannelPage::AddRow(CChannel* pChannel)
{
    const int row = m_rows.InsertItem(m_rows.GetItemCount(), "");
    SetChannelRow(row, pChannel);
    return row;
}

// Writes every row again from its channel pointer, since moving or deleting one channel changes
// the numbers of those behind it.
void CChannelPage::RenumberRows()
{
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
        SetChannelRow(row, reinterpret_cast<CChannel*>(m_rows.GetItemData(row)));
}

// Gives -1 for a channel without a row, such as a skipped one or null. SelectRow ignores that
// value.
int CChannelPage::RowOf(const CChannel* pChannel) const
{
    for (int row = 0; row < m_rows.GetItemCount(); ++row)
        if (reinterpret_cast<const CChannel*>(m_rows.GetItemData(row)) == pChannel) return row;
    return -1;
}

// Changing the state makes the list send LVN_ITEMCHANGED, so OnRowChanged runs from here:
// selecting a row in code also shows its channel and may tune to it.
void CChannelPage::SelectRow(int nRow)
{
    if (nRow < 0) return;
    m_rows.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_rows.EnsureVisible(nRow, FALSE);
}

void CChannelPage::FillChannelRows()
{
    // Dropped before the rows are rebuilt, because after an import or a new city the old pointer
    // may refer to a channel that is gone.
    m_pSelected = nullptr;
    m_rows.DeleteAllItems();
    for (int index = 0; index < m_pList->GetSize(); ++index)
        if (!m_pList->GetAt(index)->IsSkipped()) AddRow(m_pList->GetAt(index));
    SelectRow(RowOf(m_pList->GetCurrent()));
}

// Scrolls to the new row, so the latest find stays in view during a scan.
void CChannelPage::AddScannedRow(CChannel* pChannel) { m_rows.EnsureVisible(AddRow(pChannel), FALSE); }

// Rebuilds the rows in list order, takes a fresh snapshot, so that Cancel keeps the scan's result,
// and allows dragging again, which OnScan had switched off.
void CChannelPage::RefreshAfterScan()
{
    FillChannelRows();
    EnableControls();
    LoadValues();
    m_rows.m_bDragEnabled = TRUE;
}

void CChannelPage::OnRowChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* note = reinterpret_cast<NMLISTVIEW*>(pNMHDR);
    // SetChannelRow changes texts and images, which also arrive here; only a change of state, such
    // as the selection, is of interest.
    if (note->iItem < 0 || (note->uChanged & LVIF_STATE) == 0 || g_tvManager.IsScanning()) return;
    // One click sends separate messages for the row losing the selection and the row gaining it.
    // Asking the list for the selected row gives the right answer for both.
    const int row = m_rows.GetNextItem(-1, LVNI_SELECTED);
    m_pSelected = row < 0 ? nullptr : reinterpret_cast<CChannel*>(m_rows.GetItemData(row));
    ShowSelectedChannel();
}

void CChannelPage::ShowSelectedChannel()
{
    m_nFreq = 0;
    m_strName.Empty();
    if (m_pSelected) {
        m_nFreq = static_cast<int>(m_pSelected->m_lFrequency);
        m_strName = m_pSelected->m_strName;
        // Back to the middle, because the slider's offset counts from the newly selected channel.
        m_slider.SetPos(static_cast<int>(m_nTolerance));
        // Only a channel other than the current one is switched to, so selecting the same row
        // again after a sort or a refill does not disturb the picture. The mute must come before
        // the switch and the caption after it.
        if (m_pSelected != m_pList->GetCurrent() && IsTunedTV()) {
            ISettingsControl* control = GetSettingsControl();
            if (control) control->MuteDuringSwitch();
            m_pList->SetCurrent(m_pSelected);
            if (control) control->UpdateCaption();
        }
    }
    SetDlgItemText(IDC_CHANNEL_NAME, m_strName);
    ShowFrequency();
}

void CChannelPage::ShowFrequency() { SetDlgItemText(IDC_CHANNEL_FREQUENCY, MHzText(m_nFreq)); }

void CChannelPage::OnRowDoubleClick(NMHDR*, LRESULT* pResult)
{
    OnToggleFavourite();
    *pResult = 0;
}

void CChannelPage::OnRowsRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (g_tvManager.IsScanning()) return;
    CMenu menu;
    if (!menu.LoadMenu(IDM_CHANNEL_MENU)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    // With no rows there is nothing to export; import and new channel stay available.
    if (m_rows.GetItemCount() == 0) popup->EnableMenuItem(ID_EXPORT_CHANNELS, MF_BYCOMMAND | MF_GRAYED);
    CPoint cursor;
    ::GetCursorPos(&cursor);
    // The chosen entry comes back to this page as a command and reaches OnExport, OnImport or
    // OnNewChannel through the message map.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

// ---- editing ----

// Names the channel files hold and give back the same: at most 20
// characters, no line breaks, and no comma, which ends a name in the ini form.
void CChannelPage::OnRename()
{
    if (!m_pSelected) return;
    CString strName;
    GetDlgItemText(IDC_CHANNEL_NAME, strName);
    strName.Trim();
    // The name was trimmed first, so blanks alone count as empty and do not use up the 20
    // characters.
    if (strName.IsEmpty() || strName.GetLength() > kNameLength || HasControlCharacter(strName) || strName.Find(',') >= 0) {
        CString strFormat, strText;
        strFormat.LoadString(IDS_CHANNEL_NAME_REFUSED);
        strText.Format(strFormat, kNameLength);
        TellRefusal(strText);
        SetDlgItemText(IDC_CHANNEL_NAME, m_pSelected->m_strName);
        return;
    }
    m_strName = strName;
    m_pSelected->m_strName = strName;
    SetDlgItemText(IDC_CHANNEL_NAME, strName);
    SetChannelRow(RowOf(m_pSelected), m_pSelected);
    SetModified();
}

void CChannelPage::OnToggleFavourite()
{
    if (!m_pSelected) return;
    m_pSelected->SetFavourite(!m_pSelected->IsFavourite());
    SetChannelRow(RowOf(m_pSelected), m_pSelected);
    SetModified();
}

void CChannelPage::OnDeleteChannel()
{
    if (!m_pSelected) return;
    const int row = RowOf(m_pSelected);
    const int index = m_pList->IndexOf(m_pSelected);
    if (index >= 0) {
        // m_nCurIndex counts in the whole list and must follow the removal. With channel 5
        // current, deleting 2 makes it 4, and deleting 5 itself makes it -1, no current channel.
        if (m_pList->m_nCurIndex == index) m_pList->m_nCurIndex = -1;
        else if (m_pList->m_nCurIndex > index) --m_pList->m_nCurIndex;
        // RemoveAt does not free the channel, which MoveChannel relies on, so it is freed here.
        delete m_pSelected;
        m_pList->RemoveAt(index);
    }
    m_pSelected = nullptr;
    m_rows.DeleteItem(row);
    RenumberRows();
    // Selects the row that moved up into the gap, or the last one if the end was deleted. In an
    // empty list this gives -1 and nothing is selected.
    SelectRow(row < m_rows.GetItemCount() ? row : m_rows.GetItemCount() - 1);
    EnableControls();
    SetModified();
}

// Reads the box in MHz and returns kHz: "471.25" gives 471250. Text that is no number gives 0 and
// is refused like a value outside the tuner's range. A refusal names the limits, puts the last
// valid frequency back into the box and returns -1.
int CChannelPage::ReadFrequency()
{
    CString strText;
    GetDlgItemText(IDC_CHANNEL_FREQUENCY, strText);
    const int kHz = static_cast<int>(std::trunc(std::atof(strText) * 1000));
    LONG lLow = 1, lHigh = INT_MAX;
    g_tvManager.GetTunerRange(m_bFM ? 1 : 0, lLow, lHigh);
    if (kHz > 0 && kHz >= lLow && kHz <= lHigh) return kHz;
    CString strFormat, strMessage;
    strFormat.LoadString(IDS_FREQUENCY_REFUSED);
    strMessage.Format(strFormat, static_cast<LPCTSTR>(MHzText(std::max<LONG>(lLow, 1))), static_cast<LPCTSTR>(MHzText(lHigh)));
    TellRefusal(strMessage);
    ShowFrequency();
    return -1;
}

// A frequency the tuner cannot reach, or none, would drop the channel from
// the file at the next start: it is refused.
void CChannelPage::OnSetFrequency()
{
    if (!m_pSelected) return;
    // The slider only fills the box and tunes; here its frequency, or a typed one, is stored in
    // the channel.
    const int kHz = ReadFrequency();
    if (kHz < 0) return;
    m_nFreq = kHz;
    m_pSelected->m_lFrequency = kHz;
    SetChannelRow(RowOf(m_pSelected), m_pSelected);
    if (IsTunedTV()) g_tvManager.TuneFrequency(0, kHz);
    SetModified();
}

void CChannelPage::OnListFlags()
{
    m_pList->m_bFavouritesOnly = IsDlgButtonChecked(IDC_FAVOURITES_ONLY) ? 1 : 0;
    m_pList->m_bKeepOldNames = IsDlgButtonChecked(IDC_KEEP_OLD_NAMES) ? 1 : 0;
    SetModified();
}

void CChannelPage::TuneLive(LONG lKHz)
{
    if (IsTunedTV()) g_tvManager.TuneFrequency(0, lKHz);
}

// A preview only: the channel keeps its frequency until OnSetFrequency. For a channel at 471250
// kHz with tolerance 200, position 250 gives 471250 + 250 - 200 = 471300, shown as 471.3.
void CChannelPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    if (!pScrollBar || pScrollBar->m_hWnd != m_slider.m_hWnd || !m_pSelected) return;
    const LONG lKHz = m_pSelected->m_lFrequency + m_slider.GetPos() - m_nTolerance;
    m_nFreq = static_cast<int>(lKHz);
    ShowFrequency();
    TuneLive(lKHz);
}

// A new channel starts on the tuned frequency, so that it is one the
// channel file keeps.
void CChannelPage::OnNewChannel()
{
    LONG lKHz = m_pList->m_nCurFreq;
    // Without a tuned frequency the lower end of the tuner's range is taken, and 1 kHz if that is
    // not positive either.
    if (lKHz <= 0) {
        LONG lHigh = 0;
        g_tvManager.GetTunerRange(m_bFM ? 1 : 0, lKHz, lHigh);
    }
    auto* channel = new CChannel(m_pList->GetMaxId() + 1, lKHz > 0 ? lKHz : 1, "New Channel", kChannelCreated);
    // Added to the list before the row is made, since SetChannelRow asks the list for the
    // channel's number.
    m_pList->Add(channel);
    SelectRow(AddRow(channel));
    SetModified();
}

void CChannelPage::MoveChannel(int nFromRow, int nToRow)
{
    auto* moved = reinterpret_cast<CChannel*>(m_rows.GetItemData(nFromRow));
    const int source = m_pList->IndexOf(moved);
    // Dropping below the last row gives a row number equal to the row count; the target is then
    // the place just behind the last shown channel.
    const int target = nToRow < m_rows.GetItemCount()
                           ? m_pList->IndexOf(reinterpret_cast<CChannel*>(m_rows.GetItemData(nToRow)))
                           : m_pList->IndexOf(reinterpret_cast<CChannel*>(m_rows.GetItemData(m_rows.GetItemCount() - 1))) + 1;
    if (source < 0 || target < 0) return;
    // Remembered by pointer, because the move can shift the index of the current channel even when
    // another one is dragged.
    CChannel* current = m_pList->GetCurrent();
    m_pList->RemoveAt(source);
    // Taking the channel out moves those behind it down by one: from 2 to before 5 it goes in at
    // 4, from 5 to before 2 it goes in at 2.
    m_pList->InsertAt(source < target ? target - 1 : target, moved);
    if (current) m_pList->m_nCurIndex = m_pList->IndexOf(current);
    SetModified();
}

// Ascending order puts plain channels before favourites. Descending order negates the result
// instead of reversing the rows, so equal channels stay in their previous order both ways.
int CChannelPage::CompareRows(const CChannel* a, const CChannel* b) const
{
    int order = 0;
    switch (m_nSortColumn) {
    case 0: order = static_cast<int>(a->IsFavourite()) - static_cast<int>(b->IsFavourite()); break;
    case 1: order = a->m_strName.CompareNoCase(b->m_strName); break;
    case 2: order = a->m_lFrequency < b->m_lFrequency ? -1 : a->m_lFrequency > b->m_lFrequency ? 1 : 0; break;
    case 3: order = m_pList->IndexOf(a) - m_pList->IndexOf(b); break;
    default: break;
    }
    return m_bSortAscending ? order : -order;
}

// Sorts the rows only; the list and its numbers keep their order. A second click on the same
// column turns the direction round, and a new column starts ascending.
void CChannelPage::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    if (g_tvManager.IsScanning()) return;
    const int column = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
    m_rows.m_bDragEnabled = FALSE;
    m_bSortAscending = column == m_nSortColumn ? !m_bSortAscending : 1;
    m_nSortColumn = column;
    std::vector<CChannel*> shown;
    for (int row = 0; row < m_rows.GetItemCount(); ++row) shown.push_back(reinterpret_cast<CChannel*>(m_rows.GetItemData(row)));
    // The sort is stable, so sorting by name and then by frequency leaves channels of equal
    // frequency in name order.
    std::stable_sort(shown.begin(), shown.end(), [this](const CChannel* a, const CChannel* b) { return CompareRows(a, b) < 0; });
    // Kept aside because deleting the rows can run OnRowChanged, which would clear m_pSelected.
    CChannel* selected = m_pSelected;
    m_rows.DeleteAllItems();
    for (CChannel* channel : shown) AddRow(channel);
    m_pSelected = selected;
    SelectRow(RowOf(selected));
    m_rows.m_bDragEnabled = TRUE;
}

// ---- countries, cities and the scan ----

void CChannelPage::FillCountries()
{
    POSITION pos = g_tvManager.m_countryNames.GetStartPosition();
    while (pos != nullptr) {
        UINT code = 0;
        CString strName;
        g_tvManager.m_countryNames.GetNextAssoc(pos, code, strName);
        // The code is attached to the index AddString returns, which also holds if the box sorts
        // its entries.
        const int entry = m_comboCountries.AddString(strName);
        m_comboCountries.SetItemData(entry, code);
    }
    const CString strStored = g_tvManager.m_countryNames.GetText(static_cast<UINT>(g_tvManager.m_nCountryCode));
    if (!strStored.IsEmpty()) m_comboCountries.SelectString(-1, strStored);
}

void CChannelPage::FillCities(BOOL bSelectStored)
{
    m_comboCities.ResetContent();
    // The blank first entry stands for the country's default table. It stays selected unless the
    // stored city is found below.
    m_comboCities.SetCurSel(m_comboCities.AddString(""));
    const int country = m_comboCountries.GetCurSel();
    if (country < 0) return;
    const UINT code = static_cast<UINT>(m_comboCountries.GetItemData(country));
    CStringArray tables;
    g_tvManager.m_channelTableDb.GetTables(code, tables);
    for (int row = 0; row < tables.GetSize(); ++row) m_comboCities.AddString(tables[row]);
    // The stored city belongs to the stored country, so under another country the blank entry
    // stays selected.
    if (bSelectStored && static_cast<LONG>(code) == g_tvManager.m_nCountryCode && !g_tvManager.m_strCity.IsEmpty())
        m_comboCities.SelectString(-1, g_tvManager.m_strCity);
}

void CChannelPage::OnCountryChanged()
{
    FillCities(TRUE);
    OnCityChanged();
    SetModified();
}

void CChannelPage::OnCityChosen()
{
    OnCityChanged();
    SetModified();
}

// The empty entry always rebuilds the list from the country's default table.
void CChannelPage::OnCityChanged()
{
    const int country = m_comboCountries.GetCurSel();
    const UINT code = country < 0 ? kNoCountryCode : static_cast<UINT>(m_comboCountries.GetItemData(country));
    CString strCity;
    const int city = m_comboCities.GetCurSel();
    if (city >= 0) m_comboCities.GetLBText(city, strCity);
    if (strCity == m_strAppliedCity && !strCity.IsEmpty()) return;
    // The rows point at the channels of the old list, so they must be refilled right after the
    // rebuild.
    g_tvManager.RebuildChannelList(code, strCity);
    FillChannelRows();
    m_strAppliedCity = strCity;
}

// One button starts and stops the scan. A recording blocks both, and so does anything but the TV
// page with the tuner as input. Stopping also lifts the scan lock and the mute.
void CChannelPage::OnScan()
{
    if (g_tvManager.IsRecording() || !IsTunedTV()) return;
    ISettingsControl* control = GetSettingsControl();
    if (g_tvManager.IsScanning()) {
        g_tvManager.StopChannelScan();
        if (control) control->EnableScanLock(0);
        g_tvManager.SetMute(0);
        EnableControls();
        return;
    }
    if (ShowMessageBox(m_hWnd, IDS_SCAN_QUESTION, IDS_APP_TITLE, MB_ICONQUESTION | MB_OKCANCEL) != IDOK) return;
    // Stored without waiting for Apply, so the engine has the input and city on the page before
    // the scan starts.
    StoreInputAndCity();
    // Rows and m_pSelected are cleared before the scan starts, since they hold plain pointers into
    // the list the scan fills; AddScannedRow then adds each find.
    m_rows.DeleteAllItems();
    m_pSelected = nullptr;
    g_tvManager.StartChannelScan(1);
    EnableControls();
    m_rows.m_bDragEnabled = FALSE;
}

// ---- channel files ----

CString CChannelPage::ChannelFileFilter() const
{
    CString strFilter;
    strFilter.LoadString(m_bFM ? IDS_FM_CHANNEL_FILTER : IDS_TV_CHANNEL_FILTER);
    return strFilter;
}

namespace {

// The filter with each '|' turned into the terminating zero the dialog reads.
std::vector<char> DialogFilter(const CString& strFilter)
{
    std::vector<char> filter(static_cast<LPCTSTR>(strFilter), static_cast<LPCTSTR>(strFilter) + strFilter.GetLength());
    for (char& c : filter)
        if (c == '|') c = '\0';
    // The dialog reads filter entries until it meets an empty one, so two zeros close the text
    // even if it does not end in '|'.
    filter.push_back('\0');
    filter.push_back('\0');
    return filter;
}

}  // namespace

// The save or open dialog for a channel file; the chosen path, or empty.
CString CChannelPage::AskChannelFile(BOOL bSave)
{
    char name[kFileNameLength] = "";
    if (bSave) strncpy(name, m_bFM ? "FMChl" : "TVChl", sizeof name - 1);
    // Must live until the dialog returns, as lpstrFilter points into it.
    const std::vector<char> filter = DialogFilter(ChannelFileFilter());
    OPENFILENAMEA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hWnd;
    dialog.lpstrFilter = filter.data();
    dialog.lpstrFile = name;
    dialog.nMaxFile = sizeof name;
    dialog.lpstrDefExt = m_bFM ? "fmb" : "tvb";
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (bSave ? OFN_OVERWRITEPROMPT : 0);
    const BOOL bChosen = bSave ? ::GetSaveFileNameA(&dialog) : ::GetOpenFileNameA(&dialog);
    // Empty after a cancel, and also when the dialog fails, for example on a path too long for the
    // buffer.
    return bChosen ? CString(name) : CString();
}

void CChannelPage::OnExport()
{
    const CString strPath = AskChannelFile(TRUE);
    if (strPath.IsEmpty()) return;
    if (IsIniName(strPath)) m_pList->SaveIni(strPath);
    else m_pList->SaveText(strPath);
}

// A file that gives no channel leaves the list as it was.
void CChannelPage::OnImport()
{
    const CString strPath = AskChannelFile(FALSE);
    if (strPath.IsEmpty()) return;
    // Read into a list of its own, so a bad file cannot damage the live one. The kind is set
    // before loading, to match the page's list.
    CChannelList imported;
    imported.SetKind(m_pList->m_nKind);
    const BOOL bRead = IsIniName(strPath) ? imported.LoadIni(strPath) : imported.LoadText(strPath);
    if (!bRead || imported.GetSize() == 0) {
        imported.RemoveAll();
        AfxMessageBox(IDS_IMPORT_FAILED, MB_OK);
        return;
    }
    m_pList->CopyChannels(imported);
    // The old index means nothing in the imported list, so no channel is current until a row is
    // selected.
    m_pList->m_nCurIndex = -1;
    imported.RemoveAll();
    FillChannelRows();
    SetModified();
}
