// A mutex shared by every process of the machine, waited for at most 1000 ms
// so that a stuck peer can never hang the caller; callers skip the guarded
// work when Lock fails.
#pragma once

#include <windows.h>

class CNamedMutex {
public:
    CNamedMutex(const char* name, BOOL initialOwner);
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;
    virtual ~CNamedMutex();

    BOOL Lock();
    BOOL Unlock();

private:
    HANDLE m_hMutex;
};
