#include "ShortNames.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <vector>

#include "HostIo.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

namespace platform::files {

namespace {

constexpr size_t kBaseLength = 8;
constexpr size_t kExtensionLength = 3;

constexpr std::string_view kShortNamePunctuation = "!#$%&'()-@^_`{}~";

bool IsShortNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || kShortNamePunctuation.find(c) != std::string_view::npos;
}

bool IsUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A part of a long name as it goes into an alias: spaces and periods dropped,
// what an 8.3 name cannot hold as '_', letters in upper case.
std::string AliasCharacters(std::string_view text)
{
    std::string characters;
    for (char c : text) {
        if (c == ' ' || c == '.' || IsUtf8Continuation(c)) continue;
        characters += IsShortNameCharacter(c) ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : '_';
    }
    return characters;
}

struct Basis {
    std::string base;
    std::string extension;
};

Basis BasisOf(std::string_view name)
{
    size_t firstCharacter = name.find_first_not_of('.');
    for (size_t period = name.rfind('.'); period != std::string_view::npos && period > firstCharacter;
         period = name.rfind('.', period - 1)) {
        std::string extension = AliasCharacters(name.substr(period + 1));
        if (!extension.empty()) return {AliasCharacters(name.substr(0, period)), extension.substr(0, kExtensionLength)};
    }
    return {AliasCharacters(name), {}};
}

std::string NumberedAlias(const Basis& basis, unsigned number)
{
    std::string tail = "~" + std::to_string(number);
    std::string alias = basis.base.substr(0, kBaseLength - std::min(tail.size(), kBaseLength)) + tail;
    if (!basis.extension.empty()) alias += "." + basis.extension;
    return alias;
}

std::vector<std::string> NamesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

bool AliasOrder(const std::string& a, const std::string& b)
{
    std::string foldedA = FoldName(a), foldedB = FoldName(b);
    return foldedA != foldedB ? foldedA < foldedB : a < b;
}

// The alias of each name of `folder` that is not an 8.3 name.
std::map<std::string, std::string> AliasesIn(const fs::path& folder)
{
    std::vector<std::string> longNames;
    std::set<std::string> taken;  // upper case
    for (std::string& name : NamesIn(folder)) {
        if (IsShortName(name)) {
            taken.insert(FoldName(name));
        } else {
            longNames.push_back(std::move(name));
        }
    }
    std::sort(longNames.begin(), longNames.end(), AliasOrder);

    std::map<std::string, std::string> aliases;
    for (const std::string& name : longNames) {
        Basis basis = BasisOf(name);
        std::string alias = NumberedAlias(basis, 1);
        for (unsigned number = 2; !taken.insert(alias).second; ++number) alias = NumberedAlias(basis, number);
        aliases.emplace(name, std::move(alias));
    }
    return aliases;
}

// The short form of the component `part`, which ends the path `upToPart`.
std::string ShortComponent(std::string_view upToPart, std::string_view part)
{
    if (part.empty() || part == "." || part == ".." || IsShortName(part)) return std::string(part);
    HostPath host = TranslatePath(upToPart);
    if (!host) return std::string(part);
    return ShortNameOf(host.path.parent_path(), host.path.filename().string());
}

}  // namespace

bool IsShortName(std::string_view name)
{
    size_t period = name.find('.');
    std::string_view base = name.substr(0, period);
    std::string_view extension = period == std::string_view::npos ? std::string_view() : name.substr(period + 1);
    if (period != std::string_view::npos && extension.empty()) return false;
    return !base.empty() && base.size() <= kBaseLength && extension.size() <= kExtensionLength &&
           std::all_of(base.begin(), base.end(), IsShortNameCharacter) &&
           std::all_of(extension.begin(), extension.end(), IsShortNameCharacter);
}

std::string ShortNameOf(const fs::path& folder, const std::string& name)
{
    if (IsShortName(name)) return name;
    std::map<std::string, std::string> aliases = AliasesIn(folder);
    auto found = aliases.find(name);
    return found == aliases.end() ? name : found->second;
}

std::optional<std::string> EntryWithAlias(const fs::path& folder, std::string_view alias)
{
    if (alias.find('~') == std::string_view::npos || !IsShortName(alias)) return std::nullopt;
    for (const auto& [name, itsAlias] : AliasesIn(folder))
        if (NamesEqual(itsAlias, alias)) return name;
    return std::nullopt;
}

std::string ShortPath(std::string_view path)
{
    if (path.empty() || path[0] == '/') return std::string(path);
    size_t start = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    std::string shortPath(path.substr(0, start));
    while (start <= path.size()) {
        size_t end = std::min(path.find_first_of("\\/", start), path.size());
        shortPath += ShortComponent(path.substr(0, end), path.substr(start, end - start));
        if (end < path.size()) shortPath += path[end];
        start = end + 1;
    }
    return shortPath;
}

}  // namespace platform::files
