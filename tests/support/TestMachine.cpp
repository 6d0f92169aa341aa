/*
 * Gives a test its own machine folder and puts files and resource bundles into it. The constructor
 * makes the folder, points the sound variables into it and then makes it the current machine, so
 * later Windows paths resolve there. Both ways of installing a bundle meet in the one that encodes
 * it.
 */
#include "TestMachine.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>

#include "platform/machine.h"
#include "platform/paths.h"
#include "platform/resources.h"

namespace testing_support {

namespace {

std::filesystem::path NewMachineFolder()
{
    // mkdtemp replaces the six X's in place, so the string must be writable, and it holds the real
    // folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary machine folder";
    return pattern;
}

}  // namespace

// The sound variables are built from m_root, so m_root has to stay declared before them in the
// class.
TestMachine::TestMachine()
    : m_root(NewMachineFolder()),
      m_soundServer("PULSE_SERVER", "unix:" + (m_root / "no-sound-server").string()),
      m_soundCookie("PULSE_COOKIE", (m_root / "sound-cookie").string())
{
    platform::UseMachine(m_root);
}

TestMachine::~TestMachine()
{
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test process.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

std::filesystem::path HostPath(const std::string& windowsPath) { return platform::TranslatePath(windowsPath).path; }

void WriteHostText(const char* windowsPath, const std::string& text)
{
    std::ofstream(HostPath(windowsPath), std::ios::binary | std::ios::trunc) << text;
}

bool TestMachine::InstallBundle(const std::string& moduleName, const std::string& script) const
{
    std::filesystem::path source = m_root / (moduleName + ".rc");
    std::ofstream(source) << script;
    auto compiled = platform::resources::CompileScript(source);
    if (auto* error = std::get_if<platform::resources::ScriptError>(&compiled)) {
        ADD_FAILURE() << error->Text();
        return false;
    }
    return InstallBundle(moduleName, std::get<platform::resources::Bundle>(compiled));
}

bool TestMachine::InstallBundle(const std::string& moduleName, const platform::resources::Bundle& bundle) const
{
    auto bytes = platform::resources::EncodeBundle(bundle);
    std::filesystem::path file = m_root / moduleName;
    // The stream is a temporary, closed at the end of this statement, so the whole bundle is in
    // the file before it is installed.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return platform::resources::InstallBundle(file);
}

}  // namespace testing_support
