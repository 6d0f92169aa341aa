/*
 * Draws a moving test picture and makes the sound that goes with it. SceneOf turns the selected
 * input and what the board receives into a Scene; DrawCard paints that scene for a given time and
 * frame number, and FillSound writes its tone or hiss from a given sample position. Movement, snow
 * and sound are computed from these arguments alone, with no state carried from call to call. The
 * one shared object is the Lettering, which guards its font face with its own lock.
 */
#include "TestCard.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numbers>

namespace platform::outside {
namespace {

// Debian's fonts-dejavu-core ships it; without it the card has no text.
constexpr const char* kFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Times are in units of 100 ns, so the sweep takes four seconds.
constexpr REFERENCE_TIME kSweepPeriod = 40'000'000;
constexpr REFERENCE_TIME kSecond = 10'000'000;
constexpr BYTE kBlack = 16;
constexpr BYTE kWhite = 235;
constexpr BYTE kBandGrey = 64;
constexpr double kToneAmplitude = 8000.0;
constexpr int kHissAmplitude = 1500;

// 75% colour bars as Y, Cb, Cr (ITU-R BT.601).
struct YuvColour {
    BYTE y, cb, cr;
};
constexpr YuvColour kBars[] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                               {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};

// Bands of the card, as fractions of its height.
struct Layout {
    // Each end builds on the one before, and members are initialised in declaration order, so keep
    // this order. A height of 480 gives 320, 360 and 420, leaving the last 60 rows for the clock.
    int barsEnd, bandEnd, nameEnd;
    explicit Layout(int height)
        : barsEnd(height * 2 / 3), bandEnd(barsEnd + height / 12), nameEnd(bandEnd + height / 8)
    {
    }
};

// A stateless mix of shifts and multiplications: the same input gives the same output, while
// neighbouring inputs give unrelated ones. Zero maps to zero.
uint32_t Scramble(uint64_t value)
{
    value ^= value >> 33;
    value *= 0xFF51AFD7ED558CCDull;
    value ^= value >> 33;
    value *= 0xC4CEB9FE1A85EC53ull;
    value ^= value >> 33;
    return static_cast<uint32_t>(value);
}

void FillRows(dshow::YuvPicture& picture, int top, int bottom, int left, int right, YuvColour colour)
{
    // The ranges are half open. Clamping each end against its start as well keeps the counts below
    // from going negative.
    top = std::clamp(top, 0, picture.height);
    bottom = std::clamp(bottom, top, picture.height);
    left = std::clamp(left, 0, picture.width);
    right = std::clamp(right, left, picture.width);
    for (int row = top; row < bottom; ++row) {
        std::fill_n(picture.Luma() + static_cast<ptrdiff_t>(row) * picture.width + left, right - left, colour.y);
    }
    int chromaWidth = picture.ChromaWidth();
    // Chroma has half the resolution, and the range is rounded outwards: columns 3 to 6 cover
    // chroma samples 1 and 2. Where two areas meet on an odd edge they share a sample, and the
    // later fill wins.
    for (int row = top / 2; row < (bottom + 1) / 2; ++row) {
        std::fill_n(picture.Cb() + static_cast<ptrdiff_t>(row) * chromaWidth + left / 2, (right + 1) / 2 - left / 2,
                    colour.cb);
        std::fill_n(picture.Cr() + static_cast<ptrdiff_t>(row) * chromaWidth + left / 2, (right + 1) / 2 - left / 2,
                    colour.cr);
    }
}

// Code points of UTF-8 text; a broken sequence gives '?'.
std::u32string CodePoints(std::string_view text)
{
    std::u32string points;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<BYTE>(text[i]);
        // The top bits of the lead byte give the number of bytes that follow; a continuation byte
        // in this place gives -1.
        int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
        // A sequence cut off by the end of the text lands here too. Only one byte is skipped, so
        // decoding resumes at the very next one.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            points.push_back(U'?');
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. For C3 A9 it leaves 3, and the loop
        // makes 3 << 6 | 0x29 = 0xE9.
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) point = point << 6 | (static_cast<BYTE>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += static_cast<size_t>(extra) + 1;
    }
    return points;
}

// White text on the luma plane through FreeType; one face for the process,
// used under a lock since a face serves one caller at a time.
class Lettering {
public:
    // Built on first use, so the font file is opened once, and C++ makes that first construction
    // thread-safe.
    static Lettering& Shared()
    {
        static Lettering lettering;
        return lettering;
    }

