// The control window's timed jobs: the clock, manual recordings cut into
// files of the longest allowed length, the scheduled recordings of the
// current hour, the daily power-off with its countdown, the move to another
// disk when the record disk fills up, and the blinking recording text.
#include "ShutdownDlg.h"
#include "SkinBmpButton.h"
#include "TVApp.h"
#include "TVControl.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "Trace.h"

namespace {

const int kSourceTV = 0;
const int kSourceFM = 3;
const UINT kClockMs = 1000;
const UINT kBlinkMs = 1200;
const UINT kRecordButtonMs = 1000;
// The wait between closing one file and opening the next. It blocks this thread, so no timer is
// handled meanwhile.
const DWORD kRestartWaitMs = 100;
const int kShutdownCountdownSeconds = 10;
// A due entry starts this many seconds early at most.
const int kStartAheadSeconds = 3;
// The upper limit for waits in the length, schedule and power-off checks, so that a changed system
// clock is noticed soon.
const int kLongestCheckSeconds = 60;

const UINT kRecordingText = 33884;
const UINT kRecordingSeparator = 33886;
const UINT kPausedText = 33970;
const UINT kNoDiskSpace = 34050;
const UINT kRecordFailed = 34022;
const UINT kAppTitle = 57344;
const char kNoDiskAnywhere[] = "整个磁盘空间不够,录像停止";
const char kDiskFullStopped[] = "磁盘%s空间不够,录像停止";

// The clock counts the seconds of the running recording; both belong to the
// program, not to a window.
BOOL g_bClockCounting = FALSE;
// Counts ticks of UpdateClockText, not the difference of two times.
int g_nRecordSeconds = 0;

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

// An unknown ID gives an empty string, and the recording text then ends after its separator.
CString FormatName(int nFormatId)
{
    for (int i = 0; i < g_tvManager.m_arrFormatNames.GetSize(); i++)
        if (g_tvManager.m_arrFormatNames[i].id == nFormatId) return g_tvManager.m_arrFormatNames[i].name;
    return CString();
}

// Whole seconds from `from` to `to`.
int SecondsBetween(const CTime& from, const CTime& to) { return static_cast<int>((to - from).GetTotalSeconds()); }

// The time cut down to its minute, or to its hour.
CTime MinuteOf(const CTime& time)
{
    return CTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(), 0);
}
// The date is part of the result, so the same hour on another day compares as different.
CTime HourOf(const CTime& time) { return CTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), 0, 0); }

// 10:00:00 gives 3599, 10:20:30 gives 2369 and 10:59:59 gives 0.
int SecondsToEndOfHour(const CTime& time) { return 3599 - time.GetMinute() * 60 - time.GetSecond(); }

int VideoSource() { return g_tvManager.m_tvGraph.m_nVideoSource; }

// The manager's video output value doubles as the pause state; PauseRecording flips it.
BOOL IsPaused() { return g_tvManager.GetVideoOutput() != 0; }

CTVApp* App() { return dynamic_cast<CTVApp*>(AfxGetApp()); }

}  // namespace

// Sends each timer to its job and returns 1, or 0 for a timer that is not handled here. Many of
// the jobs set their own timer again; SetTimer with the same ID replaces the running one, so they
// do not pile up.
BOOL CTVControl::OnControlTimer(UINT_PTR nIDEvent)
{
    switch (nIDEvent) {
    case TIMER_CLOCK: UpdateClockText(); break;
    case TIMER_POWER_OFF: CheckPowerOff(); break;
    case TIMER_BLINK: BlinkStep(); break;
    case TIMER_DIGITS: CommitChannelNumber(); break;
    case TIMER_RECORD_BUTTON: CheckRecordButton(); break;
    case TIMER_PICTURE:
        KillTimer(TIMER_PICTURE);
        m_nPictureTimer = 0;
        m_nPictureProperty = 0;
        break;
    case TIMER_SCHEDULE: CheckSchedule(); break;
    case TIMER_RECORD_LENGTH: CheckRecordLength(); break;
    case TIMER_TF_BLINK: OnTimeShiftBlink(); break;
    case TIMER_TF_POSITION: UpdateTimeShiftBar(); break;
    default: return 0;
    }
    return 1;
}

// ---- the record command ----

