/*
 * Keeps a process-wide table of COM classes, filled and emptied by ClassRegistrar objects, and
 * serves CoCreateInstance from it. The module functions use the same table: the file name of a
 * module selects its classes, and each of these has its key under HKEY_CLASSES_ROOT\CLSID written
 * or deleted. Table and registry meet in CoCreateInstance, where a class of Vendor origin also
 * needs a registered server that matches its module file. Lookups hand out copies, so factories
 * and registry calls run without the table's mutex held.
 */
#include <strings.h>

#include <initializer_list>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com.h"
#include "winreg.h"

namespace platform::com {
namespace {

// Entries stay in the order they were added, since new ones go to the end and removal keeps the
// order of the rest. Find depends on this to tell which registration is the latest.
class ClassTable {
public:
    uint64_t Add(ClassInfo info)
    {
        std::lock_guard lock(m_mutex);
        m_registrations.push_back({m_nextId, std::move(info)});
        // The id returned is the one just stored. Ids start at 1 and are not used again after a
        // removal, so an old id cannot remove a newer entry.
        return m_nextId++;
    }

    void Remove(uint64_t id)
    {
        std::lock_guard lock(m_mutex);
        // Removing the latest registration brings an earlier one back: if ids 1 and 2 hold the
        // same class, Find returns the entry of 2 until it is removed and that of 1 afterwards. An
        // unknown id changes nothing.
        std::erase_if(m_registrations, [id](const Registration& entry) { return entry.id == id; });
    }

    // The latest registration of the class.
    std::optional<ClassInfo> Find(REFCLSID clsid) const
    {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_registrations.rbegin(); entry != m_registrations.rend(); ++entry) {
            if (IsEqualCLSID(entry->info.clsid, clsid)) return entry->info;
        }
        return std::nullopt;
    }

    std::vector<ClassInfo> OfModule(const std::string& moduleFile) const
    {
        std::lock_guard lock(m_mutex);
        std::vector<ClassInfo> classes;
        for (const Registration& entry : m_registrations) {
            // A path that ends in a separator yields an empty file name, so without the empty
            // check it would match each entry that names no module.
            if (!entry.info.moduleFile.empty() && strcasecmp(entry.info.moduleFile.c_str(), moduleFile.c_str()) == 0) {
                classes.push_back(entry.info);
            }
        }
        return classes;
    }

private:
    struct Registration {
        uint64_t id;
        ClassInfo info;
    };

    mutable std::mutex m_mutex;
    std::vector<Registration> m_registrations;
    uint64_t m_nextId = 1;
};

// Never destroyed: registrars of other libraries may go after it at exit.
ClassTable& Table()
{
    // Built on first use, so a registrar constructed during static initialization of another
    // source file finds the table ready.
    static ClassTable* table = new ClassTable;
    return *table;
}

// Both kinds of separator count, whichever comes last: "a\b/c.dll" gives "c.dll", and a path
// without one is returned whole.
std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string ClassKeyPath(REFCLSID clsid) { return "CLSID\\" + GuidToString(clsid); }

// The default value of the class's InprocServer32 key; nothing when the key,
// the value or its text is missing.
std::optional<std::string> RegisteredServer(REFCLSID clsid)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, (ClassKeyPath(clsid) + "\\InprocServer32").c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return std::nullopt;
    }
    DWORD type = 0;
    DWORD size = 0;
    std::string text;
    // The first query passes no buffer and only learns the type and the size in bytes; the second
    // fetches the text into a string of that size.
    LONG error = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size);
    if (error == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ)) {
        text.resize(size);
        error = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
        // The second call may report fewer bytes than were reserved. On failure the text is
        // emptied, which ends in the same "nothing" as a missing value.
        text.resize(error == ERROR_SUCCESS ? size : 0);
    }
    RegCloseKey(key);
    // Stored with or without its terminator.
    text = text.substr(0, text.find('\0'));
    if (text.empty()) return std::nullopt;
    return text;
}

// Only the file name of the registered path is compared, without regard to case, so the folder
// does not matter: "D:\x\Abc.dll" serves a module file "abc.dll". An entry without a module file
// accepts whatever server is registered.
bool ServedByMachine(const ClassInfo& info)
{
    std::optional<std::string> server = RegisteredServer(info.clsid);
    if (!server) return false;
    return info.moduleFile.empty() || strcasecmp(FileNameOf(*server).c_str(), info.moduleFile.c_str()) == 0;
}

// Creates the key and sets string values on it (a null name: the default value).
LONG WriteStrings(const std::string& path, std::initializer_list<std::pair<const char*, const char*>> values)
{
    HKEY key;
    LONG error = RegCreateKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                                 nullptr, &key, nullptr);
    if (error != ERROR_SUCCESS) return error;
    for (const auto& [name, text] : values) {
        // REG_SZ data includes its terminator, so the byte count is the length plus one: "Both" is
        // stored as 5 bytes.
        error = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                               static_cast<DWORD>(std::char_traits<char>::length(text) + 1));
        // Values set before the failing one stay in the key; the handle is closed either way.
        if (error != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    return error;
}

