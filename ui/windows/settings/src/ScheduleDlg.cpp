/*
 * Edits one scheduled recording, new or existing. OnInitDialog fills the combos first and then
 * selects rows from either the given entry or the defaults. OnOK gathers the controls into members
 * and closes the dialog only if CheckValues finds no problem. BuildEntry then works from those
 * members alone, so it needs no open window but does need a successful OnOK before it.
 */
#include "ScheduleDlg.h"

#include "RecObj.h"
#include "SettingsIds.h"
#include "TVManager.h"

namespace {

constexpr int kTVSource = 0;
constexpr int kFMSource = 3;
constexpr int kDays = 7;
// The schedule file keeps a start as 32-bit seconds.
constexpr int kLastYear = 2037;

bool HasChannels(int nSource) { return nSource == kTVSource || nSource == kFMSource; }

CChannelList& ChannelsOf(int nSource) { return nSource == kFMSource ? g_tvManager.m_fmChannels : g_tvManager.m_tvChannels; }

CTime TodayAt(int nSeconds)
{
    const CTime now = CTime::GetCurrentTime();
    return CTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0) + CTimeSpan(0, 0, 0, nSeconds);
}

}  // namespace

BEGIN_MESSAGE_MAP(CScheduleDlg, CDialog)
    ON_CBN_SELCHANGE(IDC_ENTRY_SOURCE, OnSourceChanged)
    ON_BN_CLICKED(IDC_ENTRY_REFRESH, OnSourceChanged)
    ON_BN_CLICKED(IDC_ENTRY_ONCE, OnOnceClicked)
END_MESSAGE_MAP()

CScheduleDlg::CScheduleDlg(CWnd* pParent) : CDialog(IDD_SCHEDULE_ENTRY, pParent) {}

void CScheduleDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_ENTRY_SOURCE, m_comboSources);
    DDX_Control(pDX, IDC_ENTRY_CHANNEL, m_comboChannels);
    DDX_Control(pDX, IDC_ENTRY_DAYS, m_comboDays);
    DDX_Control(pDX, IDC_HOURS_SPIN, m_spinHours);
    DDX_Control(pDX, IDC_MINUTES_SPIN, m_spinMinutes);
    DDX_Control(pDX, IDC_SECONDS_SPIN, m_spinSeconds);
    // The check boxes are transferred before the length fields, so OnOnceClicked gets the new
    // m_bOnce even if a length field then fails its check.
    DDX_Check(pDX, IDC_ENTRY_ONCE, m_bOnce);
    DDX_Check(pDX, IDC_POWER_OFF, m_bPowerOff);
    DDX_DateTimeCtrl(pDX, IDC_ENTRY_DATE, m_tDate);
    DDX_DateTimeCtrl(pDX, IDC_ENTRY_TIME, m_tTime);
    DDX_Text(pDX, IDC_LENGTH_HOURS, m_nHours);
    DDV_MinMaxUInt(pDX, m_nHours, 0, 24);
    DDX_Text(pDX, IDC_LENGTH_MINUTES, m_nMinutes);
    DDV_MinMaxUInt(pDX, m_nMinutes, 0, 59);
    DDX_Text(pDX, IDC_LENGTH_SECONDS, m_nSeconds);
    DDV_MinMaxUInt(pDX, m_nSeconds, 0, 59);
}

BOOL CScheduleDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_spinHours.SetRange(0, 24);
    m_spinMinutes.SetRange(0, 59);
    m_spinSeconds.SetRange(0, 59);
    m_nSource = g_tvManager.m_tvGraph.m_nVideoSource;
    FillSources();
    // Reads the source chosen by FillSources, so the order of these two calls matters.
    FillChannels();
    FillDays();
    if (m_bEditMode && m_pEntry) LoadEntry(*m_pEntry);
    else SetDefaults();
    UpdateData(FALSE);
    if (m_bEditMode) GetDlgItem(IDC_ENTRY_ONCE)->EnableWindow(FALSE);
    return TRUE;
}

void CScheduleDlg::FillSources()
{
    // Sources are numbered by their place in m_arrInputNames. FM is number 3, the last row, so
    // leaving it out only shortens the loop from 4 rows to 3.
    const int rows = g_tvManager.m_bHasFM ? kFMSource + 1 : kFMSource;
    for (int row = 0; row < rows && row < g_tvManager.m_arrInputNames.GetSize(); ++row) {
        const int entry = m_comboSources.AddString(g_tvManager.m_arrInputNames[row].name);
        // The source number travels as item data, since the combo's own order need not match it.
        m_comboSources.SetItemData(entry, static_cast<DWORD_PTR>(row));
        if (row == m_nSource) m_comboSources.SetCurSel(entry);
    }
}

