// A system-tray host on a test's X server: trayer along the top of the
// screen, its icons in a row from the left. Ended with the object, or by
// Stop. A test waits for it to own the tray selection (_NET_SYSTEM_TRAY_S0)
// through its own X connection.
#pragma once

#include <sys/types.h>

#include <string>

namespace testing_support {

class TrayHost {
public:
    explicit TrayHost(const std::string& displayName);
    ~TrayHost() { Stop(); }
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    bool Started() const { return m_pid > 0; }
    void Stop();

private:
    pid_t m_pid = -1;
};

}  // namespace testing_support
