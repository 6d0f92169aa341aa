/*
 * Builds four menu pages and ties them to the engine g_tvManager: the root list, the channel
 * set-up, the scan progress and the picture controls. InitItems creates a page's rows, and on the
 * channel and picture pages Refresh then copies the engine's values into them, so it relies on
 * InitItems having succeeded. A key reaches OnCodeOK after the current row has seen it; value rows
 * are written back to the engine on Left or Right, actions run on OK. The scan page handles its
 * keys in OnCode instead, and its slider is moved from outside through SetProgress.
 */
#include "ChannelMenuPages.h"

#include "ChannelList.h"
#include "MenuHost.h"
#include "TVManager.h"

namespace {

// Root rows: the label, the text beside it; OK opens the child page of the
// same index.
const struct {
    UINT label;
    UINT text;
} kRootRows[] = {{IDS_OSD_ROOT_CHANNELS, IDS_OSD_ROOT_CHANNELS_TEXT},
                 {IDS_OSD_ROOT_PICTURE, IDS_OSD_ROOT_PICTURE_TEXT},
                 {IDS_OSD_ROOT_SCHEDULE, IDS_OSD_ROOT_SCHEDULE_TEXT},
                 {IDS_OSD_ROOT_RECORD, IDS_OSD_ROOT_RECORD_TEXT},
                 {IDS_OSD_ROOT_VIDEO, IDS_OSD_ROOT_VIDEO_TEXT}};

// Picture rows: the engine's value and the slider's position differ by an
// offset where the engine's range is signed (hue, sharpness).
const struct {
    UINT label;
    // Member pointers called on g_tvManager, so that one loop serves all the sliders: the position
    // is get() + offset, and set() receives the position - offset.
    int (CTVManager::*get)() const;
    int (CTVManager::*set)(int);
    // The slider's last position, not the engine's highest value: 255 with offset 128 lets hue run
    // from -128 to 127, and 15 with offset 7 lets sharpness run from -7 to 8.
    int max;
    int offset;
} kPictureRows[] = {{IDS_OSD_BRIGHTNESS, &CTVManager::GetBrightness, &CTVManager::SetBrightness, 255, 0},
                    {IDS_OSD_CONTRAST, &CTVManager::GetContrast, &CTVManager::SetContrast, 127, 0},
                    {IDS_OSD_HUE, &CTVManager::GetHue, &CTVManager::SetHue, 255, 128},
                    {IDS_OSD_SATURATION, &CTVManager::GetSaturation, &CTVManager::SetSaturation, 127, 0},
                    {IDS_OSD_SHARPNESS, &CTVManager::GetSharpness, &CTVManager::SetSharpness, 15, 7}};

// The bar reaches 2000 kHz to either side of the channel's frequency, which is 40 steps of 50 kHz
// from the middle to each end.
const int kFineTuneSpanKHz = 2000;
const int kFineTuneStepKHz = 50;
const int kAnalogTV = 0;

// An identifier without a string resource gives an empty text.
CString LoadText(UINT nId)
{
    CString text;
    text.LoadString(nId);
    return text;
}

BOOL IsSideKey(int nCode) { return nCode == OSD_KEY_LEFT || nCode == OSD_KEY_RIGHT; }

CChannelList& TVList() { return g_tvManager.m_tvChannels; }

}  // namespace

// ---- root ----

MRootFrame::MRootFrame() : MFrame(IDC_OSD_ROOT_PAGE) {}

// A row that cannot be created ends the set-up with 0; the rows added before it stay on the page.
BOOL MRootFrame::InitItems()
{
    for (int i = 0; i < static_cast<int>(std::size(kRootRows)); i++) {
        MRow* pRow = CreateLabelledRow(IDC_OSD_ROOT_PAGE + static_cast<UINT>(i), kRootRows[i].label);
        if (pRow == nullptr) return 0;
        // The text begins at 229, where the label made by CreateLabelledRow ends.
        AddText(pRow, CRect(229, 0, 579, 45), LoadText(kRootRows[i].text));
        AddRow(pRow);
    }
    return 1;
}

