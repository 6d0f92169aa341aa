// orvane-rc <script> <bundle>: compiles a resource script into a bundle file.
// An error in the script is reported as "file:line: message" and fails the build.
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/resources.h"

namespace {

constexpr const char* kUsage = "usage: orvane-rc <script> <bundle>\n";

bool AsksForHelp(const char* argument) { return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0; }

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && AsksForHelp(argv[1])) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    auto result = platform::resources::CompileScript(argv[1]);
    if (auto* error = std::get_if<platform::resources::ScriptError>(&result)) {
        std::fprintf(stderr, "%s\n", error->Text().c_str());
        return 1;
    }
    auto bytes = platform::resources::EncodeBundle(std::get<platform::resources::Bundle>(result));
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
