// Helpers for the tests of the clock, threads and kernel objects.
#pragma once

#include <windows.h>
#include <process.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "TestClock.h"
#include "platform/clock.h"

namespace kernel_test {

using namespace std::chrono_literals;

using testing_support::Eventually;
using testing_support::kMarchFirstNoonMs;
using testing_support::ScaledClock;
using testing_support::VirtualClock;

// Whether the host reports thread `id` of this process as sleeping, i.e.
// blocked in a wait.
inline bool IsBlocked(DWORD id)
{
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    std::getline(stat, line);
    size_t nameEnd = line.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < line.size() && line[nameEnd + 2] == 'S';
}

// Lets a test know that a worker has reached the wait it is about to test.
inline bool WaitUntilBlocked(DWORD id) { return Eventually([id] { return IsBlocked(id); }); }

// A thread started with _beginthreadex running `body`; joined (INFINITE) and
// closed on destruction.
class Worker {
public:
    explicit Worker(std::function<unsigned()> body, unsigned flags = 0)
    {
        auto* boxed = new std::function<unsigned()>(std::move(body));
        m_handle = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &Run, boxed, flags, &m_id));
        if (!m_handle) delete boxed;
    }
    ~Worker()
    {
        if (!m_handle) return;
        if (!m_joined) WaitForSingleObject(m_handle, INFINITE);
        CloseHandle(m_handle);
    }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    HANDLE Handle() const { return m_handle; }
    DWORD Id() const { return m_id; }
    DWORD Join()
    {
        m_joined = true;
        return WaitForSingleObject(m_handle, INFINITE);
    }

private:
    static unsigned Run(void* boxed)
    {
        std::function<unsigned()> body = std::move(*static_cast<std::function<unsigned()>*>(boxed));
        delete static_cast<std::function<unsigned()>*>(boxed);
        return body();
    }

    HANDLE m_handle = nullptr;
    unsigned m_id = 0;
    bool m_joined = false;
};

}  // namespace kernel_test
