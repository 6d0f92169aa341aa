// Waitable kernel objects (events, mutexes, and thread handles from
// processthreadsapi.h), the waits on them, critical sections, interlocked
// operations and Sleep. Every wait and Sleep runs on the platform clock, so a
// test's virtual clock paces them; time-outs are in milliseconds of platform
// time.
#pragma once

#include "windef.h"
#include "winerror.h"

#define INFINITE 0xFFFFFFFF
#define MAXIMUM_WAIT_OBJECTS 64

#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#ifndef WAIT_TIMEOUT
#define WAIT_TIMEOUT 258L
#endif
#define WAIT_FAILED ((DWORD)0xFFFFFFFF)

#define DELETE 0x00010000L
#define READ_CONTROL 0x00020000L
#define WRITE_DAC 0x00040000L
#define WRITE_OWNER 0x00080000L
#define SYNCHRONIZE 0x00100000L
#define STANDARD_RIGHTS_REQUIRED 0x000F0000L
#define MUTANT_QUERY_STATE 0x0001
#define MUTEX_MODIFY_STATE MUTANT_QUERY_STATE
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | MUTANT_QUERY_STATE)
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3)

// Sleep on platform time: on the virtual clock it advances the clock and
// returns at once. A thread whose suspend count was raised pauses here first.
void Sleep(DWORD milliseconds);

// Events. Named events are shared within this process only: a second
// CreateEventA with the same name returns the first event (ERROR_ALREADY_EXISTS)
// and ignores the reset mode and initial state it was given.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Releases the threads waiting at this moment (one of them for an auto-reset
// event) and leaves the event non-signalled.
BOOL PulseEvent(HANDLE event);

// Waits on events, mutexes and thread handles. A wait for all acquires every
// object at once or none of them. Results: WAIT_OBJECT_0 + index (the lowest
// signalled index for a wait for any), WAIT_ABANDONED_0 + index when that
// object is a mutex whose owner ended without releasing it, WAIT_TIMEOUT, or
// WAIT_FAILED (ERROR_INVALID_HANDLE, ERROR_INVALID_PARAMETER).
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds);

// Mutexes: recursive per thread. A named mutex is shared by every process of
// the machine and exists while any of them has it open; when its owner thread
// or process ends without releasing it, the next owner's wait reports
// WAIT_ABANDONED. Unnamed mutexes belong to this process.
HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
// Fails with ERROR_FILE_NOT_FOUND when no process of the machine has it open.
HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// Fails with ERROR_NOT_OWNER, changing nothing, unless the caller owns it.
BOOL ReleaseMutex(HANDLE mutex);

#define CreateEvent CreateEventA
#define CreateMutex CreateMutexA
#define OpenMutex OpenMutexA

// A recursive in-process lock, as on Windows. The storage holds the host's
// lock between InitializeCriticalSection and DeleteCriticalSection.
typedef struct _CRITICAL_SECTION {
    alignas(8) unsigned char hostLock[56];
    DWORD SpinCount;
} CRITICAL_SECTION, *PCRITICAL_SECTION, *LPCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
// The spin count is kept but has no effect.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Atomic (sequentially consistent) operations on aligned 32-bit values.
// Increment and decrement return the new value, the others the old one.
inline LONG InterlockedIncrement(LONG volatile* addend) { return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedDecrement(LONG volatile* addend) { return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST); }
inline LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value)
{
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
