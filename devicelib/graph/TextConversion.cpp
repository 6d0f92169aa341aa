#include "TextConversion.h"

#include <algorithm>
#include <vector>

namespace {

// UTF-8 continuation bytes are 10xxxxxx.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

}  // namespace

void WideToAnsi(LPCWSTR text, char* out, size_t capacity)
{
    if (!out || capacity == 0) return;
    out[0] = '\0';
    if (!text) return;
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return;
    std::vector<char> full(static_cast<size_t>(needed));
    WideCharToMultiByte(CP_ACP, 0, text, -1, full.data(), needed, nullptr, nullptr);
    size_t length = std::min(full.size() - 1, capacity - 1);
    if (length < full.size() - 1) {
        while (length > 0 && ContinuesCharacter(full[length])) --length;
    }
    std::copy_n(full.data(), length, out);
    out[length] = '\0';
}

void AnsiToWide(const char* text, WCHAR* out, size_t capacity)
{
    if (!out || capacity == 0) return;
    std::u16string wide = AnsiToWide(text);
    size_t length = std::min(wide.size(), capacity - 1);
    // A surrogate pair is not split.
    if (length < wide.size() && length > 0 && wide[length - 1] >= 0xD800 && wide[length - 1] <= 0xDBFF) --length;
    std::copy_n(wide.data(), length, out);
    out[length] = u'\0';
}

std::u16string AnsiToWide(const char* text)
{
    if (!text || !*text) return {};
    int needed = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (needed <= 0) return {};
    std::u16string wide(static_cast<size_t>(needed), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), needed);
    wide.resize(static_cast<size_t>(needed) - 1);
    return wide;
}