void CTVControl::OnRecord()
{
    // During time-shift the record button serves as its stop button.
    if (IsTimeShifting()) {
        StopTimeShiftUi(1);
    } else if (m_nRecordButtonTimer == 0) {
        CWaitCursor wait;
        ToggleRecord();
        // A running button timer makes further presses do nothing. It is set after ToggleRecord
        // returns, so the full second counts from the end of a slow start or stop.
        m_nRecordButtonTimer = SetTimer(TIMER_RECORD_BUTTON, kRecordButtonMs, nullptr);
        EnableCommand(ID_RECORD, 0);
    }
    ActivateOther();
}

// Ends the lock that OnRecord put on the button.
void CTVControl::CheckRecordButton()
{
    KillTimer(TIMER_RECORD_BUTTON);
    m_nRecordButtonTimer = 0;
    EnableCommand(ID_RECORD, 1);
    ActivateOther();
}

void CTVControl::ActivateOther()
{
    // Keys go where the focus is: back to the picture when this window has it.
    HWND hFocus = ::GetFocus();
    // GetFocus also returns null when the focus is in another thread's window; that counts as
    // being here, so the picture gets the focus.
    const BOOL bHere = hFocus == nullptr || hFocus == m_hWnd || ::IsChild(m_hWnd, hFocus);
    ::SetFocus(bHere ? m_videoWnd.GetSafeHwnd() : m_hWnd);
}

void CTVControl::OnPause()
{
    if (IsTimeShifting())
        PauseTimeShiftUi();
    else
        PauseRecording();
}

// Mode 1 is a manual recording and mode 2 a scheduled one, and each has its own way to stop.
// IsRecording is asked again afterwards, so a failed start shows no recording text.
void CTVControl::ToggleRecord()
{
    if (IsScanning()) return;
    if (!IsRecording())
        StartManualRecord();
    else if (m_nRecordMode == 1)
        StopManualRecord();
    else
        StopScheduledRecord();
    ShowRecordText(IsRecording());
    RestartBlink();
}

// ---- manual recordings ----

// Desktop-video mode ends when the video window is maximised again.
static void EndDesktopVideo(CTVVideoWnd& videoWnd)
{
    if (videoWnd.m_bDesktopVideo) videoWnd.ShowWindow(SW_MAXIMIZE);
}

// Starts a recording by hand, and also the next file when CheckRecordLength or
// ContinueAfterDiskFull goes on with one. Returns 0 after telling the user why it failed.
BOOL CTVControl::StartManualRecord()
{
    EndDesktopVideo(m_videoWnd);
    ShowOsd(0);
    if (!g_tvManager.StartRecording()) {
        CString strRoot;
        g_tvManager.ChooseRecordDisk(strRoot);
        // ChooseRecordDisk is called just to find the reason: an empty root means no disk could be
        // chosen, which is reported as lack of space and not as a general failure.
        const BOOL bNoRoom = g_tvManager.IsNoDiskSpace() || strRoot.IsEmpty();
        ShowMessageBox(m_hWnd, bNoRoom ? kNoDiskSpace : kRecordFailed, kAppTitle, MB_ICONINFORMATION);
        SetRecordingUi(0);
        return 0;
    }
    SetRecordingUi(1);
    // Taken after the start has succeeded, because CheckRecordLength measures the file's length
    // from here.
    m_tRecordStart = CTime::GetCurrentTime();
    m_nRecordMode = 1;
    m_nRecordTimer = SetTimer(TIMER_RECORD_LENGTH, 1000, nullptr);
    // Changing the channel would alter what is being recorded. StopManualRecord gives the channel
    // commands back.
    for (UINT nId : {ID_PAUSE, ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL}) EnableCommand(nId, 0);
    return 1;
}

void CTVControl::StopManualRecord()
{
    EndDesktopVideo(m_videoWnd);
    MuteDuringSwitch();
    if (g_tvManager.StopRecording()) SetRecordingUi(0);
    // The length timer is not killed here. Its next tick finds mode 0 in CheckRecordLength and
    // ends.
    m_nRecordMode = 0;
    StopBlink();
    for (UINT nId : {ID_CHANNEL_NEXT, ID_CHANNEL_PREV, ID_CHANNEL_RECALL}) EnableCommand(nId, 1);
    UpdatePauseCommand();
}

