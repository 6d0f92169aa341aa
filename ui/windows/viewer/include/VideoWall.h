// The preview wall: a full-screen window of 4 x 4 cells, one channel each.
// The current cell is live (the video window lies over it, its channel
// tuned); the others show the last snapshot of their channel or the wall's
// background. Every 3 seconds the wall moves to the next cell, snapshotting
// the one it leaves; after the last cell it fills itself with the next 16
// channels. Enter, Esc, F5 or a double click close it and tell the parent.
#pragma once

#include <afxwin.h>

#include "CellGrid.h"
#include "SkinBitmap.h"

class CChannel;

// The parent learns that the wall has closed.
#define WM_WALL_CLOSED 0x07E8
// The key that closes the wall like Esc.
#ifndef VK_F5
#define VK_F5 0x74
#endif
// The wall's step timer.
#define TIMER_WALL_STEP 3814

class CVideoWall : public CWnd {
public:
    static constexpr int kCells = 16;

    CVideoWall();
    ~CVideoWall() override;

    using CWnd::Create;
    BOOL Create(const RECT& rect, CWnd* pParent);
    BOOL DestroyWindow() override;
    BOOL LoadBackgroundFile(LPCTSTR lpszPath);
    BOOL LoadBackgroundBitmap(UINT nId);
    // Creates the folder (with its parents) when it is missing.
    void SetFolder(LPCTSTR lpszFolder);
    void Show();
    void Close();
    int GetCurrent() const { return m_nCurrent; }
    // The channel of a cell; null before the wall was filled.
    const CChannel* GetCellChannel(int nIndex) const;
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC*) { return 0; }
    afx_msg void OnClose() {}
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void UpdateLayout();
    void FillChannels();
    void SelectCell(int nIndex);
    void CaptureCell(int nIndex);
    void DrawCell(CDC* pDC, int nIndex, BOOL bSelected);
    BOOL CellRect(int nIndex, CRect& rect) const;
    CString CellFile(int nIndex) const;
    void StartTimer();
    void StopTimer();
    // The cell under a point of the client area, with the timer stopped and
    // started again around its selection.
    void SelectCellAt(CPoint point);
    CPoint InOuter(CPoint point) const;

    CCellGrid m_grid;
    CSkinBitmap m_bmpBackground;
    int m_nCurrent = 0;
    LONG m_nLastFrequency = -1;
    CPtrArray m_arrChannels;
    UINT_PTR m_nTimerId = 0;
    int m_nPeriod = 3000;
    BOOL m_bAutoAdvance = 1;
    COLORREF m_crFrame = RGB(255, 255, 255);
    COLORREF m_crSelFrame = RGB(0, 0, 255);
    CBrush m_brFrame;
    CBrush m_brSelFrame;
    COLORREF m_crText = RGB(255, 255, 255);
    CSkinBitmap m_bmpCells[kCells];
    CString m_strFolder;
};
