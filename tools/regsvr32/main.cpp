// regsvr32 [/u] [/s] <module>: registers or unregisters the classes a
// stand-in module serves, as the system tool runs the module's own
// registration. The module is named by its path (short forms too) and must
// exist. Without "/s" the outcome is printed, where the system tool shows a
// message box; "/?" (or --help) prints the usage. Exit codes are the system
// tool's: 0 done, 1 bad arguments, 3 the module cannot be loaded, 5 its
// registration failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "fileapi.h"
#include "platform/com.h"
#include "platform/paths.h"

namespace {

enum ExitCode { kDone = 0, kBadArguments = 1, kNotLoaded = 3, kRegistrationFailed = 5 };

constexpr const char* kUsage = "usage: regsvr32 [/u] [/s] <module>\n";

struct Arguments {
    bool unregister = false;
    bool silent = false;
    std::string module;
};

bool IsSwitch(const char* word, const char* name)
{
    return (word[0] == '/' || word[0] == '-') && strcasecmp(word + 1, name) == 0;
}

bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (IsSwitch(argv[i], "?") || IsSwitch(argv[i], "-help") || IsSwitch(argv[i], "h")) return true;
    return false;
}

bool Parse(int argc, char** argv, Arguments& arguments)
{
    for (int i = 1; i < argc; ++i) {
        if (IsSwitch(argv[i], "u"))
            arguments.unregister = true;
        else if (IsSwitch(argv[i], "s"))
            arguments.silent = true;
        else if (arguments.module.empty())
            arguments.module = argv[i];
        else
            return false;
    }
    return !arguments.module.empty();
}

// The module's full path with its files' own names, as loading it gives.
std::string LoadedPath(const std::string& module)
{
    DWORD attributes = GetFileAttributesA(module.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
    platform::HostPath host = platform::TranslatePath(platform::FullWindowsPath(module));
    return host ? platform::WindowsPathOf(host.path) : "";
}

int Report(const Arguments& arguments, int code, const char* what)
{
    if (!arguments.silent) std::printf("%s %s\n", arguments.module.c_str(), what);
    return code;
}

}  // namespace

int main(int argc, char** argv)
{
    if (AsksForHelp(argc, argv)) {
        std::fputs(kUsage, stdout);
        return kDone;
    }
    Arguments arguments;
    if (!Parse(argc, argv, arguments)) {
        if (!arguments.silent) std::fputs(kUsage, stderr);
        return kBadArguments;
    }
    std::string path = LoadedPath(arguments.module);
    if (path.empty()) return Report(arguments, kNotLoaded, "could not be loaded");
    HRESULT result = arguments.unregister ? platform::com::UnregisterModuleServer(path.c_str())
                                          : platform::com::RegisterModuleServer(path.c_str());
    if (FAILED(result)) return Report(arguments, kRegistrationFailed, "could not be (un)registered");
    return Report(arguments, kDone, arguments.unregister ? "unregistered" : "registered");
}
