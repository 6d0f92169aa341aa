// Text: runs of glyphs blended onto the target, extents and metrics of the
// selected font, and DrawText's layout (lines, word breaks, alignment,
// ellipsis, the calculated rectangle).

#include <algorithm>
#include <cstring>
#include <vector>

#include "DeviceContext.h"
#include "FontFace.h"
#include "Paths.h"

using namespace platform::gdi_impl;

namespace {

// Counts toward the width in WithEllipsis, where the text gives way until these three dots fit
// beside it.
constexpr char32_t kEllipsis[] = U"...";
constexpr int kTabColumns = 8;

// May yield null, so each caller tests the result before measuring or drawing.
std::shared_ptr<FontFace> FaceOf(const DeviceContext& dc) { return FontFace::For(dc.state.font->font); }

// Stands in a prepared DrawText line before the character "&" made a
// mnemonic, so that the underline follows it through breaking and cutting;
// it has no width and is never drawn.
constexpr char32_t kMnemonicMark = U'\uE000';

// Sums the advance of each character. The mnemonic mark is skipped, so a prepared line measures
// the same as the text that is drawn from it.
int RunWidth(FontFace& face, std::u32string_view run)
{
    int width = 0;
    for (char32_t c : run)
        if (c != kMnemonicMark) width += face.Advance(c);
    return width;
}

// A negative length means the text ends at its NUL. Other lengths are taken as they stand and
// count bytes, not characters, because decoding comes later.
size_t LengthOf(LPCSTR text, int length) { return length < 0 ? std::strlen(text) : static_cast<size_t>(length); }

// Blends a glyph's coverage onto the target in the text colour: partly
// covered pixels mix on colour targets, and count as ink from half coverage
// on monochrome and indexed ones.
void BlendGlyph(DeviceContext& dc, const Glyph& glyph, POINT origin, COLORREF colour)
{
    RECT box{origin.x, origin.y, origin.x + glyph.width, origin.y + glyph.rows};
    ForEachDrawable(dc, box, [&](platform::gdi::PixelBuffer& target, const RECT& piece) {
        // Worked out once per target, since the pixel value of a colour depends on the target's
        // format. Only the branch below 16 bits uses it.
        uint32_t ink = TargetValue(target, colour);
        for (int y = piece.top; y < piece.bottom; ++y)
            for (int x = piece.left; x < piece.right; ++x) {
                // The index is relative to the glyph's origin, not to the piece, so a clipped
                // piece still reads its own part of the bitmap. With a width of 10 and an origin
                // of (100, 50), pixel (103, 52) reads entry 2 * 10 + 3 = 23.
                int cover = glyph.coverage[(y - origin.y) * glyph.width + (x - origin.x)];
                if (cover == 0) continue;
                if (target.Bits() < 16) {
                    if (cover >= 128) target.SetValue(x, y, ink);
                    continue;
                }
                COLORREF under = target.Color(x, y);
                // Moves each channel toward the text colour in proportion to the coverage. From
                // 200 to 0 at coverage 128 the step is -25600 / 255 = -100, giving 100; coverage
                // 255 lands exactly on the text colour.
                auto mix = [&](int from, int to) { return from + (to - from) * cover / 255; };
                target.SetValue(x, y, target.ValueOf(RGB(mix(GetRValue(under), GetRValue(colour)),
                                                         mix(GetGValue(under), GetGValue(colour)),
                                                         mix(GetBValue(under), GetBValue(colour)))));
            }
    });
}

// Draws a run with its top-left corner at the logical point (x, y).
void DrawRun(DeviceContext& dc, FontFace& face, int x, int y, std::u32string_view run, const RECT* opaque)
{
    // While a path is recorded the run only adds to it: no background, glyph pixels or underline
    // reach the target. The path code is given the baseline, hence the added ascent.
    if (dc.RecordingPath()) {
        AddRunToPath(dc, face, x, y + face.Ascent(), run);
        return;
    }
    int width = RunWidth(face, run);
    // The background has to go down before the glyphs, which blend with whatever is already there.
    // A given rectangle is filled whatever the background mode; otherwise the fill covers just the
    // run's own box.
    if (dc.state.bkMode == OPAQUE || opaque) {
        BrushObject background;
        background.color = dc.state.bkColor;
        FillWithBrush(dc, opaque ? *opaque : RECT{x, y, x + width, y + face.Height()}, background);
    }
    // The pen travels along the baseline in target coordinates. Each glyph hangs from it by its
    // own left and top offsets, with top counted upwards and therefore subtracted.
    POINT pen = dc.ToTarget(x, y + face.Ascent());
    for (char32_t c : run) {
        Glyph glyph = face.GlyphOf(c);
        BlendGlyph(dc, glyph, POINT{pen.x + glyph.left, pen.y - glyph.top}, dc.state.textColor);
        pen.x += glyph.advance;
    }
    if (face.Logical().lfUnderline) {
        BrushObject line;
        line.color = dc.state.textColor;
        // Half the descent below the baseline, but at least one unit, so that a font with little
        // descent keeps the line off the baseline: descent 5 gives 2, descent 1 gives 1.
        int under = y + face.Ascent() + std::max(1, face.Descent() / 2);
        FillWithBrush(dc, RECT{x, under, x + width, under + 1}, line);
    }
}

// A DrawText line at (x, y): its characters, then a line under each one
// marked as a mnemonic, where a font's underline goes.
void DrawMarkedRun(DeviceContext& dc, FontFace& face, int x, int y, std::u32string_view marked)
{
    // Separates the marks from the characters. Each mark is kept as the index of the character
    // after it in the cleaned run, so "Op", mark, "en" becomes "Open" with index 2.
    std::u32string run;
    std::vector<size_t> mnemonics;
    for (char32_t c : marked)
        if (c == kMnemonicMark)
            mnemonics.push_back(run.size());
        else
            run.push_back(c);
    DrawRun(dc, face, x, y, run, nullptr);
    if (dc.RecordingPath()) return;
    BrushObject line;
    line.color = dc.state.textColor;
    const int under = y + face.Ascent() + std::max(1, face.Descent() / 2);
    for (size_t at : mnemonics) {
        // A mark can end its line with no character after it, for instance when "&" stood right
        // before a line feed. There is nothing to underline then, and run[at] would be out of
        // range.
        if (at >= run.size()) continue;
        const int left = x + RunWidth(face, std::u32string_view(run).substr(0, at));
        FillWithBrush(dc, RECT{left, under, left + face.Advance(run[at]), under + 1}, line);
    }
}

// The top-left corner of a run drawn at (x, y) under the DC's text alignment.
POINT AlignedCorner(const DeviceContext& dc, FontFace& face, int x, int y, int width)
{
    UINT align = dc.state.textAlign;
    // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE the TA_BOTTOM bit. The combined values
    // must therefore be compared in full and tested first, or centred text would be treated as
    // right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    if ((align & TA_BASELINE) == TA_BASELINE)
        y -= face.Ascent();
    else if (align & TA_BOTTOM)
        y -= face.Height();
    return POINT{x, y};
}

// The result of LayOut: lines ready to draw, still holding their mnemonic marks. There is at least
// one line, even for empty text, so the height is never zero lines.
struct Layout {
    std::vector<std::u32string> lines;
    int lineHeight = 0;
};

// "&x" shows x underlined (the mnemonic) and "&&" shows "&"; tabs become
// spaces.
std::u32string Prepare(std::u32string text, UINT format)
{
    std::u32string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c == U'&' && !(format & DT_NOPREFIX)) {
            // A single "&" at the very end has no character to mark and is dropped.
            if (i + 1 >= text.size()) continue;
            // Steps onto the character after "&" and consumes it here, so the second "&" of a pair
            // cannot start a new mnemonic. "A&&B" becomes "A&B" with no mark.
            if (text[++i] != U'&') out.push_back(kMnemonicMark);
            out.push_back(text[i]);
            continue;
        }
        if (c == U'\t') {
            // The column is counted from the last line feed in the output, so spaces from earlier
            // tabs count too. After "ab" the column is 2 and the tab becomes 6 spaces; without
            // DT_EXPANDTABS it becomes one.
            size_t column = out.size() - (out.rfind(U'\n') == std::u32string::npos ? 0 : out.rfind(U'\n') + 1);
            out.append((format & DT_EXPANDTABS) ? kTabColumns - column % kTabColumns : 1, U' ');
            continue;
        }
        out.push_back(c);
    }
    return out;
}

