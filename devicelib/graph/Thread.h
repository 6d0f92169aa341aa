// Worker threads of the device library. A worker is created suspended, so
// its body never sees a half-built object; its owner resumes it once and
// deletes it when done, which stops it (flag and event) and joins it.
#pragma once

#include <windows.h>

class CThread {
public:
    CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    virtual BOOL Stop();
    virtual BOOL IsValid();
    // A derived class stops the thread in its own destructor: by the time this
    // one runs, the derived body and its members are gone.
    virtual ~CThread();

    int Resume();
    int Suspend();
    BOOL SetPriority(int priority);
    int GetPriority();

protected:
    virtual void Run() = 0;
    virtual int GetExitCode() = 0;

    HANDLE m_hThread;
    unsigned m_nThreadId;
    volatile LONG m_nSuspendCount;
    // Written with InterlockedExchange only; bodies read it before each unit
    // of work and sleep on m_hStopEvent, so a Stop ends them at once.
    volatile LONG m_bStop;
    HANDLE m_hStopEvent;

private:
    static unsigned ThreadProc(void* self);

    volatile LONG m_bEnded;
};

// What a capture device with driver events offers its event worker: the
// event the driver signals and what to call each time.
class CDeviceEventSource {
public:
    HANDLE m_hDeviceEvent = nullptr;
    void (*m_pfnEventCallback)() = nullptr;
};

class CEventWorkerThread : public CThread {
public:
    explicit CEventWorkerThread(CDeviceEventSource* owner);
    ~CEventWorkerThread() override;

    BOOL IsValid() override;

protected:
    void Run() override;
    int GetExitCode() override;

    CDeviceEventSource* m_pOwner;
};