// Cuts long recordings into files. Each call stops its timer, compares the elapsed time with the
// limit and either waits again, ends the recording or goes on in a new file.
void CTVControl::CheckRecordLength()
{
    KillTimer(TIMER_RECORD_LENGTH);
    m_nRecordTimer = 0;
    if (m_nRecordMode == 0) return;
    const CTime now = CTime::GetCurrentTime();
    const int nElapsed = SecondsBetween(m_tRecordStart, now);
    int nRemaining = g_tvManager.GetMaxLength() * 60 - nElapsed;
    // At least one second, since halving 1 gives 0 and a timer of 0 would fire almost without
    // pause.
    auto checkAgainIn = [this](int nSeconds) {
        m_nRecordTimer = SetTimer(TIMER_RECORD_LENGTH, static_cast<UINT>(std::max(1, nSeconds)) * 1000, nullptr);
    };
    if (m_nRecordMode == 1) {
        // Waits half of what is left, and 30 seconds at most. With 20 seconds left the waits are
        // 10, 5, 2, 1 and 1, and the cut comes at 1. A negative elapsed time means the clock was
        // set back before the start, and the file is cut at once.
        if (nElapsed >= 0 && nRemaining > 1) {
            checkAgainIn(std::min(nRemaining, kLongestCheckSeconds) / 2);
            return;
        }
        StopManualRecord();
        // With m_bExcessLength set, the limit ends the recording instead of starting another file.
        if (g_tvManager.m_bExcessLength) return;
        Sleep(kRestartWaitMs);
        // The stop closed the file whole; a failed start here says so
        // itself and leaves the files made so far as they are.
        if (!StartManualRecord()) return;
        checkAgainIn(1);
        RestartBlink();
        return;
    }
    if (!m_pScheduleEntry) return;
    const int nToEnd = SecondsBetween(now, m_pScheduleEntry->GetEndTime());
    // Tells whether the entry's end or the file limit comes first. With a limit of 60 minutes and
    // an entry of 90, the first file has 2 seconds left while the entry has about 1802, so a new
    // file follows. In the second file the entry's end is nearer, and the recording stops there.
    const BOOL bEndOfEntry = nToEnd <= nRemaining;
    nRemaining = std::min(nRemaining, nToEnd);
    if (nElapsed < 0 || (nRemaining <= 2 && (bEndOfEntry || g_tvManager.m_bExcessLength))) {
        StopScheduledRecord();
        return;
    }
    if (nRemaining > 2) {
        checkAgainIn(std::min(nRemaining, kLongestCheckSeconds) / 2);
        return;
    }
    // The entry goes on in a new file.
    MuteDuringSwitch();
    // StopRecording is called directly, not through StopScheduledRecord, which would drop the
    // entry and might begin the power-off. Mode and entry stay as they are across the cut.
    g_tvManager.StopRecording();
    Sleep(kRestartWaitMs);
    const BOOL bStarted = g_tvManager.StartRecording();
    m_tRecordStart = CTime::GetCurrentTime();
    if (bStarted) {
        RestartBlink();
        checkAgainIn(1);
    } else {
        m_pScheduleEntry.reset();
        m_nRecordMode = 0;
    }
}

// ---- the schedule ----

void CTVControl::BuildHourList(const CTime& time)
{
    m_dueList.RemoveAll();
    g_tvManager.m_recList.CollectDue(m_dueList, time);
    m_dueList.SortByStart();
    // Whole minutes are compared: at 10:15:40 an entry for 10:15:00 stays and one for 10:14 goes.
    // As the list is sorted, removing from the front is enough.
    const CTime minute = MinuteOf(time);
    while (m_dueList.GetCount() > 0 && MinuteOf(m_dueList.GetAt(0)->GetStartTime()) < minute) m_dueList.RemoveAt(0);
    // CheckSchedule compares this with the present hour to see whether the list is out of date.
    m_tDueListHour = HourOf(time);
}