std::vector<std::u32string> SplitLines(const std::u32string& text, UINT format)
{
    // Starting with one empty line keeps lines.back() valid and gives empty text a line of its
    // own.
    std::vector<std::u32string> lines{U""};
    for (char32_t c : text) {
        // Dropping carriage returns makes CR LF a single break. With DT_SINGLELINE the line feed
        // goes as well, and nothing replaces it: "a", line feed, "b" becomes "ab".
        if (c == U'\r') continue;
        if (c == U'\n') {
            if (!(format & DT_SINGLELINE)) lines.emplace_back();
            continue;
        }
        lines.back().push_back(c);
    }
    return lines;
}

// Breaks a line at spaces so that each piece fits `width` where it can; a
// word wider than the width stays whole on a line of its own.
std::vector<std::u32string> BreakWords(FontFace& face, const std::u32string& line, int width)
{
    std::vector<std::u32string> pieces;
    std::u32string current;
    size_t at = 0;
    // The bound includes line.size(), so an empty line still passes through once and a trailing
    // space yields a last empty word. The step past the end then stops the loop.
    while (at <= line.size()) {
        size_t end = line.find(U' ', at);
        if (end == std::u32string::npos) end = line.size();
        std::u32string word = line.substr(at, end - at);
        std::u32string candidate = current.empty() ? word : current + U" " + word;
        // Breaks only when something is already collected, so an overlong first word does not push
        // an empty piece. With characters 10 wide and a width of 50, "aa bb cc" gives "aa bb" and
        // "cc"; the space at the break is dropped.
        if (!current.empty() && RunWidth(face, candidate) > width) {
            pieces.push_back(current);
            current = word;
        } else {
            current = candidate;
        }
        at = end + 1;
    }
    pieces.push_back(current);
    return pieces;
}

