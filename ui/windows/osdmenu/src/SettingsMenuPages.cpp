/*
 * Builds three pages of the on-screen menu, for recording, video and power-off time, and links
 * their rows to the engine behind g_tvManager. InitItems makes a page's rows, Refresh copies
 * engine values into them, and OnCodeOK takes a key and writes the current row's value back. Rows
 * are found again by their ROW_ constants, so the order in which InitItems adds them has to agree
 * with those constants. The recording and video pages act on each left or right key at once; the
 * power-off page writes nothing until OK is pressed on its switch row. The date and time helpers
 * turn two rows of three numbers into a CTime and back.
 */
#include "SettingsMenuPages.h"

#include <algorithm>
#include <cstdlib>

#include "MenuHost.h"
#include "SettingsControl.h"
#include "TVManager.h"
#include "Trace.h"

namespace {

BOOL IsSideKey(int nCode) { return nCode == OSD_KEY_LEFT || nCode == OSD_KEY_RIGHT; }

// A string id that cannot be loaded gives an empty text, since the result of LoadString is not
// checked.
CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

// This exact spelling is shared: FillSizes lists it, Refresh compares against it to find the
// current size, and ApplySize parses it back. Change the three together.
CString SizeText(int nWidth, int nHeight)
{
    CString text;
    text.Format("%d * %d", nWidth, nHeight);
    return text;
}

// Both lists need the same number of entries: FillSizes picks one with a conditional expression
// inside a range-for, which compiles only while the array types match.
const CSize kNtscSizes[] = {{320, 240}, {640, 480}, {720, 480}};
const CSize kOtherSizes[] = {{352, 288}, {640, 480}, {720, 576}};
const DWORD kSizeSwitchMuteMs = 100;

const CRect kRecordChoiceRect(250, 6, 530, 45);
const CRect kVideoChoiceRect(259, 6, 515, 45);
const CRect kValueSliderRect(259, 10, 579, 45);

// The video page's on/off rows: the engine's flag behind each.
const struct {
    int row;
    UINT label;
    BOOL (CTVManager::*get)() const;
} kVideoSwitchRows[] = {{MVideoFrame::ROW_HIGH_QUALITY, IDS_OSD_HIGH_QUALITY, &CTVManager::GetHighQuality},
                        {MVideoFrame::ROW_NOISE, IDS_OSD_NOISE_REDUCTION, &CTVManager::GetNoiseReduce},
                        {MVideoFrame::ROW_HALF_RATE, IDS_OSD_HALF_RATE, &CTVManager::GetHalfRate},
                        {MVideoFrame::ROW_POWER_OFF, IDS_OSD_POWER_OFF, &CTVManager::GetEnableShut}};

// Century years are leap only when divisible by 400: February has 29 days in 2000 and 2004 but 28
// in 2100. A month outside 1 to 12 is clamped, so 0 counts as January and 13 as December instead
// of reading past the table.
int DaysInMonth(int nYear, int nMonth)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const BOOL bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    return nMonth == 2 && bLeap ? 29 : kDays[std::clamp(nMonth, 1, 12) - 1];
}

}  // namespace

// Lowest and highest value of each number, in the order year, month, day. The day's limit ignores
// the month; MenuTimeFromRows makes up for that.
const int kMenuDateRanges[3][2] = {{2003, 2037}, {1, 12}, {1, 31}};
const int kMenuTimeRanges[3][2] = {{0, 23}, {0, 59}, {0, 59}};

// The numbers sit in cells 1, 3 and 5 of each row: year, month, day in the date row and hour,
// minute, second in the time row.
CTime MenuTimeFromRows(const MFrame& page, int nDateRow, int nTimeRow)
{
    const int nYear = page.Number(nDateRow, 1)->GetValue(), nMonth = page.Number(nDateRow, 3)->GetValue();
    // The day cell can hold 31 in any month, and CTime would carry the excess into the next month.
    // With 2023, 2 and 31 the day becomes 28, so the result stays in February. The row itself
    // keeps showing 31.
    const int nDay = std::min(page.Number(nDateRow, 5)->GetValue(), DaysInMonth(nYear, nMonth));
    return CTime(nYear, nMonth, nDay, page.Number(nTimeRow, 1)->GetValue(), page.Number(nTimeRow, 3)->GetValue(),
                 page.Number(nTimeRow, 5)->GetValue());
}

