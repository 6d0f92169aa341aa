// What the stand-in's video filters read from a video media type and write
// into the ones they offer: the picture size and frame time, and video types
// with a VIDEOINFOHEADER for a subtype (a FourCC's, or an RGB one).
#pragma once

#include "amvideo.h"
#include "platform/dshow/MediaType.h"

namespace platform::dshow {

struct Picture {
    LONG width;
    LONG height;
    // 100-ns units; 0 when the type does not tell.
    REFERENCE_TIME frameTime;
};

// A four-character code with its first letter in the low byte.
constexpr DWORD MakeFourcc(char a, char b, char c, char d)
{
    return static_cast<DWORD>(static_cast<BYTE>(a)) | static_cast<DWORD>(static_cast<BYTE>(b)) << 8 |
           static_cast<DWORD>(static_cast<BYTE>(c)) << 16 | static_cast<DWORD>(static_cast<BYTE>(d)) << 24;
}

// The subtype that stands for a FourCC.
GUID FourccSubtype(DWORD fourcc);

// The picture of a video type (VIDEOINFOHEADER, VIDEOINFOHEADER2, MPEG-1 or
// MPEG-2 video formats); `fallback` when the type carries none of those, or
// a picture larger than 16384 on a side.
Picture PictureOf(const MediaType& type, const Picture& fallback);

// A video type of that subtype with a VIDEOINFOHEADER for the picture:
// `compression` is biCompression (BI_RGB or a FourCC), `bitCount` the bits
// per pixel. Uncompressed types (bitCount > 0 with a known frame size) carry
// a fixed sample size.
MediaType VideoTypeOf(const GUID& subtype, DWORD compression, WORD bitCount, const Picture& picture,
                      bool compressed = false);

}  // namespace platform::dshow
