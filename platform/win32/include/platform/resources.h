// Resource bundles: what a resource library or a program file holds here.
//
// A bundle is written as a resource script (a subset of the Windows resource
// language: #include and #define of symbols, STRINGTABLE, DIALOG and
// DIALOGEX, MENU, ACCELERATORS, BITMAP, ICON, CURSOR, TOOLBAR, VERSIONINFO,
// RCDATA and custom types naming a file), compiled by `orvane-rc` at build
// time into a bundle file. Each resource keeps the binary layout Windows gives
// it (string blocks of 16, DLGTEMPLATE, menu templates, ACCEL entries, packed
// DIBs), so FindResource and LoadResource hand out what system code expects.
//
// A bundle file carries the name of the module it stands for
// ("HalvioRsc.dll", "Tavrin.exe") and is installed in the machine's program
// folder under that name; LoadLibrary finds it there like a library.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "libloaderapi.h"
#include "windef.h"

namespace platform::resources {

// A type or a name: an integer id or an upper-case text.
struct ResourceId {
    WORD number = 0;
    std::string text;  // used when not empty

    static ResourceId From(LPCSTR nameOrId);  // MAKEINTRESOURCE values, "#123" and texts
    bool operator<(const ResourceId& other) const;
    bool operator==(const ResourceId& other) const = default;
};

struct Bundle {
    std::map<std::pair<ResourceId, ResourceId>, std::vector<BYTE>> resources;  // (type, name) -> bytes

    const std::vector<BYTE>* Find(const ResourceId& type, const ResourceId& name) const;
};

struct ScriptError {
    std::string file;
    int line = 0;
    std::string message;

    std::string Text() const { return file + ":" + std::to_string(line) + ": " + message; }
};

// Compiles a script; files it names are found beside it.
std::variant<Bundle, ScriptError> CompileScript(const std::filesystem::path& script);

std::vector<BYTE> EncodeBundle(const Bundle& bundle);
// Null for anything that is not a whole bundle.
std::optional<Bundle> DecodeBundle(std::span<const BYTE> bytes);

}  // namespace platform::resources

namespace platform::resources {

// Copies a compiled bundle into the machine's program folder (or another
// folder, a Windows path) under its own file name, where LoadLibrary finds it.
// False when it cannot be copied.
bool InstallBundle(const std::filesystem::path& bundleFile, std::string_view windowsFolder = {});

// How many bytes of a loaded resource lie from `address` (inside the data
// LockResource gave) to the resource's end; nothing when the address is in no
// loaded resource, as with a template a caller built in its own memory.
std::optional<size_t> ResourceBytesFrom(const void* address);

// A library of the system that every machine has without a file for it
// ("Shlwapi.dll"): LoadLibrary finds it by its file name when no file of that
// name is found, as if in the system folder, and GetProcAddress gives its
// exports by name. The area that provides it registers it at start-up.
using Exports = std::map<std::string, FARPROC>;
void RegisterSystemLibrary(const std::string& fileName, Exports exports);

}  // namespace platform::resources
