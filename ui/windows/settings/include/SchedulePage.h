// The schedule page (template 132): the recording schedule as a list, with
// entries added, edited and deleted through the entry dialog, and the daily
// power-off of the computer. The page edits the engine's schedule in place;
// a copy in a temporary file lets Cancel put it back. Apply writes the
// schedule file "Rec" when the schedule changed.
#pragma once

#include <afxcmn.h>

#include "SettingsPage.h"

class CRecList;
class CRecObj;

class CSchedulePage : public CSettingsPage {
public:
    CSchedulePage();

    void LoadValues() override;
    BOOL SaveValues() override;
    void OnReset() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CRecList* m_pRecList = nullptr;
    int m_bScheduleChanged = 0;
    int m_bEditing = 0;
    CString m_strBackupFile;
    int m_bPowerOffOn = 0;
    CTime m_tPowerOff;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnAdd();
    afx_msg void OnEdit();
    afx_msg void OnDelete();
    afx_msg void OnListDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnPowerOffChanged();
    afx_msg void OnPowerOffTimeChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void PurgeExpired();
    void FillRows();
    void SetRow(int nRow, const CRecObj& entry);
    int SelectedRow() const;
    // Runs the entry dialog; the new entry when OK gave one the schedule
    // takes, else null after saying why.
    CRecObj* RunEntryDialog(CRecObj* pEdited);

    CListCtrl m_list;
    // Whether the backup holds the schedule of the opening (or the last
    // apply), so that Cancel never empties a schedule it cannot restore.
    BOOL m_bBackupWritten = FALSE;
};

// "Sunday,Monday" for the days of a weekly entry's mask (bit n: weekday n).
CString FormatWeekDays(BYTE byDays);
