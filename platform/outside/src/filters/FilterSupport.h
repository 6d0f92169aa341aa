// What the stand-in outside filters share: names from the interfaces in the
// system code page, samples made in the image of others, and the formats of
// the media types they hand out and take.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "amvideo.h"
#include "mmreg.h"
#include "platform/dshow.h"

namespace platform::outside {

// A wide name from an interface in the system ("ANSI") code page; "" for null.
std::string SystemCodePageText(LPCWSTR text);

// A sample carrying `bytes` with the times of `model` (none when it has none).
com::Ref<IMediaSample> SampleLike(IMediaSample* model, std::span<const BYTE> bytes);

// The wave format of a type, when it carries one.
const WAVEFORMATEX* WaveFormatOf(const AM_MEDIA_TYPE& type);
const WAVEFORMATEX* WaveFormatOf(const dshow::MediaType& type);
// The bitmap header of a video type (VIDEOINFOHEADER, VIDEOINFOHEADER2 or
// their MPEG extensions), when it carries one.
const BITMAPINFOHEADER* BitmapHeaderOf(const dshow::MediaType& type);

dshow::MediaType PcmType(DWORD rate, WORD bits, WORD channels);

// Writes a whole file through the Win32 file calls; the Win32 failure as an
// HRESULT.
HRESULT WriteWholeFile(const std::string& path, std::span<const BYTE> bytes);

}  // namespace platform::outside
