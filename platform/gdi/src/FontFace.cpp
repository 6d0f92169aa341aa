#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace platform::gdi_impl {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu/";
// The height Windows gives a LOGFONT of height 0.
constexpr LONG kDefaultCellHeight = 16;
// The slant of a synthesised italic (about 12 degrees).
constexpr double kItalicSlant = 0.21;

bool NameHas(const char* face, std::initializer_list<const char*> words)
{
    std::string lower(face);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return lower.find(word) != std::string::npos; });
}

std::string FontFile(const LOGFONTA& font)
{
    std::string family = "DejaVuSans";
    if ((font.lfPitchAndFamily & 3) == FIXED_PITCH || NameHas(font.lfFaceName, {"courier", "mono", "fixed", "terminal", "consol"}))
        family = "DejaVuSansMono";
    else if (NameHas(font.lfFaceName, {"times", "serif", "roman", "georgia"}) && !NameHas(font.lfFaceName, {"sans"}))
        family = "DejaVuSerif";
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    return std::string(kFontFolder) + family + (bold ? "-Bold" : "") + ".ttf";
}

FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    return library;
}

std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// lfHeight < 0 asks for the em size, > 0 for the cell (ascent + descent).
int EmPixelsFor(LONG height, FT_Face face)
{
    if (height < 0) return std::max(1, static_cast<int>(-height));
    LONG cell = height == 0 ? kDefaultCellHeight : height;
    double cellUnits = face->ascender - face->descender;
    return std::max(1, static_cast<int>(std::lround(cell * face->units_per_EM / cellUnits)));
}

}  // namespace

std::shared_ptr<FontFace> FontFace::For(const LOGFONTA& font)
{
    std::string file = FontFile(font);
    static std::mutex cacheMutex;
    static std::map<std::tuple<std::string, LONG, bool, bool>, std::shared_ptr<FontFace>> cache;
    auto key = std::make_tuple(file, font.lfHeight, font.lfItalic != 0, font.lfUnderline != 0);
    std::lock_guard cacheLock(cacheMutex);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    FT_Face face = nullptr;
    {
        std::lock_guard lock(LibraryMutex());
        if (!Library() || FT_New_Face(Library(), file.c_str(), 0, &face) != 0) return nullptr;
    }
    int em = EmPixelsFor(font.lfHeight, face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (font.lfItalic) {
        FT_Matrix slant{0x10000, static_cast<FT_Fixed>(kItalicSlant * 0x10000), 0, 0x10000};
        FT_Set_Transform(face, &slant, nullptr);
    }
    std::shared_ptr<FontFace> made(new FontFace(font, face, em));
    cache.emplace(key, made);
    return made;
}

FontFace::FontFace(const LOGFONTA& font, void* face, int em) : m_font(font), m_face(face), m_em(em)
{
    auto* ft = static_cast<FT_Face>(face);
    m_ascent = static_cast<int>((ft->size->metrics.ascender + 63) >> 6);
    m_descent = static_cast<int>((-ft->size->metrics.descender + 63) >> 6);
    m_maxWidth = static_cast<int>((ft->size->metrics.max_advance + 63) >> 6);
    // A cell height asked for is the height given, as Windows gives it.
    if (font.lfHeight > 0) m_descent = std::max(0, static_cast<int>(font.lfHeight) - m_ascent);
    std::lock_guard lock(m_mutex);
    m_averageWidth = LoadGlyph(U'x').advance;
}

FontFace::~FontFace()
{
    std::lock_guard lock(LibraryMutex());
    FT_Done_Face(static_cast<FT_Face>(m_face));
}

Glyph FontFace::GlyphOf(char32_t character)
{
    std::lock_guard lock(m_mutex);
    return LoadGlyph(character);
}

namespace {

// A glyph's metrics and pixels: its anti-aliased picture, or its outline
// filled (one bit a pixel, the leftmost in the high bit) as 0 or 255.
Glyph Render(FT_Face face, char32_t character, bool outline)
{
    Glyph glyph;
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | (outline ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL)) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(slot->bitmap.width);
    glyph.rows = static_cast<int>(slot->bitmap.rows);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (int row = 0; row < glyph.rows; ++row) {
        const unsigned char* bits = slot->bitmap.buffer + row * slot->bitmap.pitch;
        for (int column = 0; column < glyph.width; ++column)
            glyph.coverage[row * glyph.width + column] =
                outline ? ((bits[column / 8] & (0x80 >> (column % 8))) ? 255 : 0) : bits[column];
    }
    return glyph;
}

}  // namespace

const Glyph& FontFace::LoadGlyph(char32_t character)
{
    if (auto found = m_glyphs.find(character); found != m_glyphs.end()) return found->second;
    return m_glyphs.emplace(character, Render(static_cast<FT_Face>(m_face), character, false)).first->second;
}

Glyph FontFace::OutlineOf(char32_t character)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_outlines.find(character); found != m_outlines.end()) return found->second;
    return m_outlines.emplace(character, Render(static_cast<FT_Face>(m_face), character, true)).first->second;
}

std::u32string DecodeUtf8(const char* text, size_t length)
{
    std::u32string decoded;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (size_t i = 0; i < length;) {
        unsigned char lead = bytes[i];
        int extra = lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        if (lead >= 0xF8 || (lead >= 0x80 && lead < 0xC0)) extra = 0;
        char32_t value = extra == 0 ? lead : lead & (0x3F >> extra);
        bool whole = i + extra < length;
        for (int k = 1; whole && k <= extra; ++k) whole = (bytes[i + k] & 0xC0) == 0x80;
        if (!whole) {
            decoded.push_back(lead);
            ++i;
            continue;
        }
        for (int k = 1; k <= extra; ++k) value = (value << 6) | (bytes[i + k] & 0x3F);
        decoded.push_back(value);
        i += extra + 1;
    }
    return decoded;
}

}  // namespace platform::gdi_impl
