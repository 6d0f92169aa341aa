// Loaded modules: resource bundles opened by LoadLibrary, and the program's
// own bundle, found under its module file name.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <set>

#include "errhandlingapi.h"
#include "fileapi.h"
#include "libloaderapi.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/resources.h"
#include "processenv.h"
#include "winerror.h"

using platform::resources::Bundle;
using platform::resources::ResourceId;
using platform::kProgramModule;

namespace {

struct Module {
    std::string path;  // Windows path
    Bundle bundle;
    int references = 1;
    platform::resources::Exports exports;
    std::set<ResourceId> types;  // of the bundle, so that a miss tells a missing type without a scan
};

struct ModuleTable {
    std::mutex mutex;
    std::map<HMODULE, std::shared_ptr<Module>> modules;
    // Where each loaded resource's bytes begin, and how many there are: the
    // readers of templates ask how far they may read from an address.
    std::map<const BYTE*, size_t> extents;
    uintptr_t next = 0x10000000;
    std::shared_ptr<Module> program;  // loaded on first use
    std::string programPath;
    std::map<std::string, platform::resources::Exports> systemLibraries;  // by lower-case file name
};

ModuleTable& Modules()
{
    static ModuleTable table;
    return table;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string FileNameOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool FileExists(const std::string& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The full path of an existing file with the spelling of its name on disk.
std::string ActualPath(const std::string& path)
{
    auto host = platform::TranslatePath(platform::FullWindowsPath(path));
    return host ? platform::WindowsPathOf(host.path) : platform::FullWindowsPath(path);
}

// Where LoadLibrary looks for a bare name, in order.
std::string Locate(const std::string& name)
{
    if (name.find_first_of("\\/") != std::string::npos) return FileExists(name) ? ActualPath(name) : "";
    char windows[MAX_PATH], system[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    GetSystemDirectoryA(system, MAX_PATH);
    for (const std::string& folder : {FolderOf(platform::ModuleFile(nullptr)), platform::CurrentDirectory(),
                                      std::string(system), std::string(windows)}) {
        std::string candidate = folder + "\\" + name;
        if (FileExists(candidate)) return ActualPath(candidate);
    }
    return "";
}

std::optional<Bundle> ReadBundle(const std::string& windowsPath)
{
    auto host = platform::TranslatePath(windowsPath);
    if (!host) return std::nullopt;
    std::ifstream file(host.path, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    // Read in one piece: a bundle holds every picture of its program.
    std::vector<BYTE> bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) return std::nullopt;
    return platform::resources::DecodeBundle(bytes);
}

// Readies a module's resources to be handed out, and notes where each lies.
// An empty resource still gets bytes of its own to point at. The table's lock
// is held.
std::shared_ptr<Module> Register(ModuleTable& table, Module module)
{
    auto made = std::make_shared<Module>(std::move(module));
    for (auto& [key, bytes] : made->bundle.resources) {
        made->types.insert(key.first);
        if (bytes.empty()) bytes.reserve(1);
        table.extents[bytes.data()] = bytes.size();
    }
    return made;
}

// The table's lock is held.
void Unregister(ModuleTable& table, const Module& module)
{
    for (const auto& entry : module.bundle.resources) table.extents.erase(entry.second.data());
}

// The module behind a handle; the null handle and GetModuleHandle(NULL) are
// the program. The table's lock is held.
std::shared_ptr<Module> Find(ModuleTable& table, HMODULE handle)
{
    if (!handle || handle == kProgramModule) {
        std::string path = platform::ModuleFile(nullptr);
        if (!table.program || table.programPath != path) {
            table.programPath = path;
            auto bundle = ReadBundle(path);
            if (table.program) Unregister(table, *table.program);
            table.program = Register(table, Module{path, bundle ? std::move(*bundle) : Bundle{}, 1, {}, {}});
        }
        return table.program;
    }
    auto found = table.modules.find(handle);
    return found == table.modules.end() ? nullptr : found->second;
}

// The same, with the error set when there is no such module.
std::shared_ptr<Module> FindOrFail(ModuleTable& table, HMODULE handle)
{
    auto module = Find(table, handle);
    if (!module) SetLastError(ERROR_INVALID_HANDLE);
    return module;
}

// The table's lock is held.
HMODULE AddModule(ModuleTable& table, Module module)
{
    auto handle = reinterpret_cast<HMODULE>(table.next);
    table.next += 0x10000;
    platform::SetModuleFile(handle, module.path);
    table.modules.emplace(handle, Register(table, std::move(module)));
    return handle;
}

// A library of the system that no file stands for, as if from the system
// folder.
HMODULE LoadSystemLibrary(ModuleTable& table, const std::string& fileName)
{
    std::lock_guard lock(table.mutex);
    auto found = table.systemLibraries.find(Lower(fileName));
    if (found == table.systemLibraries.end()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    char system[MAX_PATH];
    GetSystemDirectoryA(system, MAX_PATH);
    return AddModule(table, Module{std::string(system) + "\\" + fileName, Bundle{}, 1, found->second, {}});
}

}  // namespace

void platform::resources::RegisterSystemLibrary(const std::string& fileName, Exports exports)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    table.systemLibraries[Lower(fileName)] = std::move(exports);
}

HMODULE LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags)
{
    if (!fileName || !*fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string name = fileName;
    if (FileNameOf(name).find('.') == std::string::npos) name += ".dll";
    ModuleTable& table = Modules();
    {
        std::lock_guard lock(table.mutex);
        for (auto& [handle, module] : table.modules)
            if (Lower(FileNameOf(module->path)) == Lower(FileNameOf(name)) || Lower(module->path) == Lower(name)) {
                ++module->references;
                return handle;
            }
    }
    std::string path = Locate(name);
    if (path.empty()) return LoadSystemLibrary(table, FileNameOf(name));
    auto bundle = ReadBundle(path);
    if (!bundle) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    std::lock_guard lock(table.mutex);
    return AddModule(table, Module{path, std::move(*bundle), 1, {}, {}});
}

HMODULE LoadLibraryA(LPCSTR fileName) { return LoadLibraryExA(fileName, nullptr, 0); }

BOOL FreeLibrary(HMODULE handle)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto found = table.modules.find(handle);
    if (found == table.modules.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--found->second->references == 0) {
        platform::SetModuleFile(handle, "");
        Unregister(table, *found->second);
        table.modules.erase(found);
    }
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName) return kProgramModule;
    std::string name = moduleName;
    if (FileNameOf(name).find('.') == std::string::npos) name += ".dll";
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    for (auto& [handle, module] : table.modules)
        if (Lower(FileNameOf(module->path)) == Lower(FileNameOf(name))) return handle;
    if (Lower(FileNameOf(platform::ModuleFile(nullptr))) == Lower(FileNameOf(name))) return kProgramModule;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR procName)
{
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto module = FindOrFail(table, handle);
    if (!module) return nullptr;
    // Exports are found by name only; nothing here exports by ordinal.
    auto found = procName && !IS_INTRESOURCE(procName) ? module->exports.find(procName) : module->exports.end();
    if (found == module->exports.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return found->second;
}

HRSRC FindResourceA(HMODULE handle, LPCSTR name, LPCSTR type)
{
    if (!name || !type) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto module = FindOrFail(table, handle);
    if (!module) return nullptr;
    auto& resources = module->bundle.resources;
    auto found = resources.find({ResourceId::From(type), ResourceId::From(name)});
    if (found == resources.end()) {
        SetLastError(module->types.count(ResourceId::From(type)) ? ERROR_RESOURCE_NAME_NOT_FOUND
                                                                  : ERROR_RESOURCE_TYPE_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<HRSRC>(&found->second);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource)
{
    if (!resource) return nullptr;
    return reinterpret_cast<std::vector<BYTE>*>(resource)->data();
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource)
{
    return resource ? static_cast<DWORD>(reinterpret_cast<std::vector<BYTE>*>(resource)->size()) : 0;
}

BOOL FreeResource(HGLOBAL data) { return FALSE; }

std::optional<size_t> platform::resources::ResourceBytesFrom(const void* address)
{
    const auto* at = static_cast<const BYTE*>(address);
    ModuleTable& table = Modules();
    std::lock_guard lock(table.mutex);
    auto after = table.extents.upper_bound(at);
    if (after == table.extents.begin()) return std::nullopt;
    const auto& [start, size] = *std::prev(after);
    const uintptr_t offset = reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(start);
    if (offset > size) return std::nullopt;
    return size - offset;
}

bool platform::resources::InstallBundle(const std::filesystem::path& bundleFile, std::string_view windowsFolder)
{
    auto folder = platform::TranslatePath(windowsFolder.empty() ? std::string_view(platform::kProgramFolder) : windowsFolder);
    if (!folder) return false;
    std::error_code error;
    std::filesystem::create_directories(folder.path, error);
    std::filesystem::copy_file(bundleFile, folder.path / bundleFile.filename(),
                               std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}
