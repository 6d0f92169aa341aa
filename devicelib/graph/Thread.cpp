#include "Thread.h"

#include <process.h>

CThread::CThread()
    : m_hThread(nullptr), m_nThreadId(0), m_nSuspendCount(0), m_bStop(0), m_hStopEvent(nullptr), m_bEnded(0)
{
    m_hStopEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    m_hThread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, &CThread::ThreadProc, this, CREATE_SUSPENDED, &m_nThreadId));
    m_nSuspendCount = 1;
}

CThread::~CThread() { CThread::Stop(); }

unsigned CThread::ThreadProc(void* self)
{
    auto* thread = static_cast<CThread*>(self);
    if (thread->IsValid()) thread->Run();
    unsigned exitCode = static_cast<unsigned>(thread->GetExitCode());
    InterlockedExchange(&thread->m_bEnded, 1);
    return exitCode;
}

int CThread::Resume()
{
    if (!m_hThread || m_bEnded) return -1;
    if (m_nSuspendCount <= 0) return m_nSuspendCount;
    int previous = static_cast<int>(ResumeThread(m_hThread));
    if (previous != -1) InterlockedDecrement(&m_nSuspendCount);
    return previous;
}

int CThread::Suspend()
{
    int previous = static_cast<int>(SuspendThread(m_hThread));
    if (previous != -1) InterlockedIncrement(&m_nSuspendCount);
    return previous;
}

BOOL CThread::SetPriority(int priority) { return SetThreadPriority(m_hThread, priority); }

int CThread::GetPriority() { return GetThreadPriority(m_hThread); }

BOOL CThread::Stop()
{
    InterlockedExchange(&m_bStop, 1);
    if (m_hThread) {
        SetEvent(m_hStopEvent);
        // A worker never resumed must still run to see the flag and end.
        while (m_nSuspendCount > 0) {
            if (Resume() == -1) break;
        }
        WaitForSingleObject(m_hThread, INFINITE);
        CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    if (m_hStopEvent) {
        CloseHandle(m_hStopEvent);
        m_hStopEvent = nullptr;
    }
    return 1;
}

BOOL CThread::IsValid() { return m_hStopEvent != nullptr; }

CEventWorkerThread::CEventWorkerThread(CDeviceEventSource* owner) : m_pOwner(owner) {}

CEventWorkerThread::~CEventWorkerThread() { Stop(); }

BOOL CEventWorkerThread::IsValid() { return m_pOwner ? CThread::IsValid() : 0; }

void CEventWorkerThread::Run()
{
    HANDLE deviceEvent = m_pOwner->m_hDeviceEvent;
    void (*callback)() = m_pOwner->m_pfnEventCallback;
    HANDLE events[2] = {m_hStopEvent, deviceEvent};
    while (!m_bStop) {
        DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (result != WAIT_OBJECT_0 + 1) {
            ResetEvent(deviceEvent);
            return;
        }
        if (callback) callback();
    }
}

int CEventWorkerThread::GetExitCode() { return 0; }
