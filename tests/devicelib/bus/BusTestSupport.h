// A simulated encoder box on the bus back-end the tuners use: the board, its
// driver-side bus interface and an attached CGo7007BusAccess; a window that
// collects scan messages; the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Go7007BusAccess.h"
#include "MessageSink.h"
#include "ScanThreads.h"
#include "TestMachine.h"
#include "platform/clock.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Go7007BusControl.h"

namespace bus_test {

using platform::hardware::Air;
using platform::hardware::Board;
using platform::hardware::BoardKind;
using platform::hardware::Station;

inline constexpr DWORD kPalBFlag = 0x10;

inline Station Television(int kHz, const char* name = "Test") { return {kHz, kPalBFlag, false, name}; }
inline Station Radio(int kHz, const char* name = "Test FM") { return {kHz, 0, true, name}; }

// The box's bus as the tuner code sees it, over a board of its own or one of
// the machine's.
class TestBox {
public:
    explicit TestBox(int tunerType, std::vector<Station> stations = {})
        : TestBox(std::make_shared<Board>(platform::hardware::StandardBoard(BoardKind::Go7007, "box", "Test Box",
                                                                             tunerType),
                                          std::make_shared<Air>(std::move(stations))))
    {
    }

    explicit TestBox(std::shared_ptr<Board> board)
        : m_board(std::move(board)), m_driver(new platform::hardware::Go7007BusControl(m_board))
    {
        EXPECT_EQ(S_OK, m_access.Attach(m_driver, 0));
    }

    ~TestBox() { m_driver->Release(); }

    TestBox(const TestBox&) = delete;
    TestBox& operator=(const TestBox&) = delete;

    Board& Hardware() { return *m_board; }
    platform::hardware::I2cBus& Bus() { return m_board->Bus(); }
    platform::hardware::Go7007BusControl& Driver() { return *m_driver; }
    CGo7007BusAccess& Access() { return m_access; }

    std::vector<std::string> Log() const { return m_board->Bus().DescribeLog(); }
    void ClearLog()
    {
        m_board->Bus().ClearLog();
        m_driver->ClearCalls();
    }
    // The tuned frequency the synthesiser decoded, or -1 before any tuning.
    double TunedKHz() const
    {
        auto tuned = m_board->Tuned();
        return tuned ? tuned->frequencyKHz : -1;
    }

private:
    std::shared_ptr<Board> m_board;
    platform::hardware::Go7007BusControl* m_driver;
    CGo7007BusAccess m_access;
};

// Installs the virtual clock for one test and puts the real one back after it.
class VirtualClock {
public:
    VirtualClock() { platform::UseVirtualClock(0); }
    ~VirtualClock() { platform::UseRealClock(); }
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;
};

struct ScanMessage {
    UINT message;
    int kHz;
    int locked;

    bool operator==(const ScanMessage&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ScanMessage& message)
{
    return out << (message.message == WM_TUNER_SCAN_DONE ? "done" : "step") << " " << message.kHz << " "
               << message.locked;
}

// A hidden window on the test thread that receives the scan messages.
class ScanWindow {
public:
    HWND Handle() const { return m_sink.Handle(); }

    // Moves what has arrived into Received().
    void Drain()
    {
        for (const MSG& msg : m_sink.Take(WM_TUNER_SCAN_STEP, WM_TUNER_SCAN_DONE))
            m_received.push_back({msg.message, static_cast<int>(msg.wParam), static_cast<int>(msg.lParam)});
    }
    const std::vector<ScanMessage>& Received() const { return m_received; }
    bool Done() const { return !m_received.empty() && m_received.back().message == WM_TUNER_SCAN_DONE; }

    // Advances the virtual clock until the scan posts its end, `pause` says
    // stop advancing, or a host-time limit passes. True when it ended.
    bool RunScan(const std::function<bool(const std::vector<ScanMessage>&)>& pause = {})
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (;;) {
            Drain();
            if (Done()) return true;
            if (pause && pause(m_received)) return false;
            if (std::chrono::steady_clock::now() > limit) {
                ADD_FAILURE() << "the scan did not end";
                return false;
            }
            platform::AdvanceClock(kAdvanceMs);
            std::this_thread::yield();
        }
    }

    std::vector<ScanMessage> Steps() const
    {
        std::vector<ScanMessage> steps;
        for (const ScanMessage& message : m_received)
            if (message.message == WM_TUNER_SCAN_STEP) steps.push_back(message);
        return steps;
    }
    std::vector<int> Found() const
    {
        std::vector<int> found;
        for (const ScanMessage& step : Steps())
            if (step.locked) found.push_back(step.kHz);
        return found;
    }
    int DoneCount() const
    {
        int count = 0;
        for (const ScanMessage& message : m_received) count += message.message == WM_TUNER_SCAN_DONE;
        return count;
    }

private:
    // Longer than any wait of a scan, so that every advance releases one.
    static constexpr uint64_t kAdvanceMs = 200;

    testing_support::MessageSink m_sink;
    std::vector<ScanMessage> m_received;
};

// Polls in host time until `condition` holds or ten seconds pass.
inline bool Eventually(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace bus_test
