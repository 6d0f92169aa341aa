#include "Usb28xxAccess.h"

#include "CritSecLock.h"

namespace {

constexpr HRESULT kClosed = 1;
constexpr int kLastAddress = 254;

}  // namespace

CUsb28xxAccess::~CUsb28xxAccess() { CloseBridge(); }

HRESULT CUsb28xxAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    const char* name = reinterpret_cast<const char*>(context);
    m_name = name ? name : "";
    if (m_name.empty()) return kClosed;
    OpenBridge();
    return S_OK;
}

void CUsb28xxAccess::OpenBridge()
{
    CCritSecLock lock(&m_cs);
    if (m_open || m_name.empty()) return;
    m_open = m_device.Open(m_name.c_str()) != nullptr;
}

void CUsb28xxAccess::CloseBridge()
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return;
    m_device.Close();
    m_open = false;
}

HRESULT CUsb28xxAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    if (!value) return E_POINTER;
    BYTE byte = *value;
    if (m_device.I2CRead(device, static_cast<BYTE>(subAddress), 1, &byte) < 0) return kClosed;
    *value = byte;
    return S_OK;
}

HRESULT CUsb28xxAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    return Status(m_device.I2CWrite(device, static_cast<BYTE>(subAddress), 1, &value));
}

HRESULT CUsb28xxAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    if (!buffer || length < 1 || length > usb28xx::kLongestTransfer) return E_INVALIDARG;
    std::vector<DWORD> slots(static_cast<size_t>(length), 0);
    if (m_device.I2CReadRaw(buffer[0], length, slots.data()) < 0) return kClosed;
    for (int i = 0; i < length; ++i) buffer[i] = static_cast<BYTE>(slots[i]);
    return S_OK;
}

HRESULT CUsb28xxAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    if (!buffer || length <= 1) return E_INVALIDARG;
    return Status(m_device.I2CWriteRaw(buffer[0], length - 1, buffer + 1));
}

HRESULT CUsb28xxAccess::GPIO_Read(DWORD* word)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    if (!word) return E_POINTER;
    BYTE value = 0;
    if (m_device.ReadGpio(&value) != 0) return kClosed;
    *word = (*word & ~0xFFu) | value;
    return S_OK;
}

HRESULT CUsb28xxAccess::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    if (!m_open) return kClosed;
    const BYTE byte = static_cast<BYTE>(value);
    return m_device.WriteGpio(&byte) == 0 ? S_OK : kClosed;
}

int CUsb28xxAccess::ProbeI2CAddresses(std::vector<BYTE>* found, int last, BYTE mask)
{
    int count = 0;
    for (int address = 0; address <= last && address <= kLastAddress; ++address) {
        BYTE buffer[1] = {static_cast<BYTE>(address)};
        if (I2C_ReadSeq(buffer, 1) != S_OK || !(buffer[0] & mask)) continue;
        if (found) found->push_back(static_cast<BYTE>(address));
        ++count;
    }
    return count;
}
