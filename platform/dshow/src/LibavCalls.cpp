#include "LibavCalls.h"

#include <dlfcn.h>

#include <cstdio>
#include <optional>
#include <string>

namespace platform::dshow {
namespace {

// The library of the major version the headers describe: its structures are
// the ones this code reads.
void* OpenLibrary(const char* name, int major)
{
    const std::string file = std::string(name) + ".so." + std::to_string(major);
    void* library = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) std::fprintf(stderr, "codecs: %s\n", dlerror());
    return library;
}

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
    return function != nullptr;
}

std::optional<LibavCalls> Load()
{
    LibavCalls calls;
    bool found = true;
    void* codec = OpenLibrary("libavcodec", LIBAVCODEC_VERSION_MAJOR);
    void* util = OpenLibrary("libavutil", LIBAVUTIL_VERSION_MAJOR);
    void* scale = OpenLibrary("libswscale", LIBSWSCALE_VERSION_MAJOR);
#define ORVANE_FIND(library, name) found = Find(library, #name, calls.name) && found;
#define ORVANE_FIND_CODEC(name) ORVANE_FIND(codec, name)
#define ORVANE_FIND_UTIL(name) ORVANE_FIND(util, name)
#define ORVANE_FIND_SCALE(name) ORVANE_FIND(scale, name)
    ORVANE_LIBAVCODEC_CALLS(ORVANE_FIND_CODEC)
    ORVANE_LIBAVUTIL_CALLS(ORVANE_FIND_UTIL)
    ORVANE_LIBSWSCALE_CALLS(ORVANE_FIND_SCALE)
#undef ORVANE_FIND_SCALE
#undef ORVANE_FIND_UTIL
#undef ORVANE_FIND_CODEC
#undef ORVANE_FIND
    if (!found) return std::nullopt;
    return calls;
}

}  // namespace

const LibavCalls* Libav()
{
    // Loaded once for the process, kept to its end, as a linked library is.
    static const std::optional<LibavCalls> calls = Load();
    return calls ? &*calls : nullptr;
}

}  // namespace platform::dshow
