// The control window's time-shift commands: start, pause and stop, the
// position slider that follows the growing buffer and seeks in it, and the
// blinking time-shift text.
#include "SkinBmpButton.h"
#include "SkinMultiSlider.h"
#include "TVApp.h"
#include "TVControl.h"
#include "TVManager.h"
#include "TVVideoWnd.h"

namespace {

const UINT kTimeShiftText = 45264;
const UINT kStartFailed = 45258;
const UINT kPauseFailed = 45259;
const UINT kStopFailed = 45260;
const UINT kTimeShiftCaption = 45261;
const UINT kBufferFull = 45265;
const UINT kStopTip = 45266;
const UINT kPauseTip = 45267;
const UINT kRecordTip = 33815;
const UINT kRecordPauseTip = 33820;
const UINT kPositionMs = 1000;
const UINT kBlinkMs = 1200;
const int kSourceTV = 0;
const int kSourceFM = 3;

// kPauseToggled stands for both pausing and resuming; IsTFPaused tells which of the two it was.
enum TimeShiftUiState { kStarted = 0, kPauseToggled = 1, kStopped = 2 };

// The commands a running time-shift takes away.
const UINT kLockedCommands[] = {ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL, ID_PREVIEW_WALL};

int VideoSource() { return g_tvManager.m_tvGraph.m_nVideoSource; }

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

}  // namespace

// Time-shift excludes recording, scanning, FM and desktop video, and does not start twice. Once it
// has started, the current channel is selected again, the commands are switched over, and the
// position and blink timers begin.
void CTVControl::StartTimeShiftUi()
{
    if (IsRecording() || IsScanning() || VideoSource() == kSourceFM || IsDesktopVideo() || IsTimeShifting()) return;
    // The text goes up before StartTimeShift, so that it stands over the picture while the start
    // is under way. A failed start takes it down again.
    m_videoWnd.SetOsdText(OsdText::Status, LoadText(kTimeShiftText));
    m_videoWnd.ShowOsdText(OsdText::Status, TRUE);
    if (!g_tvManager.StartTimeShift()) {
        m_videoWnd.ShowOsdText(OsdText::Status, FALSE);
        ShowMessageBox(m_hWnd, kStartFailed, kTimeShiftCaption, MB_ICONINFORMATION);
        return;
    }
    CChannelList& channels = g_tvManager.m_tvChannels;
    if (CChannel* pChannel = channels.GetCurrent()) {
        MuteDuringSwitch();
        channels.SetCurrent(pChannel);
    }
    SetTimeShiftUi(kStarted);
    SetTimer(TIMER_TF_POSITION, kPositionMs, nullptr);
    m_videoWnd.SetOsdText(OsdText::Status, LoadText(kTimeShiftText));
    m_videoWnd.ShowOsdText(OsdText::Status, TRUE);
    // OnTimeShiftBlink shows the text by this flag and then flips it. Starting at 1, the first
    // tick at 1.2 seconds keeps the text and the second at 2.4 seconds hides it.
    m_bPauseBlinkOn = 1;
    SetTimer(TIMER_TF_BLINK, kBlinkMs, nullptr);
    for (UINT nId : kLockedCommands) EnableCommand(nId, 0);
}

// The same command pauses and resumes. The controls change after the manager has reported success,
// so that they show the state the graph really has.
void CTVControl::PauseTimeShiftUi()
{
    if (!IsTimeShifting()) return;
    if (!g_tvManager.PauseTimeShift()) {
        ShowMessageBox(m_hWnd, kPauseFailed, kTimeShiftCaption, MB_ICONINFORMATION);
        return;
    }
    SetTimeShiftUi(kPauseToggled);
    // This must follow SetTimeShiftUi, which passes 1 to SetMute in every state but kStopped.
    // After a resume the mute is lifted again here; after a pause it stays.
    if (!g_tvManager.m_tvGraph.IsTFPaused()) g_tvManager.SetMute(0);
}

