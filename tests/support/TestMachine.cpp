#include "TestMachine.h"

#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/machine.h"

namespace testing_support {

TestMachine::TestMachine()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary machine folder";
    m_root = pattern;
    platform::UseMachine(m_root);
}

TestMachine::~TestMachine()
{
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
}

}  // namespace testing_support
