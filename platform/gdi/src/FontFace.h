// A LOGFONT realised as a face at a pixel size, through FreeType. The faces
// the programs name for their layouts (Arial, Times New Roman, Courier New,
// the dialog faces) are drawn in the Liberation face of the same advance
// widths (Debian's fonts-liberation2), with DejaVu (fonts-dejavu-core) for
// the characters Liberation lacks. Other names take a DejaVu face: fixed-pitch
// and "Courier"-like names the mono family, "Times"- and "Serif"-like ones the
// serif family, all others (the CJK faces among them) the sans family. Weights
// from FW_SEMIBOLD up take the bold file; italics take Liberation's italic
// files, and DejaVu's upright ones slanted.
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
    // The font file the LOGFONT is drawn from.
    static std::string FileFor(const LOGFONTA& font);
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
    FontFace(const LOGFONTA& font, void* face, void* fallback, int em);
    const Glyph& LoadGlyph(char32_t character);  // with m_mutex held
    void* FaceWith(char32_t character) const;     // the face that has the character, m_face when none

    LOGFONTA m_font;
    void* m_face;      // FT_Face
    void* m_fallback;  // FT_Face or null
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
