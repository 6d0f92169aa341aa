// The control window's keys: the fixed keyboard keys, the remote control's
// codes, channel numbers typed as digits, the remote's picture adjustment,
// and the user's shortcut table.
#include "FileUtils.h"
#include "OsdMenuIds.h"
#include "TVControl.h"
#include "TVManager.h"
#include "TVVideoWnd.h"
#include "Trace.h"

namespace {

// The time allowed for the second digit of a two-digit channel number.
const UINT kDigitEntryMs = 6000;
const UINT kPictureModeMs = 5000;
const int kPictureProperties = 5;
const char kShortcutFile[] = "Accel";

const UINT kGroupNames[] = {33900, 33901};

// The default command table, in the order the shortcut page lists it.
const struct {
    // The group is the position of its name in kGroupNames, 0 or 1. BuildDefaultShortcuts adds the
    // groups in that order before the commands, so the two tables must be changed together.
    DWORD group;
    WORD id;
    UINT name, description;
} kDefaultCommands[] = {
    {0, ID_CHANNEL_NEXT, 33902, 33935},   {0, ID_CHANNEL_PREV, 33903, 33936},   {0, ID_CHANNEL_RECALL, 33904, 33937},
    {0, ID_SNAPSHOT, 33905, 33938},       {0, ID_RECORD, 33906, 33939},         {0, ID_PAUSE, 33918, 33951},
    {0, ID_NEXT_INPUT, 33910, 33943},     {0, ID_PREVIEW_WALL, 33907, 33940},   {0, ID_VIDEO_PLAYER, 33916, 33949},
    {0, ID_IMAGE_BROWSER, 33917, 33950},  {1, ID_TOPMOST, 33919, 33952},        {1, ID_FULL_SCREEN, 33920, 33953},
    {1, ID_SIZE_320, 33921, 33954},       {1, ID_SIZE_640, 33922, 33955},       {0, ID_SHOW_HIDE, 33913, 33946},
    {0, ID_MUTE, 33912, 33945},           {1, ID_VOLUME_UP, 33923, 33956},      {1, ID_VOLUME_DOWN, 33924, 33957},
    {1, ID_OPTIONS, 33925, 33958},        {0, ID_ABOUT, 33914, 33947},          {0, ID_EXIT, 33911, 33944},
    {0, ID_CHANNEL_SCAN, 35250, 35251},   {0, ID_FAVORITES_ONLY, 33909, 33942}, {0, ID_OSD_MENU, 35252, 35253},
    {0, ID_NEXT_SKIN, 35254, 35255},      {0, ID_HELP, 35256, 35257},
};

// Function keys the window headers name only in part.
const WORD kKeyF8 = 0x77, kKeyF9 = 0x78, kKeyF10 = 0x79;

// The default keys, added in this order (the list ends up reversed).
const struct {
    // A command may appear more than once and then has several keys, as ID_FULL_SCREEN does with
    // Ctrl+F and Ctrl+Shift+Z.
    WORD id;
    WORD key;
    BOOL alt, ctrl, shift;
} kDefaultKeys[] = {
    {ID_CHANNEL_PREV, VK_NEXT, 0, 0, 0},    {ID_CHANNEL_NEXT, VK_PRIOR, 0, 0, 0},  {ID_CHANNEL_RECALL, 'B', 0, 1, 0},
    {ID_SNAPSHOT, 'C', 0, 1, 1},            {ID_RECORD, 'C', 0, 1, 0},             {ID_PAUSE, 'P', 0, 1, 1},
    {ID_PREVIEW_WALL, 'W', 0, 1, 1},        {ID_NEXT_INPUT, 'J', 0, 1, 1},         {ID_EXIT, 'X', 0, 0, 0},
    {ID_MUTE, kKeyF8, 0, 0, 0},              {ID_SHOW_HIDE, 'H', 0, 1, 1},          {ID_ABOUT, 'A', 0, 0, 0},
    {ID_VIDEO_PLAYER, 'V', 0, 1, 1},        {ID_IMAGE_BROWSER, 'I', 0, 1, 1},      {ID_TOPMOST, 'T', 0, 0, 0},
    {ID_FULL_SCREEN, 'F', 0, 1, 0},         {ID_VOLUME_UP, kKeyF10, 0, 0, 0},       {ID_VOLUME_DOWN, kKeyF9, 0, 0, 0},
    {ID_CHANNEL_SCAN, 'V', 1, 1, 0},        {ID_FAVORITES_ONLY, 'F', 1, 1, 0},     {ID_OSD_MENU, 'S', 0, 1, 1},
    {ID_FULL_SCREEN, 'Z', 0, 1, 1},         {ID_NEXT_SKIN, 'S', 1, 1, 0},          {ID_HELP, VK_F1, 0, 0, 0},
};

// The time-shift start comes last, with one string as name and description.
const UINT kTimeShiftName = 45264;

// Remote codes of the digits 0 to 9.
const int kRemoteDigits[] = {18, 144, 184, 248, 152, 216, 136, 232, 72, 104};

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

}  // namespace

