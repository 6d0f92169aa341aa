/*
 * Sets the snapshot and recording folders, the snapshot format and the recording presets.
 * LoadFromEngine copies the engine's values into the page and SaveValues writes them back on
 * Apply, so Cancel can simply drop them; only the sound codec is switched live. The page shows
 * either the preset list or the preset editor, swapped by ShowPresetEditor. A preset holds row
 * numbers of the engine's format, size and bitrate tables. The boxes carry these as item data,
 * because an entry's position can differ from its row.
 */
#include "RecFormatPage.h"

#include <cctype>

#include "DefaultFolders.h"
#include "FileUtils.h"
#include "FolderBrowser.h"
#include "ResourceMessageBox.h"
#include "SettingsControl.h"
#include "SettingsIds.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {

constexpr int kNameLength = 10;
// These are m_nId values of the engine's format table, not rows in it; FindFormatRow turns an id
// into the row a preset stores.
constexpr int kMpeg1Id = 1;
constexpr int kMpeg2Id = 2;
constexpr int kMpeg4Id = 3;
constexpr int kNewQuantizer = 5;
// The peak slider counts in thousands, while presets store the full number: 2000 here is 2000000
// in a preset.
constexpr int kNewPeakKbit = 2000;
// Built-in presets come first; user names count on from there.
constexpr int kBuiltInNames = 3;

constexpr int kEditorControls[] = {IDC_PRESET_NAME_EDIT, IDC_KIND_MPEG1, IDC_KIND_MPEG2, IDC_KIND_MPEG4,
                                   IDC_PRESET_SIZES, IDC_PRESET_RATES, IDC_PRESET_IPB, IDC_NAME_LABEL,
                                   IDC_SIZE_LABEL, IDC_PRESET_STORE, IDC_PRESET_LEAVE, IDC_PRESET_DEFAULTS,
                                   IDC_RATE_LABEL, 1017, 1018, 1019, 1020, 1021,
                                   IDC_RATE_VARIABLE, IDC_PEAK_RATE, IDC_PEAK_RATE_LABEL, IDC_PEAK_RATE_TEXT,
                                   IDC_MPEG4_LABEL, IDC_AUDIO_ADPCM, IDC_RATE_FIXED, IDC_AUDIO_OTHER};
constexpr int kListControls[] = {IDC_PRESETS, IDC_PRESET_LABEL, IDC_FORMAT_LABEL, IDC_DETAIL_SIZE_LABEL,
                                 IDC_DETAIL_RATE_LABEL, 1230, 1231, 1232, IDC_PRESET_NEW, IDC_PRESET_EDIT,
                                 IDC_PRESET_DELETE, IDC_PRESET_FORMAT, IDC_PRESET_SIZE, IDC_PRESET_RATE, 1242, 1244};
// The quantizer stays hidden: a new preset gets 5, an edited one keeps its own.
constexpr int kQuantizerControls[] = {IDC_QUANTIZER, IDC_QUANTIZER_LABEL, IDC_QUANTIZER_TEXT};
// Enabled only for MPEG-4. UpdateRateControls then disables those of kVariableRateControls again
// if the rate is fixed.
constexpr int kMpeg4Controls[] = {IDC_RATE_FIXED,   IDC_RATE_VARIABLE,  IDC_AUDIO_ADPCM, IDC_AUDIO_OTHER,
                                  IDC_QUANTIZER,    IDC_PEAK_RATE,      IDC_MPEG4_LABEL, IDC_QUANTIZER_LABEL,
                                  IDC_PEAK_RATE_LABEL, IDC_QUANTIZER_TEXT, IDC_PEAK_RATE_TEXT};
// The part of kMpeg4Controls that has no meaning at a fixed rate.
constexpr int kVariableRateControls[] = {IDC_QUANTIZER,       IDC_PEAK_RATE,      IDC_QUANTIZER_LABEL,
                                         IDC_PEAK_RATE_LABEL, IDC_QUANTIZER_TEXT, IDC_PEAK_RATE_TEXT};

