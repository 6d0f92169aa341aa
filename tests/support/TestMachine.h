// Every test that touches outside state runs on a machine of its own: a fresh
// temporary machine folder, removed when the test ends. Its sound goes to a
// sound server in that folder, where none listens unless the test starts one
// (SoundServer): no test plays on the desktop it runs on.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScopedVariable.h"
#include "platform/resources.h"

namespace testing_support {

class TestMachine {
public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::filesystem::path& Root() const { return m_root; }
    // Compiles a resource script into a bundle for that module ("Forms.dll")
    // and installs it where LoadLibrary finds it; false when either fails.
    bool InstallBundle(const std::string& moduleName, const std::string& script) const;
    // The same for a bundle made by hand, with any bytes in its resources.
    bool InstallBundle(const std::string& moduleName, const platform::resources::Bundle& bundle) const;

private:
    std::filesystem::path m_root;
    ScopedVariable m_soundServer, m_soundCookie;
};

// Where a Windows path of the current machine lies on the host.
std::filesystem::path HostPath(const std::string& windowsPath);

// Writes a text file at a Windows path of the current machine, byte for byte.
void WriteHostText(const char* windowsPath, const std::string& text);

// Fixture base for suites whose every test needs its own machine.
class MachineTest : public ::testing::Test {
protected:
    TestMachine m_machine;
};

}  // namespace testing_support
