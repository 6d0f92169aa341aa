// OleLoadPicture: picture files read from a stream into bitmap pictures.
#include <olectl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "../filters/PictureFile.h"
#include "BmpImage.h"
#include "ImageLoad.h"
#include "platform/com.h"
#include "platform/dshow/MediaCodecs.h"
#include "windows.h"

namespace platform::outside {
namespace {

using namespace std::string_view_literals;

constexpr int kHimetricPerInch = 2540;
// As the picture files the library opens: no picture within the side limit
// needs more, and a stream's claimed length is not allocated blindly.
constexpr ULONG kMostPictureBytes = 256u << 20;

std::optional<RgbPicture> DecodeBmpPicture(std::span<const BYTE> file)
{
    std::optional<BmpLayout> layout = ParseBmp(file, PIC_MAX_SIDE);
    if (!layout || int64_t{layout->width} * layout->height > PIC_MAX_PIXELS) return std::nullopt;
    return PictureOfBmp(file, *layout);
}

std::optional<RgbPicture> DecodeJpegPicture(std::span<const BYTE> file)
{
    return DecodeJpeg(file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
}

std::optional<RgbPicture> DecodeGifPicture(std::span<const BYTE> file)
{
    return dshow::DecodeStill(dshow::StillFormat::Gif, file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
}

struct PictureKind {
    std::string_view signature;
    std::optional<RgbPicture> (*decode)(std::span<const BYTE> file);
};

const PictureKind kPictureKinds[] = {
    {"BM"sv, DecodeBmpPicture},
    {"\xFF\xD8\xFF"sv, DecodeJpegPicture},
    {"GIF87a"sv, DecodeGifPicture},
    {"GIF89a"sv, DecodeGifPicture},
};

std::optional<RgbPicture> DecodePicture(std::span<const BYTE> file)
{
    for (const PictureKind& kind : kPictureKinds) {
        bool matches = file.size() >= kind.signature.size() &&
                       std::equal(kind.signature.begin(), kind.signature.end(), file.begin(),
                                  [](char a, BYTE b) { return static_cast<BYTE>(a) == b; });
        if (matches) return kind.decode(file);
    }
    return std::nullopt;
}

// The picture's colours in a 24-bit top-down DIB section; null when GDI has
// no room for it.
HBITMAP BitmapOf(const RgbPicture& picture)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = picture.width;
    info.bmiHeader.biHeight = -picture.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap) return nullptr;
    size_t rowBytes = size_t(picture.width) * 3;
    size_t stride = BmpStride(picture.width, 24);
    for (int row = 0; row < picture.height; ++row) {
        std::memcpy(static_cast<BYTE*>(bits) + row * stride, picture.bgr.data() + row * rowBytes, rowBytes);
    }
    GdiFlush();
    return bitmap;
}

// Pixels a logical inch on the screen, across and down.
SIZE ScreenPixelsPerInch()
{
    HDC screen = GetDC(nullptr);
    SIZE perInch{GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY)};
    ReleaseDC(nullptr, screen);
    return perInch;
}

// The pixels between two edges as a blit's source start and extent: a
// blit going backwards starts at the last pixel before its first edge.
std::pair<int, int> SourceSpan(int fromEdge, int toEdge)
{
    return {toEdge < fromEdge ? fromEdge - 1 : fromEdge, toEdge - fromEdge};
}

class BitmapPicture final : public com::Object<IPicture> {
public:
    BitmapPicture(HBITMAP bitmap, int width, int height) : m_bitmap(bitmap), m_width(width), m_height(height)
    {
        SIZE perInch = ScreenPixelsPerInch();
        m_himetricWidth = MulDiv(width, kHimetricPerInch, perInch.cx);
        m_himetricHeight = MulDiv(height, kHimetricPerInch, perInch.cy);
    }

    HRESULT get_Handle(OLE_HANDLE* handle) override
    {
        if (!handle) return E_POINTER;
        *handle = reinterpret_cast<OLE_HANDLE>(m_bitmap);
        return S_OK;
    }

