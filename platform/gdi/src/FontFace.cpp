#include "FontFace.h"

#include "platform/gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GASP_H
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>

namespace platform::gdi_impl {

namespace {

constexpr const char* kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr const char* kLiberationFolder = "/usr/share/fonts/truetype/liberation2/";
// The height Windows gives a LOGFONT of height 0.
constexpr LONG kDefaultCellHeight = 16;
// The slant of a synthesised italic (about 12 degrees).
constexpr double kItalicSlant = 0.21;

enum class Family { Sans, Serif, Mono };

// Faces whose advance widths the dialogs and skins were laid out with, drawn
// in the Liberation family of the same widths (Debian's fonts-liberation2):
// Liberation Sans has Arial's, Liberation Serif Times New Roman's and
// Liberation Mono Courier New's. Helvetica is Arial's model. The dialog faces
// ("MS Shell Dlg" is Tahoma or "MS Sans Serif" by the system's age), Tahoma
// and Verdana have no free twin; Liberation Sans is the free face closest to
// their widths, where DejaVu Sans runs a tenth wider and overflows controls
// sized for them.
constexpr std::pair<const char*, Family> kMetricTwins[] = {
    {"Arial", Family::Sans},
    {"Helvetica", Family::Sans},
    {"MS Sans Serif", Family::Sans},
    {"Microsoft Sans Serif", Family::Sans},
    {"MS Shell Dlg", Family::Sans},
    {"MS Shell Dlg 2", Family::Sans},
    {"Tahoma", Family::Sans},
    {"Verdana", Family::Sans},
    {"Times", Family::Serif},
    {"Times New Roman", Family::Serif},
    {"Courier", Family::Mono},
    {"Courier New", Family::Mono},
};

bool NameHas(const char* face, std::initializer_list<const char*> words)
{
    std::string lower(face);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return std::any_of(words.begin(), words.end(), [&](const char* word) { return lower.find(word) != std::string::npos; });
}

// The family of a face without a Liberation twin, by its name's words and
// the LOGFONT's pitch.
Family LikelyFamily(const LOGFONTA& font)
{
    if ((font.lfPitchAndFamily & 3) == FIXED_PITCH || NameHas(font.lfFaceName, {"courier", "mono", "fixed", "terminal", "consol"}))
        return Family::Mono;
    if (NameHas(font.lfFaceName, {"times", "serif", "roman", "georgia"}) && !NameHas(font.lfFaceName, {"sans"}))
        return Family::Serif;
    return Family::Sans;
}

// A Liberation face when the name has a twin, or when no name is given and
// only the family (FF_ROMAN, FF_MODERN, fixed pitch) is asked for.
std::optional<Family> LiberationFamily(const LOGFONTA& font)
{
    for (const auto& [name, family] : kMetricTwins)
        if (strcasecmp(font.lfFaceName, name) == 0) return family;
    if (font.lfFaceName[0] != 0) return std::nullopt;
    if ((font.lfPitchAndFamily & 3) == FIXED_PITCH || (font.lfPitchAndFamily & 0xF0) == FF_MODERN) return Family::Mono;
    if ((font.lfPitchAndFamily & 0xF0) == FF_ROMAN) return Family::Serif;
    return Family::Sans;
}

std::string DejaVuFile(Family family, bool bold)
{
    const char* name = family == Family::Mono ? "DejaVuSansMono" : family == Family::Serif ? "DejaVuSerif" : "DejaVuSans";
    return std::string(kDejaVuFolder) + name + (bold ? "-Bold" : "") + ".ttf";
}

std::string LiberationFile(Family family, bool bold, bool italic)
{
    const char* name = family == Family::Mono ? "LiberationMono" : family == Family::Serif ? "LiberationSerif" : "LiberationSans";
    const char* style = bold && italic ? "-BoldItalic" : bold ? "-Bold" : italic ? "-Italic" : "-Regular";
    return std::string(kLiberationFolder) + name + style + ".ttf";
}

struct FontFiles {
    std::string file;
    std::string fallback;  // DejaVu for the characters `file` lacks (Greek, Cyrillic, CJK...); empty when none
    bool slanted = false;  // italic by slanting the upright outlines
};

FontFiles FilesFor(const LOGFONTA& font)
{
    bool bold = font.lfWeight >= FW_SEMIBOLD;
    bool italic = font.lfItalic != 0;
    if (auto family = LiberationFamily(font)) {
        std::string file = LiberationFile(*family, bold, italic);
        if (access(file.c_str(), R_OK) == 0) return FontFiles{file, DejaVuFile(*family, bold), false};
    }
    return FontFiles{DejaVuFile(LikelyFamily(font), bold), "", italic};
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
    FontFiles files = FilesFor(font);
    static std::mutex cacheMutex;
    static std::map<std::tuple<std::string, LONG, bool, bool>, std::shared_ptr<FontFace>> cache;
    auto key = std::make_tuple(files.file, font.lfHeight, font.lfItalic != 0, font.lfUnderline != 0);
    std::lock_guard cacheLock(cacheMutex);
    if (auto found = cache.find(key); found != cache.end()) return found->second;

    FT_Face face = nullptr;
    FT_Face fallback = nullptr;
    {
        std::lock_guard lock(LibraryMutex());
        if (!Library() || FT_New_Face(Library(), files.file.c_str(), 0, &face) != 0) return nullptr;
        if (!files.fallback.empty() && FT_New_Face(Library(), files.fallback.c_str(), 0, &fallback) != 0)
            fallback = nullptr;
    }
    // The cell height asked for is the main face's; the fallback's characters
    // share its em size so that mixed text keeps one line.
    int em = EmPixelsFor(font.lfHeight, face);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
    if (fallback) FT_Set_Pixel_Sizes(fallback, 0, static_cast<FT_UInt>(em));
    FT_Matrix slant{0x10000, static_cast<FT_Fixed>(kItalicSlant * 0x10000), 0, 0x10000};
    if (font.lfItalic && files.slanted) FT_Set_Transform(face, &slant, nullptr);
    if (font.lfItalic && fallback) FT_Set_Transform(fallback, &slant, nullptr);
    std::shared_ptr<FontFace> made(new FontFace(font, face, fallback, em));
    cache.emplace(key, made);
    return made;
}

FontFace::FontFace(const LOGFONTA& font, void* face, void* fallback, int em)
    : m_font(font), m_face(face), m_fallback(fallback), m_em(em)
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
    if (m_fallback) FT_Done_Face(static_cast<FT_Face>(m_fallback));
}

std::string FontFace::FileFor(const LOGFONTA& font) { return FilesFor(font).file; }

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
    // The face's own table says at which sizes its glyphs are smoothed; at
    // the others (Liberation's 9 to 17 pixels, the dialog sizes) the system
    // draws them hinted to the pixel grid without grey edges, and they
    // advance by the widths that hinting gives.
    FT_Int gasp = FT_Get_Gasp(face, face->size->metrics.y_ppem);
    outline = outline || (gasp != FT_GASP_NO_TABLE && !(gasp & FT_GASP_DO_GRAY));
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

void* FontFace::FaceWith(char32_t character) const
{
    auto* face = static_cast<FT_Face>(m_face);
    auto* fallback = static_cast<FT_Face>(m_fallback);
    if (fallback && FT_Get_Char_Index(face, character) == 0 && FT_Get_Char_Index(fallback, character) != 0)
        return fallback;
    return face;
}

const Glyph& FontFace::LoadGlyph(char32_t character)
{
    if (auto found = m_glyphs.find(character); found != m_glyphs.end()) return found->second;
    return m_glyphs.emplace(character, Render(static_cast<FT_Face>(FaceWith(character)), character, false)).first->second;
}

Glyph FontFace::OutlineOf(char32_t character)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_outlines.find(character); found != m_outlines.end()) return found->second;
    return m_outlines.emplace(character, Render(static_cast<FT_Face>(FaceWith(character)), character, true))
        .first->second;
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

std::filesystem::path platform::gdi::FontFileFor(const LOGFONTA& font)
{
    return platform::gdi_impl::FontFace::FileFor(font);
}