// A drive letter's root or a network share: a folder a later start finds
// again wherever the program runs from.
bool IsFullPath(const CString& strPath)
{
    // "C:\TV" and "\\server\share" pass. "C:TV", "\TV" and "TV" do not, since they depend on the
    // current drive or folder.
    if (strPath.GetLength() >= 3 && std::isalpha(static_cast<unsigned char>(strPath[0])) && strPath[1] == ':' &&
        (strPath[2] == '\\' || strPath[2] == '/'))
        return true;
    return strPath.Left(2) == "\\\\" && strPath.GetLength() > 2;
}

bool HasControlCharacter(const CString& strText)
{
    for (int i = 0; i < strText.GetLength(); ++i)
        if (std::iscntrl(static_cast<unsigned char>(strText[i]))) return true;
    return false;
}


}  // namespace

// Typing in a folder box checks nothing yet; AcceptFolder judges the path on Apply.
BEGIN_MESSAGE_MAP(CRecFormatPage, CSettingsPage)
    ON_BN_CLICKED(IDC_BROWSE_SNAP, OnBrowseSnap)
    ON_BN_CLICKED(IDC_BROWSE_RECORD, OnBrowseRecord)
    ON_BN_CLICKED(IDC_SNAP_BMP, OnSnapFormat)
    ON_BN_CLICKED(IDC_SNAP_JPEG, OnSnapFormat)
    ON_WM_HSCROLL()
    ON_CBN_SELCHANGE(IDC_PRESETS, OnPresetChosen)
    ON_CBN_SELCHANGE(IDC_PRESET_SIZES, OnSizeChosen)
    ON_BN_CLICKED(IDC_PRESET_NEW, OnNewPreset)
    ON_BN_CLICKED(IDC_PRESET_EDIT, OnEditPreset)
    ON_BN_CLICKED(IDC_PRESET_STORE, OnStorePreset)
    ON_BN_CLICKED(IDC_PRESET_LEAVE, OnLeaveEditor)
    ON_BN_CLICKED(IDC_PRESET_DEFAULTS, OnEditorDefaults)
    ON_BN_CLICKED(IDC_PRESET_DELETE, OnDeletePreset)
    ON_BN_CLICKED(IDC_KIND_MPEG1, OnFormatKind)
    ON_BN_CLICKED(IDC_KIND_MPEG2, OnFormatKind)
    ON_BN_CLICKED(IDC_KIND_MPEG4, OnFormatKind)
    ON_BN_CLICKED(IDC_RATE_FIXED, OnRateOrSound)
    ON_BN_CLICKED(IDC_RATE_VARIABLE, OnRateOrSound)
    ON_BN_CLICKED(IDC_AUDIO_ADPCM, OnRateOrSound)
    ON_BN_CLICKED(IDC_AUDIO_OTHER, OnRateOrSound)
    ON_EN_CHANGE(IDC_SNAP_FOLDER, OnModified)
    ON_EN_CHANGE(IDC_RECORD_FOLDER, OnModified)
END_MESSAGE_MAP()

CRecFormatPage::CRecFormatPage() : CSettingsPage(IDD_REC_FORMAT_PAGE) {}

void CRecFormatPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PRESETS, m_comboPresets);
    DDX_Control(pDX, IDC_PRESET_SIZES, m_comboSizes);
    DDX_Control(pDX, IDC_PRESET_RATES, m_comboRates);
    DDX_Control(pDX, IDC_JPEG_QUALITY, m_sliderQuality);
    DDX_Control(pDX, IDC_QUANTIZER, m_sliderQuantizer);
    DDX_Control(pDX, IDC_PEAK_RATE, m_sliderPeak);
    DDX_Text(pDX, IDC_SNAP_FOLDER, m_strSnapFolder);
    DDX_Text(pDX, IDC_RECORD_FOLDER, m_strRecordFolder);
    // Covers the button group that starts at IDC_SNAP_BMP: 0 is BMP and 1 is JPEG. The JPEG button
    // must stay next in that group.
    DDX_Radio(pDX, IDC_SNAP_BMP, m_nSnapFormat);
}

BOOL CRecFormatPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    // Must come before UpdateData(FALSE), which writes the loaded folders and format into the
    // controls.
    LoadFromEngine();
    UpdateData(FALSE);
    // No range is set for this slider, so it has the trackbar's default of 0 to 100.
    m_sliderQuality.SetPos(m_nJpgQuality);
    ShowQuality();
    m_sliderQuality.EnableWindow(m_nSnapFormat == 1);
    ShowPresetEditor(FALSE);
    FillPresets();
    FillSizes();
    return TRUE;
}