// ---- keyboard ----

BOOL CTVControl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN) return CDialog::PreTranslateMessage(pMsg);
    const UINT nKey = static_cast<UINT>(pMsg->wParam);
    // In TV mode the digits are taken here before the shortcut table sees them, and they count as
    // handled even if EnterChannelDigit refuses them. For other sources, or with the keys off,
    // they go on to the shortcuts.
    if (m_bKeysEnabled && IsTV()) {
        if (nKey >= '0' && nKey <= '9') return EnterChannelDigit(static_cast<int>(nKey - '0')), TRUE;
        if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD9) return EnterChannelDigit(static_cast<int>(nKey - VK_NUMPAD0)), TRUE;
    }
    if (IsTV()) {
        if (nKey == VK_RBUTTON || nKey == VK_DIVIDE) ToggleDigitMode();
        if (nKey == VK_UP || nKey == VK_DOWN) {
            // A channel key cannot act now; nor may a shortcut take it.
            if (IsScanning() || IsRecording()) return FALSE;
            if (nKey == VK_UP)
                NextChannel();
            else
                PrevChannel();
            // Also returned when NextChannel or PrevChannel refused, for instance during time
            // shift, so the key does not reach a shortcut.
            return TRUE;
        }
    }
    if (nKey == VK_BACK) OnExit();
    if (nKey == VK_LEFT) OnVolumeDown();
    if (nKey == VK_RIGHT) OnVolumeUp();
    // Runs after the fixed keys. A failed or empty table gives null and is skipped, and the dialog
    // then handles the key as usual.
    if (m_bAccelEnabled && m_shortcuts.GetAccelTable() != nullptr &&
        ::TranslateAccelerator(m_hWnd, m_shortcuts.GetAccelTable(), pMsg))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// ---- remote control ----

// While the on-screen menu shows, six remote keys are its keys; every key
// brings the control window back to the front of the keyboard.
void CTVControl::SendRemoteKeyToMenu(int nCode, LPARAM lParam)
{
    static constexpr struct {
        int remote;
        int menu;
    } kMenuKeys[] = {{0, OSD_KEY_DOWN}, {40, OSD_KEY_OK},  {50, OSD_KEY_UP},
                     {128, OSD_KEY_BACK}, {168, OSD_KEY_LEFT}, {176, OSD_KEY_RIGHT}};
    // Codes that are not in the table send nothing to the menu, but they are still used up,
    // because OnRemoteKey returns after this call.
    for (const auto& key : kMenuKeys)
        if (key.remote == nCode) m_osdMenu.SendMessage(WM_MCODE, static_cast<WPARAM>(key.menu), lParam);
    SetFocus();
}