    // Every picture is a true-colour bitmap: none has a palette.
    HRESULT get_hPal(OLE_HANDLE* palette) override
    {
        if (!palette) return E_POINTER;
        *palette = 0;
        return S_OK;
    }

    HRESULT get_Type(SHORT* type) override
    {
        if (!type) return E_POINTER;
        *type = PICTYPE_BITMAP;
        return S_OK;
    }

    HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) override
    {
        if (!width) return E_POINTER;
        *width = m_himetricWidth;
        return S_OK;
    }

    HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) override
    {
        if (!height) return E_POINTER;
        *height = m_himetricHeight;
        return S_OK;
    }

    HRESULT Render(HDC dc, LONG x, LONG y, LONG width, LONG height, OLE_XPOS_HIMETRIC sourceX,
                   OLE_YPOS_HIMETRIC sourceY, OLE_XSIZE_HIMETRIC sourceWidth, OLE_YSIZE_HIMETRIC sourceHeight,
                   LPCRECT) override
    {
        if (!dc || !width || !height || !sourceWidth || !sourceHeight) return E_INVALIDARG;
        // HIMETRIC source coordinates rise from the bottom edge; the bitmap's
        // rows run down from the top.
        auto [pixelX, pixelWidth] = SourceSpan(MulDiv(sourceX, m_width, m_himetricWidth),
                                               MulDiv(sourceX + sourceWidth, m_width, m_himetricWidth));
        auto [pixelY, pixelHeight] =
            SourceSpan(MulDiv(m_himetricHeight - sourceY, m_height, m_himetricHeight),
                       MulDiv(m_himetricHeight - sourceY - sourceHeight, m_height, m_himetricHeight));
        HDC memory = CreateCompatibleDC(dc);
        if (!memory) return E_FAIL;
        HGDIOBJ old = SelectObject(memory, m_bitmap);
        BOOL drawn = StretchBlt(dc, x, y, width, height, memory, pixelX, pixelY, pixelWidth, pixelHeight, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        return drawn ? S_OK : E_FAIL;
    }

private:
    ~BitmapPicture() override { DeleteObject(m_bitmap); }

    HBITMAP m_bitmap;
    int m_width;
    int m_height;
    LONG m_himetricWidth = 0;
    LONG m_himetricHeight = 0;
};

// The bytes from the stream's position to its end.
ULONGLONG BytesLeft(IStream* stream)
{
    STATSTG status{};
    LARGE_INTEGER still{};
    ULARGE_INTEGER position{};
    if (FAILED(stream->Stat(&status, STATFLAG_NONAME)) || FAILED(stream->Seek(still, STREAM_SEEK_CUR, &position))) {
        return 0;
    }
    return status.cbSize.QuadPart > position.QuadPart ? status.cbSize.QuadPart - position.QuadPart : 0;
}

// At most `size` bytes from the stream's position on.
std::vector<BYTE> ReadStream(IStream* stream, ULONGLONG size)
{
    std::vector<BYTE> bytes(static_cast<size_t>(std::min<ULONGLONG>(size, kMostPictureBytes)));
    ULONG read = 0;
    if (FAILED(stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read))) read = 0;
    bytes.resize(read);
    return bytes;
}

}  // namespace
}  // namespace platform::outside

HRESULT OleLoadPicture(LPSTREAM stream, LONG size, BOOL, REFIID iid, LPVOID* picture)
{
    using namespace platform::outside;
    if (!picture) return E_POINTER;
    *picture = nullptr;
    if (!stream) return E_POINTER;
    if (size < 0) return CTL_E_INVALIDPICTURE;
    // A size of 0 stands for the rest of the stream.
    ULONGLONG wanted = size ? static_cast<ULONGLONG>(size) : BytesLeft(stream);
    std::optional<RgbPicture> colours = DecodePicture(ReadStream(stream, wanted));
    if (!colours) return CTL_E_INVALIDPICTURE;
    HBITMAP bitmap = BitmapOf(*colours);
    if (!bitmap) return E_OUTOFMEMORY;
    auto* created = new BitmapPicture(bitmap, colours->width, colours->height);
    HRESULT result = created->QueryInterface(iid, picture);
    created->Release();
    return result;
}
