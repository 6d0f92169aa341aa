#include "XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace testing_support {

namespace {

// A loaded machine may take a while to start a server.
constexpr auto kStartTimeout = std::chrono::seconds(60);

// The display number the server writes once it accepts connections.
std::string ReadDisplayNumber(int fd)
{
    std::string number;
    auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 500) <= 0) continue;
        char c;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return {};
}

}  // namespace

XvfbServer::XvfbServer()
{
    int ready[2];
    if (pipe(ready) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
        // A test that crashes takes its server along (and the server the
        // clients it started), so that nothing holds the test's output open.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(ready[0]);
        std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    if (m_pid > 0) {
        std::string number = ReadDisplayNumber(ready[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    close(ready[0]);
}

XvfbServer::~XvfbServer()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    int status;
    waitpid(m_pid, &status, 0);
}

}  // namespace testing_support