LRESULT CTVControl::OnRemoteKey(WPARAM wParam, LPARAM lParam)
{
    const int nCode = static_cast<int>(wParam);
    TraceMessage("Remote Msg : wParam = %d,lParam = %d, Enable = %d\n", nCode, static_cast<int>(lParam), m_bKeysEnabled);
    // Drops one key only and then returns to the normal state. The test stands before the one for
    // m_bKeysEnabled, so a key arriving while keys are off also uses up the swallow.
    if (g_nRemoteKeySwallow == 0) {
        g_nRemoteKeySwallow = -1;
        return 0;
    }
    if (!m_bKeysEnabled) return 0;
    if (m_osdMenu.IsMenuVisible()) {
        SendRemoteKeyToMenu(nCode, lParam);
        return 0;
    }
    TraceMessage("Remote");
    // Tested once for the channel keys below. NextChannel and PrevChannel make their own tests
    // too, and add the one for time shift.
    const BOOL bChannelsAllowed = IsTV() && !IsScanning() && !IsRecording();
    switch (nCode) {
    case 0:
        if (bChannelsAllowed) PrevChannel();
        break;
    case 2:
        if (bChannelsAllowed) RecallChannel();
        break;
    // Sent as a command and not called directly, so the remote takes the same path and meets the
    // same tests as the button and the menu.
    case 8: SendMessage(WM_COMMAND, ID_EXIT); break;
    case 16: ShutdownCountdown(); break;
    case 32: ToggleDigitMode(); break;
    case 42: SendMessage(WM_COMMAND, ID_RECORD); break;
    case 48: SendMessage(WM_COMMAND, ID_SHOW_HIDE); break;
    case 50:
        TraceMessage("NextChannel");
        if (bChannelsAllowed) NextChannel();
        break;
    case 56: SendMessage(WM_COMMAND, ID_FULL_SCREEN); break;
    case 64:
        if (!IsRecording() && !IsScanning() && !IsTimeShifting()) SendMessage(WM_COMMAND, ID_NEXT_INPUT);
        break;
    case 80:
    case 88:
    case 112:
    case 120: OnPictureKey(nCode); break;
    case 96: SendMessage(WM_COMMAND, ID_MUTE); break;
    case 160:
        if (!IsRecording()) SendMessage(WM_COMMAND, ID_SNAPSHOT);
        break;
    case 168: OnVolumeDown(); break;
    case 176: OnVolumeUp(); break;
    case 178: SendMessage(WM_COMMAND, ID_PAUSE); break;
    case 224:
        // Remote keys reach this point only while the on-screen menu is
        // hidden, so its command shows it.
        if (IsTV() && !IsRecording() && !IsTimeShifting()) {
            TraceMessage(" Show Osd");
            SendMessage(WM_COMMAND, ID_OSD_MENU);
        }
        break;
    default:
        // The position in kRemoteDigits is the digit itself: code 152 stands at index 4 and enters
        // 4. Codes found nowhere are ignored.
        for (int nDigit = 0; nDigit < 10; nDigit++)
            if (kRemoteDigits[nDigit] == nCode && IsTV()) EnterChannelDigit(nDigit);
        break;
    }
    return 0;
}

// ---- channel numbers ----

void CTVControl::ToggleDigitMode()
{
    if (!IsTV()) return;
    // A half-entered number is dropped before the mode changes, so its digit cannot be read under
    // the new mode. The empty places then show as one or two dashes.
    ClearDigits();
    m_nDigitMode = m_nDigitMode == 0 ? 1 : 0;
    ShowDigits(m_nDigitMode);
}

BOOL CTVControl::EnterChannelDigit(int nDigit)
{
    if (IsScanning() || IsRecording() || nDigit < 0 || nDigit > 9) return 0;
    // Mode 1 takes two digits and mode 0 takes one. An m_nDigit1 below 0 means that no digit has
    // been typed yet.
    if (m_nDigitMode == 1 && m_nDigit1 < 0) {
        // The first of two digits waits for the second.
        m_nDigit1 = nDigit;
        m_nDigit2 = -1;
        m_nDigitTimer = SetTimer(TIMER_DIGITS, kDigitEntryMs, nullptr);
        ShowDigits(1);
        return 1;
    }
    // In mode 0 each digit is a whole number and is committed at once. In mode 1 this point is
    // reached only with the first digit present, so the new one is the second.
    if (m_nDigitMode == 0) {
        m_nDigit1 = nDigit;
        m_nDigit2 = -1;
    } else {
        m_nDigit2 = nDigit;
    }
    ShowDigits(-1);
    CommitChannelNumber();
    return 1;
}

