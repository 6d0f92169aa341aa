#include "TextConversion.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// UTF-8 continuation bytes are 10xxxxxx.
bool ContinuesCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How much of a text of `length` bytes fits `capacity` bytes with the
// terminator, ending before a character that would not fit whole.
size_t FittingLength(const char* text, size_t length, size_t capacity)
{
    if (length < capacity) return length;
    size_t fitting = capacity - 1;
    while (fitting > 0 && ContinuesCharacter(text[fitting])) --fitting;
    return fitting;
}

}  // namespace

void CopyAnsi(const char* text, char* out, size_t capacity)
{
    if (!out || capacity == 0) return;
    size_t length = text ? FittingLength(text, strnlen(text, capacity), capacity) : 0;
    std::copy_n(text ? text : "", length, out);
    out[length] = '\0';
}

void WideToAnsi(LPCWSTR text, char* out, size_t capacity)
{
    if (!out || capacity == 0) return;
    out[0] = '\0';
    if (!text) return;
    int needed = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return;
    std::vector<char> full(static_cast<size_t>(needed));
    WideCharToMultiByte(CP_ACP, 0, text, -1, full.data(), needed, nullptr, nullptr);
    size_t length = FittingLength(full.data(), full.size() - 1, capacity);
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
