#include "PictureFile.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "uuids.h"

namespace platform::outside {
namespace {

BYTE Clamp(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// ITU-R BT.601 studio range.
void PutYuv(BYTE* pixel, int y, int u, int v)
{
    int c = y - 16, d = u - 128, e = v - 128;
    pixel[0] = Clamp((298 * c + 516 * d + 128) >> 8);
    pixel[1] = Clamp((298 * c - 100 * d - 208 * e + 128) >> 8);
    pixel[2] = Clamp((298 * c + 409 * e + 128) >> 8);
}

struct Layout {
    enum Kind { Rgb24, Rgb32, Rgb555, Rgb565, Yuy2, Uyvy, Yv12, I420 } kind;
    size_t bytes;  // of a whole frame
};

std::optional<Layout> LayoutOf(const GUID& subtype, int width, int height)
{
    size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    struct Row {
        const GUID* subtype;
        Layout::Kind kind;
        int bits;
    };
    static const Row kRows[] = {
        {&MEDIASUBTYPE_RGB24, Layout::Rgb24, 24}, {&MEDIASUBTYPE_RGB32, Layout::Rgb32, 32},
        {&MEDIASUBTYPE_RGB555, Layout::Rgb555, 16}, {&MEDIASUBTYPE_RGB565, Layout::Rgb565, 16},
        {&MEDIASUBTYPE_YUY2, Layout::Yuy2, 16}, {&MEDIASUBTYPE_UYVY, Layout::Uyvy, 16},
        {&MEDIASUBTYPE_YV12, Layout::Yv12, 12}, {&MEDIASUBTYPE_I420, Layout::I420, 12},
        {&MEDIASUBTYPE_IYUV, Layout::I420, 12},
    };
    for (const Row& row : kRows) {
        if (!IsEqualGUID(subtype, *row.subtype)) continue;
        if (row.bits == 12) return Layout{row.kind, pixels * 3 / 2};
        if (row.kind == Layout::Yuy2 || row.kind == Layout::Uyvy) return Layout{row.kind, pixels * 2};
        return Layout{row.kind, BmpStride(width, row.bits) * static_cast<size_t>(height)};
    }
    return std::nullopt;
}

void ConvertRow(const Layout& layout, std::span<const BYTE> frame, int width, int height, int row, BYTE* out)
{
    size_t w = static_cast<size_t>(width);
    switch (layout.kind) {
    case Layout::Rgb24:
    case Layout::Rgb32:
    case Layout::Rgb555:
    case Layout::Rgb565: {
        int bits = layout.kind == Layout::Rgb24 ? 24 : layout.kind == Layout::Rgb32 ? 32 : 16;
        const BYTE* line = frame.data() + BmpStride(width, bits) * static_cast<size_t>(row);
        for (size_t x = 0; x < w; ++x, out += 3) {
            if (bits >= 24) {
                std::copy_n(line + x * static_cast<size_t>(bits / 8), 3, out);
                continue;
            }
            unsigned value = line[2 * x] | (line[2 * x + 1] << 8);
            bool wideGreen = layout.kind == Layout::Rgb565;
            unsigned blue = value & 0x1F;
            unsigned green = wideGreen ? (value >> 5) & 0x3F : (value >> 5) & 0x1F;
            unsigned red = wideGreen ? value >> 11 : (value >> 10) & 0x1F;
            out[0] = static_cast<BYTE>(blue << 3 | blue >> 2);
            out[1] = wideGreen ? static_cast<BYTE>(green << 2 | green >> 4) : static_cast<BYTE>(green << 3 | green >> 2);
            out[2] = static_cast<BYTE>(red << 3 | red >> 2);
        }
        return;
    }
    case Layout::Yuy2:
    case Layout::Uyvy: {
        const BYTE* line = frame.data() + w * 2 * static_cast<size_t>(row);
        bool yFirst = layout.kind == Layout::Yuy2;
        for (size_t x = 0; x < w; ++x, out += 3) {
            const BYTE* pair = line + (x & ~size_t{1}) * 2;
            int y = yFirst ? pair[(x & 1) * 2] : pair[(x & 1) * 2 + 1];
            int u = yFirst ? pair[1] : pair[0];
            int v = yFirst ? pair[3] : pair[2];
            PutYuv(out, y, u, v);
        }
        return;
    }
    case Layout::Yv12:
    case Layout::I420: {
        size_t lumaBytes = w * static_cast<size_t>(height);
        size_t chromaWidth = w / 2;
        size_t chromaBytes = chromaWidth * static_cast<size_t>(height / 2);
        const BYTE* luma = frame.data() + w * static_cast<size_t>(row);
        const BYTE* first = frame.data() + lumaBytes + chromaWidth * static_cast<size_t>(row / 2);
        const BYTE* second = first + chromaBytes;
        const BYTE* u = layout.kind == Layout::I420 ? first : second;
        const BYTE* v = layout.kind == Layout::I420 ? second : first;
        for (size_t x = 0; x < w; ++x, out += 3) PutYuv(out, luma[x], u[x / 2], v[x / 2]);
        return;
    }
    }
}

void PutLittleEndian(std::vector<BYTE>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void LeaveOnError(j_common_ptr info)
{
    auto* failure = reinterpret_cast<JpegFailure*>(info->err);
    std::longjmp(failure->jump, 1);
}

// Only plain values live in this frame, so the jump out of the library
// leaves nothing undone but the library's own state, which it destroys.
bool CompressJpeg(const RgbPicture& picture, int quality, unsigned char** buffer, unsigned long* size)
{
    jpeg_compress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = LeaveOnError;
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        auto* row = const_cast<JSAMPROW>(picture.bgr.data() + static_cast<size_t>(info.next_scanline) *
                                                                  static_cast<size_t>(picture.width) * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Whether a file of that many bytes can hold the picture its header declares.
// Huffman coding spends at least one bit on each 8 x 8 block of the
// brightness (a progressive file's first scan), 512 pixels a byte; arithmetic
// coding has no such floor.
bool HoldsPixels(const jpeg_decompress_struct& info, size_t fileBytes)
{
    constexpr int64_t kMostPixelsPerByte = 512;
    return info.arith_code ||
           static_cast<int64_t>(info.image_width) * info.image_height <= static_cast<int64_t>(fileBytes) * kMostPixelsPerByte;
}

// As CompressJpeg: the jump out of the library passes only plain values and
// the picture, whose vector the caller's frame owns and frees.
bool DecompressJpeg(std::span<const BYTE> file, int maxSide, int64_t maxPixels, RgbPicture& picture)
{
    jpeg_decompress_struct info;
    JpegFailure failure;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = LeaveOnError;
    if (setjmp(failure.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    bool plain = info.jpeg_color_space == JCS_GRAYSCALE || info.jpeg_color_space == JCS_YCbCr ||
                 info.jpeg_color_space == JCS_RGB;
    const int64_t pixels = static_cast<int64_t>(info.image_width) * info.image_height;
    if (!plain || info.image_width > static_cast<JDIMENSION>(maxSide) ||
        info.image_height > static_cast<JDIMENSION>(maxSide) || pixels > maxPixels || !HoldsPixels(info, file.size())) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    picture.width = static_cast<int>(info.output_width);
    picture.height = static_cast<int>(info.output_height);
    picture.bgr.resize(static_cast<size_t>(info.output_width) * info.output_height * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.bgr.data() + static_cast<size_t>(info.output_scanline) * info.output_width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

std::optional<RgbPicture> PictureFromFrame(const GUID& subtype, const BITMAPINFOHEADER& header,
                                           std::span<const BYTE> frame)
{
    int width = header.biWidth;
    int height = std::abs(header.biHeight);
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) return std::nullopt;
    std::optional<Layout> layout = LayoutOf(subtype, width, height);
    if (!layout || frame.size() < layout->bytes) return std::nullopt;
    // Uncompressed RGB with a positive height is stored from the bottom row;
    // YUV frames always from the top.
    bool bottomUp = header.biHeight > 0 && layout->kind <= Layout::Rgb565;
    RgbPicture picture{width, height, std::vector<BYTE>(static_cast<size_t>(width) * static_cast<size_t>(height) * 3)};
    for (int row = 0; row < height; ++row) {
        int stored = bottomUp ? height - 1 - row : row;
        ConvertRow(*layout, frame, width, height, stored,
                   picture.bgr.data() + static_cast<size_t>(row) * static_cast<size_t>(width) * 3);
    }
    return picture;
}

size_t BmpStride(int width, int bits) { return (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4; }

std::vector<BYTE> BmpHeaders(int width, int height, int bits, int colours)
{
    constexpr uint32_t kHeaders = 14 + 40;
    auto tableBytes = static_cast<uint32_t>(colours) * 4;
    auto imageBytes = static_cast<uint32_t>(BmpStride(width, bits) * static_cast<size_t>(height));
    std::vector<BYTE> headers;
    headers.reserve(kHeaders);
    headers.push_back('B');
    headers.push_back('M');
    PutLittleEndian(headers, kHeaders + tableBytes + imageBytes, 4);
    PutLittleEndian(headers, 0, 4);  // reserved
    PutLittleEndian(headers, kHeaders + tableBytes, 4);
    PutLittleEndian(headers, 40, 4);
    PutLittleEndian(headers, static_cast<uint32_t>(width), 4);
    PutLittleEndian(headers, static_cast<uint32_t>(height), 4);
    PutLittleEndian(headers, 1, 2);  // planes
    PutLittleEndian(headers, static_cast<uint32_t>(bits), 2);
    PutLittleEndian(headers, 0, 4);  // BI_RGB
    PutLittleEndian(headers, imageBytes, 4);
    PutLittleEndian(headers, 2835, 4);  // 72 dots an inch
    PutLittleEndian(headers, 2835, 4);
    PutLittleEndian(headers, static_cast<uint32_t>(colours), 4);
    PutLittleEndian(headers, 0, 4);
    return headers;
}

std::vector<BYTE> EncodeBmp(const RgbPicture& picture)
{
    size_t stride = BmpStride(picture.width, 24);
    std::vector<BYTE> file = BmpHeaders(picture.width, picture.height, 24, 0);
    file.reserve(file.size() + stride * static_cast<size_t>(picture.height));
    size_t rowBytes = static_cast<size_t>(picture.width) * 3;
    for (int row = picture.height - 1; row >= 0; --row) {
        const BYTE* line = picture.bgr.data() + static_cast<size_t>(row) * rowBytes;
        file.insert(file.end(), line, line + rowBytes);
        file.resize(file.size() + stride - rowBytes, 0);
    }
    return file;
}

std::optional<std::vector<BYTE>> EncodeJpeg(const RgbPicture& picture, int quality)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    bool done = CompressJpeg(picture, std::clamp(quality, 1, 100), &buffer, &size);
    std::optional<std::vector<BYTE>> file;
    if (done) file.emplace(buffer, buffer + size);
    std::free(buffer);
    return file;
}

std::optional<RgbPicture> DecodeJpeg(std::span<const BYTE> file, int maxSide, int64_t maxPixels)
{
    RgbPicture picture;
    if (file.empty() || !DecompressJpeg(file, maxSide, maxPixels, picture)) return std::nullopt;
    return picture;
}

}  // namespace platform::outside