// A key is deleted only once it has no subkeys.
LONG DeleteTree(HKEY parent, const std::string& path)
{
    HKEY key;
    LONG error = RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    if (error != ERROR_SUCCESS) return error;
    char name[256];
    for (;;) {
        // The call overwrites the length with that of the name it found, so it has to be set to
        // the full buffer size in each round.
        DWORD length = sizeof name;
        // The index stays 0 because each round deletes the first subkey and the next one takes its
        // place. Counting upwards would skip subkeys.
        error = RegEnumKeyExA(key, 0, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (error == ERROR_NO_MORE_ITEMS) {
            error = ERROR_SUCCESS;
            break;
        }
        if (error == ERROR_SUCCESS) error = DeleteTree(key, name);
        // A subkey that cannot be deleted would come back at index 0 forever, so the first failure
        // ends the loop and the key itself is kept.
        if (error != ERROR_SUCCESS) break;
    }
    RegCloseKey(key);
    return error == ERROR_SUCCESS ? RegDeleteKeyA(parent, path.c_str()) : error;
}

// Runs `step` on copies of the module's entries and stops at the first failure; classes already
// handled keep their changes. A module with no entries is an error, not an empty success.
template <typename Step>
HRESULT ForEachClassOfModule(const char* modulePath, Step step)
{
    if (!modulePath) return E_INVALIDARG;
    std::vector<ClassInfo> classes = Table().OfModule(FileNameOf(modulePath));
    if (classes.empty()) return HRESULT_FROM_WIN32(ERROR_MOD_NOT_FOUND);
    for (const ClassInfo& info : classes) {
        if (HRESULT result = step(info); FAILED(result)) return result;
    }
    return S_OK;
}

}  // namespace

ClassRegistrar::ClassRegistrar(ClassInfo info) : m_id(Table().Add(std::move(info))) {}

ClassRegistrar::~ClassRegistrar() { Table().Remove(m_id); }

HRESULT RegisterClassKey(REFCLSID clsid, const char* name, const char* serverPath)
{
    if (!name || !serverPath) return E_INVALIDARG;
    std::string path = ClassKeyPath(clsid);
    // The class key comes first, and the server subkey is written only if that worked. If the
    // second step fails, the class key remains with its name.
    LONG error = WriteStrings(path, {{nullptr, name}});
    if (error == ERROR_SUCCESS) {
        error = WriteStrings(path + "\\InprocServer32", {{nullptr, serverPath}, {"ThreadingModel", "Both"}});
    }
    return HRESULT_FROM_WIN32(error);
}

HRESULT UnregisterClassKey(REFCLSID clsid)
{
    LONG error = DeleteTree(HKEY_CLASSES_ROOT, ClassKeyPath(clsid));
    // A class that has no key counts as unregistered already, so calling this twice gives S_OK
    // both times.
    return error == ERROR_FILE_NOT_FOUND ? S_OK : HRESULT_FROM_WIN32(error);
}

HRESULT RegisterModuleServer(const char* modulePath)
{
    return ForEachClassOfModule(modulePath, [modulePath](const ClassInfo& info) {
        // The path goes into the registry as given, although only its file name chose the classes.
        return RegisterClassKey(info.clsid, info.name.c_str(), modulePath);
    });
}

HRESULT UnregisterModuleServer(const char* modulePath)
{
    return ForEachClassOfModule(modulePath, [](const ClassInfo& info) { return UnregisterClassKey(info.clsid); });
}

}  // namespace platform::com

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object)
{
    using platform::com::ClassOrigin;
    if (!object) return E_POINTER;
    *object = nullptr;
    if (platform::com::ComInitDepth() == 0) return CO_E_NOTINITIALIZED;
    if (!(context & CLSCTX_INPROC)) return REGDB_E_CLASSNOTREG;
    std::optional<platform::com::ClassInfo> info = platform::com::Table().Find(clsid);
    if (!info || (info->origin == ClassOrigin::Vendor && !platform::com::ServedByMachine(*info))) {
        return REGDB_E_CLASSNOTREG;
    }
    // Checked after the lookup, so an unknown class reports REGDB_E_CLASSNOTREG even when an outer
    // object is passed.
    if (outer) return CLASS_E_NOAGGREGATION;
    if (!info->create) return CLASS_E_CLASSNOTAVAILABLE;
    HRESULT result = info->create(iid, object);
    // Whatever a failing factory left in the output is dropped, so the caller gets null with each
    // error.
    if (FAILED(result)) *object = nullptr;
    return result;
}
