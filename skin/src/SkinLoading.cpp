#include "SkinLoading.h"

namespace skin_impl {

BOOL LoadResourceBitmap(CSkinBitmap& bitmap, UINT id)
{
    LPCTSTR name = MAKEINTRESOURCE(LOWORD(id));
    HBITMAP loaded = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
    if (!loaded) return FALSE;
    bitmap.DeleteObject();
    return bitmap.Attach(loaded);
}

BOOL BuildThumbRegion(CRgn& region, CSkinBitmap& thumb, BOOL bTransparent, COLORREF transparent)
{
    if (!bTransparent) return TRUE;
    return CreateRegionFromColorRuns(&region, &thumb, transparent);
}

void DrawSliderPicture(CDC* dc, const CRect& client, const CRect& thumb, const SliderPicture& picture)
{
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(dc, client.Width(), client.Height());
    CBitmap* oldCanvas = memory.SelectObject(&canvas);

    picture.track->DrawAt(&memory, 0, 0, &client);
    if (picture.band) memory.FillSolidRect(picture.band, picture.bandColor);

    CRgn* shape = picture.thumbShape->GetSafeHandle() ? picture.thumbShape : nullptr;
    const int dx = picture.horizontal ? thumb.left : 0;
    const int dy = picture.horizontal ? 0 : thumb.top;
    if (shape) {
        shape->OffsetRgn(dx, dy);
        memory.SelectClipRgn(shape);
    }
    CRect thumbPart(0, 0, thumb.Width(), thumb.Height());
    picture.thumb->DrawAt(&memory, thumb.left, thumb.top, &thumbPart);
    if (shape) {
        memory.SelectClipRgn(nullptr);
        shape->OffsetRgn(-dx, -dy);
    }

    dc->BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldCanvas);
}

}  // namespace skin_impl
