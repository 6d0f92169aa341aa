#include "CaseNames.h"

#include <cctype>

namespace testing_support {

std::string CaseName(std::string_view text)
{
    std::string name;
    bool wordStart = true;
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (!std::isalnum(byte)) {
            wordStart = true;
            continue;
        }
        name += wordStart ? static_cast<char>(std::toupper(byte)) : ch;
        wordStart = false;
    }
    return name.empty() ? "Empty" : name;
}

std::string CaseNumber(long long number)
{
    return number < 0 ? "Minus" + std::to_string(-number) : std::to_string(number);
}

}  // namespace testing_support
