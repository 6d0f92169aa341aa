// The recording storage page (template 140): the longest recording and what
// happens at its end, what happens on a full disk, the space to keep free,
// the recording sub-folder and the fixed disks recordings may use, with every
// fixed drive's size and free space. It reads the engine at opening and
// writes on apply; Cancel changes nothing.
#pragma once

#include <afxcmn.h>

#include "CheckCombo.h"
#include "SettingsPage.h"

class CRecordPage : public CSettingsPage {
public:
    CRecordPage();

    BOOL SaveValues() override;

    int m_nMaxLength = 120;       // minutes
    int m_nExcessIndex = 0;       // 0: stop at the longest length (ExcessLength 1)
    int m_nNoSpaceIndex = 0;      // 0: stop on a full disk (NoSpace 1)
    UINT m_nReservedSpace = 100;  // MB
    CString m_strVideoFolder = "Video";
    CStringArray m_arrDisks;      // the ticked disk roots
    int m_bDisksChanged = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnDisksChanged();
    afx_msg void OnDisksCloseUp();
    afx_msg void OnModified() { SetModified(); }
    DECLARE_MESSAGE_MAP()

private:
    void ReadEngineValues();
    void FillDrives();
    void CollectDisks();
    void StoreDisksAndReserve(BOOL bReserveChanged);

    CCheckCombo m_comboDisks;
    CListCtrl m_listDrives;
};
