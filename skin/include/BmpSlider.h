// A trackbar that paints only the part of its parent's background bitmap
// lying under it and a masked thumb. The thumb bitmap holds two pictures of
// equal width side by side: the thumb (black where transparent) and its mask
// (white where transparent, black where opaque). Range, position and the
// scroll notifications to the parent are the trackbar's own.
#pragma once

#include <afxcmn.h>

class CBmpSlider : public CSliderCtrl {
public:
    CBmpSlider();

    // Either id may be 0: that bitmap is left as it is. The background is the
    // parent's whole background bitmap; the slider keeps the part under it.
    void SetBitmaps(UINT nBackgroundId, UINT nThumbId);

protected:
    int m_nThumbHeight = 0;
    int m_nThumbWidth = 0;
    CRect m_rcControl;  // in the parent's client coordinates, taken by SetBitmaps
    CBitmap m_Thumb;
    CBitmap m_Background;

    void PreSubclassWindow() override;
    void CopyBackground(UINT nBackgroundId);
    void DrawThumb(CDC& dc);

    afx_msg void OnPaint();

    DECLARE_MESSAGE_MAP()
};
