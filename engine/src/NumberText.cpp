#include "NumberText.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool IsCrtSpace(char ch) { return ch == ' ' || (ch >= '\t' && ch <= '\r'); }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

const char* SkipDigits(const char* p)
{
    while (IsDigit(*p)) p++;
    return p;
}

}  // namespace

int LeadingInt(LPCSTR lpsz)
{
    if (lpsz == nullptr) return 0;
    while (IsCrtSpace(*lpsz)) lpsz++;
    bool bNegative = *lpsz == '-';
    if (*lpsz == '-' || *lpsz == '+') lpsz++;
    uint32_t value = 0;
    for (; IsDigit(*lpsz); lpsz++) value = value * 10u + static_cast<uint32_t>(*lpsz - '0');
    return static_cast<int>(bNegative ? 0u - value : value);
}

double LeadingDouble(LPCSTR lpsz)
{
    if (lpsz == nullptr) return 0.0;
    while (IsCrtSpace(*lpsz)) lpsz++;
    // Only the plain decimal form is a number here: the host's strtod would
    // also take hexadecimal and "inf", which the files never meant.
    const char* pEnd = lpsz;
    if (*pEnd == '-' || *pEnd == '+') pEnd++;
    const char* pMantissa = pEnd;
    pEnd = SkipDigits(pEnd);
    if (*pEnd == '.') pEnd = SkipDigits(pEnd + 1);
    if (pEnd - pMantissa == 0 || (pEnd - pMantissa == 1 && *pMantissa == '.')) return 0.0;
    if (*pEnd == 'e' || *pEnd == 'E') {
        const char* pExponent = pEnd + 1;
        if (*pExponent == '-' || *pExponent == '+') pExponent++;
        if (IsDigit(*pExponent)) pEnd = SkipDigits(pExponent);
    }
    // The engine never changes the C library's locale, so strtod's decimal
    // point is '.' as in the files.
    return strtod(std::string(lpsz, pEnd).c_str(), nullptr);
}
