// Every test that touches outside state runs on a machine of its own: a fresh
// temporary machine folder, removed when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

namespace testing_support {

class TestMachine {
public:
    TestMachine();
    ~TestMachine();
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

// Fixture base for suites whose every test needs its own machine.
class MachineTest : public ::testing::Test {
protected:
    TestMachine m_machine;
};

}  // namespace testing_support
