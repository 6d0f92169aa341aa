// The 8.3 aliases ("short names") of long names, formed as the Windows file
// systems form them, so that a short path holds no space and opens the same
// file as the long one. Examples: "Program Files" -> PROGRA~1,
// "A long filename.txt" -> ALONGF~1.TXT, "my.video.file.mpeg" -> MYVIDE~1.MPE,
// ".profile" -> PROFIL~1, "hot+cold" -> HOT_CO~1.
//
//   - A name that is already an 8.3 name (1-8 characters, then optionally a
//     period and 1-3 more; ASCII letters, digits and ! # $ % & ' ( ) - @ ^ _ `
//     { } ~ only) is its own alias, whatever its case.
//   - Any other name gets an alias from its basis: spaces and every period but
//     the one before the extension are dropped; the extension follows the last
//     period that has something other than spaces and periods after it, but
//     never a period that only leading periods precede; + , ; = [ ] and every
//     other character an 8.3 name cannot hold become '_' (one for each
//     character of a UTF-8 sequence); letters become upper case; the extension
//     keeps its first three characters.
//   - The alias is the basis cut so that "~n" follows within 8 characters,
//     "~n", then the period and the extension: ~1 to ~9 keep six characters of
//     the basis, ~10 to ~99 five, and so on. There is no hashed form: the
//     numbers simply go on.
//   - Numbers are given in the order of the long names of the folder (without
//     case, ties in byte order): each takes the lowest number whose alias no
//     8.3 name of the folder and no earlier alias holds.
//
// Nothing is stored: an alias is worked out from the folder's names when it
// is asked for, so it stays the same while the folder keeps its names. Unlike
// Windows, which keeps the alias a name was given at its creation, a new long
// name of the same basis that sorts before an older one takes its number.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform::files {

bool IsShortName(std::string_view name);

// The alias of the entry `name` of the host folder `folder`: `name` itself
// when it is an 8.3 name or no entry of the folder.
std::string ShortNameOf(const std::filesystem::path& folder, const std::string& name);

// The entry of `folder` whose alias is `alias` (compared without case).
std::optional<std::string> EntryWithAlias(const std::filesystem::path& folder, std::string_view alias);

// GetShortPathName's form of an existing Windows path: each component that is
// not an 8.3 name is replaced by its alias; drive, separators, "." and ".."
// and the 8.3 names stay as the caller wrote them. Linux paths come back as
// they are.
std::string ShortPath(std::string_view path);

}  // namespace platform::files