    // Centres `text` across the picture with its top at `top`, `size` pixels high.
    void Draw(std::string_view text, int size, int top, dshow::YuvPicture& picture)
    {
        // Held through measuring and drawing, because the pixel size and the glyph slot are state
        // of the shared face.
        std::lock_guard lock(m_mutex);
        if (!m_face || size <= 0 || FT_Set_Pixel_Sizes(m_face.get(), 0, static_cast<FT_UInt>(size)) != 0) return;
        std::u32string points = CodePoints(text);
        int width = 0;
        // The first pass only adds up advances, to find the width for centring. They come in 64ths
        // of a pixel, so 640 is 10 pixels.
        for (char32_t point : points) {
            if (FT_Load_Char(m_face.get(), point, FT_LOAD_DEFAULT) == 0) {
                width += static_cast<int>(m_face->glyph->advance.x >> 6);
            }
        }
        int penX = (picture.width - width) / 2;
        // Glyphs hang from the baseline, which lies one ascender below the top of the text.
        int baseline = top + static_cast<int>(m_face->size->metrics.ascender >> 6);
        for (char32_t point : points) {
            if (FT_Load_Char(m_face.get(), point, FT_LOAD_RENDER) != 0) continue;
            const FT_GlyphSlot glyph = m_face->glyph;
            // FreeType measures bitmap_top upwards from the baseline while rows count downwards,
            // hence the subtraction.
            Blend(glyph->bitmap, penX + glyph->bitmap_left, baseline - glyph->bitmap_top, picture);
            penX += static_cast<int>(glyph->advance.x >> 6);
        }
    }

private:
    struct LibraryDone {
        void operator()(FT_Library library) const { FT_Done_FreeType(library); }
    };
    struct FaceDone {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };

    Lettering()
    {
        // A failure here or at the font file leaves m_face null, and Draw then returns without
        // drawing.
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) return;
        m_library.reset(library);
        FT_Face face = nullptr;
        if (FT_New_Face(library, kFontFile, 0, &face) == 0) m_face.reset(face);
    }

    static void Blend(const FT_Bitmap& bitmap, int left, int top, dshow::YuvPicture& picture)
    {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            int y = top + static_cast<int>(row);
            // Text that is too wide or too high is cut at the picture's edges pixel by pixel.
            if (y < 0 || y >= picture.height) continue;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                int x = left + static_cast<int>(column);
                if (x < 0 || x >= picture.width) continue;
                // Rows are pitch bytes apart, which may differ from the bitmap's width.
                int coverage = bitmap.buffer[static_cast<ptrdiff_t>(row) * bitmap.pitch + column];
                BYTE& luma = picture.Luma()[static_cast<ptrdiff_t>(y) * picture.width + x];
                // Moves the pixel towards white by its coverage: luma 16 at coverage 128 becomes
                // 16 + 109 = 125. Chroma is left alone, so the text looks white only over neutral
                // colour.
                luma = static_cast<BYTE>(luma + (kWhite - luma) * coverage / 255);
            }
        }
    }

    std::mutex m_mutex;
    // Must stay declared before m_face: members are destroyed in reverse order, and
    // FT_Done_FreeType also frees the library's faces, so the face has to go first.
    std::unique_ptr<FT_LibraryRec_, LibraryDone> m_library;
    std::unique_ptr<FT_FaceRec_, FaceDone> m_face;
};

// Snow comes in squares the size of the encoder's transform block: to a
// person and to a scan it is noise, while the box's encoder (which stands for
// a chip that costs the computer nothing) spends on it what it spends on a
// picture, not the many passes that noise in every pixel takes at a constant
// rate, which delayed the first picture by half a second.
constexpr int kSnowSquare = 8;

void DrawNoise(int64_t number, dshow::YuvPicture& picture)
{
    // The frame number fills the upper half and the square's index the lower, so a frame's snow
    // can be repeated and differs from its neighbours'.
    const uint64_t seed = static_cast<uint64_t>(number) << 32;
    // Rounded up so that a partial square at the right edge has an index of its own: a width of
    // 100 gives 13.
    const int squaresAcross = (picture.width + kSnowSquare - 1) / kSnowSquare;
    for (int y = 0; y < picture.height; ++y) {
        BYTE* row = picture.Luma() + static_cast<ptrdiff_t>(y) * picture.width;
        for (int x = 0; x < picture.width; x += kSnowSquare) {
            const uint64_t square = static_cast<uint64_t>(y / kSnowSquare) * squaresAcross + x / kSnowSquare;
            // Scales 0 to 255 onto the range from black to white, 16 to 235. Each row of a square
            // computes the same level.
            const auto level = static_cast<BYTE>(kBlack + (Scramble(seed + square) & 0xFF) * (kWhite - kBlack) / 255);
            std::fill(row + x, row + std::min(x + kSnowSquare, picture.width), level);
        }
    }
    // The bytes after the luma plane are all chroma, and 128 there means no colour.
    const size_t luma = static_cast<size_t>(picture.width) * picture.height;
    std::fill(picture.bytes.begin() + static_cast<ptrdiff_t>(luma), picture.bytes.end(), BYTE{128});
}

void DrawBackground(Scene::Kind kind, int bottom, dshow::YuvPicture& picture)
{
    if (kind == Scene::Kind::Station) {
        for (size_t bar = 0; bar < std::size(kBars); ++bar) {
            // Both edges come from the bar's index, so rounding leaves no gaps: at width 100, bar
            // 1 runs from 12 to 25 and bar 2 starts at 25.
            int left = static_cast<int>(picture.width * bar / std::size(kBars));
            int right = static_cast<int>(picture.width * (bar + 1) / std::size(kBars));
            FillRows(picture, 0, bottom, left, right, kBars[bar]);
        }
        return;
    }
    // A luma ramp; S-video's runs the other way, so the inputs tell apart.
    for (int x = 0; x < picture.width; ++x) {
        // The last column reaches the full step of 219; the max avoids a division by zero in a
        // picture one pixel wide.
        int step = x * (kWhite - kBlack) / std::max(picture.width - 1, 1);
        auto level = static_cast<BYTE>(kind == Scene::Kind::SVideo ? kWhite - step : kBlack + step);
        FillRows(picture, 0, bottom, x, x + 1, {level, 128, 128});
    }
}

