// The registry calls over the machine's hives.
//
// Each process keeps a copy of each hive it uses and reads the hive file
// again whenever another process replaced it. A change is made under the
// hive's lock file (registry/<hive>.lock, flock): read the newest hive, change
// it, write a new file and rename it over the old one, so two processes never
// lose each other's changes and a crash never leaves half a hive.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "../files/HostIo.h"
#include "Hive.h"
#include "handleapi.h"
#include "platform/handles.h"
#include "platform/machine.h"
#include "winerror.h"
#include "winreg.h"

namespace fs = std::filesystem;

namespace platform::registry {

namespace {

enum class HiveId { LocalMachine, CurrentUser, Users };

const char* HiveName(HiveId hive)
{
    switch (hive) {
    case HiveId::LocalMachine: return "HKLM";
    case HiveId::CurrentUser: return "HKCU";
    default: return "HKU";
    }
}

class HiveStore {
public:
    explicit HiveStore(const fs::path& folder, HiveId hive)
        : m_file(folder / (std::string(HiveName(hive)) + ".reg")),
          m_lockFile(folder / (std::string(HiveName(hive)) + ".lock"))
    {
    }

    // Runs `read` on the newest hive.
    LSTATUS Read(const std::function<LSTATUS(Key&)>& read)
    {
        std::lock_guard lock(m_lock);
        if (!Refresh()) return ERROR_CANTREAD;
        return read(m_root);
    }

    // Runs `change` on the newest hive under the machine-wide lock, and
    // stores the hive when `change` says it changed.
    LSTATUS Write(const std::function<LSTATUS(Key&, bool&)>& change)
    {
        std::lock_guard lock(m_lock);
        files::MachineLock machineLock(m_lockFile);
        // A hive that cannot be read is never replaced by what little is known.
        if (!Refresh()) return ERROR_CANTREAD;
        bool changed = false;
        LSTATUS result = change(m_root, changed);
        if (!changed) return result;
        int fd = files::ReplaceFile(m_file, FormatHive(m_root));
        if (fd < 0) {
            m_version.Forget();  // the next call reads what the disk holds
            return ERROR_CANTWRITE;
        }
        m_version.Remember(fd);
        return result;
    }

private:
    // False when the hive file exists but cannot be read.
    bool Refresh()
    {
        if (m_version.IsCurrent(m_file)) return true;
        std::string text;
        int fd = files::ReadWholeFile(m_file, text);
        if (fd < 0 && errno != ENOENT) {
            m_version.Forget();
            return false;
        }
        m_root = Key();
        ParseHive(text, m_root);
        m_version.Remember(fd);
        return true;
    }