// ---- channel set-up ----

MChannelFrame::MChannelFrame() : MFrame(IDC_OSD_CHANNEL_PAGE) {}

// Rows must be added in the order of the page's ROW_ constants, because Choice, FineTuneBar and
// the switch in OnCodeOK find them by index.
BOOL MChannelFrame::InitItems()
{
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_SCAN);
    if (pRow == nullptr) return 0;
    AddText(pRow, CRect(180, 0, 579, 45), LoadText(IDS_OSD_SCAN_HINT));
    AddRow(pRow);

    if ((pRow = CreateLabelledRow(m_nControlId, IDS_OSD_FINE_TUNE)) == nullptr) return 0;
    auto* pBar = new MPosBar;
    pBar->Create(CRect(253, 10, 599, 45), pRow, m_nControlId, "");
    pBar->SetBitmaps(IDB_OSD_POSBAR, IDB_OSD_THUMB);
    pRow->AddItem(pBar);
    AddRow(pRow);

    // In the delete and favourite rows entry 0 is yes and entry 1 is no; Refresh and OnCodeOK work
    // with these indices, so the order of the two texts matters.
    const struct {
        UINT label;
        UINT first, second;
    } kChoiceRows[] = {{IDS_OSD_DELETE, IDS_OSD_YES, IDS_OSD_NO},
                       {IDS_OSD_FAVOURITE, IDS_OSD_YES, IDS_OSD_NO},
                       {IDS_OSD_FAVOURITES_ONLY, IDS_OSD_ALL_CHANNELS, IDS_OSD_FAVOURITES}};
    for (const auto& row : kChoiceRows) {
        if ((pRow = CreateLabelledRow(m_nControlId, row.label)) == nullptr) return 0;
        AddChoice(pRow, CRect(253, 6, 510, 45), m_nControlId, {row.first, row.second});
        AddRow(pRow);
    }
    Choice(ROW_FAVOURITE)->SetCurSel(1);
    return 1;
}

// Item 0 is the row's label, so the bar is item 1. The row is used without a check, so it must
// have been added already.
MPosBar* MChannelFrame::FineTuneBar() const { return dynamic_cast<MPosBar*>(GetRow(ROW_FINE_TUNE)->GetItem(1)); }

// Without a current channel the bar keeps its former range and position, and the favourite choice
// shows no.
void MChannelFrame::Refresh()
{
    m_pCurrent = TVList().GetCurrent();
    if (m_pCurrent != nullptr) {
        const int nKHz = static_cast<int>(m_pCurrent->m_lFrequency);
        MPosBar* pBar = FineTuneBar();
        // The range comes first because SetStep checks the step against it and SetPos clamps into
        // it. A channel at 500000 kHz gets 498000 to 502000 and starts in the middle; the next
        // refresh centres the bar on the tuned value again.
        pBar->SetRange(nKHz - kFineTuneSpanKHz, nKHz + kFineTuneSpanKHz);
        pBar->SetStep(kFineTuneStepKHz);
        pBar->SetPos(nKHz);
    }
    // Every refresh puts this choice back to no, so OK on the row then deletes nothing until the
    // choice has been moved to yes.
    Choice(ROW_DELETE)->SetCurSel(1);
    Choice(ROW_FAVOURITE)->SetCurSel(m_pCurrent != nullptr && m_pCurrent->IsFavourite() ? 0 : 1);
    Choice(ROW_FAVOURITES_ONLY)->SetCurSel(TVList().m_bFavouritesOnly ? 0 : 1);
}