// `bRestart` tells whether the preview runs again afterwards. TIMER_TF_POSITION is not killed
// here: at its next tick UpdateTimeShiftBar finds no time-shift and does not set it again.
void CTVControl::StopTimeShiftUi(BOOL bRestart)
{
    if (!IsTimeShifting()) return;
    SetSystemMute(1);
    if (!g_tvManager.StopTimeShift()) {
        ShowMessageBox(m_hWnd, kStopFailed, kTimeShiftCaption, MB_ICONINFORMATION);
        return;
    }
    SetTimeShiftUi(kStopped);
    // The preview is started before the current channel is selected again.
    if (bRestart) g_tvManager.RunPreview(0);
    CChannelList& channels = g_tvManager.m_tvChannels;
    if (CChannel* pChannel = channels.GetCurrent()) {
        MuteDuringSwitch();
        channels.SetCurrent(pChannel);
    }
    SetSystemMute(0);
    KillTimer(TIMER_TF_BLINK);
    m_videoWnd.ShowOsdText(OsdText::Status, FALSE);
    for (UINT nId : kLockedCommands) EnableCommand(nId, 1);
}

// Brings commands, tips, buttons and slider into line with one state. It reads IsTimeShifting and
// IsTFPaused, so it has to be called after the manager has carried out the change.
void CTVControl::SetTimeShiftUi(int nState)
{
    const BOOL bOff = nState == kStopped;
    const BOOL bRunning = nState == kStarted || nState == kPauseToggled;
    if (bRunning || bOff) {
        EnableCommand(ID_TF_PAUSE, bRunning);
        EnableCommand(ID_TF_STOP, bRunning);
        m_videoWnd.RefitAspect();
    }
    SetToolTip(ID_RECORD, bRunning ? kStopTip : kRecordTip);
    SetToolTip(ID_PAUSE, bRunning ? kPauseTip : kRecordPauseTip);

    const int nSource = VideoSource();
    // These commands come back when time-shift has stopped and the source is TV or FM; with
    // another source they stay off.
    const BOOL bTunerCommands = nSource == kSourceTV ? bOff : bOff && nSource == kSourceFM;
    EnableCommand(ID_OPTIONS, bTunerCommands);
    EnableCommand(ID_CHANNEL_SCAN, bTunerCommands);
    EnableCommand(ID_DESKTOP_VIDEO, 0);
    for (UINT nId : {ID_TF_START, ID_NEXT_INPUT, ID_POPUP_MENU, ID_IMAGE_BROWSER, ID_VIDEO_PLAYER, ID_SETTINGS, ID_MUTE,
                     ID_MUTE_MENU})
        EnableCommand(nId, bOff);
    EnableCommand(ID_PAUSE, !bOff);
    g_tvManager.SetMute(!bOff);

    // FromHandlePermanent finds just windows that have a lasting MFC object. A missing button, or
    // one of another class, gives null and the step is left out.
    if (auto* pRecord = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_RECORD)))) {
        pRecord->SetTwoState(TRUE);
        pRecord->SetCheck(IsTimeShifting() && !bOff);
        pRecord->Invalidate();
    }
    if (auto* pPause = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_PAUSE)))) {
        pPause->SetTwoState(TRUE);
        pPause->SetCheck(nState == kPauseToggled && g_tvManager.m_tvGraph.IsTFPaused());
        pPause->Invalidate();
    }
    if (bOff) {
        if (auto* pSlider = dynamic_cast<CSkinMultiSlider*>(
                CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_TIMESHIFT_POSITION)))) {
            pSlider->EnableWindow(FALSE);
            // Position and selection go to 0 before the range shrinks to nothing, so neither lies
            // outside it. UpdateTimeShiftBar widens in the opposite order.
            pSlider->SetPos(0, FALSE);
            pSlider->SetSelection(0, 0, FALSE);
            pSlider->SetRange(0, 0, TRUE);
        }
    }
    ShowToolbar(0);
    m_osdMenu.ShowMenu(FALSE);
}

