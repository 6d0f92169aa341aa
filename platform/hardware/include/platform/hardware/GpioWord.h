// A board's 32 GPIO lines as one word. A write changes the bits of its mask;
// lines driven from outside (a key pad, an input switch) are set with Drive.
// A board maps bits to keys or inputs through two hooks, both called with the
// word's lock held (so they must not call back into it): the write hook sees
// the word before and after a write and returns the word the lines then
// hold; the read hook returns the word a read reports, given the lines.
#pragma once

#include <windef.h>
#include <winerror.h>

#include <functional>
#include <mutex>

namespace platform::hardware {

class GpioWord {
public:
    using WriteHook = std::function<DWORD(DWORD before, DWORD after)>;
    using ReadHook = std::function<DWORD(DWORD lines)>;

    explicit GpioWord(DWORD initial = 0);

    // E_POINTER without an out word.
    HRESULT Read(DWORD* word);
    HRESULT Write(DWORD value, DWORD mask);
    void Drive(DWORD value, DWORD mask);
    DWORD Lines() const;

    void SetWriteHook(WriteHook hook);
    // Runs `hook` on what the present write hook returns.
    void AddWriteHook(WriteHook hook);
    void SetReadHook(ReadHook hook);
    // Each read takes `ms` of platform time on the virtual clock, as a driver
    // call takes time on a real machine, so that a loop polling the word for
    // a change that never comes still reaches its time limit.
    void SetReadCost(DWORD ms);
    // The next `count` reads and writes fail with `result` and change nothing.
    void FailNext(int count, HRESULT result = E_FAIL);
    // From now on reads and writes fail with `result` (the board was unplugged).
    void Disconnect(HRESULT result);

private:
    bool TakeFailure(HRESULT& result);

    mutable std::mutex m_lock;
    DWORD m_lines;
    WriteHook m_writeHook;
    ReadHook m_readHook;
    DWORD m_readCostMs = 0;
    int m_failures = 0;
    HRESULT m_failure = S_OK;
    HRESULT m_disconnected = S_OK;
};

}  // namespace platform::hardware
