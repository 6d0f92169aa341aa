/*
 * Keeps a single piece of state, the owner, which no transfer consults, so transfers fail alike
 * before and after Attach.
 */
#include "DvbcBusAccess.h"

HRESULT CDvbcBusAccess::Attach(IUnknown* filter, ULONG_PTR owner)
{
    // A later call with another owner returns S_OK but changes nothing; zero fails only while no
    // owner is held.
    if (!m_owner) m_owner = owner;
    return m_owner ? S_OK : E_FAIL;
}

// The output is left untouched, so callers must test the result first.
HRESULT CDvbcBusAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::I2C_ReadSeq(BYTE* buffer, int length) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::I2C_WriteSeq(BYTE* buffer, int length) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::GPIO_Read(DWORD* word) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::GPIO_Write(DWORD value, DWORD mask) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::SetResetLine(int level) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::WriteRegister(DWORD reg, DWORD value) { return E_NOTIMPL; }

HRESULT CDvbcBusAccess::ReadRegister(DWORD reg, BYTE* value) { return E_NOTIMPL; }
