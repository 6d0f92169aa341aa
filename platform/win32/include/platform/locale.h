// The machine's regional settings: its system locale and the country list
// of the telephony settings, both kept in the machine's registry so that
// every program of the machine sees the same and a test can change them.
//
// The system locale is the value "Default" of HKLM
// "SYSTEM\CurrentControlSet\Control\Nls\Language", four hex digits as
// Windows keeps it ("0407"). A machine without it runs in English (United
// States), 0x0409.
#pragma once

#include "windef.h"

namespace platform {

inline constexpr const char* kLanguageKey = "SYSTEM\\CurrentControlSet\\Control\\Nls\\Language";
inline constexpr LANGID kFallbackLanguage = 0x0409;
// The locale of a machine made by the machine-making program: German
// (Germany), which matches the PAL B/G stations of the default hardware.
inline constexpr LANGID kDefaultMachineLanguage = 0x0407;

// The user's own list separator, when set, is the value "sList" of HKCU
// "Control Panel\International", as Windows keeps it; GetLocaleInfoA gives it
// in place of the locale's for the default locales.
inline constexpr const char* kUserInternationalKey = "Control Panel\\International";
inline constexpr const char* kListSeparatorValue = "sList";

// Writes the system locale; 1 on success.
BOOL SetSystemLanguage(LANGID language);
// Writes it only when the machine has none yet.
BOOL InstallDefaultSystemLanguage();

// The telephony country list: one key per country code under HKLM
// "SOFTWARE\Microsoft\Windows\CurrentVersion\Telephony\Country List", each
// with its English "Name". Written only when the machine has no list yet, so
// that a list changed by hand or by a test stays; 1 on success.
inline constexpr const char* kCountryListKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Telephony\\Country List";
BOOL InstallCountryList();

}  // namespace platform
