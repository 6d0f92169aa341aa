/*
 * Chooses the input source, video standard and audio channel, acting on the engine at each choice.
 * The standards offered depend on the input, so FillStandards runs on each activation and after
 * each source change. It may also select an entry itself and apply it through ApplyStandard.
 * OnReset restores the source and audio channel noted earlier.
 */
#include "VideoStandardPage.h"

#include "SettingsControl.h"
#include "SettingsIds.h"
#include "TVManager.h"

namespace {

constexpr int kTVSource = 0;
constexpr int kFMSource = 3;
constexpr int kStereo = 2;
constexpr int kMono = 1;
// The framework's PAL B, offered when the device names no standard.
constexpr DWORD kPalB = 0x10;

// Finds the name whose id equals the mask exactly; a mask without a name gives an empty string and
// so a blank entry.
CString StandardName(DWORD mask)
{
    for (int row = 0; row < g_tvManager.m_arrStandardNames.GetSize(); ++row)
        if (static_cast<DWORD>(g_tvManager.m_arrStandardNames[row].id) == mask) return g_tvManager.m_arrStandardNames[row].name;
    return CString();
}

void AfterInputSwitch()
{
    if (ISettingsControl* control = GetSettingsControl()) control->AfterSwitch();
}

}  // namespace

BEGIN_MESSAGE_MAP(CVideoStandardPage, CSettingsPage)
    ON_CBN_SELCHANGE(IDC_INPUT_SOURCE, OnSourceChanged)
    ON_CBN_SELCHANGE(IDC_VIDEO_STANDARD, OnStandardChanged)
    ON_BN_CLICKED(IDC_AUDIO_STEREO, OnAudioChannel)
    ON_BN_CLICKED(IDC_AUDIO_MONO, OnAudioChannel)
END_MESSAGE_MAP()

CVideoStandardPage::CVideoStandardPage() : CSettingsPage(IDD_VIDEO_STANDARD_PAGE) {}

// Renewed after each Apply, so Cancel does not undo an input that was already applied.
void CVideoStandardPage::LoadValues() { m_nCancelSource = g_tvManager.m_tvGraph.m_nVideoSource; }

BOOL CVideoStandardPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    // The combo boxes are attached here and not through data exchange, so this must come before
    // FillSources uses one of them.
    m_comboSources.SubclassDlgItem(IDC_INPUT_SOURCE, this);
    m_comboStandards.SubclassDlgItem(IDC_VIDEO_STANDARD, this);
    m_nSource = g_tvManager.m_tvGraph.m_nVideoSource;
    m_nAudioChannel = m_nCancelAudio = g_tvManager.m_tvGraph.m_nAudioChannel;
    FillSources();
    return TRUE;
}

BOOL CVideoStandardPage::OnSetActive()
{
    FillStandards();
    // The input cannot be changed in the wizard, or while a recording or a scan is running.
    const BOOL bCanSwitch = !IsWizardMode() && !g_tvManager.IsRecording() && !g_tvManager.IsScanning();
    GetDlgItem(IDC_INPUT_SOURCE)->EnableWindow(bCanSwitch);
    return CSettingsPage::OnSetActive();
}

BOOL CVideoStandardPage::SaveValues()
{
    g_tvManager.m_tvGraph.SetAudioChannel(m_nAudioChannel, FALSE);
    return CSettingsPage::SaveValues();
}

void CVideoStandardPage::OnReset()
{
    CWaitCursor wait;
    g_tvManager.m_tvGraph.SetAudioChannel(m_nCancelAudio, FALSE);
    // With the input unchanged, the audio channel is all there is to restore. Otherwise the
    // channel is set again once the input has been switched.
    if (m_nCancelSource == g_tvManager.m_tvGraph.m_nVideoSource) return;
    g_tvManager.SetVideoSource(m_nCancelSource);
    AfterInputSwitch();
    g_tvManager.m_tvGraph.SetAudioChannel(m_nCancelAudio, TRUE);
}

