// An environment variable set for as long as the object lives, then put back
// as it was (or removed, if it was not set).
#pragma once

#include <stdlib.h>

#include <optional>
#include <string>

namespace testing_support {

class ScopedVariable {
public:
    ScopedVariable(std::string name, const std::string& value) : m_name(std::move(name))
    {
        if (const char* saved = getenv(m_name.c_str())) m_saved = saved;
        setenv(m_name.c_str(), value.c_str(), 1);
    }
    ~ScopedVariable()
    {
        if (m_saved) setenv(m_name.c_str(), m_saved->c_str(), 1);
        else unsetenv(m_name.c_str());
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_saved;
};

}  // namespace testing_support
