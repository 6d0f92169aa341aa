// The system locale of the machine and what GetLocaleInfoA knows of it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "errhandlingapi.h"
#include "platform/locale.h"
#include "winerror.h"
#include "winnls.h"
#include "winreg.h"

namespace {

struct LocaleRow {
    LANGID language;
    int country;  // the telephone country code, as LOCALE_ICOUNTRY gives it
    const char* listSeparator;
    const char* englishLanguage;
    const char* englishCountry;
};

// The locales a machine may be set to; others are unknown to GetLocaleInfoA.
constexpr LocaleRow kLocales[] = {
    {0x0404, 886, ",", "Chinese", "Taiwan"},
    {0x0804, 86, ",", "Chinese", "People's Republic of China"},
    {0x0C04, 852, ",", "Chinese", "Hong Kong S.A.R."},
    {0x0409, 1, ",", "English", "United States"},
    {0x0809, 44, ",", "English", "United Kingdom"},
    {0x0C09, 61, ",", "English", "Australia"},
    {0x1009, 2, ",", "English", "Canada"},
    {0x1809, 353, ",", "English", "Ireland"},
    {0x0407, 49, ";", "German", "Germany"},
    {0x0C07, 43, ";", "German", "Austria"},
    {0x0807, 41, ";", "German", "Switzerland"},
    {0x040C, 33, ";", "French", "France"},
    {0x080C, 32, ";", "French", "Belgium"},
    {0x0410, 39, ";", "Italian", "Italy"},
    {0x0C0A, 34, ";", "Spanish", "Spain"},
    {0x080A, 52, ",", "Spanish", "Mexico"},
    {0x0416, 55, ";", "Portuguese", "Brazil"},
    {0x0413, 31, ";", "Dutch", "Netherlands"},
    {0x0415, 48, ";", "Polish", "Poland"},
    {0x0419, 7, ";", "Russian", "Russia"},
    {0x041D, 46, ";", "Swedish", "Sweden"},
    {0x0411, 81, ",", "Japanese", "Japan"},
    {0x0412, 82, ",", "Korean", "Korea"},
};

const LocaleRow* FindLocale(LANGID language)
{
    for (const LocaleRow& row : kLocales)
        if (row.language == language) return &row;
    return nullptr;
}

// The stored hex text, or the fallback when the machine has none or it is
// not four hex digits.
LANGID ReadSystemLanguage()
{
    char text[16] = {};
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::kLanguageKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return platform::kFallbackLanguage;
    LSTATUS status = RegQueryValueExA(key, "Default", nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return platform::kFallbackLanguage;
    char* end = nullptr;
    unsigned long value = std::strtoul(text, &end, 16);
    if (end == text || *end != '\0' || value == 0 || value > 0xFFFF) return platform::kFallbackLanguage;
    return static_cast<LANGID>(value);
}

// The separator the user chose, if any.
std::optional<std::string> UserListSeparator()
{
    char text[8] = {};
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, platform::kUserInternationalKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::nullopt;
    LSTATUS status =
        RegQueryValueExA(key, platform::kListSeparatorValue, nullptr, &type, reinterpret_cast<LPBYTE>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    return std::string(text);
}

bool IsDefaultLocale(LCID locale)
{
    return locale == LOCALE_SYSTEM_DEFAULT || locale == LOCALE_USER_DEFAULT || locale == 0;
}

std::string LocaleItem(const LocaleRow& row, DWORD item, bool& known)
{
    known = true;
    switch (item) {
    case LOCALE_ILANGUAGE: {
        char text[8];
        std::snprintf(text, sizeof(text), "%04x", row.language);
        return text;
    }
    case LOCALE_ICOUNTRY: return std::to_string(row.country);
    case LOCALE_SLIST: return row.listSeparator;
    case LOCALE_SENGLANGUAGE: return row.englishLanguage;
    case LOCALE_SENGCOUNTRY: return row.englishCountry;
    case LOCALE_IDEFAULTANSICODEPAGE: return std::to_string(CP_UTF8);
    default: known = false; return {};
    }
}

}  // namespace

LANGID GetSystemDefaultLangID() { return ReadSystemLanguage(); }
LANGID GetUserDefaultLangID() { return ReadSystemLanguage(); }
LCID GetSystemDefaultLCID() { return ReadSystemLanguage(); }
LCID GetUserDefaultLCID() { return ReadSystemLanguage(); }

int GetLocaleInfoA(LCID locale, DWORD item, LPSTR data, int dataSize)
{
    const LANGID language = IsDefaultLocale(locale) ? ReadSystemLanguage() : static_cast<LANGID>(locale & 0xFFFF);
    const LocaleRow* row = FindLocale(language);
    bool known = false;
    std::string text = row ? LocaleItem(*row, item, known) : std::string();
    if (known && item == LOCALE_SLIST && IsDefaultLocale(locale))
        if (auto chosen = UserListSeparator()) text = *chosen;
    if (!known || dataSize < 0 || (dataSize > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(text.size()) + 1;
    if (dataSize == 0) return needed;
    if (dataSize < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(data, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

namespace platform {

BOOL SetSystemLanguage(LANGID language)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%04X", language);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kLanguageKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    LSTATUS status = RegSetValueExA(key, "Default", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                    static_cast<DWORD>(std::strlen(text) + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

BOOL InstallDefaultSystemLanguage()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kLanguageKey, 0, KEY_QUERY_VALUE, &key) == ERROR_SUCCESS) {
        LSTATUS status = RegQueryValueExA(key, "Default", nullptr, nullptr, nullptr, nullptr);
        RegCloseKey(key);
        if (status == ERROR_SUCCESS) return TRUE;
    }
    return SetSystemLanguage(kDefaultMachineLanguage);
}

}  // namespace platform
