#include "FramePresenter.h"

#include <cstdlib>
#include <vector>

#include "amvideo.h"
#include "platform/dshow/MediaCodecs.h"
#include "uuids.h"
#include "wingdi.h"
#include "winuser.h"

namespace platform::dshow {

bool PresentFrame(HWND owner, const RECT& place, const MediaType& type, std::span<const BYTE> payload)
{
    const VIDEOINFOHEADER* info = type.FormatType() == FORMAT_VideoInfo ? type.FormatAs<VIDEOINFOHEADER>() : nullptr;
    if (!info || !IsWindow(owner)) return false;
    BITMAPINFO bitmap{};
    bitmap.bmiHeader = info->bmiHeader;
    // Format blocks leave these to the renderer: the frame is one plane of
    // pixels without a colour table.
    bitmap.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bitmap.bmiHeader.biPlanes = 1;
    bitmap.bmiHeader.biClrUsed = 0;
    bitmap.bmiHeader.biSizeImage = 0;
    const int width = bitmap.bmiHeader.biWidth;
    const int height = std::abs(bitmap.bmiHeader.biHeight);
    if (width <= 0 || height <= 0) return false;

    // One conversion buffer per streaming thread, not a new one per frame.
    thread_local std::vector<BYTE> converted;
    const void* bits = payload.data();
    if (type.Sub() == MEDIASUBTYPE_YUY2) {
        converted.resize(PackedPictureBytes(PixelLayout::Rgb32, width, height));
        if (FAILED(ConvertPicture(PixelLayout::Yuy2, payload, PixelLayout::Rgb32, width, height, converted))) return false;
        bits = converted.data();
        bitmap.bmiHeader.biBitCount = 32;
        bitmap.bmiHeader.biCompression = BI_RGB;
        bitmap.bmiHeader.biHeight = height;
    } else if (type.Sub() == MEDIASUBTYPE_RGB32 || type.Sub() == MEDIASUBTYPE_RGB24) {
        const size_t stride = (static_cast<size_t>(width) * bitmap.bmiHeader.biBitCount / 8 + 3) & ~size_t{3};
        if (payload.size() < stride * height) return false;
    } else {
        return false;
    }
    HDC dc = GetDC(owner);
    if (!dc) return false;
    const int drawn = StretchDIBits(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, 0,
                                    0, width, height, bits, &bitmap, DIB_RGB_COLORS, SRCCOPY);
    ReleaseDC(owner, dc);
    return drawn > 0;
}

}  // namespace platform::dshow
