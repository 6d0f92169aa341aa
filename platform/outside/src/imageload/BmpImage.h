// Uncompressed BMP files, checked before any byte is read: a file whose
// headers promise more than it holds is refused, never read past its end.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "../filters/PictureFile.h"

namespace platform::outside {

// Where the parts of a checked BMP file lie.
struct BmpLayout {
    int width = 0;
    int height = 0;  // always positive
    bool topDown = false;
    int bits = 0;
    int colours = 0;  // colour-table entries; 0 above 8 bits a pixel
    size_t tableOffset = 0;
    size_t pixelOffset = 0;
    size_t stride = 0;
};

// nullopt for anything but a whole uncompressed BMP of 1, 4, 8, 16, 24 or 32
// bits a pixel, no wider or taller than `maxSide`.
std::optional<BmpLayout> ParseBmp(std::span<const BYTE> file, int maxSide);

// The same picture as a BMP file image: a 40-byte information header, the
// depth's full colour table (entries the file lacks black), rows from the
// bottom.
std::vector<BYTE> NormalisedBmp(std::span<const BYTE> file, const BmpLayout& layout);

// The colours of the picture; colour indexes beyond the table are black.
std::optional<RgbPicture> PictureOfBmp(std::span<const BYTE> file, const BmpLayout& layout);

// The colour indexes of a picture of 8 bits a pixel or fewer, with a table of
// the depth's full count of colours: entries beyond the file's table black.
dshow::IndexedPicture IndexedOfBmp(std::span<const BYTE> file, const BmpLayout& layout);

}  // namespace platform::outside
