// The background and shape of a whole skinned window: a colour or a bitmap
// painted when the window erases its background, and the window's size and
// region. It hooks the window's procedure for as long as it is attached.
#pragma once

#include <afxwin.h>

#include "SkinBitmap.h"

class CSkinBackground {
public:
    enum { kNoBack = 0, kBackColor = 1, kBackBitmap = 2 };

    CSkinBackground() = default;
    virtual ~CSkinBackground();
    CSkinBackground(const CSkinBackground&) = delete;
    CSkinBackground& operator=(const CSkinBackground&) = delete;

    BOOL LoadFromFile(LPCTSTR lpszPath, COLORREF transparent, BOOL bTransparent);
    BOOL LoadFromResource(UINT nId, COLORREF transparent, BOOL bTransparent);
    BOOL BuildRegion();
    void SetSize(int cx, int cy);
    void SetSize(SIZE size) { SetSize(size.cx, size.cy); }
    void SetBackColor(COLORREF crBack);

    // Sizes and shapes the window and takes over its background erasing.
    BOOL Attach(HWND hWnd);
    void Detach();
    BOOL Paint(CDC* pDC);

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The background attached to a window, or null.
    static CSkinBackground* FromHandle(HWND hWnd);

private:
    static LRESULT CALLBACK SkinWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL TakeLoaded(BOOL bLoaded, COLORREF transparent, BOOL bTransparent);

    HWND m_hWnd = nullptr;
    COLORREF m_crBack = 0;
    CSkinBitmap m_bmpBack;
    int m_nStyle = kNoBack;
    BOOL m_bTransparent = 0;
    CRgn m_rgn;
    int m_nWidth = 0;
    int m_nHeight = 0;
    COLORREF m_crTransparent = 0;
    WNDPROC m_pfnOldProc = nullptr;  // the procedure replaced while attached
    CSkinBackground* m_pEarlier = nullptr;  // attached to the same window before this one
};
