#include "FramePresenter.h"

#include <cstdlib>

#include "amvideo.h"
#include "platform/dshow/MediaCodecs.h"
#include "uuids.h"
#include "wingdi.h"
#include "winuser.h"

namespace platform::dshow {
namespace {

// The picture a streaming thread converts coded colours into and draws from:
// a 32-bit DIB section selected into a memory DC, kept while the frames keep
// their size, so that a frame is converted once and copied once.
class ConvertedFrame {
public:
    ConvertedFrame() = default;
    ConvertedFrame(const ConvertedFrame&) = delete;
    ConvertedFrame& operator=(const ConvertedFrame&) = delete;
    ~ConvertedFrame() { Release(); }

    // The memory DC to draw from and the section's pixels (bottom-up rows,
    // as a DIB keeps them); null when the section cannot be made.
    HDC Prepare(int width, int height, std::span<BYTE>& pixels)
    {
        if (!m_dc || width != m_width || height != m_height) Make(width, height);
        pixels = m_pixels;
        return m_dc;
    }

private:
    void Make(int width, int height)
    {
        Release();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        m_dc = m_bitmap ? CreateCompatibleDC(nullptr) : nullptr;
        if (!m_dc) return Release();
        m_unselected = SelectObject(m_dc, m_bitmap);
        m_pixels = {static_cast<BYTE*>(bits), PackedPictureBytes(PixelLayout::Rgb32, width, height)};
        m_width = width;
        m_height = height;
    }

    void Release()
    {
        if (m_dc) {
            SelectObject(m_dc, m_unselected);
            DeleteDC(m_dc);
        }
        if (m_bitmap) DeleteObject(m_bitmap);
        m_dc = nullptr;
        m_bitmap = nullptr;
        m_unselected = nullptr;
        m_pixels = {};
        m_width = m_height = 0;
    }

    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_unselected = nullptr;
    std::span<BYTE> m_pixels;
    int m_width = 0;
    int m_height = 0;
};

// Draws a YUY2 frame: converted into the thread's kept picture, then scaled
// from it into the owner.
bool PresentYuy2(HDC dc, const RECT& place, int width, int height, std::span<const BYTE> payload)
{
    thread_local ConvertedFrame frame;
    std::span<BYTE> pixels;
    HDC picture = frame.Prepare(width, height, pixels);
    if (!picture || FAILED(ConvertPicture(PixelLayout::Yuy2, payload, PixelLayout::Rgb32, width, height, pixels)))
        return false;
    return StretchBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, picture, 0, 0,
                      width, height, SRCCOPY) != FALSE;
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

    const bool yuy2 = type.Sub() == MEDIASUBTYPE_YUY2;
    if (!yuy2) {
        if (type.Sub() != MEDIASUBTYPE_RGB32 && type.Sub() != MEDIASUBTYPE_RGB24) return false;
        const size_t stride = (static_cast<size_t>(width) * bitmap.bmiHeader.biBitCount / 8 + 3) & ~size_t{3};
        if (payload.size() < stride * height) return false;
    }
    HDC dc = GetDC(owner);
    if (!dc) return false;
    const bool drawn = yuy2 ? PresentYuy2(dc, place, width, height, payload)
                            : StretchDIBits(dc, place.left, place.top, place.right - place.left,
                                            place.bottom - place.top, 0, 0, width, height, payload.data(), &bitmap,
                                            DIB_RGB_COLORS, SRCCOPY) > 0;
    ReleaseDC(owner, dc);
    return drawn;
}

}  // namespace platform::dshow