// Looks at the earliest entry of the hour list, starts it when it is due and sets the timer for
// the next look. Entries are handled one per call.
void CTVControl::CheckSchedule()
{
    const CTime now = CTime::GetCurrentTime();
    // A check that comes late into a new hour (a busy machine, a modal loop,
    // a clock step) still builds that hour's list.
    if (now.GetSecond() == 0 || HourOf(now) != m_tDueListHour) BuildHourList(now);
    // Without an entry to wait for, the next hour's list is the next thing of interest.
    int nWait = SecondsToEndOfHour(now);
    if (m_dueList.GetCount() > 0) {
        const COnceObj* pFirst = m_dueList.GetAt(0);
        const int nToStart = SecondsBetween(now, pFirst->GetStartTime());
        if (MinuteOf(pFirst->GetStartTime()) < MinuteOf(now)) {
            m_dueList.RemoveAt(0);
            nWait = 1;
        } else if (nToStart <= kStartAheadSeconds) {
            // Due, also when this check comes a little after its start.
            if (!m_pScheduleEntry) {
                // A copy, because `pFirst` points into m_dueList and its entry is removed below,
                // while the recording needs the end time and the power-off flag until it stops.
                m_pScheduleEntry = std::make_unique<COnceObj>(*pFirst);
                CRecList& schedule = g_tvManager.m_recList;
                const int nIndex = schedule.FindByTimeOfDay(*pFirst, FALSE);
                // An entry that runs once leaves the schedule as it starts; a repeating one stays
                // for its next time. The lookup still needs `pFirst`, so it comes before the
                // removal from m_dueList.
                if (nIndex >= 0 && schedule.GetAt(nIndex)->IsOnce()) schedule.RemoveAt(nIndex);
                m_dueList.RemoveAt(0);
                StartScheduledRecord();
            } else {
                // Another scheduled recording is running, so this entry is dropped and not put
                // off.
                m_dueList.RemoveAt(0);
            }
            nWait = 1;
        } else {
            nWait = nToStart;
        }
    }
    // Half the wait, held between 1 and 60 seconds: 200 gives 60, 50 gives 25 and 1 gives 1. With
    // 5 seconds to go the next look comes after 2, when 3 are left and the entry starts.
    m_nSchedulePeriod = std::clamp(nWait / 2, 1, kLongestCheckSeconds);
    m_nScheduleTimer = SetTimer(TIMER_SCHEDULE, static_cast<UINT>(m_nSchedulePeriod) * 1000, nullptr);
}

// Starts the chain of schedule checks. When IsRecStart is set, an entry that has already begun is
// started at once, without waiting for CheckSchedule.
void CTVControl::FirstScheduleCheck()
{
    const CTime now = CTime::GetCurrentTime();
    CTVApp* pApp = App();
    if (pApp != nullptr && pApp->IsRecStart()) {
        BuildHourList(now);
        for (int i = 0; i < m_dueList.GetCount(); i++) {
            // BuildHourList has dropped the earlier minutes, so what matches here began within the
            // present minute: at 10:15:20 an entry for 10:15:00 does.
            if (m_dueList.GetAt(i)->GetStartTime() >= now) continue;
            m_pScheduleEntry = std::make_unique<COnceObj>(*m_dueList.GetAt(i));
            StartScheduledRecord();
            return;
        }
    }
    BuildHourList(now);
    CheckSchedule();
}

// Records the entry that the caller has put into m_pScheduleEntry. The source is switched first,
// then the channel, then the recording starts, so that the file holds the right programme from its
// beginning.
BOOL CTVControl::StartScheduledRecord()
{
    CloseOpenSheetKeepingSchedule();
    ShowOsd(0);
    // A recording that is already running goes first, and the entry is given up.
    if (m_nRecordMode != 0) {
        m_pScheduleEntry.reset();
        return 0;
    }
    if (!m_pScheduleEntry) return 0;
    // No schedule check should come in while source and channel are being changed. The timer is
    // set again at the end, whether or not the start succeeded.
    KillTimer(TIMER_SCHEDULE);
    m_nScheduleTimer = 0;
    EndDesktopVideo(m_videoWnd);
    const COnceObj& entry = *m_pScheduleEntry;
    if (entry.m_nSource != VideoSource()) {
        g_tvManager.SetVideoSource(entry.m_nSource);
        AfterSwitch();
    }
    if (entry.m_nSource == kSourceTV || entry.m_nSource == kSourceFM) {
        CChannelList& channels = g_tvManager.m_tvChannels;
        int nIndex = channels.FindExactFrequency(entry.m_nFrequency);
        // A channel of exactly this frequency is preferred; FindFrequency is the fallback. If no
        // channel comes of it, the current one stays and the recording starts all the same.
        if (nIndex < 0) nIndex = channels.FindFrequency(entry.m_nFrequency);
        if (CChannel* pChannel = channels.GetAt(nIndex)) {
            channels.SetCurrent(pChannel);
            UpdateCaption();
        }
    }
    if (auto* pRecord = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_RECORD)))) {
        pRecord->SetTwoState(TRUE);
        pRecord->SetCheck(1);
    }
    Invalidate();
    const BOOL bStarted = g_tvManager.StartRecording();
    if (bStarted) {
        SetRecordingUi(1);
        ShowRecordText(1);
        m_tRecordStart = CTime::GetCurrentTime();
        m_nRecordMode = 2;
        RestartBlink();
        m_nRecordTimer = SetTimer(TIMER_RECORD_LENGTH, 1000, nullptr);
        EnableCommand(ID_PAUSE, 0);
    } else {
        // A kept entry would make CheckSchedule drop the entries that fall due later.
        m_pScheduleEntry.reset();
    }
    m_nSchedulePeriod = 1;
    m_nScheduleTimer = SetTimer(TIMER_SCHEDULE, 1000, nullptr);
    return bStarted;
}

