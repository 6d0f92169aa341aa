#include "guiddef.h"

#include <cctype>
#include <cstdio>

namespace platform {

std::string GuidToString(REFGUID guid)
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads `digits` hex digits at `text`; false when any is not a hex digit.
bool ReadHex(const char* text, int digits, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < digits; ++i) {
        int v = HexValue(text[i]);
        if (v < 0) return false;
        value = (value << 4) | static_cast<uint32_t>(v);
    }
    return true;
}

}  // namespace

bool GuidFromString(const char* text, GUID& guid)
{
    if (!text) return false;
    std::string s(text);
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return false;

    GUID parsed{};
    uint32_t v;
    if (!ReadHex(&s[0], 8, v)) return false;
    parsed.Data1 = v;
    if (!ReadHex(&s[9], 4, v)) return false;
    parsed.Data2 = static_cast<WORD>(v);
    if (!ReadHex(&s[14], 4, v)) return false;
    parsed.Data3 = static_cast<WORD>(v);
    static constexpr int kByteOffsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(&s[kByteOffsets[i]], 2, v)) return false;
        parsed.Data4[i] = static_cast<BYTE>(v);
    }
    guid = parsed;
    return true;
}

}  // namespace platform
