/*
 * Draws a slider from a track and a thumb picture held in m_parts, while the standard control
 * still decides where the thumb is. Load the pictures and set the direction before attaching,
 * since PreSubclassWindow takes the window's size and style from them.
 */
#include "SkinBmpSlider.h"

#include <utility>


BEGIN_MESSAGE_MAP(CSkinBmpSlider, CSliderCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSkinBmpSlider::LoadFromResources(UINT trackId, UINT thumbId, COLORREF transparent, BOOL bTransparent)
{
    return m_parts.Load(trackId, thumbId, transparent, bTransparent);
}

BOOL CSkinBmpSlider::LoadFromFiles(LPCTSTR trackPath, LPCTSTR thumbPath, COLORREF transparent, BOOL bTransparent)
{
    return m_parts.Load(trackPath, thumbPath, transparent, bTransparent);
}

BOOL CSkinBmpSlider::BuildRegion() { return m_parts.Measure(); }

BOOL CSkinBmpSlider::SetHorizontal(BOOL bHorizontal) { return std::exchange(m_bHorizontal, bHorizontal); }

int CSkinBmpSlider::SetThumbLength(int nLength)
{
    // The control honours this message only with TBS_FIXEDLENGTH, which PreSubclassWindow sets;
    // the length read back is the one in force.
    SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(nLength));
    return static_cast<int>(SendMessage(TBM_GETTHUMBLENGTH));
}

void CSkinBmpSlider::Draw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect thumb;
    GetThumbRect(&thumb);
    m_parts.Draw(pDC, client, thumb, m_bHorizontal);
}

void CSkinBmpSlider::PreSubclassWindow()
{
    ModifyStyle(m_bHorizontal ? TBS_VERT : 0, TBS_FIXEDLENGTH | (m_bHorizontal ? 0 : TBS_VERT));
    SetWindowPos(nullptr, m_nX, m_nY, m_parts.GetTrackWidth(), m_parts.GetTrackHeight(), SWP_NOZORDER);
    CSliderCtrl::PreSubclassWindow();
}

void CSkinBmpSlider::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}
