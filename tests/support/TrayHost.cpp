/*
 * Starts trayer as a child process on the given display and ends it again. The child gets a copy
 * of this process's environment in which DISPLAY alone is replaced.
 */
#include "TrayHost.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

namespace testing_support {

TrayHost::TrayHost(const std::string& displayName)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable) {
        std::string text = *variable;
        if (!text.starts_with("DISPLAY=")) variables.push_back(text);
    }
    variables.push_back("DISPLAY=" + displayName);
    // envp points into the strings of `variables`, so it is filled once that vector has stopped
    // growing.
    std::vector<char*> envp;
    for (std::string& text : variables) envp.push_back(text.data());
    envp.push_back(nullptr);
    const char* argv[] = {"trayer", "--edge", "top", "--align", "left", "--widthtype", "request", "--height", "32",
                          nullptr};
    if (posix_spawnp(&m_pid, argv[0], nullptr, nullptr, const_cast<char**>(argv), envp.data()) != 0) m_pid = -1;
}

void TrayHost::Stop()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    // Waiting reaps the child, and the -1 after it makes the destructor's Stop do nothing after an
    // explicit one.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

}  // namespace testing_support
