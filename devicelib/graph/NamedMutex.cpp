#include "NamedMutex.h"

namespace {
constexpr DWORD kLockTimeoutMs = 1000;
}

CNamedMutex::CNamedMutex(const char* name, BOOL initialOwner) : m_hMutex(CreateMutexA(nullptr, initialOwner, name)) {}

CNamedMutex::~CNamedMutex()
{
    if (m_hMutex) CloseHandle(m_hMutex);
}

BOOL CNamedMutex::Lock()
{
    if (!m_hMutex) return 0;
    DWORD result = WaitForSingleObject(m_hMutex, kLockTimeoutMs);
    if (result == WAIT_ABANDONED) {
        // The previous holder died mid-operation; what it guarded may be in
        // any state, so this attempt fails and leaves the mutex free.
        ReleaseMutex(m_hMutex);
        return 0;
    }
    return result == WAIT_OBJECT_0 ? 1 : 0;
}

BOOL CNamedMutex::Unlock() { return m_hMutex ? ReleaseMutex(m_hMutex) : 0; }