// Ends a scheduled recording, whether at its end time, by the record button or for lack of disk
// space, and begins the power-off countdown if the entry asks for one.
void CTVControl::StopScheduledRecord()
{
    EndDesktopVideo(m_videoWnd);
    MuteDuringSwitch();
    StopBlink();
    g_tvManager.StopRecording();
    m_nRecordMode = 0;
    UpdatePauseCommand();
    SetRecordingUi(0);
    // Read before the entry is released. The entry and the mode are cleared before the countdown,
    // because timers still run behind its modal dialog and CheckSchedule may start another
    // recording there.
    const BOOL bPowerOff = m_pScheduleEntry && m_pScheduleEntry->m_bPowerOff;
    m_pScheduleEntry.reset();
    if (bPowerOff) ShutdownCountdown();
    if (auto* pRecord = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_RECORD))))
        pRecord->SetCheck(0);
    Invalidate();
}

// ---- power-off ----

void CTVControl::SetPowerOffTime(const CTime& time, BOOL bEnable)
{
    m_bPowerOffEnabled = bEnable;
    if (!bEnable) {
        KillTimer(TIMER_POWER_OFF);
        m_nPowerOffTimer = 0;
        return;
    }
    const CTime now = CTime::GetCurrentTime();
    // Just the time of day is taken from `time`; the date is today's. If that time has already
    // passed, CheckPowerOff waits for the next day: 23:30 set at 23:45 means tomorrow at 23:30.
    m_tPowerOff = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), time.GetHour(), time.GetMinute(), time.GetSecond());
    CheckPowerOff();
}

// Waits in steps until the set time is at most a second away, then begins the countdown. With 90
// seconds left it looks again after 60 and then after 30.
void CTVControl::CheckPowerOff()
{
    auto checkAgainIn = [this](int nSeconds) {
        m_nPowerOffTimer = SetTimer(TIMER_POWER_OFF, static_cast<UINT>(std::max(1, nSeconds)) * 1000, nullptr);
    };
    if (!m_bPowerOffEnabled) {
        KillTimer(TIMER_POWER_OFF);
        m_nPowerOffTimer = 0;
        return;
    }
    const CTime now = CTime::GetCurrentTime();
    const int nLeft = SecondsBetween(now, m_tPowerOff);
    if (nLeft < 0) {
        const BOOL bToday = m_tPowerOff.GetYear() == now.GetYear() && m_tPowerOff.GetMonth() == now.GetMonth() &&
                            m_tPowerOff.GetDay() == now.GetDay();
        if (bToday) {
            // Today's time has passed; the checks go on until the date changes.
            checkAgainIn(std::min(SecondsToEndOfHour(now), kLongestCheckSeconds));
            return;
        }
        // The date has changed, so the same time of day is set for today. The call below cannot
        // repeat this step, since the new time is either ahead or has today's date.
        m_tPowerOff = CTime(now.GetYear(), now.GetMonth(), now.GetDay(), m_tPowerOff.GetHour(),
                            m_tPowerOff.GetMinute(), m_tPowerOff.GetSecond());
        CheckPowerOff();
        return;
    }
    if (nLeft <= 1) {
        ShutdownCountdown();
        return;
    }
    checkAgainIn(std::min(nLeft, kLongestCheckSeconds));
}