int CScheduleDlg::ChosenSource() const
{
    const int entry = m_comboSources.GetCurSel();
    // With nothing selected the answer is 0, the TV source.
    return entry < 0 ? 0 : static_cast<int>(m_comboSources.GetItemData(entry));
}

// Other inputs record no channel: the combo keeps its rows, disabled.
void CScheduleDlg::FillChannels()
{
    const int source = ChosenSource();
    m_comboChannels.EnableWindow(HasChannels(source));
    if (!HasChannels(source)) return;
    m_comboChannels.ResetContent();
    const CChannelList& channels = ChannelsOf(source);
    for (int index = 0; index < channels.GetSize(); ++index) {
        CChannel* channel = channels.GetAt(index);
        if (channel->IsSkipped()) continue;
        CString strRow;
        // The number is the channel's place in the full list, so skipped channels leave gaps: with
        // the second one skipped, the rows start with 1 and 3.
        strRow.Format("%d.%s", index + 1, static_cast<LPCTSTR>(channel->m_strName));
        const int entry = m_comboChannels.AddString(strRow);
        // The row keeps a bare pointer into the channel list, which OnOK follows later; the
        // channels must stay alive while the dialog is open.
        m_comboChannels.SetItemData(entry, reinterpret_cast<DWORD_PTR>(channel));
        if (channel == channels.GetCurrent()) m_comboChannels.SetCurSel(entry);
    }
    if (m_comboChannels.GetCurSel() < 0 && channels.GetCurrent() == nullptr) m_comboChannels.SetCurSel(0);
}

void CScheduleDlg::FillDays()
{
    for (int day = 0; day < kDays; ++day) {
        CString strDay;
        // The seven day names need consecutive string ids, and the rows must stay in order from
        // Sunday, because TickedDays and LoadEntry take the row number as the day.
        strDay.LoadString(IDS_SUNDAY + static_cast<UINT>(day));
        m_comboDays.AddString(strDay);
    }
}

void CScheduleDlg::SetDefaults()
{
    m_bOnce = 0;
    m_bPowerOff = 0;
    m_tDate = m_tTime = CTime::GetCurrentTime();
    m_nHours = 0;
    m_nMinutes = 50;
    m_nSeconds = 0;
    ShowLength(50 * 60);
    // GetDayOfWeek counts from 1 for Sunday, the rows from 0, so today's weekday is ticked.
    m_comboDays.SetCheck(m_tDate.GetDayOfWeek() - 1, TRUE);
    EnableDateOrDays();
}

// A length of a whole day shows as 24 hours, so that the entry keeps it
// when it is stored again unchanged.
void CScheduleDlg::LoadEntry(const CRecObj& entry)
{
    m_bOnce = entry.IsOnce();
    EnableDateOrDays();
    m_bPowerOff = entry.m_bPowerOff;
    m_tDate = m_tTime = entry.GetStartTime();
    const int seconds = static_cast<int>(entry.m_tsLength.GetTotalSeconds());
    // For example, 5400 seconds split into 1 hour, 30 minutes and 0 seconds, and 86400 into 24, 0
    // and 0.
    m_nHours = static_cast<UINT>(seconds / 3600);
    m_nMinutes = static_cast<UINT>(seconds / 60 % 60);
    m_nSeconds = static_cast<UINT>(seconds % 60);
    ShowLength(seconds);
    for (int entryRow = 0; entryRow < m_comboSources.GetCount(); ++entryRow)
        if (static_cast<int>(m_comboSources.GetItemData(entryRow)) == entry.m_nSource) m_comboSources.SetCurSel(entryRow);
    // The channel rows depend on the source selected just above, so they are rebuilt before the
    // entry's channel is looked up.
    FillChannels();
    if (HasChannels(entry.m_nSource)) {
        const CChannelList& channels = ChannelsOf(entry.m_nSource);
        // The exact frequency is tried first and FindFrequency only if that fails. The channel
        // found is then matched by pointer, as skipped channels have no row and list index and row
        // can differ.
        int index = channels.FindExactFrequency(entry.m_nFrequency);
        if (index < 0) index = channels.FindFrequency(entry.m_nFrequency);
        for (int row = 0; index >= 0 && row < m_comboChannels.GetCount(); ++row)
            if (m_comboChannels.GetItemData(row) == reinterpret_cast<DWORD_PTR>(channels.GetAt(index)))
                m_comboChannels.SetCurSel(row);
    }
    // Bits 1 to 7 stand for Sunday to Saturday and bit 0 is unused, so 0xFE ticks all seven days
    // for a one-off entry.
    const BYTE days = entry.IsOnce() ? 0xFE : entry.GetDayMask();
    for (int day = 0; day < kDays; ++day) m_comboDays.SetCheck(day, (days >> (day + 1)) & 1);
}

