// The C runtime's thread start and end, as Windows programs call them.
#pragma once

#include <cstdint>

#include "processthreadsapi.h"

#ifndef __stdcall
#define __stdcall
#endif

// Returns the thread handle (close it with CloseHandle), or 0 on failure.
// `initFlag` may hold CREATE_SUSPENDED; `threadId` may be null.
uintptr_t _beginthreadex(void* security, unsigned stackSize, unsigned(__stdcall* start)(void*), void* argument,
                         unsigned initFlag, unsigned* threadId);
// Ends the calling thread with this exit code; its stack is unwound.
[[noreturn]] void _endthreadex(unsigned exitCode);
