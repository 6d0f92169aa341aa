// The schedule entry dialog (template 138): a one-time entry at a date and
// time or a weekly entry on chosen days at a time of day, its length, input
// source and channel, and whether the computer switches off after it. OK
// keeps the dialog open for a length out of range, a weekly entry without a
// day or a date the schedule file cannot hold, saying why.
#pragma once

#include <afxcmn.h>

#include "CheckCombo.h"

class CRecObj;

class CScheduleDlg : public CDialog {
public:
    explicit CScheduleDlg(CWnd* pParent);

    // A new entry from the dialog's values after OK; the caller owns it.
    CRecObj* BuildEntry() const;

    CRecObj* m_pEntry = nullptr;  // the entry to edit
    int m_bEditMode = 0;
    int m_bOnce = 0;
    int m_bPowerOff = 0;
    CTime m_tDate;
    CTime m_tTime;
    UINT m_nHours = 0;
    UINT m_nMinutes = 50;
    UINT m_nSeconds = 0;
    int m_nSource = 0;
    int m_nFrequency = 0;  // kHz
    BYTE m_byDays = 0;     // bit n: weekday n, 1 Sunday

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    afx_msg void OnSourceChanged() { FillChannels(); }
    afx_msg void OnOnceClicked();
    DECLARE_MESSAGE_MAP()

private:
    void FillSources();
    void FillChannels();
    void FillDays();
    void SetDefaults();
    void LoadEntry(const CRecObj& entry);
    void ShowLength(int nSeconds);
    void EnableDateOrDays();
    int ChosenSource() const;
    BYTE TickedDays();
    int PickedYear(int nId) const;
    // The string id of what makes the values unusable, or 0.
    UINT CheckValues() const;

    CComboBox m_comboSources;
    CComboBox m_comboChannels;
    CCheckCombo m_comboDays;
    CSpinButtonCtrl m_spinHours;
    CSpinButtonCtrl m_spinMinutes;
    CSpinButtonCtrl m_spinSeconds;
};
