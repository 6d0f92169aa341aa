#include "SkinSliderParts.h"

#include "SkinLoading.h"

template <typename Source>
BOOL CSkinSliderParts::LoadBoth(const Source& track, const Source& thumb, COLORREF transparent, BOOL bTransparent)
{
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    if (!skin_impl::LoadBitmapSet<Source>({{&m_track, track}, {&m_thumb, thumb}})) return FALSE;
    return Measure();
}

BOOL CSkinSliderParts::Load(UINT trackId, UINT thumbId, COLORREF transparent, BOOL bTransparent)
{
    if (skin_impl::AnyZero({trackId, thumbId})) return FALSE;
    return LoadBoth(trackId, thumbId, transparent, bTransparent);
}

BOOL CSkinSliderParts::Load(LPCTSTR trackPath, LPCTSTR thumbPath, COLORREF transparent, BOOL bTransparent)
{
    return LoadBoth(trackPath, thumbPath, transparent, bTransparent);
}

BOOL CSkinSliderParts::Measure()
{
    m_nTrackWidth = m_track.GetWidth();
    m_nTrackHeight = m_track.GetHeight();
    m_nThumbWidth = m_thumb.GetWidth();
    m_nThumbHeight = m_thumb.GetHeight();
    if (m_bTransparent && !CreateRegionFromColorRuns(&m_thumbShape, &m_thumb, m_crTransparent)) return FALSE;
    return TRUE;
}

void CSkinSliderParts::Draw(CDC* dc, const CRect& client, const CRect& thumb, BOOL bHorizontal, const CRect* band,
                            COLORREF bandColor)
{
    if (!IsLoaded()) return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* oldCanvas = memory.SelectObject(&canvas);

    m_track.DrawAt(&memory, 0, 0, &client);
    if (band) memory.FillSolidRect(band, bandColor);

    CRgn* shape = m_thumbShape.GetSafeHandle() ? &m_thumbShape : nullptr;
    const int dx = bHorizontal ? thumb.left : 0;
    const int dy = bHorizontal ? 0 : thumb.top;
    if (shape) {
        shape->OffsetRgn(dx, dy);
        memory.SelectClipRgn(shape);
    }
    CRect thumbPart(0, 0, thumb.Width(), thumb.Height());
    m_thumb.DrawAt(&memory, thumb.left, thumb.top, &thumbPart);
    if (shape) {
        memory.SelectClipRgn(nullptr);
        shape->OffsetRgn(-dx, -dy);
    }

    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}
