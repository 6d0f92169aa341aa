// An X server of a test's own: Xvfb on a display number it picks itself, so
// tests running side by side never meet, with or without a window manager
// (openbox) running on it. Ended with the object.
#pragma once

#include <sys/types.h>

#include <gtest/gtest.h>

#include <string>

namespace testing_support {

// On-screen tests run once on a bare X server and once under a window
// manager: INSTANTIATE_TEST_SUITE_P(..., testing::ValuesIn(kWindowManagers),
// WindowManagerName).
enum class WindowManager { None, Openbox };
inline constexpr WindowManager kWindowManagers[] = {WindowManager::None, WindowManager::Openbox};
std::string WindowManagerName(const testing::TestParamInfo<WindowManager>& info);

class XvfbServer {
public:
    // A 1024x768 true-colour screen, the size the window system reports; with
    // a window manager, once that manager has taken the screen.
    explicit XvfbServer(WindowManager manager = WindowManager::None);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return !m_name.empty(); }
    WindowManager Manager() const { return m_manager; }
    const std::string& Name() const { return m_name; }  // ":N"
    pid_t Pid() const { return m_pid; }

private:
    bool StartWindowManager();

    WindowManager m_manager;
    pid_t m_managerPid = -1;
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace testing_support
