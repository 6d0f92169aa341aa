// Threads. A thread handle is waitable and signalled once the thread has
// ended. Thread ids are the host's thread ids, process ids its process ids.
//
// Linux cannot stop a running thread from outside, so suspension is
// cooperative: a thread created with CREATE_SUSPENDED does not start its entry
// until its suspend count falls to 0, and a running thread whose count was
// raised by SuspendThread pauses at its next wait or Sleep (at once when it
// suspends itself). Priorities are stored and returned; the host scheduler
// does not see them.
#pragma once

#include "windef.h"

typedef DWORD(WINAPI* PTHREAD_START_ROUTINE)(LPVOID parameter);
typedef PTHREAD_START_ROUTINE LPTHREAD_START_ROUTINE;

#define CREATE_SUSPENDED 0x00000004
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000
#define STILL_ACTIVE 259

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Null on failure. The stack is at least the host's default size.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creationFlags, LPDWORD threadId);
// Both return the previous suspend count, or 0xFFFFFFFF for a handle that is
// not a thread.
DWORD ResumeThread(HANDLE thread);
DWORD SuspendThread(HANDLE thread);
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// STILL_ACTIVE until the thread has ended, then its exit code.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);
DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// The pseudo-handle that stands for the calling process; closing it does nothing.
inline HANDLE GetCurrentProcess() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
[[noreturn]] void ExitThread(DWORD exitCode);
