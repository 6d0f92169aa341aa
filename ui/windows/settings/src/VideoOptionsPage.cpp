/*
 * Edits picture values, preview size, overlay use, display quality and time-shift settings, with
 * changes going to the engine as they are made. Two copies of the engine's state support this:
 * m_values is what the page shows, and m_snapshot is what OnReset returns to. The five picture
 * values exist in a capture set and an overlay set, and m_nValueSet chooses the one on the
 * sliders. FromEngine fills both copies, the snapshot being renewed after each Apply.
 */
#include "VideoOptionsPage.h"

#include "ResourceMessageBox.h"
#include "SettingsControl.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"
#include "Trace.h"

namespace {

// One index runs through the tables here, the value arrays and the keys of the range maps: 0
// brightness, 1 contrast, 2 hue, 3 saturation, 4 sharpness. A change of order in one place must be
// made in the others.
constexpr int kValues = 5;
constexpr int kSliders[kValues] = {IDC_BRIGHTNESS, IDC_CONTRAST, IDC_HUE, IDC_SATURATION, IDC_SHARPNESS};
constexpr int kValueFields[kValues] = {IDC_BRIGHTNESS_VALUE, IDC_CONTRAST_VALUE, IDC_HUE_VALUE, IDC_SATURATION_VALUE,
                                       IDC_SHARPNESS_VALUE};
constexpr int kMinFields[kValues] = {IDC_BRIGHTNESS_MIN, IDC_CONTRAST_MIN, IDC_HUE_MIN, IDC_SATURATION_MIN,
                                     IDC_SHARPNESS_MIN};
constexpr int kMaxFields[kValues] = {IDC_BRIGHTNESS_MAX, IDC_CONTRAST_MAX, IDC_HUE_MAX, IDC_SATURATION_MAX,
                                     IDC_SHARPNESS_MAX};
constexpr int kAlwaysEnabled[] = {IDC_PREVIEW_SIZE, IDC_USE_OVERLAY, IDC_SIZE_CAPTION, IDC_OVERLAY_SET,
                                  IDC_CAPTURE_SET, IDC_BRIGHTNESS, IDC_CONTRAST, IDC_HUE,
                                  IDC_SATURATION, IDC_SHARPNESS, IDC_RESET_PICTURE};

struct TimeShiftLength {
    const char* text;
    int seconds;
};
// The text is what the list shows; the seconds are stored as item data and go to the engine, so 20
// minutes is 1200.
constexpr TimeShiftLength kTimeShiftLengths[] = {{"10 Mins", 600},  {"20 Mins", 1200}, {"30 Mins", 1800},
                                                 {"40 Mins", 2400}, {"50 Mins", 3000}, {"60 Mins", 3600}};

// Both tables need three rows, because FillVideoSizes loops over a fixed count of 3 for either
// one.
constexpr SIZE kSizesNTSC[] = {{352, 240}, {352, 480}, {720, 480}};
constexpr SIZE kSizesPAL[] = {{352, 288}, {352, 576}, {720, 576}};

using CaptureSetter = int (CTVManager::*)(int);
using OverlaySetter = BOOL (CTVManager::*)(int);
// With member pointers, one index picks both the slider and its setter, which saves a switch over
// the five values in ApplyPictureValue.
constexpr CaptureSetter kCaptureSetters[kValues] = {&CTVManager::SetBrightness, &CTVManager::SetContrast,
                                                    &CTVManager::SetHue, &CTVManager::SetSaturation,
                                                    &CTVManager::SetSharpness};
constexpr OverlaySetter kOverlaySetters[kValues] = {&CTVManager::SetOverlayBrightness, &CTVManager::SetOverlayContrast,
                                                    &CTVManager::SetOverlayHue, &CTVManager::SetOverlaySaturation,
                                                    &CTVManager::SetOverlaySharpness};

void MuteDuringSwitch()
{
    if (ISettingsControl* control = GetSettingsControl()) control->MuteDuringSwitch();
}

bool SameSize(SIZE a, SIZE b) { return a.cx == b.cx && a.cy == b.cy; }

// A property without an entry gets a default CPropRange. The search uses find because the map is
// const and must not gain entries from a look-up.
CPropRange RangeOf(const std::map<int, CPropRange>& ranges, int nIndex)
{
    const auto found = ranges.find(nIndex);
    return found == ranges.end() ? CPropRange{} : found->second;
}

}  // namespace

