// An X server of a test's own: Xvfb on a display number it picks itself, so
// tests running side by side never meet. Ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class XvfbServer {
public:
    // A 1024x768 true-colour screen, the size the window system reports.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return !m_name.empty(); }
    const std::string& Name() const { return m_name; }  // ":N"
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace testing_support