// A stored folder that is missing and cannot be created is replaced by the default one, at first
// only on the page. On Apply it differs from the engine's path and is then stored like a typed
// one.
void CRecFormatPage::LoadFromEngine()
{
    m_strSnapFolder = g_tvManager.m_strSnapPath;
    if (!FolderExists(m_strSnapFolder) && !CreateFolder(m_strSnapFolder)) m_strSnapFolder = GetDefaultSnapPath();
    m_strRecordFolder = g_tvManager.GetRecordPath();
    if (!FolderExists(m_strRecordFolder) && !CreateFolder(m_strRecordFolder))
        m_strRecordFolder = GetDefaultRecordPath(g_tvManager.m_strAppFolder);
    m_nSnapFormat = g_tvManager.m_bSnapBmp ? 0 : 1;
    m_nJpgQuality = g_tvManager.m_nJpgQuality;
    m_nDisplayQuality = g_tvManager.GetRecordDisplayQuality();
    m_nRecordFormat = g_tvManager.GetRecordFormat();
    m_nCurPreset = g_tvManager.m_tvGraph.GetCurrentPreset();
    g_tvManager.m_tvGraph.GetPresets(m_arrPresets);
    // OnReset goes back to this, because UpdateRateControls changes the codec without waiting for
    // Apply.
    m_bAdpcmAtOpening = g_tvManager.m_tvGraph.GetAdpcmAudio();
}

// Returns the path to use: the typed one if it is a full path and exists or can be created,
// otherwise the kept one after a message. The full-path test comes first, so a relative name does
// not create a folder somewhere by chance.
CString CRecFormatPage::AcceptFolder(const CString& strTyped, const CString& strKept)
{
    if (IsFullPath(strTyped) && (FolderExists(strTyped) || CreateFolder(strTyped))) return strTyped;
    CString strFormat, strText;
    strFormat.LoadString(IDS_FOLDER_REFUSED);
    strText.Format(strFormat, static_cast<LPCTSTR>(strTyped), static_cast<LPCTSTR>(strKept));
    TellRefusal(strText);
    return strKept;
}

BOOL CRecFormatPage::SaveValues()
{
    if (!UpdateData(TRUE)) return FALSE;
    CTVGraph& graph = g_tvManager.m_tvGraph;
    // A folder that differs from the stored one only in case counts as unchanged: it is not
    // checked again and keeps its stored spelling.
    if (m_strSnapFolder.CompareNoCase(g_tvManager.m_strSnapPath) != 0)
        g_tvManager.m_strSnapPath = AcceptFolder(m_strSnapFolder, g_tvManager.m_strSnapPath);
    if (m_strRecordFolder.CompareNoCase(g_tvManager.GetRecordPath()) != 0)
        g_tvManager.SetRecordPath(AcceptFolder(m_strRecordFolder, g_tvManager.GetRecordPathCopy()));
    g_tvManager.SaveSnapPath();
    g_tvManager.SaveRecordPath();
    // Read back from the engine, so that after a refusal the box shows the folder really in use.
    m_strSnapFolder = g_tvManager.m_strSnapPath;
    m_strRecordFolder = g_tvManager.GetRecordPath();
    UpdateData(FALSE);
    g_tvManager.m_bSnapBmp = m_nSnapFormat == 0;
    g_tvManager.m_nJpgQuality = m_sliderQuality.GetPos();
    g_tvManager.SetRecordDisplayQuality(m_nDisplayQuality);
    g_tvManager.SetRecordFormat(m_nRecordFormat);
    // The presets go first, because the current preset is an index into them.
    graph.SetPresets(m_arrPresets);
    graph.SetCurrentPreset(m_nCurPreset);
    // From here on the applied codec is the one a later Cancel returns to.
    m_bAdpcmAtOpening = graph.GetAdpcmAudio();
    if (ISettingsControl* control = GetSettingsControl()) control->ShowRecordFormat(graph.GetCurrentFormatId());
    return CSettingsPage::SaveValues();
}