// Takes a full copy of the current engine state. The array positions must follow the order of
// kSliders, since the page and OnReset use them by index.
VideoOptionValues VideoOptionValues::FromEngine()
{
    VideoOptionValues values;
    values.useOverlay = g_tvManager.GetUseOverlay();
    g_tvManager.GetVideoSize(values.size);
    values.capture[0] = g_tvManager.GetBrightness();
    values.capture[1] = g_tvManager.GetContrast();
    values.capture[2] = g_tvManager.GetHue();
    values.capture[3] = g_tvManager.GetSaturation();
    values.capture[4] = g_tvManager.GetSharpness();
    values.overlay[0] = g_tvManager.GetOverlayBrightness();
    values.overlay[1] = g_tvManager.GetOverlayContrast();
    values.overlay[2] = g_tvManager.GetOverlayHue();
    values.overlay[3] = g_tvManager.GetOverlaySaturation();
    values.overlay[4] = g_tvManager.GetOverlaySharpness();
    values.overlayDesktop = g_tvManager.CanOverlayDesktop();
    values.displayQuality = g_tvManager.m_tvGraph.GetDisplayQuality();
    values.timeShiftSeconds = g_tvManager.m_tvGraph.TFTime;
    values.timeShiftSave = g_tvManager.m_tvGraph.TFSave;
    return values;
}

BEGIN_MESSAGE_MAP(CVideoOptionsPage, CSettingsPage)
    ON_WM_HSCROLL()
    ON_BN_CLICKED(IDC_CAPTURE_SET, OnValueSet)
    ON_BN_CLICKED(IDC_OVERLAY_SET, OnValueSet)
    ON_BN_CLICKED(IDC_RESET_PICTURE, OnResetValues)
    ON_CBN_SELCHANGE(IDC_PREVIEW_SIZE, OnSizeChosen)
    ON_BN_CLICKED(IDC_USE_OVERLAY, OnUseOverlay)
    ON_BN_CLICKED(IDC_OVERLAY_DESKTOP, OnOverlayDesktop)
    ON_CBN_SELCHANGE(IDC_DISPLAY_QUALITY, OnDisplayQuality)
    ON_CBN_SELCHANGE(IDC_TIMESHIFT_LENGTH, OnTimeShiftLength)
    ON_BN_CLICKED(IDC_TIMESHIFT_SAVE, OnTimeShiftSave)
END_MESSAGE_MAP()

CVideoOptionsPage::CVideoOptionsPage() : CSettingsPage(IDD_VIDEO_OPTIONS_PAGE) {}

void CVideoOptionsPage::DoDataExchange(CDataExchange* pDX)
{
    // Attaches the sliders; their positions are not exchanged here but set in ShowValueSet and
    // read in OnPictureSlider.
    for (int index = 0; index < kValues; ++index) DDX_Control(pDX, kSliders[index], m_sliders[index]);
    DDX_Control(pDX, IDC_PREVIEW_SIZE, m_comboSizes);
    DDX_Control(pDX, IDC_DISPLAY_QUALITY, m_comboQuality);
    DDX_Control(pDX, IDC_TIMESHIFT_LENGTH, m_comboLengths);
    // The radio group stores its position: 0 for the capture set, 1 for the overlay set. The check
    // boxes below write straight into m_values.
    DDX_Radio(pDX, IDC_CAPTURE_SET, m_nValueSet);
    DDX_Check(pDX, IDC_USE_OVERLAY, m_values.useOverlay);
    DDX_Check(pDX, IDC_OVERLAY_DESKTOP, m_values.overlayDesktop);
    DDX_Check(pDX, IDC_TIMESHIFT_SAVE, m_values.timeShiftSave);
}

