// Picture files for tests, made and read outside the system: BMP files
// written byte by byte as a paint program writes them, other kinds converted
// from those by Debian's ffmpeg, and any picture file read back by ffmpeg.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "MediaProbe.h"

namespace testing_support {

struct Bgr {
    unsigned char blue, green, red;
    bool operator==(const Bgr&) const = default;
};

inline constexpr Bgr kPatternRed{0, 0, 255};
inline constexpr Bgr kPatternWhite{255, 255, 255};

// A picture as the picture readers give it: rows from the top, blue, green,
// red; colourAt(x, y) says each pixel.
template <typename ColourAt>
std::vector<unsigned char> ExpectedBgr(int width, int height, ColourAt colourAt)
{
    std::vector<unsigned char> bgr;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Bgr colour = colourAt(x, y);
            bgr.insert(bgr.end(), {colour.blue, colour.green, colour.red});
        }
    return bgr;
}

// The test pattern: red along the top third and the left two fifths, white
// elsewhere, so that a picture turned over or mirrored shows.
inline Bgr PatternAt(int x, int y, int width, int height)
{
    return y < height / 3 || x < width * 2 / 5 ? kPatternRed : kPatternWhite;
}

inline void PutLittle(std::vector<unsigned char>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A BMP file of the pattern at 1, 4 or 8 bits a pixel (a colour table of
// white, red and unused grey entries up to the depth's full count), 16 (5-5-5),
// 24 or 32 bits; rows from the top when `topDown`, with a negative height.
inline std::vector<unsigned char> PatternBmp(int width, int height, int bits, bool topDown)
{
    int colours = bits <= 8 ? 1 << bits : 0;
    uint32_t stride = (static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32 * 4;
    uint32_t offset = 54 + static_cast<uint32_t>(colours) * 4;
    std::vector<unsigned char> file = {'B', 'M'};
    PutLittle(file, offset + stride * static_cast<uint32_t>(height), 4);
    PutLittle(file, 0, 4);
    PutLittle(file, offset, 4);
    PutLittle(file, 40, 4);
    PutLittle(file, static_cast<uint32_t>(width), 4);
    PutLittle(file, static_cast<uint32_t>(topDown ? -height : height), 4);
    PutLittle(file, 1, 2);
    PutLittle(file, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 6; ++i) PutLittle(file, 0, 4);  // BI_RGB, size, resolution, all colours used
    for (int i = 0; i < colours; ++i) {
        Bgr entry = i == 0 ? kPatternWhite : i == 1 ? kPatternRed : Bgr{128, 128, 128};
        file.insert(file.end(), {entry.blue, entry.green, entry.red, 0});
    }
    for (int stored = 0; stored < height; ++stored) {
        int y = topDown ? stored : height - 1 - stored;
        std::vector<unsigned char> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            Bgr colour = PatternAt(x, y, width, height);
            bool red = colour == kPatternRed;
            auto at = static_cast<size_t>(x) * static_cast<size_t>(bits) / 8;
            if (bits <= 8) {
                int shift = 8 - bits - (x * bits) % 8;
                row[at] = static_cast<unsigned char>(row[at] | (red ? 1 : 0) << shift);
            } else if (bits == 16) {
                uint32_t value = red ? 0x7C00 : 0x7FFF;
                row[at] = static_cast<unsigned char>(value);
                row[at + 1] = static_cast<unsigned char>(value >> 8);
            } else {
                row[at] = colour.blue;
                row[at + 1] = colour.green;
                row[at + 2] = colour.red;
            }
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// A BMP file of `bits` (1, 4 or 8) a pixel whose colour table is `table` as
// it stands (shorter than the depth allows, or with a colour twice) and whose
// pixel (x, y) counted from the top is `indexes[y * width + x]`.
inline std::vector<unsigned char> IndexedBmp(int width, int height, int bits, const std::vector<Bgr>& table,
                                             const std::vector<int>& indexes)
{
    uint32_t stride = (static_cast<uint32_t>(width) * static_cast<uint32_t>(bits) + 31) / 32 * 4;
    uint32_t offset = 54 + static_cast<uint32_t>(table.size()) * 4;
    std::vector<unsigned char> file = {'B', 'M'};
    PutLittle(file, offset + stride * static_cast<uint32_t>(height), 4);
    PutLittle(file, 0, 4);
    PutLittle(file, offset, 4);
    PutLittle(file, 40, 4);
    PutLittle(file, static_cast<uint32_t>(width), 4);
    PutLittle(file, static_cast<uint32_t>(height), 4);
    PutLittle(file, 1, 2);
    PutLittle(file, static_cast<uint32_t>(bits), 2);
    for (int i = 0; i < 4; ++i) PutLittle(file, 0, 4);  // BI_RGB, size, resolution
    PutLittle(file, static_cast<uint32_t>(table.size()), 4);
    PutLittle(file, 0, 4);
    for (const Bgr& entry : table) file.insert(file.end(), {entry.blue, entry.green, entry.red, 0});
    for (int stored = 0; stored < height; ++stored) {
        int y = height - 1 - stored;
        std::vector<unsigned char> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            auto at = static_cast<size_t>(x) * static_cast<size_t>(bits) / 8;
            int shift = 8 - bits - (x * bits) % 8;
            row[at] = static_cast<unsigned char>(row[at] | indexes[static_cast<size_t>(y * width + x)] << shift);
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

// A 24-bit BMP file, rows from the bottom, whose pixel (x, y) counted from
// the top is `colourAt(x, y)`.
template <typename ColourAt>
std::vector<unsigned char> PictureBmp(int width, int height, ColourAt colourAt)
{
    uint32_t stride = (static_cast<uint32_t>(width) * 24 + 31) / 32 * 4;
    std::vector<unsigned char> file = {'B', 'M'};
    PutLittle(file, 54 + stride * static_cast<uint32_t>(height), 4);
    PutLittle(file, 0, 4);
    PutLittle(file, 54, 4);
    PutLittle(file, 40, 4);
    PutLittle(file, static_cast<uint32_t>(width), 4);
    PutLittle(file, static_cast<uint32_t>(height), 4);
    PutLittle(file, 1, 2);
    PutLittle(file, 24, 2);
    for (int i = 0; i < 6; ++i) PutLittle(file, 0, 4);
    for (int y = height - 1; y >= 0; --y) {
        std::vector<unsigned char> row(stride, 0);
        for (int x = 0; x < width; ++x) {
            Bgr colour = colourAt(x, y);
            auto at = static_cast<size_t>(x) * 3;
            row[at] = colour.blue;
            row[at + 1] = colour.green;
            row[at + 2] = colour.red;
        }
        file.insert(file.end(), row.begin(), row.end());
    }
    return file;
}

inline void WriteHostFile(const std::filesystem::path& file, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> ReadHostFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Converts a picture file to the kind its new name's extension says.
inline bool ConvertPicture(const std::filesystem::path& from, const std::filesystem::path& to)
{
    return RunCommand("ffmpeg -nostdin -v error -y -i " + Quoted(from) + " -frames:v 1 " + Quoted(to) +
                      " 2>/dev/null")
               .status == 0;
}

// The first picture of a file as ffmpeg reads it: rows from the top, blue,
// green, red; empty when it cannot read the file.
inline std::vector<unsigned char> DecodedBgr(const std::filesystem::path& file)
{
    CommandOutput output = RunCommand("ffmpeg -nostdin -v error -i " + Quoted(file) +
                                      " -frames:v 1 -f rawvideo -pix_fmt bgr24 - 2>/dev/null");
    return std::vector<unsigned char>(output.out.begin(), output.out.end());
}

// The largest difference of any colour of any pixel from the pattern, or -1
// when `bgr` is not a picture of that size. Pixels closer than `margin` to
// where the pattern's colours meet are left out, for pictures of lossy kinds.
inline int DistanceFromPattern(const std::vector<unsigned char>& bgr, int width, int height, int margin = 0)
{
    if (bgr.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) return -1;
    int most = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bool nearEdge = std::abs(y - height / 3) < margin || std::abs(x - width * 2 / 5) < margin;
            if (nearEdge) continue;
            Bgr want = PatternAt(x, y, width, height);
            const unsigned char* got = &bgr[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 3];
            for (auto [a, b] : {std::pair{got[0], want.blue}, {got[1], want.green}, {got[2], want.red}}) {
                most = std::max(most, std::abs(int(a) - int(b)));
            }
        }
    }
    return most;
}

}  // namespace testing_support