void MenuTimeToRows(const MFrame& page, int nDateRow, int nTimeRow, const CTime& time)
{
    page.Number(nDateRow, 1)->SetValue(time.GetYear());
    page.Number(nDateRow, 3)->SetValue(time.GetMonth());
    page.Number(nDateRow, 5)->SetValue(time.GetDay());
    page.Number(nTimeRow, 1)->SetValue(time.GetHour());
    page.Number(nTimeRow, 3)->SetValue(time.GetMinute());
    page.Number(nTimeRow, 5)->SetValue(time.GetSecond());
}

// ---- record settings ----

MRecordFrame::MRecordFrame() : MFrame(IDC_OSD_RECORD_PAGE) {}

BOOL MRecordFrame::InitItems()
{
    // The order of the entries is part of the meaning: Refresh and OnCodeOK use an entry's index
    // as the setting, or test for index 0 as BMP or high quality.
    const struct {
        UINT label;
        std::initializer_list<UINT> entries;
    } kChoiceRows[] = {
        {IDS_OSD_SNAPSHOT_FORMAT, {IDS_OSD_BMP, IDS_OSD_JPEG}},
        {IDS_OSD_RECORD_FORMAT, {IDS_OSD_FORMAT_DVD, IDS_OSD_FORMAT_MPEG4, IDS_OSD_FORMAT_SVCD, IDS_OSD_FORMAT_VCD}},
        {IDS_OSD_RECORD_QUALITY, {IDS_OSD_HIGH_QUALITY, IDS_OSD_STANDARD_QUALITY}},
        {IDS_OSD_DISPLAY_QUALITY, {IDS_OSD_DISPLAY_LOW, IDS_OSD_DISPLAY_NORMAL, IDS_OSD_DISPLAY_HIGH}}};
    for (const auto& row : kChoiceRows) {
        MRow* pRow = CreateLabelledRow(m_nControlId, row.label);
        if (pRow == nullptr) return 0;
        AddChoice(pRow, kRecordChoiceRect, IDC_OSD_RECORD_PAGE, row.entries);
        AddRow(pRow);
    }
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_JPEG_QUALITY);
    if (pRow == nullptr) return 0;
    // The range given here is provisional; Refresh sets it to 0 to 100 before it places the
    // slider.
    AddSlider(pRow, kValueSliderRect, IDC_OSD_PICTURE_PAGE, 0, 255, LoadText(IDS_OSD_JPEG_QUALITY));
    AddRow(pRow);
    return 1;
}

void MRecordFrame::Refresh()
{
    Choice(ROW_SNAPSHOT)->SetCurSel(g_tvManager.m_bSnapBmp ? 0 : 1);
    Choice(ROW_FORMAT)->SetCurSel(g_tvManager.GetRecordFormat());
    // This is the same engine flag as the video page's high quality row, so a change on one page
    // shows on the other after its Refresh.
    Choice(ROW_QUALITY)->SetCurSel(g_tvManager.GetHighQuality() ? 0 : 1);
    Choice(ROW_DISPLAY)->SetCurSel(g_tvManager.GetRecordDisplayQuality());
    Slider(ROW_JPEG)->SetRange(0, 100);
    Slider(ROW_JPEG)->SetPos(g_tvManager.m_nJpgQuality);
}

int MRecordFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    if (!IsSideKey(nCode)) return OSD_IGNORED;
    switch (GetCurRow()) {
    case ROW_SNAPSHOT:
        g_tvManager.m_bSnapBmp = Choice(ROW_SNAPSHOT)->GetCurSel() == 0;
        break;
    case ROW_FORMAT:
        ApplyRecordFormat(Choice(ROW_FORMAT)->GetCurSel());
        break;
    case ROW_QUALITY:
        g_tvManager.SetHighQuality(Choice(ROW_QUALITY)->GetCurSel() == 0);
        break;
    case ROW_DISPLAY:
        g_tvManager.SetRecordDisplayQuality(Choice(ROW_DISPLAY)->GetCurSel());
        break;
    case ROW_JPEG:
        g_tvManager.m_nJpgQuality = Slider(ROW_JPEG)->GetPos();
        break;
    default:
        return OSD_IGNORED;
    }
    return OSD_TAKEN;
}