void CTVControl::CommitChannelNumber()
{
    if (IsTV() && !IsRecording() && !IsScanning() && !IsTimeShifting()) {
        int nNumber = m_nDigit1;
        // Typing 4 and then 2 gives 42, and 0 and then 7 gives 7. A first digit without a second
        // gives 0, which the range test below rejects, so no channel is changed.
        if (m_nDigitMode == 1) nNumber = m_nDigit2 >= 0 ? m_nDigit1 * 10 + m_nDigit2 : 0;
        CChannelList& channels = g_tvManager.m_tvChannels;
        // The number counts every channel of the list, skipped ones too.
        if (nNumber > 0 && nNumber <= channels.GetCount()) {
            // The mute comes before the tuning, as in SwitchToChannel. Here the current channel is
            // not compared, so typing its own number tunes it again.
            MuteDuringSwitch();
            channels.SetCurrent(channels.GetAt(nNumber - 1));
            UpdateCaption();
        }
    }
    // Clears the entry even when the number was out of range or the state forbade a switch;
    // otherwise the next digit would be joined to the old one.
    ClearDigits();
    ShowDigits(-1);
}

void CTVControl::ClearDigits()
{
    KillTimer(TIMER_DIGITS);
    m_nDigitTimer = 0;
    m_nDigit1 = m_nDigit2 = m_nDigit3 = -1;
}

void CTVControl::ShowDigits(int nMode)
{
    // A mode other than 0 or 1 hides the text; callers pass -1 for this.
    if (nMode != 0 && nMode != 1) {
        m_videoWnd.ShowOsdText(OsdText::Digits, FALSE);
        return;
    }
    // An empty place shows as a dash, so in mode 1 a typed 4 appears as "4-" until the second
    // digit comes.
    auto place = [](int nDigit) { return nDigit >= 0 ? static_cast<char>('0' + nDigit) : '-'; };
    CString strDigits;
    if (nMode == 0)
        strDigits.Format("%c", place(m_nDigit1));
    else
        strDigits.Format("%c%c", place(m_nDigit1), place(m_nDigit2));
    m_videoWnd.SetOsdText(OsdText::Digits, strDigits);
    m_videoWnd.ShowOsdText(OsdText::Digits, TRUE);
}

// ---- picture adjustment by remote ----

void CTVControl::OnPictureKey(int nCode)
{
    // A running timer is what marks the adjustment mode. There is no separate flag, so
    // m_nPictureTimer must be 0 whenever the mode has ended.
    const BOOL bAdjusting = m_nPictureTimer != 0;
    switch (nCode) {
    case 80:
        m_videoWnd.ShowLevelBar(FALSE);
        g_tvManager.ResetProcAmp();
        // The panel would show the values from before the reset.
        ShowAdjustPanel(FALSE);
        return;
    case 120:
        // The first press only shows the property last used. Further presses step through the five
        // and wrap from 4 to 0.
        if (bAdjusting) m_nPictureProperty = (m_nPictureProperty + 1) % kPictureProperties;
        break;
    case 88:
    case 112: {
        // Outside the mode these two keys do nothing, so a value cannot change before its level
        // has been shown.
        if (!bAdjusting) return;
        const CPropRange& range = g_tvManager.m_mapProcAmpRanges[m_nPictureProperty];
        // One press moves a twentieth of the range, in whole numbers: a range of 0 to 255 gives
        // steps of 12.
        const int nStep = (range.max - range.min) / 20;
        const int nValue = g_tvManager.GetProcAmpValue(m_nPictureProperty);
        g_tvManager.SetProcAmp(m_nPictureProperty, nCode == 88 ? nValue + nStep : nValue - nStep);
        break;
    }
    default: return;
    }
    ShowPictureLevel();
    // Starts the five seconds again with each accepted key, since the same timer id replaces the
    // running timer.
    m_nPictureTimer = SetTimer(TIMER_PICTURE, kPictureModeMs, nullptr);
}

void CTVControl::ShowPictureLevel()
{
    const CPropRange& range = g_tvManager.m_mapProcAmpRanges[m_nPictureProperty];
    ShowLevel(LoadText(g_tvManager.m_mapProcAmpNameIds[m_nPictureProperty]),
              g_tvManager.GetProcAmpValue(m_nPictureProperty), range.min, range.max);
}

