// Holds a critical section for the life of one bus operation.
#pragma once

#include <windows.h>

class CCritSecLock {
public:
    explicit CCritSecLock(CRITICAL_SECTION* section) : m_pSection(section) { EnterCriticalSection(m_pSection); }
    CCritSecLock(const CCritSecLock&) = delete;
    CCritSecLock& operator=(const CCritSecLock&) = delete;
    virtual ~CCritSecLock() { LeaveCriticalSection(m_pSection); }

private:
    CRITICAL_SECTION* m_pSection;
};