// The sound codec is switched at once while the editor is open; Cancel
// switches it back like everything else the page touched.
void CRecFormatPage::OnReset() { g_tvManager.m_tvGraph.SetAdpcmAudio(m_bAdpcmAtOpening); }

void CRecFormatPage::OnBrowseSnap() { BrowseInto(IDS_SNAPSHOT_FOLDER_PROMPT, IDC_SNAP_FOLDER); }

void CRecFormatPage::OnBrowseRecord() { BrowseInto(IDS_RECORD_FOLDER_PROMPT, IDC_RECORD_FOLDER); }

void CRecFormatPage::BrowseInto(UINT nPromptId, int nEditId)
{
    CString strCurrent;
    GetDlgItemText(nEditId, strCurrent);
    CFolderBrowser browser;
    // A cancelled folder dialog leaves the box as it was.
    if (!browser.Browse(m_hWnd, nPromptId, strCurrent)) return;
    SetDlgItemText(nEditId, browser.GetFolder());
    UpdateData(TRUE);
    SetModified();
}

void CRecFormatPage::OnSnapFormat()
{
    UpdateData(TRUE);
    // The quality applies to JPEG only, so the slider is disabled for BMP.
    m_sliderQuality.EnableWindow(m_nSnapFormat == 1);
    SetModified();
}

void CRecFormatPage::ShowQuality() { SetDlgItemInt(IDC_JPEG_QUALITY_TEXT, static_cast<UINT>(m_sliderQuality.GetPos())); }

// All three sliders report here and are told apart by window handle. Only the quality slider marks
// the page as changed; the other two belong to the editor and count once OnStorePreset reads them.
void CRecFormatPage::OnHScroll(UINT, UINT, CScrollBar* pScrollBar)
{
    const HWND slider = pScrollBar ? pScrollBar->m_hWnd : nullptr;
    if (slider == m_sliderQuality.m_hWnd) {
        m_nJpgQuality = m_sliderQuality.GetPos();
        ShowQuality();
        SetModified();
    } else if (slider == m_sliderQuantizer.m_hWnd) {
        SetDlgItemInt(IDC_QUANTIZER_TEXT, static_cast<UINT>(m_sliderQuantizer.GetPos()));
    } else if (slider == m_sliderPeak.m_hWnd) {
        CString strPeak;
        strPeak.Format("%dKB", m_sliderPeak.GetPos());
        SetDlgItemText(IDC_PEAK_RATE_TEXT, strPeak);
    }
}

void CRecFormatPage::FillPresets()
{
    m_comboPresets.ResetContent();
    for (size_t index = 0; index < m_arrPresets.size(); ++index) {
        const int entry = m_comboPresets.AddString(m_arrPresets[index].m_strName);
        // The index into m_arrPresets travels with the entry, so a box that sorts its names still
        // finds the right preset.
        m_comboPresets.SetItemData(entry, index);
    }
    // An index outside the presets, for instance after a deletion, falls back to the first one.
    if (m_nCurPreset < 0 || m_nCurPreset >= static_cast<int>(m_arrPresets.size())) m_nCurPreset = 0;
    SelectByData(m_comboPresets, static_cast<DWORD_PTR>(m_nCurPreset));
    // Called by hand, because SetCurSel does not send the selection message that would lead there.
    OnPresetChosen();
}

void CRecFormatPage::OnPresetChosen()
{
    const int entry = m_comboPresets.GetCurSel();
    if (entry < 0) return;
    m_nCurPreset = static_cast<int>(m_comboPresets.GetItemData(entry));
    if (m_nCurPreset >= 0 && m_nCurPreset < static_cast<int>(m_arrPresets.size())) ShowPresetDetails();
}

