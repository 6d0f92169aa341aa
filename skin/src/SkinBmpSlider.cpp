#include "SkinBmpSlider.h"

#include <utility>

#include "SkinLoading.h"

using skin_impl::AnyZero;
using skin_impl::LoadBitmapSet;

BEGIN_MESSAGE_MAP(CSkinBmpSlider, CSliderCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BOOL CSkinBmpSlider::LoadFromResources(UINT trackId, UINT thumbId, COLORREF transparent, BOOL bTransparent)
{
    if (AnyZero({trackId, thumbId})) return FALSE;
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    if (!LoadBitmapSet<UINT>({{&m_bmpTrack, trackId}, {&m_bmpThumb, thumbId}})) return FALSE;
    return BuildRegion();
}

BOOL CSkinBmpSlider::LoadFromFiles(LPCTSTR trackPath, LPCTSTR thumbPath, COLORREF transparent, BOOL bTransparent)
{
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    if (!LoadBitmapSet<LPCTSTR>({{&m_bmpTrack, trackPath}, {&m_bmpThumb, thumbPath}})) return FALSE;
    return BuildRegion();
}

BOOL CSkinBmpSlider::BuildRegion()
{
    m_nTrackWidth = m_bmpTrack.GetWidth();
    m_nTrackHeight = m_bmpTrack.GetHeight();
    m_nThumbWidth = m_bmpThumb.GetWidth();
    m_nThumbHeight = m_bmpThumb.GetHeight();
    return skin_impl::BuildThumbRegion(m_rgn, m_bmpThumb, m_bTransparent, m_crTransparent);
}

BOOL CSkinBmpSlider::SetHorizontal(BOOL bHorizontal) { return std::exchange(m_bHorizontal, bHorizontal); }

int CSkinBmpSlider::SetThumbLength(int nLength)
{
    SendMessage(TBM_SETTHUMBLENGTH, static_cast<WPARAM>(nLength));
    return static_cast<int>(SendMessage(TBM_GETTHUMBLENGTH));
}

void CSkinBmpSlider::Draw(CDC* pDC)
{
    if (!m_bmpTrack.GetSafeHandle() || !m_bmpThumb.GetSafeHandle()) return;
    CRect client;
    GetClientRect(&client);
    CRect thumb;
    GetThumbRect(&thumb);
    skin_impl::DrawSliderPicture(pDC, client, thumb,
                                 {.track = &m_bmpTrack, .thumb = &m_bmpThumb, .thumbShape = &m_rgn,
                                  .horizontal = m_bHorizontal, .band = nullptr, .bandColor = 0});
}

void CSkinBmpSlider::PreSubclassWindow()
{
    ModifyStyle(m_bHorizontal ? TBS_VERT : 0, TBS_FIXEDLENGTH | (m_bHorizontal ? 0 : TBS_VERT));
    SetWindowPos(nullptr, m_nX, m_nY, m_nTrackWidth, m_nTrackHeight, SWP_NOZORDER);
    CSliderCtrl::PreSubclassWindow();
}

void CSkinBmpSlider::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}