void CTVControl::ShowLevel(LPCTSTR lpszText, int nValue, int nMin, int nMax)
{
    // An empty or reversed range would divide by zero or turn the scale round, so no bar is shown.
    // A range with a negative minimum is not shown either. For 0 to 200, a value of 50 gives 25
    // percent.
    if (nMin < 0 || nMax <= nMin) return;
    const int nPercent = (nValue - nMin) * 100 / (nMax - nMin);
    if (nPercent >= 0 && nPercent <= 100) m_videoWnd.ShowLevelBar(TRUE, lpszText, nPercent);
}

// ---- the shortcut table ----

void CTVControl::LoadShortcuts()
{
    CString strPath;
    JoinPath(strPath, g_tvManager.m_strAppFolder, kShortcutFile);
    // A missing file and one that cannot be loaded are treated alike: the defaults are built and
    // written, so the next start finds a file. This replaces the file that failed to load.
    if (!FileExists(strPath) || !m_shortcuts.LoadShortcuts(strPath)) {
        BuildDefaultShortcuts();
        SaveShortcuts();
    }
    m_shortcuts.SetOwnerWindow(this);
    m_bAccelEnabled = m_shortcuts.BuildAcceleratorTable();
}

void CTVControl::SaveShortcuts()
{
    CString strPath;
    JoinPath(strPath, g_tvManager.m_strAppFolder, kShortcutFile);
    m_shortcuts.SaveShortcuts(strPath);
    // Rebuilt after each save, so that PreTranslateMessage works with the table as it was just
    // saved.
    m_shortcuts.BuildAcceleratorTable();
}

void CTVControl::BuildDefaultShortcuts()
{
    // Emptied first, since a failed load may have left part of its entries behind. Then come
    // groups, commands and keys, so that each entry refers to something already added.
    m_shortcuts.RemoveAllShortcuts();
    for (UINT nName : kGroupNames) m_shortcuts.AddCommandGroup(LoadText(nName));
    for (const auto& command : kDefaultCommands)
        AddDefaultCommand(command.group, command.id, command.name, command.description);
    for (const auto& key : kDefaultKeys) AddDefaultKey(key.id, key.key, key.alt, key.ctrl, key.shift);
    AddDefaultCommand(1, ID_TF_START, kTimeShiftName, kTimeShiftName);
    AddDefaultKey(ID_TF_START, 'T', 0, 1, 0);
}

void CTVControl::AddDefaultCommand(DWORD nGroup, WORD nId, UINT nNameId, UINT nDescriptionId)
{
    m_shortcuts.AddCommand(nGroup, nId, LoadText(nNameId), LoadText(nDescriptionId));
}

void CTVControl::AddDefaultKey(WORD nId, WORD nKey, BOOL bAlt, BOOL bCtrl, BOOL bShift)
{
    // The flags go into the low word and the key into the high word. Ctrl+T gives FVIRTKEY |
    // FCONTROL = 9 and the key 0x54, so the value is 0x00540009. FVIRTKEY marks the key as a
    // virtual key code and not a character.
    const BYTE fVirt = static_cast<BYTE>(FVIRTKEY | (bAlt ? FALT : 0) | (bCtrl ? FCONTROL : 0) | (bShift ? FSHIFT : 0));
    m_shortcuts.AddShortcut(MAKELONG(fVirt, nKey), nId, 0);
}

BOOL CTVControl::AddShortcutByName(LPCTSTR lpszCommand, DWORD dwAccel)
{
    const int nId = m_shortcuts.GetCommandId(lpszCommand);
    // An id of 0 or below is taken as an unknown command name, and nothing is added.
    if (nId <= 0) return 0;
    return m_shortcuts.AddShortcut(dwAccel, static_cast<WORD>(nId), 0);
}

BOOL CTVControl::RemoveShortcutByName(LPCTSTR lpszCommand, LPCTSTR lpszKeyText)
{
    return m_shortcuts.RemoveShortcut(lpszCommand, lpszKeyText);
}
