// The library's colour reductions: a colour table of at most `colours`
// entries for a picture, by how often colours occur or by median cut.
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "BmpImage.h"
#include "ImageLoad.h"
#include "winbase.h"

namespace platform::outside {
namespace {

using Colour = std::array<BYTE, 3>;  // blue, green, red

// Every pixel's colour of the image a handle holds; nullopt for no image.
std::optional<std::vector<Colour>> ColoursOf(HGLOBAL picture)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    if (!bytes) return std::nullopt;
    std::span<const BYTE> image(bytes, GlobalSize(picture));
    std::optional<BmpLayout> layout = ParseBmp(image, PIC_MAX_SIDE);
    std::optional<RgbPicture> rgb = layout ? PictureOfBmp(image, *layout) : std::nullopt;
    GlobalUnlock(picture);
    if (!rgb) return std::nullopt;
    std::vector<Colour> colours(rgb->bgr.size() / 3);
    for (size_t at = 0; at < colours.size(); ++at)
        colours[at] = {rgb->bgr[at * 3], rgb->bgr[at * 3 + 1], rgb->bgr[at * 3 + 2]};
    return colours;
}

RGBQUAD Entry(const Colour& colour) { return RGBQUAD{colour[0], colour[1], colour[2], 0}; }

// The mean colour of a box.
Colour Mean(std::span<const Colour> box)
{
    std::array<size_t, 3> sums{};
    for (const Colour& colour : box)
        for (size_t channel = 0; channel < 3; ++channel) sums[channel] += colour[channel];
    Colour mean{};
    for (size_t channel = 0; channel < 3; ++channel)
        mean[channel] = static_cast<BYTE>((sums[channel] + box.size() / 2) / box.size());
    return mean;
}

// The channel along which a box spreads widest, and that spread.
std::pair<size_t, int> WidestChannel(std::span<const Colour> box)
{
    std::pair<size_t, int> widest{0, -1};
    for (size_t channel = 0; channel < 3; ++channel) {
        auto [low, high] = std::minmax_element(box.begin(), box.end(), [channel](const Colour& a, const Colour& b) {
            return a[channel] < b[channel];
        });
        const int spread = (*high)[channel] - (*low)[channel];
        if (spread > widest.second) widest = {channel, spread};
    }
    return widest;
}

}  // namespace
}  // namespace platform::outside

using namespace platform::outside;

int Popularity(HGLOBAL picture, int colours, RGBQUAD* table)
{
    std::optional<std::vector<Colour>> pixels = ColoursOf(picture);
    if (!pixels || colours < 1 || !table) return 0;
    std::map<Colour, size_t> counts;
    for (const Colour& colour : *pixels) ++counts[colour];
    std::vector<std::pair<Colour, size_t>> ranked(counts.begin(), counts.end());
    // The most used first; among equals the lower colour, so that a table is
    // the same every time.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const size_t kept = std::min(ranked.size(), static_cast<size_t>(colours));
    for (size_t index = 0; index < kept; ++index) table[index] = Entry(ranked[index].first);
    return static_cast<int>(kept);
}

int MedianCut(HGLOBAL picture, int colours, RGBQUAD* table)
{
    std::optional<std::vector<Colour>> pixels = ColoursOf(picture);
    if (!pixels || pixels->empty() || colours < 1 || !table) return 0;
    // Boxes as ranges of the pixel list; the widest box is split at its
    // median until there are enough boxes or none spreads at all.
    std::vector<std::pair<size_t, size_t>> boxes = {{0, pixels->size()}};
    while (boxes.size() < static_cast<size_t>(colours)) {
        size_t widest = 0;
        std::pair<size_t, int> widestSpread{0, 0};
        for (size_t index = 0; index < boxes.size(); ++index) {
            std::span<const Colour> box(pixels->data() + boxes[index].first, boxes[index].second - boxes[index].first);
            std::pair<size_t, int> spread = WidestChannel(box);
            if (spread.second > widestSpread.second) {
                widest = index;
                widestSpread = spread;
            }
        }
        if (widestSpread.second == 0) break;
        auto [first, last] = boxes[widest];
        const size_t channel = widestSpread.first;
        std::sort(pixels->begin() + static_cast<long>(first), pixels->begin() + static_cast<long>(last),
                  [channel](const Colour& a, const Colour& b) { return a[channel] < b[channel]; });
        // Split where the channel's value changes nearest the middle, so
        // that equal colours stay in one box.
        size_t middle = first + (last - first) / 2;
        while (middle > first && (*pixels)[middle - 1][channel] == (*pixels)[middle][channel]) --middle;
        if (middle == first) {
            middle = first + (last - first) / 2;
            while (middle < last && (*pixels)[middle - 1][channel] == (*pixels)[middle][channel]) ++middle;
        }
        boxes[widest] = {first, middle};
        boxes.push_back({middle, last});
    }
    for (size_t index = 0; index < boxes.size(); ++index)
        table[index] = Entry(Mean(std::span<const Colour>(pixels->data() + boxes[index].first,
                                                          boxes[index].second - boxes[index].first)));
    return static_cast<int>(boxes.size());
}
