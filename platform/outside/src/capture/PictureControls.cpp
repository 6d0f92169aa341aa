/*
 * Applies the user's picture settings to a planar YUV picture in place. AdjustPicture is the entry
 * point: it runs a luma pass for brightness, contrast and sharpness and a chroma pass for hue and
 * saturation, and skips a pass whose settings are all neutral. The luma pass filters each row and
 * then maps it through a table; the chroma pass turns and scales each Cb/Cr pair in fixed point.
 * Nothing is kept between calls, so adjusting the same picture twice compounds the effect.
 */
#include "platform/outside/PictureControls.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace platform::outside {
namespace {

// Each enumerator indexes both the values and kPictureControlRanges, so this order must match
// theirs.
enum Property { kBrightness, kContrast, kHue, kSaturation, kSharpness };

constexpr int kBlack = 16;
constexpr int kNeutralChroma = 128;
// Sharpness works in 32nds of the peaking signal.
constexpr int kSharpnessShift = 5;
// Chroma factors in 16.16 fixed point.
constexpr int kChromaShift = 16;

LONG Value(const PictureControls& controls, Property property) { return controls.values[property]; }
bool IsNeutral(const PictureControls& controls, Property property)
{
    return Value(controls, property) == kPictureControlRanges[property].neutral;
}
// The neutral setting gives 1.0 and twice the neutral gives 2.0; a control used here needs a
// neutral other than zero.
double Gain(const PictureControls& controls, Property property)
{
    return static_cast<double>(Value(controls, property)) / kPictureControlRanges[property].neutral;
}

BYTE Clamped(int value) { return static_cast<BYTE>(std::clamp(value, 0, 255)); }

// Contrast and brightness of every luma level, looked up per pixel.
std::array<BYTE, 256> LumaLevels(const PictureControls& controls)
{
    const double gain = Gain(controls, kContrast);
    const int offset =
        static_cast<int>(Value(controls, kBrightness) - kPictureControlRanges[kBrightness].neutral) * kBrightnessStep;
    std::array<BYTE, 256> levels{};
    // Contrast pivots on black, so level 16 stays put at any gain: with gain 1.5, level 116
    // becomes 16 + 150 = 166. The brightness offset comes after and is not scaled.
    for (int level = 0; level < 256; ++level)
        levels[level] = Clamped(static_cast<int>(std::lrint(kBlack + (level - kBlack) * gain)) + offset);
    return levels;
}

// Each row peaked (or softened) against a copy of itself, the edge pixels
// taking themselves as their missing neighbour, then mapped through the levels.
void AdjustLuma(const PictureControls& controls, dshow::YuvPicture& picture)
{
    const std::array<BYTE, 256> levels = LumaLevels(controls);
    const int sharpness = static_cast<int>(Value(controls, kSharpness));
    std::vector<BYTE> original(static_cast<size_t>(picture.width));
    for (int y = 0; y < picture.height; ++y) {
        BYTE* row = picture.Luma() + static_cast<ptrdiff_t>(y) * picture.width;
        if (sharpness != 0) {
            // The row is overwritten from left to right, so without the copy the left neighbour
            // would already be filtered.
            std::copy_n(row, picture.width, original.begin());
            for (int x = 0; x < picture.width; ++x) {
                const int centre = original[x];
                const int left = original[std::max(x - 1, 0)];
                const int right = original[std::min(x + 1, picture.width - 1)];
                // A flat area gives zero. With sharpness 8, centre 100 and neighbours 80 and 90
                // this is 240, which rounds to 8 after the shift, so the pixel becomes 108.
                const int peaking = sharpness * (2 * centre - left - right);
                row[x] = Clamped(centre + ((peaking + (1 << (kSharpnessShift - 1))) >> kSharpnessShift));
            }
        }
        for (int x = 0; x < picture.width; ++x) row[x] = levels[row[x]];
    }
}

// The colour differences turned by the hue and scaled by the saturation.
void AdjustChroma(const PictureControls& controls, dshow::YuvPicture& picture)
{
    const double angle = static_cast<double>(Value(controls, kHue)) * kHueStepDegrees * std::numbers::pi / 180.0;
    const double gain = Gain(controls, kSaturation);
    // The gain is folded into both factors; at angle 0 and gain 1 they are 65536 and 0, which
    // leaves every sample unchanged.
    const auto cosine = static_cast<int>(std::lrint(std::cos(angle) * gain * (1 << kChromaShift)));
    const auto sine = static_cast<int>(std::lrint(std::sin(angle) * gain * (1 << kChromaShift)));
    const int rounding = 1 << (kChromaShift - 1);
    BYTE* cb = picture.Cb();
    BYTE* cr = picture.Cr();
    const size_t samples = static_cast<size_t>(picture.ChromaWidth()) * picture.ChromaHeight();
    for (size_t i = 0; i < samples; ++i) {
        // Both old values are read before either is written, since each result needs the pair.
        const int u = cb[i] - kNeutralChroma;
        const int v = cr[i] - kNeutralChroma;
        cb[i] = Clamped(kNeutralChroma + ((cosine * u - sine * v + rounding) >> kChromaShift));
        cr[i] = Clamped(kNeutralChroma + ((sine * u + cosine * v + rounding) >> kChromaShift));
    }
}

}  // namespace

bool PictureControls::IsNeutral() const { return values == NeutralValues(); }

bool PictureControls::InRange(LONG property, LONG value)
{
    // The property indexes the table below, so it is checked first.
    if (property < 0 || property >= kPictureControlCount) return false;
    const PictureControlRange& range = kPictureControlRanges[property];
    return value >= range.minimum && value <= range.maximum;
}

void AdjustPicture(const PictureControls& controls, dshow::YuvPicture& picture)
{
    // A negative size would turn into a huge count once cast to size_t.
    if (picture.width <= 0 || picture.height <= 0) return;
    if (!IsNeutral(controls, kBrightness) || !IsNeutral(controls, kContrast) || !IsNeutral(controls, kSharpness))
        AdjustLuma(controls, picture);
    if (!IsNeutral(controls, kHue) || !IsNeutral(controls, kSaturation)) AdjustChroma(controls, picture);
}

}  // namespace platform::outside