// Only the snapshot is renewed, so Cancel returns to the state at opening or at the last Apply.
void CVideoOptionsPage::LoadValues() { m_snapshot = VideoOptionValues::FromEngine(); }

BOOL CVideoOptionsPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    // Ranges come before positions, because a slider limits a position to the range it has at that
    // moment.
    SetSliderRanges();
    m_values = VideoOptionValues::FromEngine();
    ShowValueSet();
    for (UINT id : {IDS_QUALITY_LOW, IDS_QUALITY_NORMAL, IDS_QUALITY_HIGH}) {
        CString strQuality;
        strQuality.LoadString(id);
        m_comboQuality.AddString(strQuality);
    }
    // The quality value doubles as the list position, so the three names must stay in this order.
    // A value outside 0 to 2 leaves the list without a selection.
    if (m_values.displayQuality >= 0 && m_values.displayQuality < m_comboQuality.GetCount())
        m_comboQuality.SetCurSel(m_values.displayQuality);
    FillTimeShiftLengths();
    UpdateData(FALSE);
    return TRUE;
}

BOOL CVideoOptionsPage::OnSetActive()
{
    // Other pages of the sheet act on the same engine, so the state and the size list are read
    // afresh on each activation.
    m_values = VideoOptionValues::FromEngine();
    FillVideoSizes();
    for (int id : kAlwaysEnabled)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(TRUE);
    // The desktop option can be used only while overlay is chosen; OnUseOverlay keeps the same
    // rule after a click.
    GetDlgItem(IDC_OVERLAY_DESKTOP)->EnableWindow(m_values.useOverlay);
    return CSettingsPage::OnSetActive();
}

void CVideoOptionsPage::SetSliderRanges()
{
    const std::map<int, CPropRange>& ranges = m_nValueSet == 0 ? g_tvManager.m_mapProcAmpRanges : g_tvManager.m_mapOverlayRanges;
    for (int index = 0; index < kValues; ++index) {
        const CPropRange range = RangeOf(ranges, index);
        m_sliders[index].SetRange(range.min, range.max, TRUE);
        // The last argument marks the number as signed, so a minimum of -10 passes through the
        // UINT cast and still shows as -10.
        SetDlgItemInt(kMinFields[index], static_cast<UINT>(range.min), TRUE);
        SetDlgItemInt(kMaxFields[index], static_cast<UINT>(range.max), TRUE);
    }
}

void CVideoOptionsPage::ShowValueSet()
{
    const int* shown = ShownSet();
    for (int index = 0; index < kValues; ++index) {
        m_sliders[index].SetPos(shown[index]);
        SetDlgItemInt(kValueFields[index], static_cast<UINT>(shown[index]), TRUE);
    }
    SetModified();
}

// Set 0 goes to the capture setters and any other to the overlay setters. The index is not checked
// and must be 0 to 4.
void CVideoOptionsPage::ApplyPictureValue(int nSet, int nIndex, int nValue)
{
    if (nSet == 0) (g_tvManager.*kCaptureSetters[nIndex])(nValue);
    else (g_tvManager.*kOverlaySetters[nIndex])(nValue);
}

void CVideoOptionsPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    for (int index = 0; index < kValues; ++index)
        if (pScrollBar && pScrollBar->m_hWnd == m_sliders[index].m_hWnd) {
            OnPictureSlider(index);
            return;
        }
    SetModified();
}

void CVideoOptionsPage::OnPictureSlider(int nIndex)
{
    const int value = m_sliders[nIndex].GetPos();
    SetDlgItemInt(kValueFields[nIndex], static_cast<UINT>(value), TRUE);
    ApplyPictureValue(m_nValueSet, nIndex, value);
    // The value is kept in m_values too, so that ShowValueSet puts the slider back here after a
    // change to the other set and back.
    ShownSet()[nIndex] = value;
    SetModified();
}

