// Still pictures of video frames: a frame of the common uncompressed
// formats turned into plain RGB, and that written as a BMP or a JPEG file.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bmpheader.h"
#include "guiddef.h"
#include "platform/dshow/MediaCodecs.h"

namespace platform::outside {

// Rows from the top, three bytes a pixel in the order blue, green, red.
using RgbPicture = dshow::BgrPicture;

// The picture a frame of `subtype` holds (RGB24, RGB32, RGB555, RGB565,
// YUY2, UYVY, YV12, I420); nullopt for another format or a frame too short.
std::optional<RgbPicture> PictureFromFrame(const GUID& subtype, const BITMAPINFOHEADER& header,
                                           std::span<const BYTE> frame);

// The bytes of a BMP row of `width` pixels, padded to a multiple of four.
size_t BmpStride(int width, int bits);
// The 14-byte file header and 40-byte information header of an uncompressed
// bottom-up BMP whose colour table of `colours` entries follows them.
std::vector<BYTE> BmpHeaders(int width, int height, int bits, int colours);
// A 24-bit BMP file, rows from the bottom.
std::vector<BYTE> EncodeBmp(const RgbPicture& picture);
// A baseline JPEG file of `quality` (1 to 100); nullopt when the encoder fails.
std::optional<std::vector<BYTE>> EncodeJpeg(const RgbPicture& picture, int quality);
// The picture of a JPEG file; nullopt for a damaged file (one that declares
// more pixels than its bytes can hold), a colour model other than grey or
// colour, or one wider or taller than `maxSide` or of more than `maxPixels`.
std::optional<RgbPicture> DecodeJpeg(std::span<const BYTE> file, int maxSide, int64_t maxPixels);

}  // namespace platform::outside
