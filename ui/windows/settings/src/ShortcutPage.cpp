/*
 * Assigns keyboard shortcuts to commands, picks the skin and sets two start-up options. Shortcut
 * and skin changes reach the control at once through ISettingsControl, while the two check boxes
 * wait for SaveValues. To undo the immediate changes, OnReset reloads the shortcuts and applies
 * the skin name that LoadValues noted. Commands and keys are looked up by their displayed text,
 * not by list position.
 */
#include "ShortcutPage.h"

#include "ResourceMessageBox.h"
#include "SettingsControl.h"
#include "SettingsIds.h"
#include "ShortcutManager.h"
#include "TVManager.h"
#include "TavrinIds.h"

namespace {


// The hot-key control's modifiers (Shift 1, Ctrl 2, Alt 4) as accelerator
// flags (Shift 4, Ctrl 8, Alt 16), with the key in the high word.
DWORD AcceleratorOf(DWORD dwHotKey)
{
    // Ctrl+F5 arrives as 0x0274: key 0x74, modifiers 2. Shifted by 2 the modifier becomes 8, and
    // with FVIRTKEY the flags are 9, giving 0x00740009. The mask drops the extended-key bit, which
    // would otherwise end up as a flag of 32.
    const WORD key = LOBYTE(LOWORD(dwHotKey));
    const BYTE modifiers = HIBYTE(LOWORD(dwHotKey));
    const BYTE fVirt = static_cast<BYTE>(FVIRTKEY | ((modifiers & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) << 2));
    return MAKELONG(fVirt, key);
}

}  // namespace

BEGIN_MESSAGE_MAP(CShortcutPage, CSettingsPage)
    ON_LBN_SELCHANGE(IDC_COMMAND_LIST, OnCommandChosen)
    ON_BN_CLICKED(IDC_ASSIGN_KEY, OnAssignShortcut)
    ON_BN_CLICKED(IDC_REMOVE_KEY, OnRemoveShortcut)
    ON_LBN_SELCHANGE(IDC_SKIN_LIST, OnSkinListChosen)
    ON_CBN_SELCHANGE(IDC_SKIN_COMBO, OnSkinComboChosen)
    ON_BN_CLICKED(IDC_AUTOSTART_COMPANION, OnModified)
    ON_BN_CLICKED(IDC_START_TRAY, OnModified)
END_MESSAGE_MAP()

CShortcutPage::CShortcutPage() : CSettingsPage(IDD_SHORTCUT_PAGE) {}

void CShortcutPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_COMMAND_LIST, m_listCommands);
    DDX_Control(pDX, IDC_COMMAND_KEYS, m_listKeys);
    DDX_Control(pDX, IDC_HOTKEY, m_hotKey);
    DDX_Control(pDX, IDC_SKIN_COMBO, m_comboSkins);
    DDX_Control(pDX, IDC_SKIN_LIST, m_listSkins);
    DDX_Check(pDX, IDC_AUTOSTART_COMPANION, m_bAutoStart);
    DDX_Check(pDX, IDC_START_TRAY, m_bStartTray);
}

// Notes what OnReset goes back to. It runs at opening and after each Apply, so a skin that has
// been applied survives a later Cancel.
void CShortcutPage::LoadValues()
{
    m_strCancelSkin = g_tvManager.GetSkinName();
    m_bCancelAutoStart = g_tvManager.GetAutoStartCompanion();
}

BOOL CShortcutPage::OnInitDialog()
{
    CSettingsPage::OnInitDialog();
    m_strOpeningSkin = g_tvManager.GetSkinName();
    m_bAutoStart = g_tvManager.GetAutoStartCompanion();
    m_bStartTray = g_tvManager.GetStartTray();
    FillCommands();
    FillSkins();
    // A start index of -1 searches from the first entry. Selecting by message sends no
    // selection-change notice, so the skin is not applied again while the page opens.
    m_comboSkins.SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strOpeningSkin)));
    m_listSkins.SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strOpeningSkin)));
    UpdateData(FALSE);
    return TRUE;
}

BOOL CShortcutPage::SaveValues()
{
    UpdateData(TRUE);
    g_tvManager.SetAutoStartCompanion(m_bAutoStart);
    g_tvManager.SetStartTray(m_bStartTray);
    // The shortcuts were already changed in the control while the page was in use; this only has
    // them saved.
    if (ISettingsControl* control = GetSettingsControl()) control->SaveShortcuts();
    return CSettingsPage::SaveValues();
}

// The control window takes no shortcuts until the sheet's caller lets it.
void CShortcutPage::OnReset()
{
    if (ISettingsControl* control = GetSettingsControl()) {
        // Reading the shortcuts again discards the assignments and removals made since they were
        // last saved.
        control->LoadShortcuts();
        control->SetAccelEnabled(0);
    }
    g_tvManager.SetAutoStartCompanion(m_bCancelAutoStart);
    ApplySkinByName(m_strCancelSkin);
}

void CShortcutPage::FillCommands()
{
    ISettingsControl* control = GetSettingsControl();
    if (!control) return;
    const CShortcutManager& shortcuts = control->GetShortcuts();
    for (int row = 0; row < shortcuts.m_arrCommands.GetSize(); ++row) m_listCommands.AddString(shortcuts.m_arrCommands[row].name);
}

