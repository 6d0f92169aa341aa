// The video options page (template 133): the five picture values of the
// capture device or of the overlay colours, the preview size, the overlay
// and desktop-video switches, the display quality and the time-shift length
// and file. Every change reaches the engine at once; Cancel puts back each
// value that differs from the opening (or the last apply). The last page of
// the first-run wizard.
#pragma once

#include <afxcmn.h>

#include "SettingsPage.h"

// What the page changes, as the engine holds it.
struct VideoOptionValues {
    int capture[5] = {50, 50, 0, 50, 0};
    int overlay[5] = {750, 10000, 0, 10000, 5};
    CSize size{0, 0};
    int useOverlay = 1;
    int overlayDesktop = 0;
    int displayQuality = 1;
    int timeShiftSeconds = 600;
    int timeShiftSave = 0;

    static VideoOptionValues FromEngine();
};

class CVideoOptionsPage : public CSettingsPage {
public:
    CVideoOptionsPage();

    void LoadValues() override;
    BOOL OnSetActive() override;
    void OnReset() override;

    VideoOptionValues m_values;
    int m_nValueSet = 0;  // 0 capture device, 1 overlay colours
    VideoOptionValues m_snapshot;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnValueSet();
    afx_msg void OnResetValues();
    afx_msg void OnSizeChosen();
    afx_msg void OnUseOverlay();
    afx_msg void OnOverlayDesktop();
    afx_msg void OnDisplayQuality();
    afx_msg void OnTimeShiftLength();
    afx_msg void OnTimeShiftSave();
    DECLARE_MESSAGE_MAP()

private:
    int* ShownSet() { return m_nValueSet == 0 ? m_values.capture : m_values.overlay; }
    void SetSliderRanges();
    void ShowValueSet();
    void OnPictureSlider(int nIndex);
    // Applies one picture value of a set to the engine.
    static void ApplyPictureValue(int nSet, int nIndex, int nValue);
    void FillVideoSizes();
    void ChooseSize(CSize size);
    void FillTimeShiftLengths();

    CSliderCtrl m_sliders[5];
    CComboBox m_comboSizes;
    CComboBox m_comboQuality;
    CComboBox m_comboLengths;
};
