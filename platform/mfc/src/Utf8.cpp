#include "Utf8.h"

#include <winnls.h>

namespace afx_utf8 {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

size_t SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

}  // namespace

size_t CharLength(std::string_view text, size_t at)
{
    if (at >= text.size()) return 1;
    size_t length = SequenceLength(static_cast<unsigned char>(text[at]));
    if (at + length > text.size()) return 1;
    for (size_t i = 1; i < length; i++) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i]))) return 1;
    }
    return length;
}

size_t StartOfCharBefore(std::string_view text, size_t end)
{
    for (size_t back = 1; back <= 4 && back <= end; back++) {
        size_t start = end - back;
        if (!IsContinuation(static_cast<unsigned char>(text[start])) || back == 4) {
            return CharLength(text, start) == back ? start : end - 1;
        }
    }
    return end - 1;
}

bool SetHolds(std::string_view set, std::string_view ch)
{
    for (size_t i = 0; i < set.size(); i += CharLength(set, i)) {
        if (set.substr(i, CharLength(set, i)) == ch) return true;
    }
    return false;
}

size_t SpanOf(std::string_view text, size_t from, std::string_view set, bool including)
{
    size_t at = from;
    while (at < text.size()) {
        size_t length = CharLength(text, at);
        if (SetHolds(set, text.substr(at, length)) != including) break;
        at += length;
    }
    return at;
}

size_t CutWithin(std::string_view text, size_t maxBytes)
{
    size_t at = 0;
    while (at < text.size() && at + CharLength(text, at) <= maxBytes) at += CharLength(text, at);
    return at;
}

std::string FromUtf16(const WCHAR* text, size_t count)
{
    if (count == 0) return {};
    int wideCount = static_cast<int>(count);
    int size = WideCharToMultiByte(CP_UTF8, 0, text, wideCount, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) WideCharToMultiByte(CP_UTF8, 0, text, wideCount, result.data(), size, nullptr, nullptr);
    return result;
}

}  // namespace afx_utf8