void CRecFormatPage::ShowPresetDetails()
{
    const CTVGraph& graph = g_tvManager.m_tvGraph;
    const CRecordPreset& preset = m_arrPresets[static_cast<size_t>(m_nCurPreset)];
    // Built-in presets can be neither edited nor deleted, so both buttons vanish for them.
    GetDlgItem(IDC_PRESET_EDIT)->ShowWindow(preset.m_bBuiltIn ? SW_HIDE : SW_SHOW);
    GetDlgItem(IDC_PRESET_DELETE)->ShowWindow(preset.m_bBuiltIn ? SW_HIDE : SW_SHOW);
    SetDlgItemText(IDC_PRESET_FORMAT, graph.GetRecordFormatName(preset.m_nFormatInd));
    SetDlgItemText(IDC_PRESET_SIZE, graph.GetVideoSizeName(preset.m_nSizeInd));
    // The preset's format is a row number and is checked against the table before use; outside it,
    // the preset counts as not MPEG-4.
    const bool bMpeg4 = preset.m_nFormatInd >= 0 && preset.m_nFormatInd < static_cast<int>(graph.m_arrRecordFormats.size()) &&
                        graph.m_arrRecordFormats[static_cast<size_t>(preset.m_nFormatInd)].m_nId == kMpeg4Id;
    CString strRate = graph.GetBitrateName(preset.m_nBitrateInd);
    // A variable rate has no entry in the bitrate table, so its two values are shown instead: a
    // peak of 2000000 and quantizer 5 give "2000KB, 5Q".
    if (bMpeg4 && preset.m_bMpeg4VBR)
        strRate.Format("%ldKB, %dQ", static_cast<long>(preset.m_nMpeg4PeakBitrate / 1000), static_cast<int>(preset.m_byMpeg4Q));
    SetDlgItemText(IDC_PRESET_RATE, strRate);
    SetModified();
}

// Offers only the sizes made for the current video standard: m_emStandard is a bit mask, and a
// size sharing no bit with the standard is left out. It adds to the box without clearing it, so it
// is called once, from OnInitDialog.
void CRecFormatPage::FillSizes()
{
    const CTVGraph& graph = g_tvManager.m_tvGraph;
    for (size_t row = 0; row < graph.m_arrVideoSizes.size(); ++row) {
        if ((graph.m_arrVideoSizes[row].m_emStandard & graph.GetVideoStandard()) == 0) continue;
        const int entry = m_comboSizes.AddString(graph.m_arrVideoSizes[row].m_strName);
        m_comboSizes.SetItemData(entry, row);
    }
}

void CRecFormatPage::FillBitrates()
{
    const int sizeEntry = m_comboSizes.GetCurSel();
    if (sizeEntry < 0) return;
    m_comboRates.ResetContent();
    CTVGraph& graph = g_tvManager.m_tvGraph;
    DWORD dwMin = 0, dwMax = 0;
    // The allowed rates depend on the selected size. If the engine gives no range the box stays
    // empty, and OnStorePreset then stores nothing.
    if (!graph.GetBitrateRange(static_cast<int>(m_comboSizes.GetItemData(sizeEntry)), dwMin, dwMax)) return;
    for (size_t row = 0; row < graph.m_arrBitratesMap.size(); ++row) {
        const LONG lRate = graph.m_arrBitratesMap[row].m_lRate;
        if (lRate < static_cast<LONG>(dwMin) || lRate > static_cast<LONG>(dwMax)) continue;
        const int entry = m_comboRates.AddString(graph.m_arrBitratesMap[row].m_strName);
        m_comboRates.SetItemData(entry, row);
    }
    if (m_bEditExisting) {
        // An edited preset keeps its own bitrate if the size allows it; otherwise the first
        // allowed one is taken.
        SelectByData(m_comboRates, static_cast<DWORD_PTR>(m_arrPresets[static_cast<size_t>(m_nCurPreset)].m_nBitrateInd));
        if (m_comboRates.GetCurSel() < 0) m_comboRates.SetCurSel(0);
    } else if (m_comboRates.GetCount() > 1) {
        m_comboRates.SetCurSel(1);
    }
}