// The choice's index is the record format setting and its preset's index;
// the menu marks the format id that preset records in.
void MRecordFrame::ApplyRecordFormat(int nFormat)
{
    // The preset has to be switched before the format id is read below, because GetCurrentFormatId
    // answers for the current preset.
    g_tvManager.SetRecordFormat(nFormat);
    g_tvManager.m_tvGraph.SetCurrentPreset(nFormat);
    // Without an installed control window the engine is still changed and just the menu mark is
    // skipped.
    if (ISettingsControl* pControl = GetSettingsControl())
        pControl->ShowRecordFormat(g_tvManager.m_tvGraph.GetCurrentFormatId());
    TraceMessage("---------------------RecordFormat\n");
}

// ---- video settings ----

MVideoFrame::MVideoFrame() : MFrame(IDC_OSD_VIDEO_PAGE) {}

BOOL MVideoFrame::InitItems()
{
    // Indexed by the row constants from ROW_SIZE to ROW_POWER_OFF, so a new row needs its label at
    // the matching place.
    const UINT kLabels[] = {IDS_OSD_PREVIEW_SIZE, IDS_OSD_HIGH_QUALITY, IDS_OSD_NOISE_REDUCTION,
                            IDS_OSD_HALF_RATE,    IDS_OSD_NOISE_STRENGTH, IDS_OSD_POWER_OFF};
    for (int nRow = ROW_SIZE; nRow <= ROW_POWER_OFF; nRow++) {
        const UINT nLabel = kLabels[nRow];
        MRow* pRow = CreateLabelledRow(m_nControlId, nLabel);
        if (pRow == nullptr) return 0;
        if (!pRow->SetOwnBitmaps(IDB_OSD_ROW, IDB_OSD_ROW_SELECTED)) {
            // The row has not been handed to the page by AddRow yet, so it must be deleted here or
            // it would leak.
            delete pRow;
            return 0;
        }
        if (nRow == ROW_STRENGTH)
            AddSlider(pRow, kValueSliderRect, IDC_OSD_PICTURE_PAGE, 0, 10, LoadText(nLabel));
        else if (nRow == ROW_SIZE)
            AddChoice(pRow, kVideoChoiceRect, IDC_OSD_RECORD_PAGE, {}, LoadText(nLabel));
        else
            AddChoice(pRow, kVideoChoiceRect, IDC_OSD_RECORD_PAGE, {IDS_OSD_SWITCH_YES, IDS_OSD_SWITCH_NO}, LoadText(nLabel));
        AddRow(pRow);
    }
    // The size row was created without entries; they depend on the running standard and are filled
    // in once the row belongs to the page.
    FillSizes();
    return 1;
}

// The sizes follow the standard the device runs now.
void MVideoFrame::FillSizes()
{
    MChoice* pSizes = Choice(ROW_SIZE);
    // ResetContent drops the selection, so the index is kept and set again. It then stands for the
    // same place in the list, not the same size: index 2 is 720 * 480 under NTSC and 720 * 576
    // otherwise.
    const int nSelected = pSizes->GetCurSel();
    pSizes->ResetContent();
    const BOOL bNtsc = g_tvManager.m_tvGraph.IsNTSC();
    for (const CSize& size : bNtsc ? kNtscSizes : kOtherSizes) pSizes->AddString(SizeText(size.cx, size.cy));
    pSizes->SetCurSel(nSelected);
}

void MVideoFrame::Refresh()
{
    FillSizes();
    CSize size;
    g_tvManager.GetVideoSize(size);
    const CString strSize = SizeText(size.cx, size.cy);
    MChoice* pSizes = Choice(ROW_SIZE);
    // When the engine's size is not in the list, no entry matches and the selection restored by
    // FillSizes stays.
    for (int i = 0; i < pSizes->GetCount(); i++)
        if (pSizes->GetString(i) == strSize) {
            pSizes->SetCurSel(i);
            break;
        }
    // Entry 0 is yes and entry 1 is no, the reverse of the flag's own 0 and 1.
    for (const auto& row : kVideoSwitchRows) Choice(row.row)->SetCurSel((g_tvManager.*row.get)() ? 0 : 1);
    Slider(ROW_STRENGTH)->SetPos(g_tvManager.GetReduceValue());
}

int MVideoFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    const int nRow = GetCurRow();
    if (nCode == OSD_KEY_OK) return nRow == ROW_POWER_OFF ? OSD_NOT_TAKEN : OSD_IGNORED;
    if (!IsSideKey(nCode)) return OSD_IGNORED;
    // The strength row holds a slider, so it must not be asked for a choice. For the switch rows
    // the first entry means yes.
    const BOOL bFirst = nRow != ROW_STRENGTH && Choice(nRow)->GetCurSel() == 0;
    switch (nRow) {
    case ROW_SIZE:
        ApplySize();
        break;
    case ROW_HIGH_QUALITY:
        g_tvManager.SetHighQuality(bFirst);
        break;
    case ROW_NOISE:
        g_tvManager.SetNoiseReduce(bFirst);
        break;
    case ROW_HALF_RATE:
        g_tvManager.SetHalfRate(bFirst);
        break;
    case ROW_STRENGTH:
        g_tvManager.SetReduceValue(Slider(ROW_STRENGTH)->GetPos());
        break;
    case ROW_POWER_OFF:
        g_tvManager.SetEnableShut(bFirst);
        return OSD_IGNORED;
    default:
        return OSD_IGNORED;
    }
    return OSD_TAKEN;
}

// "width * height": the width at the start, the height after the "*". The
// sound is off around the switch.
void MVideoFrame::ApplySize()
{
    // For "640 * 480" the first atoi stops at the space and gives 640; the star is at index 4, and
    // the second atoi starts at index 5, skips the space and gives 480. A text without a star
    // gives height 0.
    const CString text = Choice(ROW_SIZE)->GetText();
    const int nWidth = std::atoi(text);
    const int nStar = text.Find('*');
    const int nHeight = nStar >= 0 ? std::atoi(static_cast<LPCTSTR>(text) + nStar + 1) : 0;
    SetSystemMute(1);
    // One wait lets the mute take hold before the switch and the other covers the time just after
    // it. Both block the calling thread, 200 ms in all.
    Sleep(kSizeSwitchMuteMs);
    g_tvManager.SetVideoSize(CSize(nWidth, nHeight));
    Sleep(kSizeSwitchMuteMs);
    SetSystemMute(0);
}

// ---- power-off time ----

MTimerFrame::MTimerFrame() : MFrame(IDC_OSD_TIMER_PAGE) {}

BOOL MTimerFrame::InitItems()
{
    m_time = CTime::GetCurrentTime();
    const struct {
        UINT label;
        // A pointer to the whole table keeps its 3 by 2 shape, which a plain pointer to its first
        // row would lose.
        const int (*ranges)[3][2];
        UINT separator;
    } kNumberRows[] = {{IDS_OSD_OFF_DATE, &kMenuDateRanges, IDS_OSD_DATE_SEPARATOR},
                       {IDS_OSD_OFF_TIME, &kMenuTimeRanges, IDS_OSD_TIME_SEPARATOR}};
    UINT nRowId = m_nControlId;
    for (const auto& row : kNumberRows) {
        MRow* pRow = CreateLabelledRow(nRowId++, row.label);
        if (pRow == nullptr) return 0;
        AddNumberTriple(pRow, *row.ranges, row.separator, 324, 349);
        AddRow(pRow);
    }
    MRow* pRow = CreateLabelledRow(nRowId, IDS_OSD_OFF_SWITCH);
    if (pRow == nullptr) return 0;
    AddChoice(pRow, CRect(249, 6, 440, 45), m_nControlId, {IDS_OSD_SWITCH_YES, IDS_OSD_SWITCH_NO});
    AddRow(pRow);
    return 1;
}

// Starts the rows at the present moment, not at a power-off time stored earlier, and leaves the
// switch row as it was.
void MTimerFrame::Refresh() { MenuTimeToRows(*this, ROW_DATE, ROW_TIME, CTime::GetCurrentTime()); }

int MTimerFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    if (nCode != OSD_KEY_OK || GetCurRow() != ROW_SWITCH) return OSD_IGNORED;
    if (Choice(ROW_SWITCH)->GetCurSel() == 0) {
        // The rows are read just when the switch says yes; choosing no disables the power-off and
        // leaves m_time alone.
        m_time = MenuTimeFromRows(*this, ROW_DATE, ROW_TIME);
        // The time is set before the power-off is enabled, so that it is never switched on with
        // the previous time.
        g_tvManager.SetShutTime(m_time);
        g_tvManager.SetEnableShut(1);
        if (ISettingsControl* pControl = GetSettingsControl()) pControl->SetPowerOffTime(m_time, 1);
    } else {
        g_tvManager.SetEnableShut(0);
    }
    Host()->GoParent();
    return OSD_TAKEN;
}
