// The floating toolbar: a bar as wide as the screen at its top, over the
// full-screen picture, with the pin, hide, snapshot, preview wall, record,
// channel and mute buttons, the volume slider and the channel's or input's
// name. It hides itself two seconds after the mouse has left it, unless it
// is pinned. Its commands run through the control window.
#pragma once

#include <afxwin.h>

#include "BmpButton.h"
#include "BmpSlider.h"
#include "SkinStatic.h"
#include "ToolTipHelper.h"
#include "resource.h"

// The bar's hide timer.
#define TIMER_TOOLBAR_HIDE 1212

class CScreenToolDlg : public CDialog {
public:
    enum { IDD = IDD_SCREEN_TOOLBAR };
    static constexpr int kButtonCount = 8;

    explicit CScreenToolDlg(CWnd* pParent = nullptr);

    using CDialog::Create;
    BOOL Create(CWnd* pParent);
    // Showing takes the pin from the pin button and starts the hide countdown.
    void ShowToolbar(BOOL bShow);
    // Pinned stops the countdown, unpinned starts it.
    void SetPinned(BOOL bPinned);
    BOOL IsPinned() const { return m_bPinned; }
    void SetInfoText(LPCTSTR lpszText);
    void SetMuteCheck(BOOL bCheck) { SetButtonCheck(IDC_TOOLBAR_MUTE, bCheck); }
    void SetRecordCheck(BOOL bCheck) { SetButtonCheck(IDC_TOOLBAR_RECORD, bCheck); }
    void SetVolumePos(int nVolume);
    void SetHideDelay(int nMs) { m_nHideDelay = nMs; }
    // The left part of the bar and the tile for the rest, from the resource
    // library first; the bar then lies at the screen's top, hidden.
    BOOL LoadBackground(UINT nLeftId, UINT nTileId);
    // Keys act as in the control window, wherever the focus is.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override {}

    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return 0; }
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonCheck(UINT nId, BOOL bCheck);
    void RunButton(UINT nId);
    void StartHideTimer();
    void StopHideTimer();

    BOOL m_bPinned = 0;
    CBmpButton m_buttons[kButtonCount];
    CBmpSlider m_volume;
    CSkinStatic m_info;
    CBitmap m_bmpLeft;
    CBitmap m_bmpTile;
    UINT_PTR m_nTimerId = 0;
    int m_nHideDelay = 2000;
    int m_nBarHeight = 0;
    int m_nLeftWidth = 0;
    CToolTipHelper m_tips;
};
