#include "SoundServer.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace testing_support {

namespace {

constexpr char kProgram[] = "pulseaudio";
// A loaded machine may take a while to start a server.
constexpr auto kStartTimeout = std::chrono::seconds(30);

bool Accepts(const std::filesystem::path& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

}  // namespace

bool SoundServer::Installed()
{
    std::istringstream path(getenv("PATH") ? getenv("PATH") : "");
    for (std::string folder; std::getline(path, folder, ':');)
        if (!folder.empty() && access((std::filesystem::path(folder) / kProgram).c_str(), X_OK) == 0) return true;
    return false;
}

SoundServer::SoundServer(const std::filesystem::path& folder)
{
    const std::filesystem::path socketPath = folder / "native", cookie = folder / "cookie";
    std::filesystem::create_directories(folder / "runtime");
    m_address = "unix:" + socketPath.string();
    m_pid = fork();
    if (m_pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Its runtime, state, configuration and cookie in the test's folder:
        // nothing of the user's sound set-up is read or changed.
        setenv("HOME", folder.c_str(), 1);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        setenv("PULSE_RUNTIME_PATH", (folder / "runtime").c_str(), 1);
        setenv("PULSE_STATE_PATH", (folder / "state").c_str(), 1);
        setenv("PULSE_COOKIE", cookie.c_str(), 1);
        const std::string protocol = "module-native-protocol-unix auth-anonymous=1 socket=" + socketPath.string();
        execlp(kProgram, kProgram, "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
               "--log-target=stderr", "--log-level=error", "--disable-shm=yes", "-L",
               "module-null-sink sink_name=speaker rate=48000 channels=2 format=s16le", "-L", protocol.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    if (m_pid <= 0) return;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!(m_started = Accepts(socketPath)) && std::chrono::steady_clock::now() < deadline) {
        if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    m_server.emplace("PULSE_SERVER", m_address);
    m_cookie.emplace("PULSE_COOKIE", cookie.string());
}

SoundServer::~SoundServer()
{
    if (m_pid <= 0) return;
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

}  // namespace testing_support