// A key that the current row has no use for breaks out of the switch and ends in OSD_IGNORED.
int MChannelFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    switch (GetCurRow()) {
    case ROW_SCAN:
        if (nCode != OSD_KEY_OK) break;
        if (g_tvManager.IsScanning())
            g_tvManager.StopChannelScan();
        else
            g_tvManager.StartChannelScan(1);
        // Reported as not taken so that the host goes on with its own handling of OK, which opens
        // the child page.
        return OSD_NOT_TAKEN;
    case ROW_FINE_TUNE:
        if (!IsSideKey(nCode)) break;
        FineTune();
        return OSD_TAKEN;
    case ROW_DELETE:
        if (nCode != OSD_KEY_OK) break;
        if (Choice(ROW_DELETE)->GetCurSel() == 0) DeleteCurrent();
        return OSD_TAKEN;
    case ROW_FAVOURITE:
        if (!IsSideKey(nCode)) break;
        // The pointer dates from an earlier refresh, so it is looked up in the list before it is
        // dereferenced.
        if (m_pCurrent != nullptr && TVList().IndexOf(m_pCurrent) >= 0)
            m_pCurrent->SetFavourite(Choice(ROW_FAVOURITE)->GetCurSel() == 0);
        return OSD_TAKEN;
    case ROW_FAVOURITES_ONLY:
        if (!IsSideKey(nCode)) break;
        TVList().m_bFavouritesOnly = Choice(ROW_FAVOURITES_ONLY)->GetCurSel() == 0;
        return OSD_TAKEN;
    default:
        break;
    }
    return OSD_IGNORED;
}

void MChannelFrame::FineTune()
{
    const int nKHz = FineTuneBar()->GetPos();
    // Asks the list again instead of using the remembered pointer, so the frequency is stored in
    // the channel that is current now. With no channel, nothing is stored or tuned.
    m_pCurrent = TVList().GetCurrent();
    if (m_pCurrent == nullptr) return;
    m_pCurrent->m_lFrequency = nKHz;
    g_tvManager.TuneFrequency(kAnalogTV, nKHz);
}

// Only a channel still in the list is deleted: a scan may have replaced the
// list since the page last looked at it.
void MChannelFrame::DeleteCurrent()
{
    if (m_pCurrent != nullptr) {
        const int nIndex = TVList().IndexOf(m_pCurrent);
        if (nIndex >= 0 && nIndex < TVList().GetSize()) {
            // Taken out of the list before it is freed, so that the list keeps no pointer to a
            // deleted channel.
            TVList().RemoveAt(nIndex);
            delete m_pCurrent;
        }
        m_pCurrent = nullptr;
    }
    m_pCurrent = TVList().GetCurrent();
    if (m_pCurrent == nullptr) return;
    LONG lMin = 0, lMax = 0;
    g_tvManager.m_tvGraph.GetTVFrequencyRange(lMin, lMax);
    MPosBar* pBar = FineTuneBar();
    // The bar now spans the tuner's whole range, not just the stretch around the channel; the next
    // Refresh with a current channel narrows it again.
    pBar->SetRange(static_cast<int>(lMin), static_cast<int>(lMax));
    pBar->SetPos(static_cast<int>(m_pCurrent->m_lFrequency));
    TVList().SetCurrent(m_pCurrent);
}

// ---- scan progress ----

MScanFrame::MScanFrame() : MFrame(IDC_OSD_SCAN_PAGE) {}

BOOL MScanFrame::InitItems()
{
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_SCANNING);
    if (pRow == nullptr) return 0;
    m_pProgress = AddSlider(pRow, CRect(289, 10, 579, 45), m_nControlId, 0, 100);
    // The slider only displays progress: SetProgress moves it, and OnCode passes no key on to the
    // row.
    m_pProgress->Enable(0);
    AddRow(pRow);
    return 1;
}

void MScanFrame::Refresh() { SetFooterText(LoadText(IDS_OSD_SCAN_FOOTER)); }

