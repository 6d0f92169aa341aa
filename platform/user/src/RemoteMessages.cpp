#include "RemoteMessages.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>

#include "MachineWindows.h"
#include "Messaging.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "platform/machine.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace platform::user_impl {

namespace {

constexpr uint32_t kMagic = 0x57524F31;
// How long a process waits for another one's answer (host time: the other
// process's window may be stuck whatever the platform clock does).
constexpr int kAnswerTimeoutMs = 5000;
constexpr uint32_t kMaxText = 1u << 20;

enum class Kind : uint32_t { Send = 1, Post = 2, Query = 3 };

struct WireRequest {
    uint32_t magic;
    uint32_t kind;
    uint64_t window;
    uint64_t wParam;
    int64_t lParam;
    uint32_t message;
    uint32_t textLength;  // the text of a WM_SETTEXT follows
};

struct WireReply {
    uint32_t magic;
    uint32_t delivered;
    int64_t result;
};

static_assert(sizeof(WireRequest) == 40 && sizeof(WireReply) == 16);

fs::path SocketFolder() { return platform::RunFolder() / "sockets"; }

// A socket path is limited to 107 bytes; a deeper machine folder is reached
// through a descriptor of the folder, held open while the address is used.
class SocketAddress {
public:
    SocketAddress(const fs::path& folder, const std::string& name)
    {
        m_address.sun_family = AF_UNIX;
        std::string path = (folder / name).string();
        if (path.size() >= sizeof m_address.sun_path) {
            m_folder = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (m_folder < 0) return;
            path = "/proc/self/fd/" + std::to_string(m_folder) + "/" + name;
            if (path.size() >= sizeof m_address.sun_path) return;
        }
        std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
        m_valid = true;
    }
    ~SocketAddress()
    {
        if (m_folder >= 0) close(m_folder);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool Valid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Length() const { return sizeof m_address; }

private:
    sockaddr_un m_address{};
    int m_folder = -1;
    bool m_valid = false;
};

void SetTimeouts(int socket)
{
    timeval timeout{kAnswerTimeoutMs / 1000, (kAnswerTimeoutMs % 1000) * 1000};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool SendAll(int socket, const void* data, size_t size)
{
    auto bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t sent = send(socket, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool ReceiveAll(int socket, void* data, size_t size)
{
    auto bytes = static_cast<char*>(data);
    while (size > 0) {
        ssize_t received = recv(socket, bytes, size, 0);
        if (received < 0 && errno == EINTR) continue;
        if (received <= 0) return false;
        bytes += received;
        size -= static_cast<size_t>(received);
    }
    return true;
}

void Answer(const WireRequest& request, std::string text, WireReply& reply)
{
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(request.window));
    if (ProcessOfHandle(window) != State().pid) return;
    auto wParam = static_cast<WPARAM>(request.wParam);
    auto lParam = static_cast<LPARAM>(request.lParam);
    switch (static_cast<Kind>(request.kind)) {
    case Kind::Query:
        reply.delivered = IsWindow(window) ? 1 : 0;
        break;
    case Kind::Post:
        if (!CarriesPointer(request.message))
            reply.delivered = PostToLocalWindow(window, request.message, wParam, lParam) ? 1 : 0;
        break;
    case Kind::Send: {
        if (CarriesPointer(request.message) && request.message != WM_SETTEXT) break;
        auto sent = std::make_shared<SendRequest>();
        sent->window = window;
        sent->message = request.message;
        sent->wParam = wParam;
        sent->lParam = lParam;
        if (request.message == WM_SETTEXT) {
            sent->text = std::move(text);
            sent->lParam = reinterpret_cast<LPARAM>(sent->text.c_str());
        }
        if (SendFromOutside(sent)) {
            reply.delivered = 1;
            reply.result = sent->result;
        }
        break;
    }
    }
}

void ServeConnection(int connection)
{
    SetTimeouts(connection);
    WireRequest request;
    WireReply reply{kMagic, 0, 0};
    if (ReceiveAll(connection, &request, sizeof request) && request.magic == kMagic &&
        request.textLength <= kMaxText) {
        std::string text(request.textLength, '\0');
        if (ReceiveAll(connection, text.data(), text.size())) {
            Answer(request, std::move(text), reply);
            SendAll(connection, &reply, sizeof reply);
        }
    }
    close(connection);
}

int Connect(pid_t pid)
{
    SocketAddress address(SocketFolder(), std::to_string(pid));
    int connection = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection >= 0 && address.Valid() && connect(connection, address.Get(), address.Length()) == 0) {
        SetTimeouts(connection);
        return connection;
    }
    if (connection >= 0) close(connection);
    if (ProcessStartTime(pid) == 0) {
        // A dead process: clear what it left behind.
        std::error_code ignored;
        fs::remove(SocketFolder() / std::to_string(pid), ignored);
        PruneDeadWindows();
    }
    return -1;
}

bool Exchange(HWND window, Kind kind, UINT message, WPARAM wParam, LPARAM lParam, const std::string& text,
              WireReply& reply)
{
    int connection = Connect(ProcessOfHandle(window));
    if (connection < 0) return false;
    WireRequest request{kMagic,
                        static_cast<uint32_t>(kind),
                        static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)),
                        static_cast<uint64_t>(wParam),
                        static_cast<int64_t>(lParam),
                        message,
                        static_cast<uint32_t>(text.size())};
    bool answered = SendAll(connection, &request, sizeof request) && SendAll(connection, text.data(), text.size()) &&
                    ReceiveAll(connection, &reply, sizeof reply) && reply.magic == kMagic;
    close(connection);
    return answered && reply.delivered;
}

}  // namespace

