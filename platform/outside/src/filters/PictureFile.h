// Still pictures of video frames: a frame of the common uncompressed
// formats turned into plain RGB, and that written as a BMP or a JPEG file.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "bmpheader.h"
#include "guiddef.h"

namespace platform::outside {

// Rows from the top, three bytes a pixel in the order blue, green, red.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> bgr;
};

// The picture a frame of `subtype` holds (RGB24, RGB32, RGB555, RGB565,
// YUY2, UYVY, YV12, I420); nullopt for another format or a frame too short.
std::optional<RgbPicture> PictureFromFrame(const GUID& subtype, const BITMAPINFOHEADER& header,
                                           std::span<const BYTE> frame);

// A 24-bit BMP file, rows from the bottom.
std::vector<BYTE> EncodeBmp(const RgbPicture& picture);
// A baseline JPEG file of `quality` (1 to 100); nullopt when the encoder fails.
std::optional<std::vector<BYTE>> EncodeJpeg(const RgbPicture& picture, int quality);

}  // namespace platform::outside