// Replaces the base class's key handling, so neither the row nor OnCodeOK sees a key. OK, Back and
// Hide stop a running scan; the result is OSD_NOT_TAKEN in either case, which leaves the
// navigation to the host.
int MScanFrame::OnCode(int nCode, LPARAM)
{
    if ((nCode == OSD_KEY_OK || nCode == OSD_KEY_BACK || nCode == OSD_KEY_HIDE) && g_tvManager.IsScanning()) {
        g_tvManager.StopChannelScan();
        g_tvManager.HideOsdMenu();
    }
    return OSD_NOT_TAKEN;
}

// Needs the slider from InitItems. The range is set before the position, which is clamped into it;
// with 0, 80, 80 the scan is complete and the menu returns to the parent page.
void MScanFrame::SetProgress(int nMin, int nMax, int nPos)
{
    m_pProgress->SetRange(nMin, nMax);
    m_pProgress->SetPos(nPos);
    // Only the progress page steps back: the menu may show another page.
    if (nPos == nMax && Host()->GetCurrentPage() == this) Host()->GoParent();
}

// ---- picture ----

MPictureFrame::MPictureFrame() : MFrame(IDC_OSD_PICTURE_PAGE) {}

BOOL MPictureFrame::InitItems()
{
    for (const auto& row : kPictureRows) {
        MRow* pRow = CreateLabelledRow(m_nControlId, row.label);
        if (pRow == nullptr) return 0;
        if (!pRow->SetOwnBitmaps(IDB_OSD_ROW, IDB_OSD_ROW_SELECTED)) {
            // The page owns a row only from AddRow on, so a row given up before that has to be
            // deleted here.
            delete pRow;
            return 0;
        }
        AddSlider(pRow, CRect(259, 10, 579, 45), m_nControlId, 0, 255, LoadText(row.label));
        AddRow(pRow);
    }
    MRow* pRow = CreateLabelledRow(m_nControlId, IDS_OSD_RESET);
    if (pRow == nullptr) return 0;
    if (!pRow->SetOwnBitmaps(IDB_OSD_ROW, IDB_OSD_ROW_SELECTED)) {
        delete pRow;
        return 0;
    }
    AddChoice(pRow, CRect(260, 6, 510, 45), IDC_OSD_RECORD_PAGE, {IDS_OSD_SWITCH_YES, IDS_OSD_SWITCH_NO});
    AddRow(pRow);
    return 1;
}

void MPictureFrame::Refresh()
{
    ShowEngineValues();
    Choice(ROW_RESET)->SetCurSel(1);
}

void MPictureFrame::ShowEngineValues()
{
    for (int i = 0; i < static_cast<int>(std::size(kPictureRows)); i++) {
        const auto& row = kPictureRows[i];
        MSlider* pSlider = Slider(i);
        // Row 0 keeps the range 0 to 255 from InitItems, which equals its table entry. The other
        // sliders get their own range before SetPos clamps the position into it.
        if (i > 0) pSlider->SetRange(0, row.max);
        pSlider->SetPos((g_tvManager.*row.get)() + row.offset);
    }
}

int MPictureFrame::OnCodeOK(int nCode, LPARAM)
{
    if (nCode == OSD_KEY_HIDE) g_tvManager.HideOsdMenu();
    const int nRow = GetCurRow();
    if (nRow < ROW_RESET && IsSideKey(nCode)) {
        // The reverse of ShowEngineValues: hue at slider position 108 is sent to the engine as 108
        // - 128 = -20.
        const auto& row = kPictureRows[nRow];
        (g_tvManager.*row.set)(Slider(nRow)->GetPos() - row.offset);
        return OSD_TAKEN;
    }
    if (nRow == ROW_RESET && nCode == OSD_KEY_OK) {
        // The sliders show what the engine took as its defaults.
        if (Choice(ROW_RESET)->GetCurSel() == 0) {
            g_tvManager.ResetProcAmp();
            ShowEngineValues();
        }
        return OSD_TAKEN;
    }
    return OSD_IGNORED;
}
