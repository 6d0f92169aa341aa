#include "FuzzMachine.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "TestMachine.h"
#include "platform/paths.h"

namespace fuzzing {

void UseFuzzMachine()
{
    static const testing_support::TestMachine machine;
}

std::filesystem::path MachineFile(std::string_view windowsPath)
{
    UseFuzzMachine();
    return platform::TranslatePath(windowsPath).path;
}

void ReplaceWithInput(const std::filesystem::path& file, const uint8_t* data, size_t size)
{
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::path fresh = file;
    fresh += ".new";
    {
        std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        if (!out) std::abort();  // the harness itself failed, not the reader
    }
    std::filesystem::rename(fresh, file);
}

void ReplaceWithFileCopy(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ReplaceWithInput(file, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace fuzzing
