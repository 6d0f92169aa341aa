// A registry hive file of any content, as the machine's HKLM.reg: walk every
// key and value through the registry calls, then make a change, which writes
// the hive back. Everything the walk found must still be there when the hive
// is read again from its file.
#include <windows.h>

#include <strings.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "FuzzMachine.h"
#include "platform/machine.h"

namespace {

// What the walk finds in one key.
struct KeyContents {
    std::map<std::string, std::pair<DWORD, std::string>> values;  // type and data by name
    std::vector<std::string> subkeys;

    bool operator==(const KeyContents&) const = default;
};

// By key path from the hive's root.
using Contents = std::map<std::string, KeyContents>;

constexpr int kDeepest = 16;
// Longer than any name the registry calls accept, so that no name is cut.
constexpr DWORD kNameBuffer = 32768;

void ReadValues(HKEY key, KeyContents& contents)
{
    std::string name(kNameBuffer, '\0');
    for (DWORD index = 0;; index++) {
        DWORD nameLength = kNameBuffer;
        DWORD type = 0;
        DWORD dataSize = 0;
        LSTATUS status = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type, nullptr, &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) return;
        if (status != ERROR_SUCCESS) continue;
        std::string data(dataSize, '\0');
        nameLength = kNameBuffer;
        status = RegEnumValueA(key, index, name.data(), &nameLength, nullptr, &type,
                               reinterpret_cast<BYTE*>(data.data()), &dataSize);
        if (status != ERROR_SUCCESS) continue;
        data.resize(dataSize);
        contents.values[name.substr(0, nameLength)] = {type, data};
    }
}

void Walk(HKEY key, const std::string& path, int depth, Contents& contents)
{
    KeyContents& here = contents[path];
    ReadValues(key, here);
    std::string name(kNameBuffer, '\0');
    for (DWORD index = 0;; index++) {
        DWORD nameLength = kNameBuffer;
        LSTATUS status = RegEnumKeyExA(key, index, name.data(), &nameLength, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_NO_MORE_ITEMS) break;
        if (status != ERROR_SUCCESS) continue;
        here.subkeys.push_back(name.substr(0, nameLength));
    }
    if (depth == kDeepest) return;
    for (const std::string& subkeyName : std::vector<std::string>(here.subkeys)) {
        // A name the calls cannot spell: it would open this key again.
        if (subkeyName.find('\0') != std::string::npos) continue;
        HKEY subkey = nullptr;
        if (RegOpenKeyExA(key, subkeyName.c_str(), 0, KEY_READ, &subkey) != ERROR_SUCCESS) continue;
        Walk(subkey, path + "\\" + subkeyName, depth + 1, contents);
        RegCloseKey(subkey);
    }
}

// The key the change makes, in whatever spelling the hive already has it.
constexpr const char* kAddedKey = "FuzzAdded";

bool IsAddedKey(const std::string& name) { return strcasecmp(name.c_str(), kAddedKey) == 0; }

Contents WalkHive()
{
    Contents contents;
    Walk(HKEY_LOCAL_MACHINE, "", 0, contents);
    return contents;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzing::UseFuzzMachine();
    static const auto file = platform::RegistryFolder() / "HKLM.reg";
    fuzzing::ReplaceWithInput(file, data, size);

    Contents before = WalkHive();
    HKEY added = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAddedKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &added, nullptr) !=
        ERROR_SUCCESS) {
        return 0;  // a hive that cannot be read is never written
    }
    const DWORD one = 1;
    RegSetValueExA(added, "Added", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
    RegCloseKey(added);

    // What another process reads: the hive as written, not as this one holds it.
    fuzzing::ReplaceWithFileCopy(file);
    Contents after = WalkHive();
    std::erase_if(before[""].subkeys, IsAddedKey);
    std::erase_if(after[""].subkeys, IsAddedKey);
    for (const auto& [path, contents] : before) {
        if (!path.empty() && IsAddedKey(path.substr(1))) continue;
        if (after[path] != contents) std::abort();
    }
    return 0;
}