// A tip is looked up by the control's window handle and not by its command ID, so the control must
// have been added to m_toolTips by its handle. An absent control or tip window is passed over.
void CTVControl::SetToolTip(UINT nItem, UINT nStringId)
{
    if (::IsWindow(m_toolTips.GetSafeHwnd()) && ::GetDlgItem(m_hWnd, static_cast<int>(nItem)) != nullptr)
        m_toolTips.UpdateTipText(LoadText(nStringId), this,
                                 reinterpret_cast<UINT_PTR>(::GetDlgItem(m_hWnd, static_cast<int>(nItem))));
}

void CTVControl::UpdateTimeShiftBar()
{
    // The timer is stopped first and set again at the end. Each early return thereby ends the
    // polling, and no tick can arrive while the message box below is open.
    KillTimer(TIMER_TF_POSITION);
    auto* pSlider =
        dynamic_cast<CSkinMultiSlider*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, IDC_TIMESHIFT_POSITION)));
    if (!IsTimeShifting()) {
        if (pSlider != nullptr) pSlider->EnableWindow(FALSE);
        return;
    }
    // While the user drags, the bar is left alone so that the slider is not pulled away, but the
    // timer goes on.
    if (pSlider != nullptr && !pSlider->IsDragging()) {
        CTVGraph& graph = g_tvManager.m_tvGraph;
        LONGLONG llThird = 0, llSecond = 0, llFirst = 0, llSecondAgain = 0;
        // If one of these calls fails, the bar keeps its last state until the next tick.
        if (graph.GetTFPosThird(&llThird) && graph.GetTFPosSecondAlias(&llSecond) && graph.GetTFPosFirst(&llFirst) &&
            graph.GetTFPosSecond(&llSecondAgain)) {
            // With TFSave set, time-shift ends once llSecond reaches llThird: at 3599 of 3600 the
            // bar is updated, at 3600 it stops. Without TFSave it is never stopped here.
            if (!graph.TFSave || llSecond <= 0 || llSecond < llThird) {
                pSlider->EnableWindow(TRUE);
                // Widen first, so the selection and position fit the new range.
                pSlider->SetRange(0, llThird, FALSE);
                pSlider->SetSelection(0, llSecond, FALSE);
                pSlider->SetPos(llFirst, TRUE);
            } else {
                StopTimeShiftUi(1);
                ShowMessageBox(m_hWnd, kBufferFull, kTimeShiftText, MB_ICONINFORMATION);
                return;
            }
        }
    }
    SetTimer(TIMER_TF_POSITION, kPositionMs, nullptr);
}

// Sets the text afresh at each tick, since other code can write to the same Status text.
void CTVControl::OnTimeShiftBlink()
{
    m_videoWnd.SetOsdText(OsdText::Status, LoadText(kTimeShiftText));
    m_videoWnd.ShowOsdText(OsdText::Status, m_bPauseBlinkOn);
    m_bPauseBlinkOn = !m_bPauseBlinkOn;
}

// Seeks just for the slider's kUserPosition code. UpdateTimeShiftBar gives the slider the graph's
// own positions, so GetPos goes back to SeekTimeShift without conversion.
void CTVControl::OnTimeShiftScroll(UINT nSBCode, CScrollBar* pScrollBar)
{
    if (nSBCode != CSkinMultiSlider::kUserPosition || pScrollBar == nullptr || !IsTimeShifting()) return;
    if (pScrollBar->GetDlgCtrlID() != IDC_TIMESHIFT_POSITION) return;
    auto* pSlider = dynamic_cast<CSkinMultiSlider*>(CWnd::FromHandlePermanent(pScrollBar->m_hWnd));
    if (pSlider == nullptr) return;
    const LONGLONG llPos = pSlider->GetPos();
    g_tvManager.m_tvGraph.SeekTimeShift(&llPos);
}
