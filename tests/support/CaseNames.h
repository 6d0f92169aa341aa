// Names for the cases of parameterised tests, which GoogleTest accepts only
// as letters, digits and '_': readable, and the same in every build.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// The words of `text` run together, each capitalised: "Tavrin A/V Capture"
// gives "TavrinAVCapture".
std::string CaseName(std::string_view text);

// A number as part of a name: "Minus5" for -5.
std::string CaseNumber(long long number);

}  // namespace testing_support
