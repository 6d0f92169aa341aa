/*
 * Creates and destroys the lock for the back-ends and answers for operations they leave out:
 * notification and control lines succeed without effect, register access fails.
 */
#include "BusAccess.h"

CBusAccess::CBusAccess() { InitializeCriticalSection(&m_cs); }

CBusAccess::~CBusAccess() { DeleteCriticalSection(&m_cs); }

// The pause is dropped; the virtual call reaches the back-end's own GPIO_Write.
HRESULT CBusAccess::GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs) { return GPIO_Write(value, mask); }

HRESULT CBusAccess::SetNotifyEvent(HANDLE event) { return S_OK; }

HRESULT CBusAccess::StartNotify(DWORD value) { return S_OK; }

HRESULT CBusAccess::StopNotify() { return S_OK; }

HRESULT CBusAccess::SetNotifyParam(DWORD value) { return S_OK; }

HRESULT CBusAccess::SetResetLine(int level) { return S_OK; }

HRESULT CBusAccess::WriteRegister(DWORD reg, DWORD value) { return E_FAIL; }

HRESULT CBusAccess::ReadRegister(DWORD reg, BYTE* value) { return E_FAIL; }

HRESULT CBusAccess::SetAuxLine(int level) { return S_OK; }
