// The channel list page (template 136), for the TV list or the FM list: the
// channels as rows, renamed, re-tuned, marked favourite, deleted, added and
// reordered by dragging; on the TV page also the country and city whose
// channel table fills the list, the tuner input, and the channel scan.
// Channel files are imported and exported through the file dialogs. Edits act
// on the engine's list at once (selecting a row tunes it); Cancel puts back a
// snapshot of the opening, the last apply or the last scan.
#pragma once

#include <afxcmn.h>

#include "ChannelList.h"
#include "DragListCtrl.h"
#include "SettingsPage.h"

class CChannelPage;

// The rows, reordered by dragging: a dropped row moves its channel in the
// edited list too.
class CChannelListCtrl : public CDragListCtrl {
public:
    void MoveItem(int nFrom, int nTo) override;
    // The cursor a dragged row shows; the list owns it from here.
    void UseDragCursor(HCURSOR hCursor);

    CChannelPage* m_pPage = nullptr;
};

class CChannelPage : public CSettingsPage {
public:
    CChannelPage();
    ~CChannelPage() override;

    void LoadValues() override;
    BOOL SaveValues() override;
    void OnReset() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The drag list moved row `nFrom` before row `nTo`.
    void MoveChannel(int nFromRow, int nToRow);
    // Column 3 of every row after the list order changed.
    void RenumberRows();
    // A channel the scan found, as a new row.
    void AddScannedRow(CChannel* pChannel);
    // The scan ended: the rows, the controls and the snapshot follow it.
    void RefreshAfterScan();

    int m_bFM = 0;
    CChannelList* m_pList = nullptr;
    CChannelList m_listSnapshot;
    CChannel* m_pSelected = nullptr;
    int m_nFreq = 0;  // kHz
    CString m_strAppliedCity;
    CString m_strName;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnScan();
    afx_msg void OnRename();
    afx_msg void OnToggleFavourite();
    afx_msg void OnDeleteChannel();
    afx_msg void OnSetFrequency();
    afx_msg void OnListFlags();
    afx_msg void OnModified() { SetModified(); }
    afx_msg void OnCountryChanged();
    afx_msg void OnCityChosen();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnRowChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRowDoubleClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnRowsRightClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnExport();
    afx_msg void OnImport();
    afx_msg void OnNewChannel();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    bool IsTunedTV() const;
    void FillChannelRows();
    int AddRow(CChannel* pChannel);
    void SetChannelRow(int nRow, CChannel* pChannel);
    int RowOf(const CChannel* pChannel) const;
    void SelectRow(int nRow);
    void ShowSelectedChannel();
    void ShowFrequency();
    // The frequency typed, or -1 after saying why it is refused.
    int ReadFrequency();
    void EnableControls();
    void FillCountries();
    void FillCities(BOOL bSelectStored);
    void OnCityChanged();
    void StoreInputAndCity();
    void TuneLive(LONG lKHz);
    CString ChannelFileFilter() const;
    CString AskChannelFile(BOOL bSave);
    // Below zero when `a` shows before `b` in the sort order.
    int CompareRows(const CChannel* a, const CChannel* b) const;

    CChannelListCtrl m_rows;
    CImageList m_marks;
    CSliderCtrl m_slider;
    CComboBox m_comboCountries;
    CComboBox m_comboCities;
    LONG m_nTolerance = 1000;
    int m_nSortColumn = -1;
    int m_bSortAscending = 1;
    LONG m_nSnapshotCountry = 0;
    int m_nSnapshotInput = 0;
    CString m_strSnapshotCity;
};

// What the video window tells the active channel page during a scan.
void AddScannedChannelRow(int nKind, CChannel* pChannel);
void RefreshChannelPageAfterScan();
