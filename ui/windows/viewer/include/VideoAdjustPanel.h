// The picture adjustment panel: five sliders for brightness, contrast, hue,
// saturation and sharpness that change the capture picture as they move, a
// button that restores the defaults and a close button. The control window
// creates its window once beside itself, skins it with the colour skin and
// shows and hides it.
#pragma once

#include <afxwin.h>

#include "ToolTipHelper.h"
#include "resource.h"

class CVideoAdjustPanel : public CDialog {
public:
    enum { IDD = IDD_ADJUST_PANEL };
    static constexpr int kValueCount = 5;

    explicit CVideoAdjustPanel(CWnd* pParent = nullptr);

    // Showing reads the values afresh, so changes made elsewhere appear.
    BOOL ShowPanel(BOOL bShow);
    void MoveTo(int x, int y);
    void MoveTo(CPoint point) { MoveTo(point.x, point.y); }
    // The slider of that id moved: its position goes to the engine.
    void OnSliderChanged(UINT nId);
    // The value the panel last read or set, by slider (0 brightness .. 4 sharpness).
    int GetValue(int nIndex) const { return m_nValues[nIndex]; }
    // Keys act as in the control window.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    void DoDataExchange(CDataExchange*) override {}
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { ShowPanel(FALSE); }

    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    afx_msg void OnDefault();
    afx_msg void OnCloseButton() { ShowPanel(FALSE); }
    DECLARE_MESSAGE_MAP()

private:
    void ReadValues();
    void SetSliders();
    void OnScroll(UINT nSBCode, CScrollBar* pScrollBar);

    int m_nValues[kValueCount] = {};
    CToolTipHelper m_tips;
};

// The one panel of the program, for its whole run.
extern CVideoAdjustPanel g_adjustPanel;
