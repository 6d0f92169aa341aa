// Pictures for tests and fuzz targets that need bitmap files: one colour,
// with a rectangle of another on it, written as a BMP.
#pragma once

#include <afxwin.h>

#include <string>

#include "platform/gdi.h"

namespace testing_support {

// `path` is a machine path ("C:\\Skin\\PlayH.bmp") or a host path.
inline bool WritePictureBmp(const std::string& path, int width, int height, COLORREF fill, const RECT& spot = {},
                            COLORREF spotColor = 0)
{
    CBitmap bitmap;
    bitmap.CreateBitmap(width, height, 1, 32, nullptr);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, width, height, fill);
    dc.FillSolidRect(&spot, spotColor);
    dc.SelectObject(old);
    return platform::gdi::SaveBmp(*platform::gdi::BitmapPixels(bitmap), path);
}

}  // namespace testing_support
