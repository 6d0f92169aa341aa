#include "CountryList.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kCountryListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Country List\\";
constexpr LANGID kChineseTaiwan = 0x0404;
constexpr LANGID kChineseHongKong = 0x0C04;
constexpr long kTaiwan = 886;
constexpr const char* kTaiwanName = "台灣地區";

// The "Name" of the country's key, opened for reading only.
BOOL ReadCountryName(long nCode, CString& strName)
{
    char szKey[160];
    std::snprintf(szKey, sizeof(szKey), "%s%ld", kCountryListKey, nCode);
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
    char szName[256] = {};
    DWORD dwSize = sizeof(szName) - 1;  // room for a terminator the value may lack
    DWORD dwType = 0;
    LONG lResult = RegQueryValueExA(hKey, "Name", nullptr, &dwType, reinterpret_cast<LPBYTE>(szName), &dwSize);
    RegCloseKey(hKey);
    if (lResult != ERROR_SUCCESS || dwType != REG_SZ) return FALSE;
    strName = szName;
    return TRUE;
}

}  // namespace

const long g_countryCodes[154] = {
    93,  355, 213, 244, 54,  61,  43,  242, 973, 880, 246, 32,  441, 591, 267, 55,  673,  359, 226, 257, 855, 237,
    1,   345, 56,  86,  57,  506, 53,  357, 420, 45,  253, 809, 593, 20,  503, 240,  372, 251, 679, 358, 33,  689,
    241, 220, 49,  233, 350, 30,  299, 590, 671, 502, 594, 592, 504, 852, 36,  354,  91,  62,  98,  964, 353, 972,
    39,  225, 876, 81,  962, 254, 850, 82,  965, 371, 961, 231, 218, 370, 352, 261,  265, 60,  223, 356, 596, 222,
    230, 52,  377, 976, 212, 258, 264, 977, 31,  599, 687, 64,  505, 234, 47,  968,  92,  507, 595, 51,  63,  48,
    351, 787, 974, 262, 40,  7,   250, 966, 221, 248, 232, 65,  421, 252, 27,  34,   94,  249, 597, 268, 46,  41,
    963, 886, 255, 66,  228, 868, 216, 90,  256, 971, 44,  598, 1,   58,  84,  967,  381, 243, 260, 263, 1200, 0,
};

long GetDefaultCountry()
{
    char szCountry[16] = {};
    if (GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY, szCountry, sizeof(szCountry)) == 0) return kTaiwan;
    return std::atol(szCountry);
}

BOOL LoadCountryNames(CIdTextMap& names, LPCTSTR lpszName1201)
{
    names.RemoveAll();
    for (long nCode : g_countryCodes) {
        CString strName;
        if (ReadCountryName(nCode, strName)) names.SetText(static_cast<UINT>(nCode), strName);
    }
    const LANGID language = GetSystemDefaultLangID();
    if (language == kChineseTaiwan || language == kChineseHongKong) names.SetText(kTaiwan, kTaiwanName);
    const CString strUnitedStates = names.GetText(1);
    names.SetText(1, strUnitedStates + "(IRC)");
    names.SetText(1200, strUnitedStates + "(HRC)");
    names.SetText(1201, lpszName1201);
    return !names.IsEmpty();
}
