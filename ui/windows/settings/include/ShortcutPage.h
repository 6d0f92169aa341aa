// The shortcut page (template 137): the control window's keyboard shortcuts
// by command, given and taken away with a hot-key control; the skin; and
// whether the companion starts with Windows and when the viewer exits.
// Shortcuts and the skin change at once; apply writes the shortcut file,
// Cancel reads it back and returns to the skin of the opening.
#pragma once

#include <afxcmn.h>

#include "SettingsPage.h"

class CShortcutPage : public CSettingsPage {
public:
    CShortcutPage();

    void LoadValues() override;
    BOOL SaveValues() override;
    void OnReset() override;

    CString m_strOpeningSkin;
    CString m_strCancelSkin;
    int m_bCancelAutoStart = 1;
    int m_bAutoStart = 1;
    int m_bStartTray = 1;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnCommandChosen() { ShowCommandShortcuts(); }
    afx_msg void OnAssignShortcut();
    afx_msg void OnRemoveShortcut();
    afx_msg void OnSkinListChosen();
    afx_msg void OnSkinComboChosen();
    afx_msg void OnModified() { SetModified(); }
    DECLARE_MESSAGE_MAP()

private:
    void FillCommands();
    void FillSkins();
    void ShowCommandShortcuts();
    CString ChosenCommand() const;
    void ApplySkinByName(const CString& strName);
    void Tell(UINT nTextId);

    CListBox m_listCommands;
    CListBox m_listKeys;
    CHotKeyCtrl m_hotKey;
    CComboBox m_comboSkins;
    CListBox m_listSkins;
};