// Cuts a line that is too wide and ends it with "...".
std::u32string WithEllipsis(FontFace& face, std::u32string line, int width)
{
    // A line that fits returns untouched. Otherwise characters go from the end until the rest and
    // the dots fit together; if the dots alone are too wide, the line empties and they are
    // returned anyway.
    if (RunWidth(face, line) <= width) return line;
    int ellipsis = RunWidth(face, kEllipsis);
    while (!line.empty() && RunWidth(face, line) + ellipsis > width) line.pop_back();
    return line + kEllipsis;
}

// The order matters: prefixes and tabs are resolved on the whole text, then it is split at line
// feeds, then at words, and only the finished lines are shortened. DT_SINGLELINE overrides
// DT_WORDBREAK.
Layout LayOut(FontFace& face, LPCSTR text, int length, const RECT& rect, UINT format)
{
    std::u32string prepared = Prepare(DecodeUtf8(text, LengthOf(text, length)), format);
    Layout layout;
    layout.lineHeight = face.Height();
    int width = rect.right - rect.left;
    for (const std::u32string& line : SplitLines(prepared, format)) {
        if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
            for (auto& piece : BreakWords(face, line, width)) layout.lines.push_back(std::move(piece));
        } else {
            layout.lines.push_back(line);
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (auto& line : layout.lines) line = WithEllipsis(face, line, width);
    return layout;
}

}  // namespace