void CRecFormatPage::ShowPresetEditor(BOOL bShow)
{
    for (int id : kEditorControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
    for (int id : kListControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(bShow ? SW_HIDE : SW_SHOW);
    // Hidden in both views, yet the slider still holds the value that OnStorePreset reads.
    for (int id : kQuantizerControls)
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

CString CRecFormatPage::FirstFreeCustomName() const
{
    // As many names are tried as there are presets beyond the built-in three: with five presets,
    // Custom0 and Custom1. With only the built-in ones none is tried, and OpenEditor uses Custom0
    // for the empty result.
    const int candidates = static_cast<int>(m_arrPresets.size()) - kBuiltInNames;
    for (int number = 0; number < candidates; ++number) {
        CString strName;
        strName.Format("Custom%d", number);
        bool bTaken = false;
        for (const CRecordPreset& preset : m_arrPresets) bTaken = bTaken || preset.m_strName == strName;
        if (!bTaken) return strName;
    }
    return CString();
}

// Fills the editor either with the values for a new preset or with those of the current one. The
// new values are set first and an edited preset overwrites them, so whatever it cannot supply
// keeps a usable value.
void CRecFormatPage::OpenEditor(BOOL bNew)
{
    ShowPresetEditor(TRUE);
    // Set before FillBitrates, which chooses the rate by it, and read again by OnStorePreset to
    // decide between changing and adding.
    m_bEditExisting = bNew ? 0 : 1;
    CString strName = FirstFreeCustomName();
    int kind = IDC_KIND_MPEG2;
    BOOL bIPB = TRUE;
    // The range comes before the position, since a trackbar forces its position into the range it
    // has at that moment.
    m_sliderQuantizer.SetRange(2, 31);
    m_sliderQuantizer.SetLineSize(1);
    m_sliderQuantizer.SetPageSize(5);
    m_sliderQuantizer.SetPos(kNewQuantizer);
    m_sliderPeak.SetRange(1000, 6000);
    m_sliderPeak.SetLineSize(50);
    m_sliderPeak.SetPageSize(500);
    m_sliderPeak.SetPos(kNewPeakKbit);
    // Stays -1 for a new preset, which then starts on the first size in the box.
    int sizeRow = -1;
    const CTVGraph& graph = g_tvManager.m_tvGraph;
    if (bNew) {
        CheckPair(IDC_RATE_FIXED, IDC_RATE_VARIABLE);
        CheckPair(IDC_AUDIO_ADPCM, IDC_AUDIO_OTHER);
    } else {
        const CRecordPreset& preset = m_arrPresets[static_cast<size_t>(m_nCurPreset)];
        strName = preset.m_strName;
        if (preset.m_nFormatInd >= 0 && preset.m_nFormatInd < static_cast<int>(graph.m_arrRecordFormats.size())) {
            const RecordFormatEntry& row = graph.m_arrRecordFormats[static_cast<size_t>(preset.m_nFormatInd)];
            // An id that is neither MPEG-1 nor MPEG-2 is shown as MPEG-4.
            kind = row.m_nId == kMpeg1Id ? IDC_KIND_MPEG1 : row.m_nId == kMpeg2Id ? IDC_KIND_MPEG2 : IDC_KIND_MPEG4;
            bIPB = row.m_bIPB;
        }
        sizeRow = preset.m_nSizeInd;
        if (preset.m_bMpeg4VBR) CheckPair(IDC_RATE_VARIABLE, IDC_RATE_FIXED);
        else CheckPair(IDC_RATE_FIXED, IDC_RATE_VARIABLE);
        if (preset.m_bAdpcm) CheckPair(IDC_AUDIO_ADPCM, IDC_AUDIO_OTHER);
        else CheckPair(IDC_AUDIO_OTHER, IDC_AUDIO_ADPCM);
        m_sliderQuantizer.SetPos(preset.m_byMpeg4Q);
        SetDlgItemInt(IDC_QUANTIZER_TEXT, preset.m_byMpeg4Q);
        // From the stored number to the slider's thousands: 2500000 becomes 2500. OnStorePreset
        // multiplies it back.
        m_sliderPeak.SetPos(preset.m_nMpeg4PeakBitrate / 1000);
        SetDlgItemInt(IDC_PEAK_RATE_TEXT, static_cast<UINT>(preset.m_nMpeg4PeakBitrate / 1000));
    }
    if (strName.IsEmpty()) strName = "Custom0";
    SetDlgItemText(IDC_PRESET_NAME_EDIT, strName);
    CheckRadioButton(IDC_KIND_MPEG1, IDC_KIND_MPEG4, kind);
    CheckDlgButton(IDC_PRESET_IPB, bIPB ? BST_CHECKED : BST_UNCHECKED);
    // The first size is the fallback: if the preset's size is not offered under the current
    // standard, SelectByData finds nothing and leaves this selection.
    m_comboSizes.SetCurSel(0);
    if (sizeRow >= 0) SelectByData(m_comboSizes, static_cast<DWORD_PTR>(sizeRow));
    // After the size is selected, as the rates depend on it.
    FillBitrates();
    UpdateFormatControls();
}

// An empty result means the name was refused, as an empty box is first turned into "Custom0".
// After a refusal the focus returns to the name box.
CString CRecFormatPage::ReadPresetName()
{
    CString strName;
    GetDlgItemText(IDC_PRESET_NAME_EDIT, strName);
    strName.Trim();
    if (strName.IsEmpty()) {
        strName = "Custom0";
        SetDlgItemText(IDC_PRESET_NAME_EDIT, strName);
    }
    if (strName.GetLength() <= kNameLength && !HasControlCharacter(strName)) return strName;
    CString strFormat, strText;
    strFormat.LoadString(IDS_PRESET_NAME_REFUSED);
    strText.Format(strFormat, kNameLength);
    TellRefusal(strText);
    GetDlgItem(IDC_PRESET_NAME_EDIT)->SetFocus();
    return CString();
}

// One format id can have a row with IPB and one without, so both must match. Comparing with 0
// first lets any nonzero value count as true. No match gives -1.
int CRecFormatPage::FindFormatRow(int nFormatId, BOOL bIPB) const
{
    const std::vector<RecordFormatEntry>& rows = g_tvManager.m_tvGraph.m_arrRecordFormats;
    for (size_t row = 0; row < rows.size(); ++row)
        if (rows[row].m_nId == nFormatId && (rows[row].m_bIPB != 0) == (bIPB != 0)) return static_cast<int>(row);
    return -1;
}

// A refused name keeps the editor open; a combination the tables do not
// hold stores nothing.
void CRecFormatPage::OnStorePreset()
{
    const CString strName = ReadPresetName();
    if (strName.IsEmpty()) return;
    // With the name accepted the editor closes, even if the combination below stores nothing.
    ShowPresetEditor(FALSE);
    const int formatId = IsDlgButtonChecked(IDC_KIND_MPEG1)   ? kMpeg1Id
                         : IsDlgButtonChecked(IDC_KIND_MPEG2) ? kMpeg2Id
                                                              : kMpeg4Id;
    // MPEG-1 is looked up with IPB whatever the box says.
    const BOOL bIPB = formatId == kMpeg1Id || IsDlgButtonChecked(IDC_PRESET_IPB);
    const int formatRow = FindFormatRow(formatId, bIPB);
    const int sizeEntry = m_comboSizes.GetCurSel();
    const int rateEntry = m_comboRates.GetCurSel();
    if (formatRow >= 0 && sizeEntry >= 0 && rateEntry >= 0) {
        // Taken from the item data, since both boxes list only part of their tables and an entry's
        // position is not its row.
        const int sizeRow = static_cast<int>(m_comboSizes.GetItemData(sizeEntry));
        const int rateRow = static_cast<int>(m_comboRates.GetItemData(rateEntry));
        const BOOL bVariable = !IsDlgButtonChecked(IDC_RATE_FIXED);
        const int peak = m_sliderPeak.GetPos() * 1000;
        const BYTE quantizer = static_cast<BYTE>(m_sliderQuantizer.GetPos());
        const BOOL bAdpcm = IsDlgButtonChecked(IDC_AUDIO_ADPCM) ? 1 : 0;
        if (m_bEditExisting) {
            // Changes the page's copy only; the engine gets it from SaveValues, so Cancel drops
            // it.
            CRecordPreset& preset = m_arrPresets[static_cast<size_t>(m_nCurPreset)];
            preset.m_nFormatInd = formatRow;
            preset.m_nSizeInd = sizeRow;
            preset.m_nBitrateInd = rateRow;
            preset.m_strName = strName;
            preset.m_bMpeg4VBR = bVariable;
            preset.m_nMpeg4PeakBitrate = peak;
            preset.m_byMpeg4Q = quantizer;
            preset.m_bAdpcm = bAdpcm;
        } else if (m_arrPresets.size() < static_cast<size_t>(kMaxPresets)) {
            // Once kMaxPresets presets exist, a new one is not added. The current preset does not
            // change, so the list comes back on the earlier choice.
            m_arrPresets.emplace_back(formatRow, 0, sizeRow, rateRow, strName, FALSE, bVariable, peak, quantizer, bAdpcm);
        }
    }
    FillPresets();
    SetModified();
}

// Reads nothing from the editor, so the preset's typed values are dropped and the list shows the
// stored ones again.
void CRecFormatPage::OnLeaveEditor()
{
    ShowPresetEditor(FALSE);
    FillPresets();
}

void CRecFormatPage::OnEditorDefaults()
{
    SetDlgItemText(IDC_PRESET_NAME_EDIT, "Custom0");
    CheckDlgButton(IDC_PRESET_IPB, BST_CHECKED);
    CheckRadioButton(IDC_KIND_MPEG1, IDC_KIND_MPEG4, IDC_KIND_MPEG2);
    m_comboSizes.SetCurSel(0);
    // Run after the size is reset, so that the rates fit the first size.
    FillBitrates();
    UpdateFormatControls();
}

void CRecFormatPage::OnDeletePreset()
{
    if (m_nCurPreset < 0 || m_nCurPreset >= static_cast<int>(m_arrPresets.size())) return;
    // Checked here too, although the button is hidden for built-in presets.
    if (m_arrPresets[static_cast<size_t>(m_nCurPreset)].m_bBuiltIn) return;
    m_arrPresets.erase(m_arrPresets.begin() + m_nCurPreset);
    // The last preset left becomes the current one: deleting one of five leaves index 3 selected.
    m_nCurPreset = static_cast<int>(m_arrPresets.size()) - 1;
    FillPresets();
    SetModified();
}

// The MPEG-4 controls are switched as a whole first, and UpdateRateControls then disables what the
// rate choice rules out; in the other order its work would be undone. For MPEG-1 and MPEG-2 the
// bitrate box is always enabled.
void CRecFormatPage::UpdateFormatControls()
{
    const BOOL bMpeg4 = IsDlgButtonChecked(IDC_KIND_MPEG4);
    for (int id : kMpeg4Controls)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bMpeg4);
    m_comboRates.EnableWindow(!bMpeg4 || IsDlgButtonChecked(IDC_RATE_FIXED));
    if (bMpeg4) UpdateRateControls();
}

// The bitrate box and the peak and quantizer controls exclude each other: a fixed rate enables the
// first, a variable one the others. Also refreshes both slider texts, since moving a slider in
// code sends no scroll message.
void CRecFormatPage::UpdateRateControls()
{
    const BOOL bVariable = !IsDlgButtonChecked(IDC_RATE_FIXED);
    for (int id : kVariableRateControls)
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(bVariable);
    m_comboRates.EnableWindow(!bVariable);
    SetDlgItemInt(IDC_QUANTIZER_TEXT, static_cast<UINT>(m_sliderQuantizer.GetPos()));
    CString strPeak;
    strPeak.Format("%dKB", m_sliderPeak.GetPos());
    SetDlgItemText(IDC_PEAK_RATE_TEXT, strPeak);
    // Takes effect in the engine at once, which is why LoadFromEngine remembers the codec for
    // OnReset.
    g_tvManager.m_tvGraph.SetAdpcmAudio(IsDlgButtonChecked(IDC_AUDIO_ADPCM) ? 1 : 0);
}

// The two buttons of a pair whose ids are not neighbours.
void CRecFormatPage::CheckPair(int nOn, int nOff)
{
    CheckDlgButton(nOn, BST_CHECKED);
    CheckDlgButton(nOff, BST_UNCHECKED);
}

// Without a match the selection stays as it was. OpenEditor relies on that for its fallback size,
// and FillBitrates tests for it.
void CRecFormatPage::SelectByData(CComboBox& combo, DWORD_PTR data)
{
    for (int entry = 0; entry < combo.GetCount(); ++entry)
        if (combo.GetItemData(entry) == data) {
            combo.SetCurSel(entry);
            return;
        }
}
