// A trackbar drawn from a skin: the track bitmap gives the control its size
// and background, and the thumb bitmap is drawn where the trackbar puts its
// thumb, clipped to the thumb's own shape when the skin names a transparent
// colour. Range, position, input and the parent's scroll notifications are
// the trackbar's own.
#pragma once

#include <afxcmn.h>

#include "SkinSliderParts.h"

class CSkinBmpSlider : public CSliderCtrl {
public:
    CSkinBmpSlider() = default;

    BOOL LoadFromResources(UINT trackId, UINT thumbId, COLORREF transparent, BOOL bTransparent);
    BOOL LoadFromFiles(LPCTSTR trackPath, LPCTSTR thumbPath, COLORREF transparent, BOOL bTransparent);
    BOOL BuildRegion();

    void SetPosition(int x, int y)
    {
        m_nX = x;
        m_nY = y;
    }
    void SetPosition(POINT point) { SetPosition(point.x, point.y); }
    // Returns the previous flag.
    BOOL SetHorizontal(BOOL bHorizontal);
    // Returns the length the trackbar then reports.
    int SetThumbLength(int nLength);

    virtual void Draw(CDC* pDC);

protected:
    void PreSubclassWindow() override;

    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int m_nX = 0;
    int m_nY = 0;
    BOOL m_bHorizontal = 1;
    CSkinSliderParts m_parts;
};