// Accepts connections on this process's socket; each one is served on a
// thread of its own, so a slow window never holds up messages to others.
class MessageServer {
public:
    static MessageServer* Start(const fs::path& folder)
    {
        std::error_code error;
        fs::create_directories(folder, error);
        std::string name = std::to_string(getpid());
        fs::remove(folder / name, error);  // left by an earlier process with the same id
        SocketAddress address(folder, name);
        int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0 || !address.Valid() || bind(listener, address.Get(), address.Length()) != 0 ||
            listen(listener, 64) != 0) {
            if (listener >= 0) close(listener);
            return nullptr;
        }
        try {
            return new MessageServer(listener, folder, folder / name);
        } catch (const std::system_error&) {
            close(listener);
            return nullptr;
        }
    }

    ~MessageServer()
    {
        shutdown(m_listener, SHUT_RDWR);
        m_thread.join();
        close(m_listener);
        std::error_code ignored;
        fs::remove(m_socket, ignored);
    }

    const fs::path& Folder() const { return m_folder; }

private:
    MessageServer(int listener, fs::path folder, fs::path socket)
        : m_listener(listener), m_folder(std::move(folder)), m_socket(std::move(socket)),
          m_thread([this] { Run(); })
    {
    }

    void Run()
    {
        for (;;) {
            int connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) {
                if (errno == EINTR || errno == ECONNABORTED) continue;
                return;  // shut down
            }
            try {
                std::thread(ServeConnection, connection).detach();
            } catch (const std::system_error&) {
                close(connection);
            }
        }
    }

    int m_listener;
    fs::path m_folder;
    fs::path m_socket;
    std::thread m_thread;
};

void EnsureMessageServer()
{
    fs::path folder = SocketFolder();
    UserState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.server && state.server->Folder() == folder) return;
    delete state.server;
    state.server = MessageServer::Start(folder);
}

LRESULT RemoteSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (CarriesPointer(message) && message != WM_SETTEXT) {
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return 0;
    }
    std::string text;
    if (message == WM_SETTEXT && lParam) text = reinterpret_cast<const char*>(lParam);
    if (message == WM_SETTEXT) lParam = 0;
    if (text.size() > kMaxText) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto request = std::make_shared<SendRequest>();
    request->waiter = CurrentQueue();
    // The exchange runs beside the sender, which meanwhile serves messages sent
    // to its own thread, as a sender waiting on another thread does.
    try {
        std::thread([request, window, message, wParam, lParam, text = std::move(text)] {
            WireReply reply{};
            bool delivered = Exchange(window, Kind::Send, message, wParam, lParam, text, reply);
            ThreadQueue::Complete(*request, delivered ? static_cast<LRESULT>(reply.result) : 0);
        }).detach();
    } catch (const std::system_error&) {
        return 0;
    }
    return request->waiter->AwaitReply(*request);
}

BOOL RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    WireReply reply{};
    if (Exchange(window, Kind::Post, message, wParam, lParam, {}, reply)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL RemoteIsWindow(HWND window)
{
    WireReply reply{};
    return Exchange(window, Kind::Query, 0, 0, 0, {}, reply) ? TRUE : FALSE;
}

}  // namespace platform::user_impl
