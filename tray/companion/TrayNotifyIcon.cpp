/*
 * Keeps the window, id, callback message, image and tooltip in members, from which a fresh
 * NOTIFYICONDATA is built for each shell call. m_bShowing records whether the icon was added, and
 * adding, deleting and retitling all depend on it. Create has to come first, because AddIcon does
 * nothing until a window is stored.
 */
#include "TrayNotifyIcon.h"

#include <cstring>

namespace {

// The item a double click stands for, and the menu's default.
const int kFirstItem = 0;

}  // namespace

NOTIFYICONDATA CTrayNotifyIcon::Data(UINT uFlags) const
{
    // Zero-filling supplies szTip's terminator when a long tooltip fills all but its last byte.
    NOTIFYICONDATA data{};
    data.cbSize = sizeof data;
    data.hWnd = m_pNotifyWnd->GetSafeHwnd();
    data.uID = m_uID;
    data.uFlags = uFlags;
    data.uCallbackMessage = m_nNotifyMessage;
    data.hIcon = m_hIcon;
    // The shell keeps at most the field's size, terminator included.
    std::strncpy(data.szTip, m_strTooltip, sizeof data.szTip - 1);
    return data;
}

BOOL CTrayNotifyIcon::Create(CWnd* pNotifyWnd, UINT uID, LPCTSTR lpszTooltip, HICON hIcon, UINT nNotifyMessage)
{
    if (pNotifyWnd == nullptr || pNotifyWnd->GetSafeHwnd() == nullptr) return FALSE;
    // Has to run before the members change: Data() names the old icon by its window and id.
    RemoveIcon();
    m_pNotifyWnd = pNotifyWnd;
    m_uID = uID;
    m_nNotifyMessage = nNotifyMessage;
    m_hIcon = hIcon;
    m_strTooltip = lpszTooltip ? lpszTooltip : "";
    return AddIcon();
}

BOOL CTrayNotifyIcon::AddIcon()
{
    // TRUE when the icon is already there, FALSE before Create.
    if (m_pNotifyWnd == nullptr || m_bShowing) return m_bShowing;
    NOTIFYICONDATA data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP);
    m_bShowing = Shell_NotifyIcon(NIM_ADD, &data);
    return m_bShowing;
}

BOOL CTrayNotifyIcon::RemoveIcon()
{
    if (!m_bShowing) return FALSE;
    NOTIFYICONDATA data = Data(0);
    Shell_NotifyIcon(NIM_DELETE, &data);
    m_bShowing = FALSE;
    return TRUE;
}

BOOL CTrayNotifyIcon::SetTooltipText(LPCTSTR lpszTooltip)
{
    // Stored even while the icon is hidden, so a later AddIcon shows the new text.
    m_strTooltip = lpszTooltip ? lpszTooltip : "";
    if (!m_bShowing) return FALSE;
    NOTIFYICONDATA data = Data(NIF_TIP);
    return Shell_NotifyIcon(NIM_MODIFY, &data);
}

BOOL CTrayNotifyIcon::SetTooltipText(UINT nStringId)
{
    CString text;
    text.LoadString(nStringId);
    return SetTooltipText(text);
}

LRESULT CTrayNotifyIcon::OnTrayNotification(WPARAM wParam, LPARAM lParam)
{
    if (static_cast<UINT>(wParam) != m_uID || m_pNotifyWnd == nullptr) return 0;
    switch (static_cast<UINT>(lParam)) {
    case WM_RBUTTONUP: ShowMenu(); return 1;
    case WM_LBUTTONDBLCLK: SendDefaultCommand(); return 1;
    default: return 0;
    }
}

void CTrayNotifyIcon::ShowMenu()
{
    CMenu menu;
    if (!menu.LoadMenu(m_uID)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    pPopup->SetDefaultItem(kFirstItem, TRUE);
    POINT at{};
    GetCursorPos(&at);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, m_pNotifyWnd);
    // Lets the menu close when the user clicks beside it.
    m_pNotifyWnd->PostMessage(WM_NULL);
}

void CTrayNotifyIcon::SendDefaultCommand()
{
    CMenu menu;
    if (!menu.LoadMenu(m_uID)) return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == nullptr) return;
    UINT nCommand = pPopup->GetMenuItemID(kFirstItem);
    // GetMenuItemID gives 0 for a separator and -1 for a sub-menu; neither is a command to send.
    if (nCommand != 0 && nCommand != static_cast<UINT>(-1)) m_pNotifyWnd->SendMessage(WM_COMMAND, nCommand, 0);
}

void CTrayNotifyIcon::OnTaskbarCreated()
{
    if (!m_bShowing) return;
    // The restarted taskbar no longer has the icon; with the flag still set, AddIcon would return
    // without adding it.
    m_bShowing = FALSE;
    AddIcon();
}

UINT CTrayNotifyIcon::TaskbarCreatedMessage()
{
    static const UINT nMessage = RegisterWindowMessage("TaskbarCreated");
    return nMessage;
}
