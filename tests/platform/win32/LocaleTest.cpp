#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "TestMachine.h"
#include "platform/locale.h"

namespace {

class LocaleTest : public testing_support::MachineTest {};

std::string CountryOf(LCID locale)
{
    char text[8] = {};
    if (GetLocaleInfoA(locale, LOCALE_ICOUNTRY, text, sizeof(text)) == 0) return "error " + std::to_string(GetLastError());
    return text;
}

TEST_F(LocaleTest, AMachineWithoutALocaleRunsInEnglishUnitedStates)
{
    EXPECT_EQ(0x0409, GetSystemDefaultLangID());
    EXPECT_EQ("1", CountryOf(LOCALE_SYSTEM_DEFAULT));
}

TEST_F(LocaleTest, TheMachinesLocaleDecidesTheDefaultLanguageAndCountry)
{
    ASSERT_TRUE(platform::SetSystemLanguage(0x0404));
    EXPECT_EQ(0x0404, GetSystemDefaultLangID());
    EXPECT_EQ("886", CountryOf(LOCALE_SYSTEM_DEFAULT));
    EXPECT_EQ("49", CountryOf(0x0407));  // a named locale needs no machine setting
}

TEST_F(LocaleTest, TheDefaultIsWrittenOnlyOnce)
{
    ASSERT_TRUE(platform::InstallDefaultSystemLanguage());
    EXPECT_EQ(0x0407, GetSystemDefaultLangID());
    ASSERT_TRUE(platform::SetSystemLanguage(0x0C04));
    ASSERT_TRUE(platform::InstallDefaultSystemLanguage());
    EXPECT_EQ(0x0C04, GetSystemDefaultLangID());
}

TEST_F(LocaleTest, ResultsAndErrorsFollowTheWin32Rules)
{
    ASSERT_TRUE(platform::SetSystemLanguage(0x0404));
    EXPECT_EQ(4, GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY, nullptr, 0));  // "886" and terminator
    char shortBuffer[3] = {'x', 'x', 'x'};
    EXPECT_EQ(0, GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_ICOUNTRY, shortBuffer, sizeof(shortBuffer)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
    char separator[4] = {};
    EXPECT_EQ(2, GetLocaleInfoA(0x0407, LOCALE_SLIST, separator, sizeof(separator)));
    EXPECT_STREQ(";", separator);
    EXPECT_EQ("error 87", CountryOf(0x0401));  // a locale the machine does not know
}

TEST_F(LocaleTest, ADamagedLocaleValueFallsBackToEnglish)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, platform::kLanguageKey, &key));
    const char damaged[] = "zz07";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, "Default", 0, REG_SZ, reinterpret_cast<const BYTE*>(damaged),
                                            sizeof(damaged)));
    RegCloseKey(key);
    EXPECT_EQ(0x0409, GetSystemDefaultLangID());
}

TEST_F(LocaleTest, TheCountryListNamesEachCodeOnce)
{
    ASSERT_TRUE(platform::InstallCountryList());
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string(platform::kCountryListKey) + "\\886").c_str(),
                                           0, KEY_READ, &key));
    char name[64] = {};
    DWORD size = sizeof(name);
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Name", nullptr, nullptr, reinterpret_cast<LPBYTE>(name), &size));
    RegCloseKey(key);
    EXPECT_STREQ("Taiwan", name);
    DWORD countries = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_LOCAL_MACHINE, platform::kCountryListKey, 0, KEY_READ, &key));
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &countries, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    // The 154 codes of the list less the second 1 and the two codes that are
    // no country (0, and 1200 for the second cable plan of code 1).
    EXPECT_EQ(151u, countries);
}

}  // namespace
