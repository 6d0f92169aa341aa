#include "FramePresenter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "amvideo.h"
#include "uuids.h"
#include "wingdi.h"
#include "winuser.h"

namespace platform::dshow {
namespace {

BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// BT.601 studio range to full-range BGRA, two pixels per four bytes; rows
// from the top, as YUY2 frames come. `bgra` is reused from frame to frame.
void Yuy2ToBgra(std::span<const BYTE> yuy2, int width, int height, std::vector<uint32_t>& bgra)
{
    bgra.resize(static_cast<size_t>(width) * height);
    const size_t stride = static_cast<size_t>(width) * 2;
    for (int y = 0; y < height; ++y) {
        const BYTE* row = yuy2.data() + y * stride;
        uint32_t* out = bgra.data() + static_cast<size_t>(y) * width;
        for (int x = 0; x + 1 < width; x += 2) {
            const int u = row[x * 2 + 1] - 128, v = row[x * 2 + 3] - 128;
            const int r = 409 * v + 128, g = -100 * u - 208 * v + 128, b = 516 * u + 128;
            for (int i = 0; i < 2; ++i) {
                const int c = 298 * (row[(x + i) * 2] - 16);
                out[x + i] = Clamp((c + b) >> 8) | Clamp((c + g) >> 8) << 8 | Clamp((c + r) >> 8) << 16;
            }
        }
    }
}

}  // namespace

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
    thread_local std::vector<uint32_t> converted;
    const void* bits = payload.data();
    if (type.Sub() == MEDIASUBTYPE_YUY2) {
        if (payload.size() < static_cast<size_t>(width) * height * 2) return false;
        Yuy2ToBgra(payload, width, height, converted);
        bits = converted.data();
        bitmap.bmiHeader.biBitCount = 32;
        bitmap.bmiHeader.biCompression = BI_RGB;
        bitmap.bmiHeader.biHeight = -height;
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
