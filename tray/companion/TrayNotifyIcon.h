// An icon in the notification area for one window: added, retitled and
// removed through the shell, calling back with the window's own message.
// On a right-button release it pops up the first sub-menu of the menu whose
// resource id is the icon's id, its first item the default; a left double
// click sends that first item's command. When the shell restarts (the
// registered message "TaskbarCreated"), an icon that was showing is added
// again; the window passes that message on to OnTaskbarCreated.
#pragma once

#include <afxwin.h>
#include <shellapi.h>

class CTrayNotifyIcon {
public:
    CTrayNotifyIcon() = default;
    ~CTrayNotifyIcon() { RemoveIcon(); }
    CTrayNotifyIcon(const CTrayNotifyIcon&) = delete;
    CTrayNotifyIcon& operator=(const CTrayNotifyIcon&) = delete;

    // Adds the icon; FALSE when the shell refuses it.
    BOOL Create(CWnd* pNotifyWnd, UINT uID, LPCTSTR lpszTooltip, HICON hIcon, UINT nNotifyMessage);
    BOOL SetTooltipText(LPCTSTR lpszTooltip);
    BOOL SetTooltipText(UINT nStringId);
    CString GetTooltipText() const { return m_strTooltip; }
    // Takes the icon out of the area, or puts the created one back.
    BOOL RemoveIcon();
    BOOL AddIcon();
    BOOL IsShowing() const { return m_bShowing; }

    // The callback message: wParam the icon's id, lParam the mouse message.
    LRESULT OnTrayNotification(WPARAM wParam, LPARAM lParam);
    void OnTaskbarCreated();
    static UINT TaskbarCreatedMessage();

private:
    NOTIFYICONDATA Data(UINT uFlags) const;
    void ShowMenu();
    void SendDefaultCommand();

    CWnd* m_pNotifyWnd = nullptr;
    UINT m_uID = 0;
    UINT m_nNotifyMessage = 0;
    HICON m_hIcon = nullptr;
    CString m_strTooltip;
    BOOL m_bShowing = FALSE;
};
