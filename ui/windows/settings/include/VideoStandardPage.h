// The video standard page (template 134): the video input, the analog video
// standard and the sound mode. Each choice acts on the running preview at
// once; Cancel brings back the input and the sound mode of the opening (or
// the last apply), not the standard. The first page of the first-run wizard.
#pragma once

#include "SettingsPage.h"

class CVideoStandardPage : public CSettingsPage {
public:
    CVideoStandardPage();

    void LoadValues() override;
    BOOL SaveValues() override;
    void OnReset() override;
    BOOL OnSetActive() override;

    int m_nSource = 0;         // the chosen input
    int m_nCancelSource = 0;   // the input of the last LoadValues
    int m_nAudioChannel = 2;   // 2 stereo, 1 mono
    int m_nCancelAudio = 2;    // the sound mode at opening

protected:
    BOOL OnInitDialog() override;

    afx_msg void OnSourceChanged();
    afx_msg void OnStandardChanged() { ApplyStandard(); }
    afx_msg void OnAudioChannel();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_comboSources;
    CComboBox m_comboStandards;

    void FillSources();
    void FillStandards();
    void ApplyStandard();
};
