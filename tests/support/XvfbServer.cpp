#include "XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <thread>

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

bool HasProperty(Display* display, ::Window window, const char* name)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const bool has = XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1, False, AnyPropertyType,
                                        &type, &format, &count, &after, &data) == Success &&
                     type != None && count == 1;
    if (data) XFree(data);
    return has;
}

bool ManagesAProbeWindow(Display* display)
{
    const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    bool managed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!managed && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        managed = HasProperty(display, probe, "WM_STATE");
    }
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed;
}

// Whether a window manager has taken the screen and manages windows: it
// names its check window on the root (EWMH), and a window mapped as a probe
// gets the WM_STATE the manager sets on the windows it has taken (ICCCM). The
// name alone is set before the manager's loop runs, and a window mapped then
// stays unmapped until the manager gets round to it.
bool ManagerRuns(const std::string& name)
{
    Display* display = XOpenDisplay(name.c_str());
    if (!display) return false;
    const bool runs = HasProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK") &&
                      ManagesAProbeWindow(display);
    XCloseDisplay(display);
    return runs;
}

pid_t StopProcess(pid_t pid)
{
    if (pid <= 0) return -1;
    kill(pid, SIGTERM);
    int status;
    waitpid(pid, &status, 0);
    return -1;
}

}  // namespace

std::string WindowManagerName(const testing::TestParamInfo<WindowManager>& info)
{
    return info.param == WindowManager::Openbox ? "UnderOpenbox" : "WithoutWindowManager";
}

XvfbServer::XvfbServer(WindowManager manager) : m_manager(manager)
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
    if (!m_name.empty() && manager == WindowManager::Openbox && !StartWindowManager()) m_name.clear();
}

bool XvfbServer::StartWindowManager()
{
    m_managerPid = fork();
    if (m_managerPid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("DISPLAY", m_name.c_str(), 1);
        execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_managerPid < 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (ManagerRuns(m_name)) return true;
        if (waitpid(m_managerPid, nullptr, WNOHANG) == m_managerPid) {
            m_managerPid = -1;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

XvfbServer::~XvfbServer()
{
    m_managerPid = StopProcess(m_managerPid);
    m_pid = StopProcess(m_pid);
}

}  // namespace testing_support
