#include "winnls.h"

#include <string>

#include "errhandlingapi.h"
#include "winerror.h"

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSupportedCodePage(UINT codePage)
{
    return codePage == CP_ACP || codePage == CP_OEMCP || codePage == CP_THREAD_ACP || codePage == CP_UTF8;
}

// Decodes one UTF-8 sequence at `s` (at most `n` bytes); sets `used` to the
// bytes consumed and `valid` to whether the sequence was well formed.
char32_t DecodeUtf8(const unsigned char* s, size_t n, size_t& used, bool& valid)
{
    valid = true;
    used = 1;
    unsigned char lead = s[0];
    if (lead < 0x80) return lead;
    int extra;
    char32_t cp;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        valid = false;
        return kReplacement;
    }
    for (int i = 1; i <= extra; ++i) {
        if (static_cast<size_t>(i) >= n || (s[i] & 0xC0) != 0x80) {
            valid = false;
            used = static_cast<size_t>(i);
            return kReplacement;
        }
        cp = (cp << 6) | (s[i] & 0x3F);
    }
    used = static_cast<size_t>(extra) + 1;
    bool overlong = (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
        return kReplacement;
    }
    return cp;
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Copies a converted text out as Windows does: size query, or a full copy,
// or failure with ERROR_INSUFFICIENT_BUFFER.
template <typename Char, typename Text>
int CopyOut(const Text& text, Char* dest, int destCount)
{
    int needed = static_cast<int>(text.size());
    if (destCount == 0) return needed;
    if (needed > destCount) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    for (int i = 0; i < needed; ++i) dest[i] = text[i];
    return needed;
}

}  // namespace

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount, LPWSTR wide,
                        int wideCount)
{
    if (!IsSupportedCodePage(codePage) || !multiByte || multiByteCount == 0 || wideCount < 0 ||
        (wideCount > 0 && !wide)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = multiByteCount < 0 ? std::char_traits<char>::length(multiByte) + 1
                                       : static_cast<size_t>(multiByteCount);
    const auto* bytes = reinterpret_cast<const unsigned char*>(multiByte);
    std::u16string out;
    for (size_t i = 0; i < length;) {
        size_t used;
        bool valid;
        char32_t cp = DecodeUtf8(bytes + i, length - i, used, valid);
        if (!valid && (flags & MB_ERR_INVALID_CHARS)) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
        AppendUtf16(out, cp);
        i += used;
    }
    return CopyOut(out, wide, wideCount);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wide, int wideCount, LPSTR multiByte,
                        int multiByteCount, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    if (!IsSupportedCodePage(codePage) || !wide || wideCount == 0 || multiByteCount < 0 ||
        (multiByteCount > 0 && !multiByte)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    size_t length = wideCount < 0 ? std::char_traits<char16_t>::length(wide) + 1 : static_cast<size_t>(wideCount);
    std::string out;
    bool usedDefault = false;
    for (size_t i = 0; i < length; ++i) {
        char32_t cp = wide[i];
        bool high = cp >= 0xD800 && cp <= 0xDBFF;
        if (high && i + 1 < length && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (wide[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            usedDefault = true;
            if (defaultChar) {
                out += defaultChar;
                continue;
            }
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    if (usedDefaultChar) *usedDefaultChar = usedDefault ? TRUE : FALSE;
    return CopyOut(out, multiByte, multiByteCount);
}

int lstrlenW(LPCWSTR text) { return text ? static_cast<int>(std::char_traits<char16_t>::length(text)) : 0; }