void CVideoOptionsPage::OnValueSet()
{
    // The radio position must be read first, as the ranges and values below depend on m_nValueSet.
    // If the graph is not using overlay the user is told so, but the overlay values are still
    // shown.
    UpdateData(TRUE);
    if (m_nValueSet == 1 && !g_tvManager.GetGraphUseOverlay())
        ShowMessageBox(m_hWnd, IDS_OVERLAY_SET_INACTIVE, IDS_APP_TITLE, MB_ICONINFORMATION);
    SetSliderRanges();
    ShowValueSet();
}

void CVideoOptionsPage::OnResetValues()
{
    if (m_nValueSet == 1) {
        for (int index = 0; index < kValues; ++index) m_values.overlay[index] = RangeOf(g_tvManager.m_mapOverlayRanges, index).def;
        ShowValueSet();
        g_tvManager.ResetOverlayColors();
    } else {
        // The loop covers indexes 0 to 3 with their range defaults; index 4, sharpness, is set to
        // 0 whatever its range says.
        for (int index = 0; index < kValues - 1; ++index) m_values.capture[index] = RangeOf(g_tvManager.m_mapProcAmpRanges, index).def;
        m_values.capture[kValues - 1] = 0;
        ShowValueSet();
        g_tvManager.ResetProcAmp();
    }
    SetModified();
}

void CVideoOptionsPage::FillVideoSizes()
{
    m_comboSizes.ResetContent();
    const bool bNTSC = g_tvManager.m_tvGraph.IsNTSC();
    // The size list depends on the video standard, so a size valid under one may be absent under
    // the other. An engine size of 720 x 480 matches no PAL row, so 352 x 288 is selected and sent
    // to the engine below.
    const SIZE* sizes = bNTSC ? kSizesNTSC : kSizesPAL;
    for (int row = 0; row < 3; ++row) {
        CString strSize;
        strSize.Format("%d * %d", static_cast<int>(sizes[row].cx), static_cast<int>(sizes[row].cy));
        const int entry = m_comboSizes.AddString(strSize);
        // Width and height share one 32-bit value: 720 x 576 has 720 in the low word and 576 in
        // the high word, and OnSizeChosen takes them apart the same way.
        m_comboSizes.SetItemData(entry, MAKELONG(sizes[row].cx, sizes[row].cy));
        if (SameSize(m_values.size, sizes[row])) m_comboSizes.SetCurSel(entry);
    }
    if (m_comboSizes.GetCurSel() >= 0) return;
    m_comboSizes.SetCurSel(0);
    ChooseSize(CSize(sizes[0]));
}

// The sound is muted before the engine changes size, as it is before the overlay switches.
void CVideoOptionsPage::ChooseSize(CSize size)
{
    m_values.size = size;
    MuteDuringSwitch();
    g_tvManager.SetVideoSize(size);
    SetModified();
}

void CVideoOptionsPage::OnSizeChosen()
{
    const int entry = m_comboSizes.GetCurSel();
    if (entry < 0) return;
    const DWORD data = static_cast<DWORD>(m_comboSizes.GetItemData(entry));
    ChooseSize(CSize(LOWORD(data), HIWORD(data)));
}

void CVideoOptionsPage::OnUseOverlay()
{
    UpdateData(TRUE);
    CWaitCursor wait;
    MuteDuringSwitch();
    if (!g_tvManager.SetUseOverlay(m_values.useOverlay))
        ShowMessageBox(m_hWnd, IDS_OVERLAY_SWITCH_FAILED, IDS_APP_TITLE, MB_ICONINFORMATION);
    GetDlgItem(IDC_OVERLAY_DESKTOP)->EnableWindow(m_values.useOverlay);
    SetModified();
}

