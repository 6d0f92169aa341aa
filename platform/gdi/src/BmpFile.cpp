// BMP files in and out, and LoadImage of bitmap files.

#include <cstring>

#include "DeviceContext.h"
#include "Dib.h"
#include "fileapi.h"
#include "handleapi.h"

using namespace platform::gdi_impl;

namespace {

constexpr WORD kBmpSignature = 0x4D42;  // "BM"

// A bitmap file is read whole; one larger than the largest picture plus its
// headers cannot be one we would load.
constexpr DWORD kMaxFileBytes = static_cast<DWORD>(kMaxImageBytes + 2048);

std::optional<std::vector<BYTE>> ReadWholeFile(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    std::optional<std::vector<BYTE>> bytes;
    if (high == 0 && size != INVALID_FILE_SIZE && size <= kMaxFileBytes) {
        std::vector<BYTE> content(size);
        DWORD read = 0;
        if (ReadFile(file, content.data(), size, &read, nullptr) && read == size) bytes = std::move(content);
    }
    CloseHandle(file);
    return bytes;
}

void Put(std::vector<BYTE>& out, const void* data, size_t size)
{
    const BYTE* bytes = static_cast<const BYTE*>(data);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

namespace platform::gdi {

std::shared_ptr<PixelBuffer> DecodePackedDib(std::span<const BYTE> dib)
{
    size_t headerBytes = 0;
    auto layout = ParseDibHeader(dib, headerBytes, dib.size());
    if (!layout || headerBytes + layout->ImageSize() > dib.size()) return nullptr;
    return PixelsFromDib(*layout, dib.data() + headerBytes);
}

std::shared_ptr<PixelBuffer> DecodeBmp(std::span<const BYTE> file)
{
    if (file.size() < sizeof(BITMAPFILEHEADER)) return nullptr;
    BITMAPFILEHEADER header;
    std::memcpy(&header, file.data(), sizeof(header));
    if (header.bfType != kBmpSignature) return nullptr;
    std::span<const BYTE> info = file.subspan(sizeof(BITMAPFILEHEADER));
    size_t headerBytes = 0;
    // The image must fit between the stated offset and the end of the file.
    auto layout = ParseDibHeader(info, headerBytes, file.size());
    if (!layout) return nullptr;
    if (header.bfOffBits < sizeof(BITMAPFILEHEADER) + headerBytes || header.bfOffBits > file.size() ||
        layout->ImageSize() > file.size() - header.bfOffBits)
        return nullptr;
    return PixelsFromDib(*layout, file.data() + header.bfOffBits);
}

std::vector<BYTE> EncodeBmp(const PixelBuffer& pixels)
{
    DibLayout layout;
    layout.width = pixels.Width();
    layout.height = pixels.Height();
    layout.bits = pixels.Bits();
    layout.greenBits = pixels.greenBits;
    layout.stride = DibStride(layout.width, layout.bits);
    layout.colors = pixels.palette;
    bool bitFields = layout.bits == 16 && layout.greenBits == 6;
    DWORD tableBytes = static_cast<DWORD>(layout.colors.size() * sizeof(RGBQUAD)) + (bitFields ? 12 : 0);
    DWORD offset = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER) + tableBytes;
    DWORD imageBytes = static_cast<DWORD>(layout.ImageSize());

    std::vector<BYTE> out;
    out.reserve(offset + imageBytes);
    BITMAPFILEHEADER file{kBmpSignature, offset + imageBytes, 0, 0, offset};
    Put(out, &file, sizeof(file));
    // 2835 pixels a metre is 72 dots an inch, what picture programs assume.
    BITMAPINFOHEADER info{sizeof(BITMAPINFOHEADER),
                          layout.width,
                          layout.height,
                          1,
                          static_cast<WORD>(layout.bits),
                          static_cast<DWORD>(bitFields ? BI_BITFIELDS : BI_RGB),
                          imageBytes,
                          2835,
                          2835,
                          static_cast<DWORD>(layout.colors.size()),
                          0};
    Put(out, &info, sizeof(info));
    if (bitFields) {
        const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
        Put(out, masks, sizeof(masks));
    }
    Put(out, layout.colors.data(), layout.colors.size() * sizeof(RGBQUAD));
    std::lock_guard lock(pixels.Lock());
    for (int row = 0; row < layout.height; ++row) Put(out, pixels.Row(layout.ImageRow(row)), layout.stride);
    return out;
}

bool SaveBmp(const PixelBuffer& pixels, const std::string& path)
{
    std::vector<BYTE> bytes = EncodeBmp(pixels);
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool whole = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                 written == bytes.size();
    CloseHandle(file);
    if (!whole) DeleteFileA(path.c_str());
    return whole;
}

}  // namespace platform::gdi

namespace platform::gdi_impl {

HBITMAP LoadBitmapFile(const char* path, UINT flags)
{
    auto bytes = ReadWholeFile(path);
    if (!bytes) return nullptr;
    auto pixels = platform::gdi::DecodeBmp(*bytes);
    if (!pixels) return nullptr;
    if (flags & LR_MONOCHROME) {
        auto mono = std::make_shared<PixelBuffer>(pixels->Width(), pixels->Height(), 1);
        for (int y = 0; y < pixels->Height(); ++y)
            for (int x = 0; x < pixels->Width(); ++x) mono->SetValue(x, y, TargetValue(*mono, pixels->Color(x, y)));
        pixels = mono;
    }
    return platform::gdi::NewBitmap(pixels);
}

}  // namespace platform::gdi_impl

HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int width, int height, UINT flags)
{
    if (type != IMAGE_BITMAP || !name) return nullptr;
    if (flags & LR_LOADFROMFILE) return LoadBitmapFile(name, flags);
    return LoadBitmapA(instance, name);
}
