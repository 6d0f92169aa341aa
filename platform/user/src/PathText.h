// Windows paths as the shell's dialogs handle them: names compared without
// case, joined with one backslash.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::user_impl {

inline char Folded(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

inline bool LessIgnoringCase(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return Folded(x) < Folded(y); });
}

// "C:\..." (a drive and its root).
inline bool IsAbsolute(const std::string& path)
{
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' && path[2] == '\\';
}

inline std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '\\' ? folder + name : folder + "\\" + name;
}

}  // namespace platform::user_impl