void CShortcutPage::FillSkins()
{
    for (POSITION pos = g_tvManager.m_lstSkinNames.GetHeadPosition(); pos != nullptr;) {
        const CString& name = g_tvManager.m_lstSkinNames.GetNext(pos);
        m_comboSkins.AddString(name);
        m_listSkins.AddString(name);
    }
}

// Gives the selected command's name, or an empty string when nothing is selected, which callers
// take as nothing to do.
CString CShortcutPage::ChosenCommand() const
{
    CString strName;
    const int row = m_listCommands.GetCurSel();
    if (row >= 0) m_listCommands.GetText(row, strName);
    return strName;
}

// Refills the key list for the selected command and shows its description. Without a control or a
// selection, the old contents stay.
void CShortcutPage::ShowCommandShortcuts()
{
    ISettingsControl* control = GetSettingsControl();
    const CString strName = ChosenCommand();
    if (!control || strName.IsEmpty()) return;
    m_listKeys.ResetContent();
    const CShortcutManager& shortcuts = control->GetShortcuts();
    const int id = shortcuts.GetCommandId(strName);
    SetDlgItemText(IDC_COMMAND_DESCRIPTION, shortcuts.GetCommandDescription(strName));
    if (id == -1) return;
    for (POSITION pos = shortcuts.m_listShortcuts.GetHeadPosition(); pos != nullptr;) {
        const CShortcutItem* item = shortcuts.m_listShortcuts.GetNext(pos);
        // The list holds the shortcuts of every command, so only those with the chosen id are
        // shown.
        if (item->GetCommand() == id) m_listKeys.AddString(GetShortcutText(*item));
    }
}

void CShortcutPage::Tell(UINT nTextId) { ShowMessageBox(m_hWnd, nTextId, IDS_APP_TITLE, MB_ICONINFORMATION); }

// A combination another command holds is refused with that command's name.
void CShortcutPage::OnAssignShortcut()
{
    const DWORD accel = AcceleratorOf(m_hotKey.GetHotKey());
    // This item exists only to get the key's text; its command of 0 is never stored.
    const CShortcutItem item(LOBYTE(LOWORD(accel)), HIWORD(accel), 0, 0);
    const CString strKey = GetShortcutText(item);
    ISettingsControl* control = GetSettingsControl();
    const CString strCommand = ChosenCommand();
    // A combination needs a real key: modifiers alone leave the high word 0 and are turned down
    // before the control is asked.
    if (HIWORD(accel) == 0 || strKey.IsEmpty()) {
        Tell(IDS_NO_HOTKEY);
    } else if (control && !strCommand.IsEmpty()) {
        if (control->AddShortcutByName(strCommand, accel)) {
            ShowCommandShortcuts();
            SetModified();
        } else {
            // The holder is found by the same key text the user sees. An empty name means that no
            // command holds the key and the assignment failed for another reason, so the general
            // message is shown.
            const CString strHolder = control->GetShortcuts().FindCommandByKeyText(strKey);
            if (strHolder.IsEmpty()) {
                Tell(IDS_KEY_NOT_ASSIGNED);
            } else {
                CString strFormat, strText;
                strFormat.LoadString(IDS_KEY_TAKEN_BY);
                // The resource text must contain two %s places, first for the key and then for the
                // command holding it.
                strText.Format(strFormat, static_cast<LPCTSTR>(strKey), static_cast<LPCTSTR>(strHolder));
                TellRefusal(strText);
            }
        }
    }
    m_hotKey.SetFocus();
}

void CShortcutPage::OnRemoveShortcut()
{
    const CString strCommand = ChosenCommand();
    if (strCommand.IsEmpty()) return;
    const int row = m_listKeys.GetCurSel();
    if (row < 0) {
        Tell(IDS_NO_KEY_CHOSEN);
    } else if (ISettingsControl* control = GetSettingsControl()) {
        CString strKey;
        // The key's text is read before its row is deleted, as the control finds the shortcut by
        // command name and key text.
        m_listKeys.GetText(row, strKey);
        control->RemoveShortcutByName(strCommand, strKey);
        m_listKeys.DeleteString(static_cast<UINT>(row));
    }
    SetModified();
}

// Selecting a skin applies it at once, with no wait for Apply. The combo box handler below takes
// the same path.
void CShortcutPage::OnSkinListChosen()
{
    const int row = m_listSkins.GetCurSel();
    if (row < 0) return;
    CString strName;
    m_listSkins.GetText(row, strName);
    CWaitCursor wait;
    ApplySkinByName(strName);
}

void CShortcutPage::OnSkinComboChosen()
{
    const int entry = m_comboSkins.GetCurSel();
    if (entry < 0) return;
    CString strName;
    m_comboSkins.GetLBText(entry, strName);
    CWaitCursor wait;
    ApplySkinByName(strName);
}

// A skin whose files cannot be loaded keeps the old skin and its setting.
void CShortcutPage::ApplySkinByName(const CString& strName)
{
    // A name differing only in case counts as the current skin, so choosing it again, or a Cancel
    // with no skin change, loads nothing.
    if (strName.CompareNoCase(g_tvManager.GetSkinName()) == 0) return;
    ISettingsControl* control = GetSettingsControl();
    if (!control) return;
    // The name is recorded only after the skin has been applied, so the setting does not name a
    // skin that failed. The control window is shown in either case.
    if (control->ApplySkin(strName)) g_tvManager.SetSkinName(strName);
    control->ShowControlWindow(1);
}