void CScheduleDlg::ShowLength(int nSeconds)
{
    // The picker shows a time of day, so the length is expressed as that many seconds after
    // midnight: 3000 becomes 00:50:00.
    const CTime length = TodayAt(nSeconds);
    SYSTEMTIME time{};
    if (length.GetAsSystemTime(time)) SendDlgItemMessage(IDC_LENGTH_TIME, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

void CScheduleDlg::EnableDateOrDays()
{
    GetDlgItem(IDC_ENTRY_DAYS)->EnableWindow(!m_bOnce);
    GetDlgItem(IDC_ENTRY_DATE)->EnableWindow(m_bOnce);
}

void CScheduleDlg::OnOnceClicked()
{
    UpdateData(TRUE);
    EnableDateOrDays();
}

BYTE CScheduleDlg::TickedDays()
{
    BYTE days = 0;
    // Builds the mask that LoadEntry unpacks: Monday and Wednesday, rows 1 and 3, give 4 + 16 =
    // 20.
    for (int day = 0; day < kDays; ++day)
        if (m_comboDays.GetCheck(day)) days = static_cast<BYTE>(days | (1u << (day + 1)));
    return days;
}

UINT CScheduleDlg::CheckValues() const
{
    if (m_nHours * 3600 + m_nMinutes * 60 + m_nSeconds == 0) return IDS_NO_LENGTH;
    if (!m_bOnce && m_byDays == 0) return IDS_NO_WEEKDAY;
    // Only a one-off entry uses the date. Signed 32-bit seconds run out in January 2038, so 2037
    // is the last year that fits completely.
    if (m_bOnce && PickedYear(IDC_ENTRY_DATE) > kLastYear) return IDS_SCHEDULE_TOO_LATE;
    return 0;
}

// The picker's own year: a time the schedule cannot hold wraps around once
// it is a CTime.
int CScheduleDlg::PickedYear(int nId) const
{
    SYSTEMTIME time{};
    SendDlgItemMessage(nId, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&time));
    return time.wYear;
}

void CScheduleDlg::OnOK()
{
    if (!UpdateData(TRUE)) return;
    const int channelEntry = m_comboChannels.GetCurSel();
    // The selection is tested first because GetItemData on no row returns an error value, not a
    // pointer. The frequency is copied out, so the entry does not depend on the channel object.
    const CChannel* channel =
        channelEntry < 0 ? nullptr : reinterpret_cast<const CChannel*>(m_comboChannels.GetItemData(channelEntry));
    m_nFrequency = channel ? static_cast<int>(channel->m_lFrequency) : 0;
    m_nSource = ChosenSource();
    // CheckValues reads m_byDays, so the ticks are collected before it runs.
    m_byDays = TickedDays();
    if (const UINT problem = CheckValues()) {
        AfxMessageBox(problem, MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}

// Returns a new object that the caller owns.
CRecObj* CScheduleDlg::BuildEntry() const
{
    CRecObj* entry = nullptr;
    if (m_bOnce) {
        auto* once = new COnceObj;
        // Each picker supplies half of the start: the day comes from m_tDate and the clock time
        // from m_tTime.
        once->m_tStart = CTime(m_tDate.GetYear(), m_tDate.GetMonth(), m_tDate.GetDay(), m_tTime.GetHour(),
                               m_tTime.GetMinute(), m_tTime.GetSecond());
        entry = once;
    } else {
        auto* weekly = new CTimesObj;
        weekly->m_weekTime.AddDay(m_tTime);
        weekly->m_weekTime.SetDays(m_byDays);
        entry = weekly;
    }
    entry->m_bPowerOff = m_bPowerOff;
    entry->m_nSource = m_nSource;
    entry->m_nFrequency = m_nFrequency;
    entry->m_nReserved = 0;
    // 24 hours are accepted here and make a span of one full day, which LoadEntry shows as 24
    // again.
    entry->m_tsLength = CTimeSpan(0, static_cast<int>(m_nHours), static_cast<int>(m_nMinutes), static_cast<int>(m_nSeconds));
    return entry;
}