void CTVControl::ShutdownCountdown()
{
    // The timer is stopped first, so that no second countdown opens over this one.
    KillTimer(TIMER_POWER_OFF);
    m_nPowerOffTimer = 0;
    EndDesktopVideo(m_videoWnd);
    if (m_videoWnd.m_bMaximised) ToggleFullScreen();
    CShutdownDlg countdown(this);
    countdown.m_nSeconds = kShutdownCountdownSeconds;
    // An answer other than IDOK leaves the program running. The power-off flag is set before
    // OnExit.
    if (countdown.DoModal() != IDOK) return;
    if (CTVApp* pApp = App()) pApp->SetPowerOffAtExit(1);
    OnExit();
}

// ---- pause, suspend and a full disk ----

void CTVControl::PauseRecording()
{
    g_tvManager.SetVideoOutput(!g_tvManager.GetVideoOutput());
    // The output is switched even without a recording; the texts and the button below concern a
    // recording alone.
    if (!IsRecording()) return;
    const BOOL bPaused = IsPaused();
    if (bPaused)
        ShowPausedText(1);
    else
        ShowRecordText(1);
    if (auto* pPause = dynamic_cast<CSkinBmpButton*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, ID_PAUSE)))) {
        pPause->SetTwoState(TRUE);
        pPause->SetCheck(bPaused);
        pPause->Invalidate();
    }
    RestartBlink();
}

void CTVControl::UpdatePauseCommand()
{
    const int nFormatId = g_tvManager.m_tvGraph.GetCurrentFormatId();
    // The command is available during a recording whose format ID is neither 0 nor 3.
    EnableCommand(ID_PAUSE, IsRecording() && nFormatId != 0 && nFormatId != 3);
}

void CTVControl::StopForSuspend(BOOL bFlag)
{
    if (bFlag) {
        if (m_nRecordMode == 1)
            StopManualRecord();
        else if (m_nRecordMode == 2)
            StopScheduledRecord();
    }
    g_tvManager.SetNoDiskSpace(bFlag);
}

// `wParam` points to the drive's name and must stay valid until this returns; `lParam` is its free
// space, in the same unit as GetReservedSpace. A report about another disk, or one with more than
// the reserve left, is ignored.
LRESULT CTVControl::OnDiskFull(WPARAM wParam, LPARAM lParam)
{
    const auto* lpszDrive = reinterpret_cast<LPCTSTR>(wParam);
    if (lpszDrive == nullptr || g_tvManager.GetCurDisk().CompareNoCase(lpszDrive) != 0) return 0;
    if (g_tvManager.GetReservedSpace() < static_cast<int>(lParam)) return 0;
    CDriveInfo* pNext = g_tvManager.FindDiskWithSpace(g_tvManager.GetCurDisk());
    if (pNext != nullptr) {
        TraceMessage("下一个磁盘: %s", static_cast<LPCTSTR>(pNext->GetRoot()));
        CString strPath = pNext->GetRoot();
        if (!g_tvManager.GetVideoFolder().IsEmpty()) strPath += g_tvManager.GetVideoFolder();
        // The new disk is selected before ContinueAfterDiskFull, which closes the present file and
        // opens the next.
        g_tvManager.SelectDiskByPath(strPath);
        ContinueAfterDiskFull();
        g_tvManager.SetRecordPath(strPath);
        return 0;
    }
    TraceMessage("整个硬盘没有空间");
    // No disk has room, so the recording is ended in the way its mode needs before the message box
    // holds things up.
    if (m_nRecordMode == 1)
        StopManualRecord();
    else if (m_nRecordMode == 2)
        StopScheduledRecord();
    ::MessageBox(m_hWnd, kNoDiskAnywhere, LoadText(kAppTitle), MB_ICONINFORMATION);
    return 0;
}

