// The three MPEG-4 video codecs an outside vendor installs in one module,
// "mpg4vki.ax": while it is registered they are listed among the video
// compressors as "Microsoft MPEG-4  VKI  Codec V1", "V2" and "V3" (two blanks
// on each side of "VKI"), compressing to the FourCCs "MPG4", "MP42" and
// "MP43".
//
// Each takes uncompressed video (YUY2, UYVY, I420, RGB24, RGB32) on "Input"
// and offers the compressed stream on "Output", whose IAMStreamConfig sets
// the frame time; the filter's IAMVfwCompressDialogs has a configuration and
// an about dialog and an eight-byte state (quality 0..10000, key-frame rate).
// Frames pass through uncompressed until a real encoder drops in.
#pragma once

#include "guiddef.h"

namespace platform::outside {

// {7A1C3E50-2B4D-4F6A-8C9E-0D1F2A3B4C01} and on.
DEFINE_GUID(CLSID_Mpeg4CodecV1, 0x7A1C3E50, 0x2B4D, 0x4F6A, 0x8C, 0x9E, 0x0D, 0x1F, 0x2A, 0x3B, 0x4C, 0x01);
DEFINE_GUID(CLSID_Mpeg4CodecV2, 0x7A1C3E50, 0x2B4D, 0x4F6A, 0x8C, 0x9E, 0x0D, 0x1F, 0x2A, 0x3B, 0x4C, 0x02);
DEFINE_GUID(CLSID_Mpeg4CodecV3, 0x7A1C3E50, 0x2B4D, 0x4F6A, 0x8C, 0x9E, 0x0D, 0x1F, 0x2A, 0x3B, 0x4C, 0x03);
inline constexpr char kMpeg4CodecsModule[] = "mpg4vki.ax";

}  // namespace platform::outside
