// The formats the box's pins deliver, as media types and back: a pin's
// stream is whatever its connection type describes (codec, size, frame time,
// bit rate; sample rate and channels for sound), so that a format set on the
// pin decides what the encoder makes.
#pragma once

#include <optional>
#include <span>

#include "platform/dshow/MediaCodecs.h"
#include "platform/dshow/MediaType.h"
#include "platform/dshow/filters/VideoFormat.h"

namespace platform::outside {

// The picture of the standard the box's video decoder sees.
struct StandardPicture {
    LONG width;
    LONG height;
    REFERENCE_TIME frameTime;
};
inline constexpr StandardPicture kPalPicture = {720, 576, 400000};
inline constexpr StandardPicture kNtscPicture = {720, 480, 333667};

// What the encoder runs at when nobody set a rate: 6 Mbit/s, MPEG-1 at the
// VCD rate of 1.15 Mbit/s.
int DefaultBitRate(dshow::VideoCodec codec);
// MPEG-4 in AVI: the FourCC the box stamps on its MPEG-4 stream.
inline constexpr DWORD kMpeg4Fourcc = dshow::MakeFourcc('D', 'X', '5', '0');

dshow::MediaType VideoTypeFor(dshow::VideoCodec codec, const StandardPicture& picture, int bitRate);
// A format the encoder's driver offers through the pins' stream
// configuration: room for the driver's configuration block after the MPEG
// sequence header (an MPEG-1 one carries a real one), or at the end of an
// extended bitmap header for MPEG-4 with the given four-character code.
dshow::MediaType EncoderFormatFor(dshow::VideoCodec codec, DWORD fourcc, const StandardPicture& picture, int bitRate);
// The four-character codes of MPEG-4 the encoder stamps, the default first.
std::span<const DWORD> EncoderMpeg4Fourccs();
// The encoder settings a video type asks for; nullopt for a type the box
// cannot encode (another codec, a picture outside 16x16 to 720x576, or a
// frame rate outside 1 to 60 a second).
std::optional<dshow::VideoSettings> VideoSettingsOf(const dshow::MediaType& type);

struct SoundShape {
    int rate;
    int channels;
    int bits;
};
inline constexpr SoundShape kDefaultSound = {48000, 2, 16};
std::optional<SoundShape> SoundShapeOf(const dshow::MediaType& type);

}  // namespace platform::outside