    std::mutex m_lock;
    fs::path m_file;
    fs::path m_lockFile;
    files::FileVersion m_version;
    Key m_root;
};

// The hives of the current machine; a new machine starts afresh.
std::shared_ptr<HiveStore> Store(HiveId hive)
{
    static std::mutex lock;
    static fs::path folder;
    static std::map<HiveId, std::shared_ptr<HiveStore>> stores;
    fs::path current = RegistryFolder();
    std::lock_guard guard(lock);
    if (current != folder) {
        stores.clear();
        folder = current;
    }
    auto& store = stores[hive];
    if (!store) store = std::make_shared<HiveStore>(folder, hive);
    return store;
}

struct KeyRef {
    HiveId hive = HiveId::LocalMachine;
    std::vector<std::string> path;
    REGSAM access = KEY_ALL_ACCESS;
    bool predefined = false;  // a root key: its path exists once something is written
};

class KeyHandle : public KernelObject {
public:
    explicit KeyHandle(KeyRef ref) : m_ref(std::move(ref)) {}
    const KeyRef& Ref() const { return m_ref; }

private:
    KeyRef m_ref;
};

bool Resolve(HKEY key, KeyRef& ref)
{
    auto predefined = [&ref](HiveId hive, std::vector<std::string> path) {
        ref = KeyRef{hive, std::move(path), KEY_ALL_ACCESS, true};
        return true;
    };
    if (key == HKEY_CLASSES_ROOT) return predefined(HiveId::LocalMachine, {"SOFTWARE", "Classes"});
    if (key == HKEY_CURRENT_USER) return predefined(HiveId::CurrentUser, {});
    if (key == HKEY_LOCAL_MACHINE) return predefined(HiveId::LocalMachine, {});
    if (key == HKEY_USERS) return predefined(HiveId::Users, {});
    auto handle = FindHandleAs<KeyHandle>(key);
    if (!handle) return false;
    ref = handle->Ref();
    return true;
}

// The names of a subkey path; false for one that starts with a backslash.
bool SplitSubKey(LPCSTR subKey, std::vector<std::string>& names)
{
    names.clear();
    if (!subKey) return true;
    std::string_view rest = subKey;
    if (!rest.empty() && rest.front() == '\\') return false;
    while (!rest.empty()) {
        size_t end = std::min(rest.find('\\'), rest.size());
        if (end > 0) names.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return true;
}

// The key a reference names when reading; `error` tells why there is none.
Key* KeyToRead(Key& root, const KeyRef& ref, LSTATUS& error)
{
    Key* key = Walk(root, ref.path);
    // A root key's path that nothing was written to yet is an empty key.
    error = key ? ERROR_SUCCESS : ref.predefined ? ERROR_FILE_NOT_FOUND : ERROR_KEY_DELETED;
    return key;
}

// The key a reference names when writing; a root key's path is made.
Key* KeyToWrite(Key& root, const KeyRef& ref, bool& changed)
{
    if (!ref.predefined) return Walk(root, ref.path);
    Key* key = &root;
    for (const std::string& name : ref.path) {
        bool created = false;
        key = &key->Obtain(name, created);
        changed = changed || created;
    }
    return key;
}

HKEY AddKeyHandle(KeyRef ref) { return static_cast<HKEY>(AddHandle(std::make_shared<KeyHandle>(std::move(ref)))); }

LSTATUS CopyName(const std::string& name, LPSTR buffer, LPDWORD length)
{
    if (name.size() + 1 > *length) return ERROR_MORE_DATA;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    *length = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// The common size protocol of value data: a null buffer asks for the size;
// a short one gets ERROR_MORE_DATA and the size needed.
LSTATUS CopyData(const std::string& bytes, LPBYTE data, LPDWORD dataSize)
{
    DWORD needed = static_cast<DWORD>(bytes.size());
    if (data) {
        if (*dataSize < needed) {
            *dataSize = needed;
            return ERROR_MORE_DATA;
        }
        std::memcpy(data, bytes.data(), bytes.size());
    }
    if (dataSize) *dataSize = needed;
    return ERROR_SUCCESS;
}

}  // namespace

bool BuildLocalMachineKey(const char* path, const std::function<void(Key& key)>& build)
{
    std::vector<std::string> names;
    if (!SplitSubKey(path, names)) return false;
    return Store(HiveId::LocalMachine)->Write([&](Key& root, bool& changed) -> LSTATUS {
        Key* key = &root;
        for (const std::string& name : names) key = &key->Obtain(name, changed);
        build(*key);
        changed = true;
        return ERROR_SUCCESS;
    }) == ERROR_SUCCESS;
}

}  // namespace platform::registry

using namespace platform::registry;

LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                        LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition)
{
    KeyRef base;
    std::vector<std::string> names;
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, base)) return ERROR_INVALID_HANDLE;
    if (!SplitSubKey(subKey, names)) return ERROR_BAD_PATHNAME;
    KeyRef opened{base.hive, base.path, desired, false};
    bool anyCreated = false;
    LSTATUS status = Store(base.hive)->Write([&](Key& root, bool& changed) -> LSTATUS {
        Key* parent = KeyToWrite(root, base, changed);
        if (!parent) return ERROR_KEY_DELETED;
        for (const std::string& name : names) {
            Key* child = parent->Find(name);
            if (!child) {
                if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
                child = &parent->Obtain(name, anyCreated);
                anyCreated = changed = true;
            }
            opened.path.push_back(child->Name());
            parent = child;
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    *result = AddKeyHandle(std::move(opened));
    if (disposition) *disposition = anyCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!subKey || !*subKey) {
        KeyRef ignored;
        if (!Resolve(key, ignored)) return ERROR_INVALID_HANDLE;
        *result = key;
        return ERROR_SUCCESS;
    }
    return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result)
{
    KeyRef base;
    std::vector<std::string> names;
    if (!result) return ERROR_INVALID_PARAMETER;
    *result = nullptr;
    if (!Resolve(key, base)) return ERROR_INVALID_HANDLE;
    if (!SplitSubKey(subKey, names)) return ERROR_BAD_PATHNAME;
    KeyRef opened{base.hive, base.path, desired, base.predefined && names.empty()};
    LSTATUS status = Store(base.hive)->Read([&](Key& root) -> LSTATUS {
        LSTATUS error;
        Key* parent = KeyToRead(root, base, error);
        if (!parent) return names.empty() && base.predefined ? ERROR_SUCCESS : error;
        for (const std::string& name : names) {
            parent = parent->Find(name);
            if (!parent) return ERROR_FILE_NOT_FOUND;
            opened.path.push_back(parent->Name());
        }
        return ERROR_SUCCESS;
    });
    if (status != ERROR_SUCCESS) return status;
    *result = AddKeyHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result)
{
    if (!result) return ERROR_INVALID_PARAMETER;
    if (!subKey || !*subKey) {
        KeyRef ignored;
        if (!Resolve(key, ignored)) return ERROR_INVALID_HANDLE;
        *result = key;
        return ERROR_SUCCESS;
    }
    return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result);
}

