// The size and depth of a picture file, read from its headers alone.
#pragma once

#include <optional>
#include <span>

#include "ImageLoad.h"

namespace platform::outside {

// nullopt for a file that is not of the kind, or whose headers are cut short
// or give no picture.
std::optional<PICINFO> BmpInfo(std::span<const BYTE> file);
std::optional<PICINFO> GifInfo(std::span<const BYTE> file);
std::optional<PICINFO> PcxInfo(std::span<const BYTE> file);
std::optional<PICINFO> TargaInfo(std::span<const BYTE> file);
std::optional<PICINFO> JpegInfo(std::span<const BYTE> file);
std::optional<PICINFO> TiffInfo(std::span<const BYTE> file);

}  // namespace platform::outside