std::string ClockText(REFERENCE_TIME time, REFERENCE_TIME frameTime)
{
    // Negative times show as zero. With a frame time of 400,000, a time of 615,000,000 (61.5 s)
    // gives 00:01:01:12; the hours wrap at 100.
    int64_t seconds = std::max<REFERENCE_TIME>(time, 0) / kSecond;
    int64_t frame = frameTime > 0 ? (std::max<REFERENCE_TIME>(time, 0) % kSecond) / frameTime : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600 % 100),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60),
                  static_cast<long long>(frame));
    return text;
}

}  // namespace

Scene SceneOf(BoxInput input, const hardware::Board& board)
{
    switch (input) {
    case BoxInput::Composite: return {Scene::Kind::Composite, "Composite", kLineUpToneHz};
    case BoxInput::SVideo: return {Scene::Kind::SVideo, "S-Video", kLineUpToneHz};
    case BoxInput::Tuner: break;
    }
    std::optional<hardware::Signal> signal = board.Receiving();
    // The tuner shows a station only with a locked picture; no signal or a radio station gives a
    // default Scene.
    if (!signal || !signal->pictureLocked || signal->station.radio) return {};
    // The integer division drops the fraction, so 471250 kHz counts as 471 before the remainder
    // picks the pitch.
    double pitch = kToneBaseHz + (signal->station.frequencyKHz / 1000) % kToneSpanHz;
    return {Scene::Kind::Station, signal->station.name, pitch};
}

void DrawCard(const Scene& scene, REFERENCE_TIME time, REFERENCE_TIME frameTime, int64_t number,
              dshow::YuvPicture& picture)
{
    // Snow fills the whole picture and depends on the frame number, not the time; no clock or
    // caption is drawn.
    if (scene.kind == Scene::Kind::Noise) {
        DrawNoise(number, picture);
        return;
    }
    Layout layout(picture.height);
    DrawBackground(scene.kind, layout.barsEnd, picture);
    FillRows(picture, layout.barsEnd, layout.bandEnd, 0, picture.width, {kBandGrey, 128, 128});
    int blockWidth = picture.width / 10;
    // Multiplied before dividing to keep precision. At width 720 the block is 72 wide and stands
    // at 162 after one second; it jumps back to the left when the period ends.
    auto sweep = static_cast<int>((std::max<REFERENCE_TIME>(time, 0) % kSweepPeriod) * (picture.width - blockWidth) /
                                  kSweepPeriod);
    FillRows(picture, layout.barsEnd, layout.bandEnd, sweep, sweep + blockWidth, {kWhite, 128, 128});
    // The black ground has to be painted before the lettering, which blends into the luma already
    // there.
    FillRows(picture, layout.bandEnd, picture.height, 0, picture.width, {kBlack, 128, 128});
    Lettering& lettering = Lettering::Shared();
    // Three quarters of the name band: at height 480 the band has 60 rows, the text is 45 high and
    // starts 5 rows down.
    int nameSize = (layout.nameEnd - layout.bandEnd) * 3 / 4;
    lettering.Draw(scene.caption, nameSize, layout.bandEnd + nameSize / 8, picture);
    int clockSize = (picture.height - layout.nameEnd) * 3 / 4;
    lettering.Draw(ClockText(time, frameTime), clockSize, layout.nameEnd, picture);
}

// `first` is the stream position of the first frame. A caller that advances it by the frames
// written gets a sound without breaks between buffers.
void FillSound(const Scene& scene, int rate, int channels, int64_t first, std::span<int16_t> pcm)
{
    size_t frames = pcm.size() / static_cast<size_t>(channels);
    for (size_t i = 0; i < frames; ++i) {
        int64_t n = first + static_cast<int64_t>(i);
        int16_t value = 0;
        if (scene.kind == Scene::Kind::Noise) {
            // The remainder runs from 0 to 2999, so the hiss lies between -1500 and 1499.
            value = static_cast<int16_t>(static_cast<int>(Scramble(static_cast<uint64_t>(n)) % (2 * kHissAmplitude)) -
                                         kHissAmplitude);
        } else {
            // The phase from the sample count, so that the tone never drifts.
            double cycles = std::fmod(scene.toneHz * static_cast<double>(n) / rate, 1.0);
            value = static_cast<int16_t>(std::lrint(kToneAmplitude * std::sin(2 * std::numbers::pi * cycles)));
        }
        // Samples are interleaved, and all channels of a frame get the same value.
        std::fill_n(pcm.begin() + static_cast<ptrdiff_t>(i) * channels, channels, value);
    }
}

}  // namespace platform::outside
