/*
 * Simulates a word of input/output lines as a DWORD behind a mutex. Read and Write first ask
 * TakeFailure for an injected error, then pass the word through a hook if one is set. Drive and
 * Lines reach the stored word directly, without failures, hooks or read cost. Hooks run while the
 * lock is held.
 */
#include "platform/hardware/GpioWord.h"

#include <utility>

#include "platform/clock.h"

namespace platform::hardware {

GpioWord::GpioWord(DWORD initial) : m_lines(initial) {}

HRESULT GpioWord::Read(DWORD* word)
{
    if (!word) return E_POINTER;
    DWORD cost = 0;
    HRESULT result = S_OK;
    {
        std::lock_guard lock(m_lock);
        cost = m_readCostMs;
        if (!TakeFailure(result)) *word = m_readHook ? m_readHook(m_lines) : m_lines;
    }
    // Slept after the lock is released, so other threads can use the lines meanwhile. A failed
    // read costs the same time.
    if (cost && CurrentClockKind() == ClockKind::Virtual) SleepMs(cost);
    return result;
}

HRESULT GpioWord::Write(DWORD value, DWORD mask)
{
    std::lock_guard lock(m_lock);
    HRESULT failure;
    if (TakeFailure(failure)) return failure;
    const DWORD before = m_lines;
    // Bits outside the mask keep their level: before 0xF0, value 0x0F and mask 0x03 give 0xF3.
    const DWORD after = (before & ~mask) | (value & mask);
    m_lines = m_writeHook ? m_writeHook(before, after) : after;
    return S_OK;
}

void GpioWord::Drive(DWORD value, DWORD mask)
{
    std::lock_guard lock(m_lock);
    m_lines = (m_lines & ~mask) | (value & mask);
}

DWORD GpioWord::Lines() const
{
    std::lock_guard lock(m_lock);
    return m_lines;
}

void GpioWord::SetWriteHook(WriteHook hook)
{
    std::lock_guard lock(m_lock);
    m_writeHook = std::move(hook);
}

void GpioWord::AddWriteHook(WriteHook hook)
{
    std::lock_guard lock(m_lock);
    if (!m_writeHook) {
        m_writeHook = std::move(hook);
        return;
    }
    m_writeHook = [first = std::move(m_writeHook), second = std::move(hook)](DWORD before, DWORD after) {
        return second(before, first(before, after));
    };
}

void GpioWord::SetReadCost(DWORD ms)
{
    std::lock_guard lock(m_lock);
    m_readCostMs = ms;
}

void GpioWord::SetReadHook(ReadHook hook)
{
    std::lock_guard lock(m_lock);
    m_readHook = std::move(hook);
}

void GpioWord::FailNext(int count, HRESULT result)
{
    std::lock_guard lock(m_lock);
    m_failures = count > 0 ? count : 0;
    m_failure = result;
}

void GpioWord::Disconnect(HRESULT result)
{
    std::lock_guard lock(m_lock);
    m_disconnected = result;
}

// The caller must hold m_lock. A disconnection comes first and uses up none of the counted
// failures.
bool GpioWord::TakeFailure(HRESULT& result)
{
    if (m_disconnected != S_OK) {
        result = m_disconnected;
        return true;
    }
    if (m_failures == 0) return false;
    --m_failures;
    result = m_failure;
    return true;
}

}  // namespace platform::hardware
