// Critical sections hold a host recursive mutex in their own storage.
#include <mutex>
#include <new>

#include "synchapi.h"

namespace {

static_assert(sizeof(std::recursive_mutex) <= sizeof(CRITICAL_SECTION::hostLock));
static_assert(alignof(std::recursive_mutex) <= alignof(CRITICAL_SECTION));

std::recursive_mutex& HostLock(LPCRITICAL_SECTION section)
{
    return *std::launder(reinterpret_cast<std::recursive_mutex*>(section->hostLock));
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    new (section->hostLock) std::recursive_mutex;
    section->SpinCount = 0;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount)
{
    InitializeCriticalSection(section);
    section->SpinCount = spinCount;
    return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) { HostLock(section).lock(); }

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) { return HostLock(section).try_lock() ? TRUE : FALSE; }

void LeaveCriticalSection(LPCRITICAL_SECTION section) { HostLock(section).unlock(); }

void DeleteCriticalSection(LPCRITICAL_SECTION section) { HostLock(section).~recursive_mutex(); }
