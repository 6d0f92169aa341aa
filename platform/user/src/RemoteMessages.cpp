#include "RemoteMessages.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "MachineWindows.h"
#include "Messaging.h"
#include "ThreadQueue.h"
#include "UserState.h"
#include "errhandlingapi.h"
#include "platform/machine.h"
#include "winerror.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace platform::user_impl {

namespace {

constexpr uint32_t kMagic = 0x57524F32;
// How long a process waits for another one's answer (host time: the other
// process's window may be stuck whatever the platform clock does).
constexpr std::chrono::milliseconds kAnswerTimeout{5000};
constexpr uint32_t kMaxText = 1u << 20;
constexpr size_t kReadChunk = 64 * 1024;

enum class Kind : uint32_t { Send = 1, Post = 2, Query = 3, Answer = 4 };

// One frame each way. A request with id 0 wants no answer; an answer names
// its request's id and carries the value in lParam.
struct Frame {
    uint32_t magic;
    uint32_t kind;
    uint64_t id;
    uint64_t window;
    uint64_t wParam;
    int64_t lParam;
    uint32_t message;
    uint32_t textLength;  // the text of a WM_SETTEXT follows
};

static_assert(sizeof(Frame) == 48);

Frame RequestFrame(Kind kind, uint64_t id, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                   size_t textLength)
{
    return Frame{kMagic,
                 static_cast<uint32_t>(kind),
                 id,
                 static_cast<uint64_t>(reinterpret_cast<uintptr_t>(window)),
                 static_cast<uint64_t>(wParam),
                 static_cast<int64_t>(lParam),
                 message,
                 static_cast<uint32_t>(textLength)};
}

Frame AnswerFrame(uint64_t id, LRESULT value)
{
    return Frame{kMagic, static_cast<uint32_t>(Kind::Answer), id, 0, 0, static_cast<int64_t>(value), 0, 0};
}

fs::path SocketFolder() { return platform::RunFolder() / "sockets"; }

// Descriptors a forked child closes at once: a parent's connection kept open
// in a child would hide the parent's end from the process at the other side.
// Slots hold the descriptor plus one; 0 is free.
std::array<std::atomic<int>, 1024> g_parentDescriptors;
std::once_flag g_forkHandler;

void CloseParentDescriptors()
{
    for (auto& slot : g_parentDescriptors)
        if (int stored = slot.exchange(0)) close(stored - 1);
}

// A descriptor of the messaging, closed with its owner and never kept by a
// forked child.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd)
    {
        if (fd < 0) return;
        std::call_once(g_forkHandler, [] { pthread_atfork(nullptr, nullptr, CloseParentDescriptors); });
        for (auto& slot : g_parentDescriptors) {
            int expected = 0;
            if (slot.compare_exchange_strong(expected, fd + 1)) return;
        }
    }
    ~Descriptor()
    {
        if (m_fd < 0) return;
        for (auto& slot : g_parentDescriptors) {
            int expected = m_fd + 1;
            if (slot.compare_exchange_strong(expected, 0)) break;
        }
        close(m_fd);
    }
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// A socket path is limited to 107 bytes; a deeper machine folder is reached
// through a descriptor of the folder, held open while the address is used.
class SocketAddress {
public:
    SocketAddress(const fs::path& folder, const std::string& name)
    {
        m_address.sun_family = AF_UNIX;
        std::string path = (folder / name).string();
        if (path.size() >= sizeof m_address.sun_path) {
            m_folder = Descriptor(open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!m_folder.Valid()) return;
            path = "/proc/self/fd/" + std::to_string(m_folder.Get()) + "/" + name;
            if (path.size() >= sizeof m_address.sun_path) return;
        }
        std::memcpy(m_address.sun_path, path.c_str(), path.size() + 1);
        m_valid = true;
    }