// A switch the engine refuses leaves the box as it was.
void CVideoOptionsPage::OnOverlayDesktop()
{
    // Kept before UpdateData overwrites the member, so that both the member and the box can go
    // back if the engine refuses.
    const int previous = m_values.overlayDesktop;
    UpdateData(TRUE);
    MuteDuringSwitch();
    if (g_tvManager.SetOverlayDesktop(m_values.overlayDesktop)) return;
    m_values.overlayDesktop = previous;
    CheckDlgButton(IDC_OVERLAY_DESKTOP, previous ? BST_CHECKED : BST_UNCHECKED);
}

void CVideoOptionsPage::OnDisplayQuality()
{
    const int quality = m_comboQuality.GetCurSel();
    TraceMessage("DispalyQuality : %d", quality);
    g_tvManager.m_tvGraph.SetDisplayQuality(quality, TRUE);
    m_values.displayQuality = quality;
    SetModified();
}

void CVideoOptionsPage::FillTimeShiftLengths()
{
    for (const TimeShiftLength& length : kTimeShiftLengths) {
        const int entry = m_comboLengths.AddString(length.text);
        m_comboLengths.SetItemData(entry, static_cast<DWORD_PTR>(length.seconds));
        if (length.seconds == m_values.timeShiftSeconds) m_comboLengths.SetCurSel(entry);
    }
    // A length that matches no row shows the first one. SetTFTime is not called here, only when
    // the user picks a length.
    if (m_comboLengths.GetCurSel() < 0) m_comboLengths.SetCurSel(0);
}

void CVideoOptionsPage::OnTimeShiftLength()
{
    UpdateData(TRUE);
    const int entry = m_comboLengths.GetCurSel();
    if (entry < 0) return;
    g_tvManager.m_tvGraph.SetTFTime(static_cast<int>(m_comboLengths.GetItemData(entry)));
    SetModified();
}

void CVideoOptionsPage::OnTimeShiftSave()
{
    UpdateData(TRUE);
    g_tvManager.m_tvGraph.TFSave = m_values.timeShiftSave;
    SetModified();
}

// The display quality goes back to the preview at once, so that the picture
// and the setting agree again.
void CVideoOptionsPage::OnReset()
{
    CWaitCursor wait;
    // The engine's present state is compared with the snapshot, so only what differs is set back.
    // If brightness was 128 and now reads 140, its setter is called with 128; an untouched
    // contrast causes no call.
    const VideoOptionValues now = VideoOptionValues::FromEngine();
    const VideoOptionValues& was = m_snapshot;
    // Muting is needed only for the size and overlay switches; a Cancel that changes just picture
    // values leaves the sound alone.
    if (!SameSize(now.size, was.size) || now.useOverlay != was.useOverlay || now.overlayDesktop != was.overlayDesktop)
        MuteDuringSwitch();
    if (now.displayQuality != was.displayQuality) g_tvManager.m_tvGraph.SetDisplayQuality(was.displayQuality, TRUE);
    if (now.useOverlay != was.useOverlay) g_tvManager.SetUseOverlay(was.useOverlay);
    if (!SameSize(now.size, was.size)) g_tvManager.SetVideoSize(was.size);
    if (now.overlayDesktop != was.overlayDesktop) g_tvManager.SetOverlayDesktop(was.overlayDesktop);
    for (int index = 0; index < kValues; ++index) {
        if (now.capture[index] != was.capture[index]) ApplyPictureValue(0, index, was.capture[index]);
        if (now.overlay[index] != was.overlay[index]) ApplyPictureValue(1, index, was.overlay[index]);
    }
    if (now.timeShiftSeconds != was.timeShiftSeconds) g_tvManager.m_tvGraph.SetTFTime(was.timeShiftSeconds);
    // This is a plain field, so it is written back without a comparison.
    g_tvManager.m_tvGraph.TFSave = was.timeShiftSave;
}