void CVideoStandardPage::FillSources()
{
    CComboBox* sources = &m_comboSources;
    // FM is the last source, number 3: with FM four rows are offered, without it the loop stops at
    // three and leaves FM out. The name table must therefore list the sources in id order.
    const int rows = g_tvManager.m_bHasFM ? kFMSource + 1 : kFMSource;
    for (int row = 0; row < rows && row < g_tvManager.m_arrInputNames.GetSize(); ++row) {
        const IdName& input = g_tvManager.m_arrInputNames[row];
        const int entry = sources->AddString(input.name);
        sources->SetItemData(entry, static_cast<DWORD_PTR>(input.id));
        if (input.id == m_nSource) sources->SetCurSel(entry);
    }
    CheckRadioButton(IDC_AUDIO_STEREO, IDC_AUDIO_MONO, m_nAudioChannel == kStereo ? IDC_AUDIO_STEREO : IDC_AUDIO_MONO);
}

void CVideoStandardPage::OnSourceChanged()
{
    CComboBox* sources = &m_comboSources;
    const int entry = sources->GetCurSel();
    if (entry < 0) return;
    const int source = static_cast<int>(sources->GetItemData(entry));
    // The first test ignores picking the same entry again; the second skips the switch when the
    // graph is already on that input.
    if (source == m_nSource) return;
    m_nSource = source;
    if (source == g_tvManager.m_tvGraph.m_nVideoSource) return;
    CWaitCursor wait;
    g_tvManager.SetVideoSource(source);
    AfterInputSwitch();
    // Must follow the switch, because the list is built from the graph's current input.
    FillStandards();
    SetModified();
}

// The device's standards on the TV input (PAL B when it names none), only the
// current one elsewhere; the first-run wizard takes the second every time.
void CVideoStandardPage::FillStandards()
{
    CComboBox* standards = &m_comboStandards;
    standards->ResetContent();
    const DWORD current = static_cast<DWORD>(g_tvManager.m_tvGraph.GetVideoStandard());
    CDWordArray masks;
    if (g_tvManager.m_tvGraph.m_nVideoSource != kTVSource)
        masks.Add(current);
    else if (!g_tvManager.m_tvGraph.GetSupportedStandards(masks) || masks.GetSize() == 0) {
        masks.RemoveAll();
        masks.Add(kPalB);
    }
    for (int index = 0; index < masks.GetSize(); ++index) {
        const int entry = standards->AddString(StandardName(masks[index]));
        standards->SetItemData(entry, masks[index]);
        if (masks[index] == current) standards->SetCurSel(entry);
    }
    // Entry 1 replaces whatever was selected above, and only if there is a second entry.
    if (g_tvManager.m_bRunOnce && standards->GetCount() > 1) {
        standards->SetCurSel(1);
        ApplyStandard();
    }
    // When the current standard is not among those listed, the first is selected. Selecting from
    // code sends no change notice, so ApplyStandard is called directly.
    if (standards->GetCurSel() < 0 && standards->GetCount() > 0) {
        standards->SetCurSel(0);
        ApplyStandard();
    }
    standards->EnableWindow(!g_tvManager.IsRecording());
}

// The standard goes to the graph at once (and so into the settings), with
// the preview rebuilt round it unless a recording runs.
void CVideoStandardPage::ApplyStandard()
{
    CTVGraph& graph = g_tvManager.m_tvGraph;
    CComboBox* standards = &m_comboStandards;
    const int entry = standards->GetCurSel();
    // Standards are applied only on the TV input. The test below ends the call when the tuner
    // already has the standard, so refilling the list does not rebuild the preview for nothing.
    if (graph.m_nVideoSource != kTVSource || entry < 0) return;
    const int mask = static_cast<int>(standards->GetItemData(entry));
    if (mask == graph.m_nTunerStandard) return;
    const BOOL bRecording = g_tvManager.IsRecording();
    // The graph is taken apart before the standard changes and the preview is started after it.
    // During a recording both steps are skipped, so the running graph stays connected.
    if (!bRecording) graph.m_saRootGraph.DisconnectAll();
    graph.SelectVideoStandard(mask);
    graph.SetVideoStandard();
    if (!bRecording) g_tvManager.RunPreview(TRUE);
}

void CVideoStandardPage::OnAudioChannel()
{
    // The two buttons form one group, so a cleared stereo button means mono.
    const int channel = IsDlgButtonChecked(IDC_AUDIO_STEREO) ? kStereo : kMono;
    m_nAudioChannel = channel;
    if (channel == g_tvManager.m_tvGraph.m_nAudioChannel) return;
    g_tvManager.m_tvGraph.SetAudioChannel(channel, TRUE);
    SetModified();
}
