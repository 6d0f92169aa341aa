#include "DM1105.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/hardware/Hardware.h"

namespace {

using platform::hardware::Board;
using platform::hardware::BoardKind;

constexpr BYTE kKeyController = 0xBB;
constexpr BYTE kKeyWaiting = 0x30;
constexpr BYTE kKeyRegister = 0x31;
constexpr int kPort = 0x18;
constexpr auto kKeyPoll = std::chrono::milliseconds(5);

std::shared_ptr<Board> Card()
{
    for (const std::shared_ptr<Board>& board : platform::hardware::PluggedBoards())
        if (board->Kind() == BoardKind::DvbC) return board;
    return nullptr;
}

// The key thread: polls the controller and reports each key until stopped.
class KeyThread {
public:
    KeyThread(std::shared_ptr<Board> board, Dm1105KeyCallback callback)
        : m_board(std::move(board)), m_callback(callback), m_thread([this] { Run(); })
    {
    }
    ~KeyThread() { Stop(); }

    bool IsCurrent() const { return std::this_thread::get_id() == m_thread.get_id(); }
    void Stop()
    {
        {
            std::lock_guard lock(m_lock);
            m_stopping = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void Run()
    {
        std::unique_lock lock(m_lock);
        while (!m_wake.wait_for(lock, kKeyPoll, [this] { return m_stopping; })) {
            BYTE waiting = 0;
            BYTE key = 0;
            const BYTE status = kKeyWaiting;
            const BYTE keyRegister = kKeyRegister;
            if (m_board->Bus().WriteRead(kKeyController, {&status, 1}, {&waiting, 1}).result != S_OK ||
                waiting != 1)
                continue;
            if (m_board->Bus().WriteRead(kKeyController, {&keyRegister, 1}, {&key, 1}).result != S_OK) continue;
            // Reported under the lock: a stop waits for a callback under way.
            m_callback(0, key);
        }
    }

    const std::shared_ptr<Board> m_board;
    const Dm1105KeyCallback m_callback;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::thread m_thread;
};

struct Library {
    std::mutex lock;
    std::unique_ptr<KeyThread> keys;
};

Library& State()
{
    static Library library;
    return library;
}

}  // namespace

int RegIRkeyCallback(Dm1105KeyCallback callback, int reserved, void* context)
{
    if (!callback) return 0;
    std::shared_ptr<Board> board = Card();
    if (!board) return 0;
    Library& library = State();
    std::lock_guard lock(library.lock);
    if (library.keys) return 0;
    library.keys = std::make_unique<KeyThread>(std::move(board), callback);
    return 1;
}

int UnregIRkeyCallback()
{
    std::unique_ptr<KeyThread> keys;
    {
        Library& library = State();
        std::lock_guard lock(library.lock);
        // The key thread cannot wait for itself.
        if (!library.keys || library.keys->IsCurrent()) return 0;
        keys = std::move(library.keys);
    }
    keys->Stop();
    return 1;
}

int WritePortBYTE(int port, int value)
{
    std::shared_ptr<Board> board = Card();
    if (!board || port != kPort) return 0;
    return board->Gpio().Write(static_cast<DWORD>(value & 0xFF), 0xFF) == S_OK ? 1 : 0;
}

int WriteEEPROM(int address, const BYTE* data, int length)
{
    std::shared_ptr<Board> board = Card();
    if (!board || !data || address < 0 || length < 1) return 0;
    return board->WriteEeprom(static_cast<size_t>(address), {data, static_cast<size_t>(length)}) == S_OK ? 1 : 0;
}

int ReadEEPROM(int address, BYTE* data, int length)
{
    std::shared_ptr<Board> board = Card();
    if (!board || !data || address < 0 || length < 1) return 0;
    return board->ReadEeprom(static_cast<size_t>(address), {data, static_cast<size_t>(length)}) == S_OK ? 1 : 0;
}
