// A borderless pop-up exactly the size of a picture, centred on the screen,
// shown while the program starts. Without a picture it is a 100 x 100 blank
// window. It may close itself after a period, or wait for Close.
#pragma once

#include <afxwin.h>

#include <afxgdi.h>

// The self-closing timer of the splash window.
#define TIMER_SPLASH_CLOSE 1

class CSplashWnd : public CWnd {
public:
    CSplashWnd() = default;
    ~CSplashWnd() override;

    // A picture that cannot be loaded leaves the window without one. A window
    // already up takes the new picture's size and is centred again.
    void LoadBitmapFile(LPCTSTR lpszPath);
    BOOL LoadBitmapRes(UINT nIDResource);
    // Nothing when the window is already up.
    void Show(CWnd* pParent, BOOL bAutoClose, UINT nPeriodMs);
    void Close();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CBitmap m_bitmap;
    UINT_PTR m_nTimerId = 0;

    using CWnd::Create;
    BOOL Create(CWnd* pParent);
    CSize WindowSize() const;
    void TakeBitmap(HBITMAP hBitmap);
    void FitToBitmap();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    DECLARE_MESSAGE_MAP()
};
