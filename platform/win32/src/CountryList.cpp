// The telephony country list as a fresh machine has it: the country codes
// with their English names.
#include <cstring>
#include <string>

#include "platform/locale.h"
#include "registry/Hive.h"
#include "winerror.h"
#include "winreg.h"

namespace {

struct Country {
    int code;
    const char* name;
};

constexpr Country kCountries[] = {
    {1, "United States of America"}, {7, "Russia"}, {20, "Egypt"}, {27, "South Africa"}, {30, "Greece"},
    {31, "Netherlands"}, {32, "Belgium"}, {33, "France"}, {34, "Spain"}, {36, "Hungary"}, {39, "Italy"},
    {40, "Romania"}, {41, "Switzerland"}, {43, "Austria"}, {44, "United Kingdom"}, {45, "Denmark"},
    {46, "Sweden"}, {47, "Norway"}, {48, "Poland"}, {49, "Germany"}, {51, "Peru"}, {52, "Mexico"}, {53, "Cuba"},
    {54, "Argentina"}, {55, "Brazil"}, {56, "Chile"}, {57, "Colombia"}, {58, "Venezuela"}, {60, "Malaysia"},
    {61, "Australia"}, {62, "Indonesia"}, {63, "Philippines"}, {64, "New Zealand"}, {65, "Singapore"},
    {66, "Thailand"}, {81, "Japan"}, {82, "Korea (South)"}, {84, "Vietnam"}, {86, "China"}, {90, "Turkey"},
    {91, "India"}, {92, "Pakistan"}, {93, "Afghanistan"}, {94, "Sri Lanka"}, {98, "Iran"}, {212, "Morocco"},
    {213, "Algeria"}, {216, "Tunisia"}, {218, "Libya"}, {220, "Gambia"}, {221, "Senegal"}, {222, "Mauritania"},
    {223, "Mali"}, {225, "Cote d'Ivoire"}, {226, "Burkina Faso"}, {228, "Togo"}, {230, "Mauritius"},
    {231, "Liberia"}, {232, "Sierra Leone"}, {233, "Ghana"}, {234, "Nigeria"}, {237, "Cameroon"},
    {240, "Equatorial Guinea"}, {241, "Gabon"}, {242, "Congo"}, {243, "Congo (DRC)"}, {244, "Angola"},
    {246, "Diego Garcia"}, {248, "Seychelles"}, {249, "Sudan"}, {250, "Rwanda"}, {251, "Ethiopia"},
    {252, "Somalia"}, {253, "Djibouti"}, {254, "Kenya"}, {255, "Tanzania"}, {256, "Uganda"}, {257, "Burundi"},
    {258, "Mozambique"}, {260, "Zambia"}, {261, "Madagascar"}, {262, "Reunion"}, {263, "Zimbabwe"},
    {264, "Namibia"}, {265, "Malawi"}, {267, "Botswana"}, {268, "Swaziland"}, {299, "Greenland"},
    {345, "Cayman Islands"}, {350, "Gibraltar"}, {351, "Portugal"}, {352, "Luxembourg"}, {353, "Ireland"},
    {354, "Iceland"}, {355, "Albania"}, {356, "Malta"}, {357, "Cyprus"}, {358, "Finland"}, {359, "Bulgaria"},
    {370, "Lithuania"}, {371, "Latvia"}, {372, "Estonia"}, {377, "Monaco"}, {381, "Yugoslavia"},
    {420, "Czech Republic"}, {421, "Slovakia"}, {441, "Bermuda"}, {502, "Guatemala"}, {503, "El Salvador"},
    {504, "Honduras"}, {505, "Nicaragua"}, {506, "Costa Rica"}, {507, "Panama"}, {590, "Guadeloupe"},
    {591, "Bolivia"}, {592, "Guyana"}, {593, "Ecuador"}, {594, "French Guiana"}, {595, "Paraguay"},
    {596, "Martinique"}, {597, "Suriname"}, {598, "Uruguay"}, {599, "Netherlands Antilles"}, {671, "Guam"},
    {673, "Brunei"}, {679, "Fiji"}, {687, "New Caledonia"}, {689, "French Polynesia"}, {787, "Puerto Rico"},
    {809, "Dominican Republic"}, {850, "Korea (North)"}, {852, "Hong Kong S.A.R."}, {855, "Cambodia"},
    {868, "Trinidad and Tobago"}, {876, "Jamaica"}, {880, "Bangladesh"}, {886, "Taiwan"}, {961, "Lebanon"},
    {962, "Jordan"}, {963, "Syria"}, {964, "Iraq"}, {965, "Kuwait"}, {966, "Saudi Arabia"}, {967, "Yemen"},
    {968, "Oman"}, {971, "United Arab Emirates"}, {972, "Israel"}, {973, "Bahrain"}, {974, "Qatar"},
    {976, "Mongolia"}, {977, "Nepal"},
};

}  // namespace

namespace platform {

BOOL InstallCountryList()
{
    HKEY list = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kCountryListKey, 0, KEY_READ, &list) == ERROR_SUCCESS) {
        RegCloseKey(list);
        return TRUE;
    }
    return registry::BuildLocalMachineKey(kCountryListKey, [](registry::Key& list) {
        bool created = false;
        for (const Country& country : kCountries) {
            // A string value's bytes end with its terminating NUL, as set through RegSetValueEx.
            list.Obtain(std::to_string(country.code), created)
                .SetValue("Name", REG_SZ, std::string(country.name, std::strlen(country.name) + 1));
        }
    });
}

}  // namespace platform