    bool Valid() const { return m_valid; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Length() const { return sizeof m_address; }

private:
    sockaddr_un m_address{};
    Descriptor m_folder;
    bool m_valid = false;
};

// Waits, up to the deadline, until the socket can take more bytes.
bool AwaitRoom(int socket, Clock::time_point deadline)
{
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd room{socket, POLLOUT, 0};
        int ready = poll(&room, 1, static_cast<int>(left));
        if (ready > 0) return (room.revents & POLLOUT) != 0;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Moves the message past bytes the socket has taken.
void Consume(msghdr& message, size_t taken)
{
    while (message.msg_iovlen > 0 && taken >= message.msg_iov->iov_len) {
        taken -= message.msg_iov->iov_len;
        ++message.msg_iov;
        --message.msg_iovlen;
    }
    if (message.msg_iovlen == 0) return;
    message.msg_iov->iov_base = static_cast<char*>(message.msg_iov->iov_base) + taken;
    message.msg_iov->iov_len -= taken;
}

// Sends the frame and its text, in one call where the socket has room.
bool SendAll(int socket, const Frame& frame, const std::string& text, Clock::time_point deadline)
{
    iovec parts[2] = {{const_cast<Frame*>(&frame), sizeof frame}, {const_cast<char*>(text.data()), text.size()}};
    msghdr message{};
    message.msg_iov = parts;
    message.msg_iovlen = text.empty() ? 1 : 2;
    while (message.msg_iovlen > 0) {
        ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0) {
            Consume(message, static_cast<size_t>(sent));
        } else if (sent < 0 && errno == EAGAIN) {
            if (!AwaitRoom(socket, deadline)) return false;
        } else if (sent == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

constexpr uint32_t kWatchedEvents = EPOLLIN | EPOLLRDHUP;

bool Watch(int poller, int fd, int operation, uint32_t events)
{
    epoll_event event{};
    event.events = events;
    event.data.fd = fd;
    return epoll_ctl(poller, operation, fd, &event) == 0;
}

// One connection with another process, used both ways: requests of this
// process awaiting their answers, and the other process's requests.
//
// One thread at a time reads it: the receiving thread, or a sender waiting
// for its answer. A reading sender takes the socket out of the receiving
// thread's watch, so that an arrival wakes the sender alone; watched again,
// the socket reports at once whatever came meanwhile.
class Connection {
public:
    Connection(Descriptor socket, pid_t peer, int poller) : m_socket(std::move(socket)), m_peer(peer), m_poller(poller)
    {
    }

    int Socket() const { return m_socket.Get(); }
    pid_t Peer() const { return m_peer; }

    // A frame goes whole or the connection breaks: the other side could not
    // tell where the next one begins.
    bool Write(const Frame& frame, const std::string& text = {})
    {
        std::lock_guard lock(m_writing);
        if (SendAll(m_socket.Get(), frame, text, Clock::now() + kAnswerTimeout)) return true;
        shutdown(m_socket.Get(), SHUT_RDWR);
        return false;
    }

    // Sends the request, which then awaits its answer; returns the id the
    // answer will name, 0 when the connection has broken.
    uint64_t Request(Frame frame, const std::string& text, const std::shared_ptr<SendRequest>& request)
    {
        {
            std::lock_guard lock(m_lock);
            if (m_broken) return 0;
            frame.id = m_nextId++;
            m_awaited.emplace(frame.id, request);
        }
        if (Write(frame, text)) return frame.id;
        Forget(frame.id);
        return 0;
    }

    void Forget(uint64_t id)
    {
        std::lock_guard lock(m_lock);
        m_awaited.erase(id);
    }

    // An answer nobody awaits any more (its sender gave up) is dropped.
    void Answered(uint64_t id, LRESULT value)
    {
        std::shared_ptr<SendRequest> request;
        {
            std::lock_guard lock(m_lock);
            auto found = m_awaited.find(id);
            if (found == m_awaited.end()) return;
            request = std::move(found->second);
            m_awaited.erase(found);
        }
        ThreadQueue::Complete(*request, value);
    }

    // The other process ended or the stream broke: every awaited request is
    // answered 0 at once.
    void Break()
    {
        std::map<uint64_t, std::shared_ptr<SendRequest>> awaited;
        {
            std::lock_guard lock(m_lock);
            m_broken = true;
            awaited.swap(m_awaited);
        }
        shutdown(m_socket.Get(), SHUT_RDWR);
        for (auto& [id, request] : awaited) ThreadQueue::Complete(*request, 0);
    }

    bool Broken() const
    {
        std::lock_guard lock(m_lock);
        return m_broken;
    }

    // Asks the host without reading: the receiving thread may not yet have
    // seen the other side hang up.
    bool Open() const
    {
        if (Broken()) return false;
        pollfd state{m_socket.Get(), POLLRDHUP, 0};
        return poll(&state, 1, 0) == 0;
    }

    bool StartReading(bool sender)
    {
        std::lock_guard lock(m_lock);
        if (m_reading) return false;
        m_reading = true;
        // Edge-triggered with nothing asked: not even a hang-up is reported
        // more than once while the sender reads.
        if (sender) m_unwatched = Watch(m_poller, m_socket.Get(), EPOLL_CTL_MOD, EPOLLET);
        return true;
    }

    void StopReading()
    {
        std::lock_guard lock(m_lock);
        m_reading = false;
        // Fails harmlessly once the receiving thread has dropped the connection.
        if (std::exchange(m_unwatched, false)) Watch(m_poller, m_socket.Get(), EPOLL_CTL_MOD, kWatchedEvents);
    }

    // The reader's: bytes of frames not yet whole, and room to receive into.
    std::string inbox;
    std::vector<char> chunk;

private:
    Descriptor m_socket;
    const pid_t m_peer;
    const int m_poller;
    bool m_reading = false;    // guarded by m_lock
    bool m_unwatched = false;  // guarded by m_lock
    std::mutex m_writing;
    mutable std::mutex m_lock;
    bool m_broken = false;
    uint64_t m_nextId = 1;
    std::map<uint64_t, std::shared_ptr<SendRequest>> m_awaited;
};

// Carries out a request of another process. Sent messages go to the window's
// thread, which answers when it has served them; the rest is answered here.
void Serve(const std::shared_ptr<Connection>& connection, const Frame& frame, std::string text)
{
    auto answer = [connection, id = frame.id](LRESULT value) {
        if (id != 0) connection->Write(AnswerFrame(id, value));
    };
    HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(frame.window));
    if (ProcessOfHandle(window) != State().pid) return answer(0);
    auto wParam = static_cast<WPARAM>(frame.wParam);
    auto lParam = static_cast<LPARAM>(frame.lParam);
    switch (static_cast<Kind>(frame.kind)) {
    case Kind::Query: return answer(IsWindow(window));
    case Kind::Post:
        return answer(!CarriesPointer(frame.message) && PostToLocalWindow(window, frame.message, wParam, lParam));
    case Kind::Send: {
        if (CarriesPointer(frame.message) && frame.message != WM_SETTEXT) return answer(0);
        auto request = std::make_shared<SendRequest>();
        request->window = window;
        request->message = frame.message;
        request->wParam = wParam;
        request->lParam = lParam;
        if (frame.message == WM_SETTEXT) {
            request->text = std::move(text);
            request->lParam = reinterpret_cast<LPARAM>(request->text.c_str());
        }
        request->answer = answer;
        if (!HandToWindowThread(request)) answer(0);
        return;
    }
    case Kind::Answer: return;
    }
}

// Reads what has arrived and carries out every whole frame; false when the
// connection has ended or carries something that is not a frame. The caller
// reads the connection (Connection::StartReading).
bool ReadFrames(const std::shared_ptr<Connection>& connection)
{
    std::vector<char>& chunk = connection->chunk;
    if (chunk.empty()) chunk.resize(kReadChunk);
    ssize_t received = recv(connection->Socket(), chunk.data(), chunk.size(), MSG_DONTWAIT);
    if (received < 0) return errno == EAGAIN || errno == EINTR;
    if (received == 0) return false;
    std::string& inbox = connection->inbox;
    inbox.append(chunk.data(), static_cast<size_t>(received));
    size_t taken = 0;
    while (inbox.size() - taken >= sizeof(Frame)) {
        Frame frame;
        std::memcpy(&frame, inbox.data() + taken, sizeof frame);
        if (frame.magic != kMagic || frame.textLength > kMaxText) return false;
        if (inbox.size() - taken - sizeof frame < frame.textLength) break;
        std::string text = inbox.substr(taken + sizeof frame, frame.textLength);
        taken += sizeof frame + frame.textLength;
        if (static_cast<Kind>(frame.kind) == Kind::Answer)
            connection->Answered(frame.id, static_cast<LRESULT>(frame.lParam));
        else
            Serve(connection, frame, std::move(text));
    }
    inbox.erase(0, taken);
    return true;
}

Descriptor Connect(pid_t pid)
{
    SocketAddress address(SocketFolder(), std::to_string(pid));
    Descriptor connection(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The time limit holds a connection to a process that does not accept.
    timeval timeout{kAnswerTimeout.count() / 1000, 0};
    if (connection.Valid() && address.Valid() &&
        setsockopt(connection.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) == 0 &&
        connect(connection.Get(), address.Get(), address.Length()) == 0 &&
        fcntl(connection.Get(), F_SETFL, O_NONBLOCK) == 0)
        return connection;
    if (ProcessStartTime(pid) == 0) {
        // A dead process: clear what it left behind.
        std::error_code ignored;
        fs::remove(SocketFolder() / std::to_string(pid), ignored);
        PruneDeadWindows();
    }
    return Descriptor();
}

}  // namespace

// This process's end of the messaging on one machine: the listening socket
// (once the process has windows), the connections with other processes, and
// the one thread that reads them all.
class MessageServer {
public:
    static std::shared_ptr<MessageServer> Start(const fs::path& folder)
    {
        Descriptor poller(epoll_create1(EPOLL_CLOEXEC));
        Descriptor wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
        if (!poller.Valid() || !wake.Valid() || !Watch(poller.Get(), wake.Get(), EPOLL_CTL_ADD, EPOLLIN)) return nullptr;
        try {
            return std::shared_ptr<MessageServer>(new MessageServer(folder, std::move(poller), std::move(wake)));
        } catch (const std::system_error&) {
            return nullptr;
        }
    }

    ~MessageServer()
    {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t written = write(m_wake.Get(), &one, sizeof one);
        m_thread.join();
        for (auto& [socket, connection] : m_connections) connection->Break();
        if (m_listener.Valid()) {
            std::error_code ignored;
            fs::remove(m_folder / std::to_string(getpid()), ignored);
        }
    }

    const fs::path& Folder() const { return m_folder; }
    // The machine switches seen when Folder() was last found current;
    // guarded by State().mutex.
    uint64_t seenSwitches = 0;

    void Listen()
    {
        std::lock_guard lock(m_lock);
        if (m_listener.Valid()) return;
        std::error_code error;
        fs::create_directories(m_folder, error);
        std::string name = std::to_string(getpid());
        fs::remove(m_folder / name, error);  // left by an earlier process with the same id
        SocketAddress address(m_folder, name);
        Descriptor listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (listener.Valid() && address.Valid() && bind(listener.Get(), address.Get(), address.Length()) == 0 &&
            listen(listener.Get(), 64) == 0 && Watch(m_poller.Get(), listener.Get(), EPOLL_CTL_ADD, EPOLLIN))
            m_listener = std::move(listener);
    }

    // The open connection with the process, if there is one.
    std::shared_ptr<Connection> OpenConnectionTo(pid_t peer)
    {
        std::lock_guard lock(m_lock);
        auto found = m_byPeer.find(peer);
        return found != m_byPeer.end() && found->second->Open() ? found->second : nullptr;
    }

    // The connection registered for the process, unless known to be broken.
    std::shared_ptr<Connection> KnownConnectionTo(pid_t peer)
    {
        std::lock_guard lock(m_lock);
        auto found = m_byPeer.find(peer);
        return found != m_byPeer.end() && !found->second->Broken() ? found->second : nullptr;
    }

    // Connects when there is no open connection; null when the process
    // cannot be reached.
    std::shared_ptr<Connection> ConnectionTo(pid_t peer)
    {
        if (auto open = OpenConnectionTo(peer)) return open;
        Descriptor socket = Connect(peer);
        return socket.Valid() ? Adopt(std::move(socket), peer) : nullptr;
    }

private:
    MessageServer(fs::path folder, Descriptor poller, Descriptor wake)
        : m_folder(std::move(folder)), m_poller(std::move(poller)), m_wake(std::move(wake)),
          m_thread([this] { Run(); })
    {
    }

    // Both processes may connect at the same moment: the first connection
    // registered for a process is the one this side sends on, while the other
    // still serves what comes over it.
    std::shared_ptr<Connection> Adopt(Descriptor socket, pid_t peer)
    {
        auto connection = std::make_shared<Connection>(std::move(socket), peer, m_poller.Get());
        std::lock_guard lock(m_lock);
        if (!Watch(m_poller.Get(), connection->Socket(), EPOLL_CTL_ADD, kWatchedEvents)) return nullptr;
        m_connections.emplace(connection->Socket(), connection);
        auto& preferred = m_byPeer[peer];
        if (!preferred || !preferred->Open()) preferred = connection;
        return preferred;
    }

    void Drop(const std::shared_ptr<Connection>& connection)
    {
        {
            std::lock_guard lock(m_lock);
            epoll_ctl(m_poller.Get(), EPOLL_CTL_DEL, connection->Socket(), nullptr);
            m_connections.erase(connection->Socket());
            auto preferred = m_byPeer.find(connection->Peer());
            if (preferred != m_byPeer.end() && preferred->second == connection) m_byPeer.erase(preferred);
        }
        connection->Break();
    }

    void Accept()
    {
        for (;;) {
            Descriptor socket(accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
            if (!socket.Valid()) return;
            ucred peer{};
            socklen_t length = sizeof peer;
            if (getsockopt(socket.Get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0)
                Adopt(std::move(socket), peer.pid);
        }
    }

    std::shared_ptr<Connection> Find(int socket)
    {
        std::lock_guard lock(m_lock);
        auto found = m_connections.find(socket);
        return found == m_connections.end() ? nullptr : found->second;
    }

    void Run()
    {
        epoll_event events[32];
        for (;;) {
            int count = epoll_wait(m_poller.Get(), events, 32, -1);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) return;
            for (int i = 0; i < count; ++i) {
                int fd = events[i].data.fd;
                if (fd == m_wake.Get()) return;
                if (fd == m_listener.Get()) {
                    Accept();
                } else if (auto connection = Find(fd); connection && connection->StartReading(false)) {
                    bool open = ReadFrames(connection);
                    connection->StopReading();
                    if (!open) Drop(connection);
                }
            }
        }
    }

    const fs::path m_folder;
    Descriptor m_poller;
    Descriptor m_wake;
    std::mutex m_lock;
    Descriptor m_listener;
    std::map<int, std::shared_ptr<Connection>> m_connections;  // by socket
    std::map<pid_t, std::shared_ptr<Connection>> m_byPeer;      // the one each process is sent on
    std::thread m_thread;
};

namespace {

// The messaging of the current machine, made (or, after a change of machine,
// made again) on first use.
std::shared_ptr<MessageServer> CurrentServer()
{
    uint64_t switches = platform::MachineSwitches();
    UserState& state = State();
    {
        std::lock_guard lock(state.mutex);
        if (state.server && state.server->seenSwitches == switches) return state.server;
    }
    fs::path folder = SocketFolder();
    // Ended after the state lock is released: its thread may be waiting for it.
    std::shared_ptr<MessageServer> retired;
    std::lock_guard lock(state.mutex);
    if (!state.server || state.server->Folder() != folder) {
        retired = std::move(state.server);
        state.server = MessageServer::Start(folder);
    }
    if (state.server) state.server->seenSwitches = switches;
    return state.server;
}

// Reads the connection until something other than its bytes wakes the
// waiting sender.
ThreadQueue::Wake ReadUntilWoken(const std::shared_ptr<Connection>& connection, ThreadQueue& queue,
                                 const SendRequest& request, Clock::time_point deadline)
{
    for (;;) {
        auto wake = queue.AwaitReplyOrBytes(request, connection->Socket(), deadline);
        if (wake != ThreadQueue::Wake::Readable) return wake;
        // A broken connection answers every request, this one too.
        if (!ReadFrames(connection)) connection->Break();
    }
}

// Waits for the answer, reading it off the connection itself unless another
// thread reads there, which then hands it over. Messages sent to this thread
// are served with the connection left to others: serving one may send again.
std::optional<LRESULT> AwaitAnswer(const std::shared_ptr<Connection>& connection, const SendRequest& request)
{
    using Wake = ThreadQueue::Wake;
    ThreadQueue& queue = *request.waiter;
    auto deadline = Clock::now() + kAnswerTimeout;
    for (;;) {
        Wake wake;
        if (queue.CanAwaitBytes() && connection->StartReading(true)) {
            wake = ReadUntilWoken(connection, queue, request, deadline);
            connection->StopReading();
        } else {
            wake = queue.AwaitReplyOrBytes(request, -1, deadline);
        }
        if (wake == Wake::Answered) return request.result;
        if (wake != Wake::Sent) return std::nullopt;
        queue.ServeSentMessages();
    }
}

// Sends a request and waits for its answer, serving messages sent to this
// thread meanwhile; nothing when the other process cannot be reached or does
// not answer in time, 0 when it ends before answering.
std::optional<LRESULT> Ask(HWND window, Kind kind, UINT message, WPARAM wParam, LPARAM lParam,
                           const std::string& text = {})
{
    auto server = CurrentServer();
    if (!server) return std::nullopt;
    pid_t peer = ProcessOfHandle(window);
    auto request = std::make_shared<SendRequest>();
    request->waiter = CurrentQueue();
    Frame frame = RequestFrame(kind, 0, window, message, wParam, lParam, text.size());
    // The known connection is used unchecked: one the other side has left
    // fails the write, and the checked one (connected anew if need be) then
    // tells whether the process still runs.
    auto connection = server->KnownConnectionTo(peer);
    uint64_t id = connection ? connection->Request(frame, text, request) : 0;
    if (id == 0) {
        connection = server->ConnectionTo(peer);
        id = connection ? connection->Request(frame, text, request) : 0;
        if (id == 0) return std::nullopt;
    }
    auto answer = AwaitAnswer(connection, *request);
    if (!answer) connection->Forget(id);
    return answer;
}

// The connection with the window's process when that process is known to run
// and lists the window: then the window needs no question.
std::shared_ptr<Connection> ListedWindowsConnection(HWND window)
{
    auto server = CurrentServer();
    auto connection = server ? server->OpenConnectionTo(ProcessOfHandle(window)) : nullptr;
    return connection && HasEntry(window) ? connection : nullptr;
}

}  // namespace

void EnsureMessageServer()
{
    if (auto server = CurrentServer()) server->Listen();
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
    return Ask(window, Kind::Send, message, wParam, lParam, text).value_or(0);
}

BOOL RemotePost(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A listed window of a running process takes the message without an answer.
    if (auto connection = ListedWindowsConnection(window);
        connection && connection->Write(RequestFrame(Kind::Post, 0, window, message, wParam, lParam, 0)))
        return TRUE;
    if (Ask(window, Kind::Post, message, wParam, lParam).value_or(0)) return TRUE;
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
}

BOOL RemoteIsWindow(HWND window)
{
    if (ListedWindowsConnection(window)) return TRUE;
    return Ask(window, Kind::Query, 0, 0, 0).value_or(0) ? TRUE : FALSE;
}

}  // namespace platform::user_impl