BOOL ExtTextOutA(HDC handle, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    auto face = FaceOf(*dc);
    if (!face) return FALSE;
    // Null text counts as an empty run whatever the length, so a call can fill just the ETO_OPAQUE
    // rectangle.
    std::u32string run = DecodeUtf8(text ? text : "", text ? length : 0);
    bool update = dc->state.textAlign & TA_UPDATECP;
    if (update) {
        x = dc->state.position.x;
        y = dc->state.position.y;
    }
    int width = RunWidth(*face, run);
    POINT corner = AlignedCorner(*dc, *face, x, y, width);
    // IntersectClipRect narrows the DC's own clip, so the old one is kept here and put back after
    // drawing.
    std::optional<Region> clip = dc->state.clip;
    if (rect && (options & ETO_CLIPPED)) IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    int mode = dc->state.bkMode;
    if (rect && (options & ETO_OPAQUE)) dc->state.bkMode = TRANSPARENT;  // the rectangle is the background
    DrawRun(*dc, *face, corner.x, corner.y, run, rect && (options & ETO_OPAQUE) ? rect : nullptr);
    dc->state.bkMode = mode;
    dc->state.clip = clip;
    if (update) dc->state.position.x = x + width;
    return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length)
{
    // A negative length is refused because the cast to UINT would turn it into a huge count;
    // DrawTextA, by contrast, takes it as NUL-terminated.
    if (!text || length < 0) return FALSE;
    return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL GetTextExtentPoint32A(HDC handle, LPCSTR text, int length, LPSIZE size)
{
    auto dc = FindDc(handle);
    // Null text is accepted only with length 0, which measures as width 0 and the full font
    // height.
    if (!dc || !size || (!text && length > 0) || length < 0) return FALSE;
    auto face = FaceOf(*dc);
    if (!face) return FALSE;
    *size = SIZE{RunWidth(*face, DecodeUtf8(text ? text : "", static_cast<size_t>(length))), face->Height()};
    return TRUE;
}

BOOL GetTextMetricsA(HDC handle, LPTEXTMETRICA metrics)
{
    auto dc = FindDc(handle);
    if (!dc || !metrics) return FALSE;
    auto face = FaceOf(*dc);
    if (!face) return FALSE;
    // Sizes below are measured from the face, while weight, style and character set repeat what
    // the font was asked for. A weight of 0 is reported as FW_NORMAL.
    const LOGFONTA& font = face->Logical();
    *metrics = TEXTMETRICA{};
    metrics->tmHeight = face->Height();
    metrics->tmAscent = face->Ascent();
    metrics->tmDescent = face->Descent();
    metrics->tmInternalLeading = std::max(0, face->Height() - face->EmPixels());
    metrics->tmAveCharWidth = face->AverageWidth();
    metrics->tmMaxCharWidth = face->MaxWidth();
    metrics->tmWeight = font.lfWeight ? font.lfWeight : FW_NORMAL;
    metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = 0x20;
    metrics->tmLastChar = 0xFF;
    metrics->tmDefaultChar = 0x1F;
    metrics->tmBreakChar = 0x20;
    metrics->tmItalic = font.lfItalic;
    metrics->tmUnderlined = font.lfUnderline;
    metrics->tmStruckOut = font.lfStrikeOut;
    // Windows sets this bit for variable pitch.
    metrics->tmPitchAndFamily = BYTE((font.lfPitchAndFamily & 0xF0) | ((font.lfPitchAndFamily & 3) == FIXED_PITCH ? 0 : 1));
    metrics->tmCharSet = font.lfCharSet;
    return TRUE;
}

int GetTextFaceA(HDC handle, int size, LPSTR face)
{
    auto dc = FindDc(handle);
    if (!dc) return 0;
    const char* name = dc->state.font->font.lfFaceName;
    int length = static_cast<int>(std::strlen(name));
    // The size query counts the terminator, the copy's result does not. For "Arial" a null buffer
    // returns 6, and a buffer of 4 receives "Ari" and returns 3.
    if (!face) return length + 1;
    if (size <= 0) return 0;
    int copied = std::min(length, size - 1);
    std::memcpy(face, name, copied);
    face[copied] = 0;
    return copied;
}

int DrawTextA(HDC handle, LPCSTR text, int length, LPRECT rect, UINT format)
{
    auto dc = FindDc(handle);
    if (!dc || !rect || !text) return 0;
    auto face = FaceOf(*dc);
    if (!face) return 0;
    Layout layout = LayOut(*face, text, length, *rect, format);
    int height = static_cast<int>(layout.lines.size()) * layout.lineHeight;
    // Only right and bottom change and nothing is drawn. The lines were already broken and
    // shortened to the width the caller passed in.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : layout.lines) widest = std::max(widest, RunWidth(*face, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    int top = rect->top;
    // Vertical placement applies to single lines only, and DT_BOTTOM wins over DT_VCENTER. In a
    // rectangle from 10 to 50, a height of 16 centres at 10 + (40 - 16) / 2 = 22.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - height) / 2;
        if (format & DT_BOTTOM) top = rect->bottom - height;
    }
    std::optional<Region> clip = dc->state.clip;
    if (!(format & DT_NOCLIP)) IntersectClipRect(handle, rect->left, rect->top, rect->right, rect->bottom);
    UINT align = dc->state.textAlign;
    dc->state.textAlign = TA_LEFT | TA_TOP;
    int y = top;
    for (const auto& line : layout.lines) {
        int width = RunWidth(*face, line);
        // Each line is placed by its own width. One wider than the rectangle starts left of it
        // when centred or right-aligned, and the clip cuts it unless DT_NOCLIP is set.
        int x = (format & DT_CENTER)  ? rect->left + (rect->right - rect->left - width) / 2
                : (format & DT_RIGHT) ? rect->right - width
                                      : rect->left;
        DrawMarkedRun(*dc, *face, x, y, line);
        y += layout.lineHeight;
    }
    dc->state.textAlign = align;
    dc->state.clip = clip;
    // For a vertically placed single line the result runs from the rectangle's top to the text's
    // bottom: an offset of 12 and a height of 16 return 28.
    return (format & (DT_VCENTER | DT_BOTTOM)) && (format & DT_SINGLELINE) ? top - rect->top + height : height;
}
