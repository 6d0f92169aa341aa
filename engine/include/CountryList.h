// Country names for the channel page and the system's default country.
#pragma once

#include <afx.h>

#include "IdTextMap.h"

// The country code of the system's default locale; 886 when the locale
// cannot be read.
long GetDefaultCountry();

// The country codes the channel page offers, in its order (1 stands twice).
extern const long g_countryCodes[154];

// Fills `names` with the system's name of every listed country that has one
// in the telephony country list, reading only (a missing country is
// skipped, nothing is created). On Chinese (Taiwan or Hong Kong) systems 886
// is named in Chinese. Code 1 becomes "<name>(IRC)", 1200 "<name>(HRC)" (the
// two cable plans of code 1) and 1201 takes `lpszName1201`. Nonzero when the
// map is not empty.
BOOL LoadCountryNames(CIdTextMap& names, LPCTSTR lpszName1201);