LSTATUS RegCloseKey(HKEY key)
{
    KeyRef ref;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (platform::FindHandleAs<KeyHandle>(key)) CloseHandle(key);  // the root keys stay open
    return ERROR_SUCCESS;
}

LSTATUS RegFlushKey(HKEY key)
{
    // Every change is already on disk when its call returns.
    KeyRef ref;
    return Resolve(key, ref) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize)
{
    KeyRef ref;
    if (data && !dataSize) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return Store(ref.hive)->Read([&](Key& root) -> LSTATUS {
        LSTATUS error;
        Key* found = KeyToRead(root, ref, error);
        if (!found) return error;
        const Value* value = found->FindValue(valueName ? valueName : "");
        if (!value) return ERROR_FILE_NOT_FOUND;
        if (type) *type = value->type;
        return CopyData(value->data, data, dataSize);
    });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data, DWORD dataSize)
{
    KeyRef ref;
    if (!data && dataSize) return ERROR_NOACCESS;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string bytes(reinterpret_cast<const char*>(data), data ? dataSize : 0);
    return Store(ref.hive)->Write([&](Key& root, bool& changed) -> LSTATUS {
        Key* target = KeyToWrite(root, ref, changed);
        if (!target) return ERROR_KEY_DELETED;
        if (target->SetValue(valueName ? valueName : "", type, bytes)) changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR valueName)
{
    KeyRef ref;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!(ref.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    return Store(ref.hive)->Write([&](Key& root, bool& changed) -> LSTATUS {
        LSTATUS error;
        Key* target = KeyToRead(root, ref, error);
        if (!target) return error;
        changed = target->RemoveValue(valueName ? valueName : "");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR subKey)
{
    KeyRef ref;
    std::vector<std::string> names;
    if (!subKey || !*subKey) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!SplitSubKey(subKey, names) || names.empty()) return ERROR_BAD_PATHNAME;
    return Store(ref.hive)->Write([&](Key& root, bool& changed) -> LSTATUS {
        LSTATUS error;
        Key* parent = KeyToRead(root, ref, error);
        if (!parent) return error;
        for (size_t i = 0; i + 1 < names.size() && parent; ++i) parent = parent->Find(names[i]);
        Key* doomed = parent ? parent->Find(names.back()) : nullptr;
        if (!doomed) return ERROR_FILE_NOT_FOUND;
        // As on Windows NT, a key is deleted only once its subkeys are.
        if (!doomed->Subkeys().empty()) return ERROR_ACCESS_DENIED;
        parent->Remove(names.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved, LPSTR keyClass,
                      LPDWORD classLength, PFILETIME lastWriteTime)
{
    KeyRef ref;
    if (!name || !nameLength) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!(ref.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
    return Store(ref.hive)->Read([&](Key& root) -> LSTATUS {
        LSTATUS error;
        Key* parent = KeyToRead(root, ref, error);
        if (!parent) return error == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : error;
        const auto& subkeys = parent->Subkeys();
        if (index >= subkeys.size()) return ERROR_NO_MORE_ITEMS;
        LSTATUS status = CopyName(std::next(subkeys.begin(), index)->second->Name(), name, nameLength);
        if (status != ERROR_SUCCESS) return status;
        if (keyClass && classLength && *classLength) keyClass[0] = '\0';
        if (classLength) *classLength = 0;
        if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameLength)
{
    return RegEnumKeyExA(key, index, name, &nameLength, nullptr, nullptr, nullptr, nullptr);
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataSize)
{
    KeyRef ref;
    if (!valueName || !valueNameLength || (data && !dataSize)) return ERROR_INVALID_PARAMETER;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    if (!(ref.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    return Store(ref.hive)->Read([&](Key& root) -> LSTATUS {
        LSTATUS error;
        Key* found = KeyToRead(root, ref, error);
        if (!found) return error == ERROR_FILE_NOT_FOUND ? ERROR_NO_MORE_ITEMS : error;
        if (index >= found->Values().size()) return ERROR_NO_MORE_ITEMS;
        const Value& value = found->Values()[index];
        LSTATUS status = CopyName(value.name, valueName, valueNameLength);
        if (status != ERROR_SUCCESS) return status;
        if (type) *type = value.type;
        return CopyData(value.data, data, dataSize);
    });
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyLength, LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength,
                         LPDWORD maxValueLength, LPDWORD securityDescriptorSize, PFILETIME lastWriteTime)
{
    KeyRef ref;
    if (!Resolve(key, ref)) return ERROR_INVALID_HANDLE;
    return Store(ref.hive)->Read([&](Key& root) -> LSTATUS {
        LSTATUS error;
        Key* found = KeyToRead(root, ref, error);
        if (!found && error != ERROR_FILE_NOT_FOUND) return error;
        static const Key kEmpty;
        const Key& info = found ? *found : kEmpty;
        size_t longestSubKey = 0, longestName = 0, largestData = 0;
        for (const auto& [folded, subkey] : info.Subkeys())
            longestSubKey = std::max(longestSubKey, subkey->Name().size());
        for (const Value& value : info.Values()) {
            longestName = std::max(longestName, value.name.size());
            largestData = std::max(largestData, value.data.size());
        }
        if (keyClass && classLength && *classLength) keyClass[0] = '\0';
        if (classLength) *classLength = 0;
        if (subKeys) *subKeys = static_cast<DWORD>(info.Subkeys().size());
        if (maxSubKeyLength) *maxSubKeyLength = static_cast<DWORD>(longestSubKey);
        if (maxClassLength) *maxClassLength = 0;
        if (values) *values = static_cast<DWORD>(info.Values().size());
        if (maxValueNameLength) *maxValueNameLength = static_cast<DWORD>(longestName);
        if (maxValueLength) *maxValueLength = static_cast<DWORD>(largestData);
        if (securityDescriptorSize) *securityDescriptorSize = 0;
        if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
        return ERROR_SUCCESS;
    });
}
