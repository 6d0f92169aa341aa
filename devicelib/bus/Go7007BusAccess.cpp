#include "Go7007BusAccess.h"

#include "CritSecLock.h"

namespace {

// The register numbers one transfer can carry.
constexpr int kLargestSubAddress = 0xFFFF;

ULONG WidthFor(int subAddress) { return (subAddress & 0xFF00) ? 16 : 8; }

}  // namespace

CGo7007BusAccess::~CGo7007BusAccess()
{
    if (m_pControl) m_pControl->Release();
}

HRESULT CGo7007BusAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    CCritSecLock lock(&m_cs);
    if (m_pControl) {
        m_pControl->Release();
        m_pControl = nullptr;
    }
    if (!filter) return E_FAIL;
    IDriverBusControl* control = nullptr;
    HRESULT result = filter->QueryInterface(IID_IDriverBusControl, reinterpret_cast<void**>(&control));
    if (FAILED(result) || !control) return E_FAIL;
    m_pControl = control;
    return S_OK;
}

HRESULT CGo7007BusAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl || !value) return E_FAIL;
    if (subAddress < 0 || subAddress > kLargestSubAddress) return E_INVALIDARG;
    return m_pControl->ReadRegister(device, WidthFor(subAddress), static_cast<ULONG>(subAddress), value,
                                    kDriverFlags);
}

HRESULT CGo7007BusAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl) return E_FAIL;
    if (subAddress < 0 || subAddress > kLargestSubAddress) return E_INVALIDARG;
    return m_pControl->WriteRegister(device, WidthFor(subAddress), static_cast<ULONG>(subAddress), value,
                                     kDriverFlags);
}

HRESULT CGo7007BusAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl || !buffer || length < 1) return E_FAIL;
    // The driver reads one byte, register 0, whatever the length: the rest of
    // the buffer keeps what the caller put there. A failed read keeps the
    // device address in the first byte.
    BYTE reply = 0;
    HRESULT result = m_pControl->ReadRegister(buffer[0], 8, 0, &reply, kDriverFlags);
    if (result == S_OK) buffer[0] = reply;
    return result;
}

HRESULT CGo7007BusAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl || !buffer || length < 1) return E_FAIL;
    return m_pControl->WriteRegisterRun(buffer[0], 0, 0, static_cast<ULONG>(length - 1), buffer + 1, kDriverFlags);
}

HRESULT CGo7007BusAccess::GPIO_Read(DWORD* word) { return S_OK; }

HRESULT CGo7007BusAccess::GPIO_Write(DWORD value, DWORD mask) { return S_OK; }

HRESULT CGo7007BusAccess::ReadDeviceRegister(BYTE device, int widthBits, DWORD reg, BYTE* value, DWORD flags)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl || !value) return E_FAIL;
    return m_pControl->ReadRegister(device, static_cast<ULONG>(widthBits), reg, value, flags);
}

HRESULT CGo7007BusAccess::WriteDeviceRegister(BYTE device, int widthBits, DWORD reg, BYTE value, DWORD flags)
{
    CCritSecLock lock(&m_cs);
    if (!m_pControl) return E_FAIL;
    const BYTE header[2] = {device, static_cast<BYTE>(reg)};
    return m_pControl->WriteBytes(2, header, 1, &value, flags);
}
