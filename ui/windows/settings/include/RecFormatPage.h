// The recording format page (template 508): the snapshot folder and format
// (BMP, or JPEG of a quality), the record folder, and the record presets.
// The user picks the current preset and makes, changes or deletes user
// presets in an editor that takes the place of the preset details. The page
// works on its own copy of the presets, handed to the graph on apply; Cancel
// leaves the engine as it was.
#pragma once

#include <afxcmn.h>

#include <vector>

#include "SettingsPage.h"
#include "TVGraph.h"

class CRecFormatPage : public CSettingsPage {
public:
    CRecFormatPage();

    BOOL SaveValues() override;
    void OnReset() override;

    CString m_strSnapFolder;
    CString m_strRecordFolder;
    int m_nSnapFormat = 1;  // 0 BMP, 1 JPEG
    int m_nJpgQuality = 100;
    std::vector<CRecordPreset> m_arrPresets;
    int m_nCurPreset = 0;
    int m_bEditExisting = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnBrowseSnap();
    afx_msg void OnBrowseRecord();
    afx_msg void OnSnapFormat();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnPresetChosen();
    afx_msg void OnSizeChosen() { FillBitrates(); }
    afx_msg void OnNewPreset() { OpenEditor(TRUE); }
    afx_msg void OnEditPreset() { OpenEditor(FALSE); }
    afx_msg void OnStorePreset();
    afx_msg void OnLeaveEditor();
    afx_msg void OnEditorDefaults();
    afx_msg void OnDeletePreset();
    afx_msg void OnFormatKind() { UpdateFormatControls(); }
    afx_msg void OnRateOrSound() { UpdateRateControls(); }
    afx_msg void OnModified() { SetModified(); }
    DECLARE_MESSAGE_MAP()

private:
    void LoadFromEngine();
    void BrowseInto(UINT nPromptId, int nEditId);
    // The typed folder when it is a full path that exists or can be made;
    // otherwise `strKept` stays, with a word to the user.
    CString AcceptFolder(const CString& strTyped, const CString& strKept);
    void ShowQuality();
    void FillPresets();
    void ShowPresetDetails();
    void FillSizes();
    void FillBitrates();
    void ShowPresetEditor(BOOL bShow);
    void OpenEditor(BOOL bNew);
    // The trimmed name of the editor, or empty after telling why it is refused.
    CString ReadPresetName();
    int FindFormatRow(int nFormatId, BOOL bIPB) const;
    CString FirstFreeCustomName() const;
    void UpdateFormatControls();
    void UpdateRateControls();
    void CheckPair(int nOn, int nOff);
    void SelectByData(CComboBox& combo, DWORD_PTR data);

    CComboBox m_comboPresets;
    CComboBox m_comboSizes;
    CComboBox m_comboRates;
    CSliderCtrl m_sliderQuality;
    CSliderCtrl m_sliderQuantizer;
    CSliderCtrl m_sliderPeak;
    int m_nDisplayQuality = 1;
    int m_nRecordFormat = 0;
    int m_bAdpcmAtOpening = 0;
};