// Carries a running recording over to the disk that OnDiskFull has selected; without a recording
// it does nothing. If m_bNoSpace is set, the recording stops and the message names the previous
// disk.
void CTVControl::ContinueAfterDiskFull()
{
    CString strStopped;
    strStopped.Format(kDiskFullStopped, static_cast<LPCTSTR>(g_tvManager.GetPrevDisk()));
    if (m_nRecordMode == 1) {
        StopManualRecord();
        if (g_tvManager.m_bNoSpace) {
            ::MessageBox(m_hWnd, strStopped, LoadText(kAppTitle), MB_ICONINFORMATION);
        } else {
            Sleep(kRestartWaitMs);
            // If the stop did not succeed, the recording is still running and must not be started
            // a second time.
            if (!IsRecording()) StartManualRecord();
            m_tRecordStart = CTime::GetCurrentTime();
        }
    } else if (m_nRecordMode == 2) {
        if (g_tvManager.m_bNoSpace) {
            StopScheduledRecord();
            ::MessageBox(m_hWnd, strStopped, LoadText(kAppTitle), MB_ICONINFORMATION);
            return;
        }
        MuteDuringSwitch();
        g_tvManager.StopRecording();
        Sleep(kRestartWaitMs);
        const BOOL bStarted = g_tvManager.StartRecording();
        m_tRecordStart = CTime::GetCurrentTime();
        // Stopping in full clears the mode and the entry, and a power-off asked for by the entry
        // still takes place.
        if (!bStarted) StopScheduledRecord();
    } else {
        return;
    }
    RestartBlink();
}

// ---- texts over the picture ----

void CTVControl::ShowRecordText(BOOL bShow)
{
    if (bShow) {
        const CString strText = LoadText(kRecordingText) + LoadText(kRecordingSeparator) +
                                FormatName(g_tvManager.m_tvGraph.GetCurrentFormatId());
        m_videoWnd.SetOsdText(OsdText::Record, strText);
    }
    m_videoWnd.ShowOsdText(OsdText::Record, bShow);
}

void CTVControl::ShowPausedText(BOOL bShow)
{
    // Uses the same Record text as ShowRecordText, so either one replaces the other.
    if (bShow) m_videoWnd.SetOsdText(OsdText::Record, LoadText(kPausedText));
    m_videoWnd.ShowOsdText(OsdText::Record, bShow);
}

void CTVControl::RestartBlink()
{
    // BlinkStep flips the flag first, so starting from 0 the text shows at once and not after 1.2
    // seconds.
    m_bBlinkOn = 0;
    m_nBlinkTimer = SetTimer(TIMER_BLINK, kBlinkMs, nullptr);
    BlinkStep();
}

// Stops the blinking but leaves the text as it is; BlinkStep takes it down itself.
void CTVControl::StopBlink()
{
    KillTimer(TIMER_BLINK);
    m_nBlinkTimer = 0;
    m_bBlinkOn = 0;
}

// Asks for the recording and pause state at each step, so the text follows a change without being
// told of it.
void CTVControl::BlinkStep()
{
    m_bBlinkOn = !m_bBlinkOn;
    if (!IsRecording()) {
        StopBlink();
        ShowRecordText(0);
    } else if (!m_bBlinkOn) {
        ShowRecordText(0);
    } else if (IsPaused()) {
        ShowPausedText(1);
    } else {
        ShowRecordText(1);
    }
}

void CTVControl::StartClock()
{
    // Shown at once, because the timer's first tick comes a second later.
    UpdateClockText();
    m_nClockTimer = SetTimer(TIMER_CLOCK, kClockMs, nullptr);
}

// Shows the time of day, or the length of the recording while one runs. It adds one per call and
// so relies on the one-second timer; seconds spent paused are not counted.
void CTVControl::UpdateClockText()
{
    CString strText;
    if (IsRecording()) {
        if (!g_bClockCounting) {
            // The first tick of a recording shows 00:00:00. A change of file goes on counting
            // unless a tick falls between stop and start and finds no recording.
            g_bClockCounting = TRUE;
            g_nRecordSeconds = 0;
        } else if (!IsPaused()) {
            g_nRecordSeconds++;
        }
        // 3725 seconds give 01:02:05.
        strText.Format("%02d:%02d:%02d", g_nRecordSeconds / 3600, g_nRecordSeconds / 60 % 60, g_nRecordSeconds % 60);
    } else {
        g_bClockCounting = FALSE;
        strText = CTime::GetCurrentTime().Format("%H:%M:%S");
    }
    SetItemText(IDC_CLOCK, strText);
}
