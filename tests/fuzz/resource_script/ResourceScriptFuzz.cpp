// A resource script of any content compiled as the build compiles ours: it
// either gives a bundle that encodes and reads back, or an error with its
// message, never a crash, an overflow or a run out of stack.
#include <cstdlib>
#include <fstream>
#include <string>
#include <variant>

#include "FuzzMachine.h"
#include "platform/resources.h"

namespace {

// A BMP file of one black pixel at 24 bits.
std::string OnePixelBmp()
{
    std::string file = "BM";
    auto put = [&file](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>(value >> (8 * i));
    };
    put(58, 4), put(0, 4), put(54, 4), put(40, 4), put(1, 4), put(1, 4), put(1, 2), put(24, 2);
    for (int i = 0; i < 6; ++i) put(0, 4);
    return file + std::string(4, '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The script's folder also holds a picture and a folder for it to name.
    static const auto script = [] {
        auto path = fuzzing::MachineFile("C:\\Scripts\\fuzz.rc");
        std::filesystem::create_directories(path.parent_path() / "folder");
        std::ofstream(path.parent_path() / "icon.bmp", std::ios::binary) << OnePixelBmp();
        return path;
    }();
    fuzzing::ReplaceWithInput(script, data, size);

    auto result = platform::resources::CompileScript(script);
    if (auto* error = std::get_if<platform::resources::ScriptError>(&result)) {
        if (error->message.empty()) std::abort();
        return 0;
    }
    auto bytes = platform::resources::EncodeBundle(std::get<platform::resources::Bundle>(result));
    if (!platform::resources::DecodeBundle(bytes)) std::abort();
    return 0;
}
