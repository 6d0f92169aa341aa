// A LOGFONT realised as a DejaVu face (from Debian's fonts-dejavu-core) at a
// pixel size, through FreeType. Every face name maps to one of the three
// families: fixed-pitch and "Courier"-like names to the mono family, "Times"-
// and "Serif"-like ones to the serif family, all others (the dialog fonts,
// "Arial", "Tahoma", the CJK faces) to the sans family. Weights from
// FW_SEMIBOLD up take the bold file; italics are slanted.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "wingdi.h"

namespace platform::gdi_impl {

struct Glyph {
    int left = 0;  // from the pen position to the coverage's first column
    int top = 0;   // from the baseline up to the coverage's first row
    int width = 0;
    int rows = 0;
    int advance = 0;
    std::vector<BYTE> coverage;  // width x rows, 0..255
};

class FontFace {
public:
    static std::shared_ptr<FontFace> For(const LOGFONTA& font);
    ~FontFace();

    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }
    int Height() const { return m_ascent + m_descent; }
    int EmPixels() const { return m_em; }
    int AverageWidth() const { return m_averageWidth; }
    int MaxWidth() const { return m_maxWidth; }
    const LOGFONTA& Logical() const { return m_font; }

    // Copies, so that callers draw without holding the face's lock.
    Glyph GlyphOf(char32_t character);
    // The glyph's outline filled, without anti-aliasing: coverage 0 or 255.
    Glyph OutlineOf(char32_t character);
    int Advance(char32_t character) { return GlyphOf(character).advance; }

private:
    FontFace(const LOGFONTA& font, void* face, int em);
    const Glyph& LoadGlyph(char32_t character);  // with m_mutex held

    LOGFONTA m_font;
    void* m_face;  // FT_Face
    int m_em;
    int m_ascent = 0;
    int m_descent = 0;
    int m_averageWidth = 0;
    int m_maxWidth = 0;
    std::mutex m_mutex;
    std::unordered_map<char32_t, Glyph> m_glyphs;
    std::unordered_map<char32_t, Glyph> m_outlines;
};

// UTF-8 to code points; a malformed byte stands for itself (as Latin-1).
std::u32string DecodeUtf8(const char* text, size_t length);

}  // namespace platform::gdi_impl
