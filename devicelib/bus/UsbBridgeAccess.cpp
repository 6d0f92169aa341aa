/*
 * Turns the generic bus operations into vendor requests made by m_request, choosing per device
 * between two I2C address forms. Attach must run first, because it connects m_request and probes
 * the EEPROM width on which that choice rests. The overridden I2C and register operations hold
 * m_cs for their whole length, so a write split into chunks is not interrupted by another of them.
 */
#include "UsbBridgeAccess.h"

#include <algorithm>

#include "CritSecLock.h"

namespace {

constexpr BYTE kTunerRead = 0xC1;
constexpr int kLongestSingleWrite = 9;  // data bytes sent in one request
constexpr int kChunk = 8;
constexpr DWORD kChunkPauseMs = 2;

}  // namespace

HRESULT CUsbBridgeAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    HRESULT result = m_request.Attach(filter);
    // Probed only after a successful attach, since the probe itself needs the connection;
    // otherwise the earlier setting stays.
    if (SUCCEEDED(result)) m_oneByteEeprom = m_request.ProbeEepromWidth();
    return result;
}

HRESULT CUsbBridgeAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    const BYTE sub = static_cast<BYTE>(subAddress);
    // Example with a two-byte EEPROM: device 0xA0 shares bits with 0xA0 and takes the first form,
    // 0x40 shares none and takes the second.
    return UsesTwoByteForm(device) ? m_request.ReadByte14(device, sub, value)
                                   : m_request.ReadByte16(device, sub, value);
}

HRESULT CUsbBridgeAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    const BYTE sub = static_cast<BYTE>(subAddress);
    return UsesTwoByteForm(device) ? m_request.WriteByte14(device, sub, value)
                                   : m_request.WriteByte16(device, sub, value);
}

HRESULT CUsbBridgeAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer) return E_POINTER;
    // Setting bit 0 lets 0xC0 and 0xC1 both match. The status byte overwrites the address in
    // buffer[0], and `length` is not looked at.
    if ((buffer[0] | 1) == kTunerRead) return m_request.ReadPlain(buffer[0], buffer);
    return m_request.ReadBlock16(buffer, length);
}

HRESULT CUsbBridgeAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer) return E_POINTER;
    const int n = length - 2;
    if (n <= kLongestSingleWrite) return m_request.WriteBlock16(buffer, length);
    const BYTE device = buffer[0];
    BYTE chunk[1 + kChunk];
    // Each chunk starts with the sub-address, followed by up to 8 data bytes. With 20 data bytes
    // the requests carry 8, 8 and 4.
    chunk[0] = buffer[1];
    HRESULT result = S_OK;
    int sent = 0;
    while (sent + kChunk <= n) {
        std::copy_n(buffer + 2 + sent, kChunk, chunk + 1);
        result = m_request.WriteBlock16(device, chunk, 1 + kChunk);
        sent += kChunk;
        Sleep(kChunkPauseMs);
        if (FAILED(result)) break;
    }
    const int rest = n % kChunk;
    if (rest == 0) return result;
    std::copy_n(buffer + 2 + sent, rest, chunk + 1);
    return m_request.WriteBlock16(device, chunk, 1 + rest);
}

HRESULT CUsbBridgeAccess::GPIO_Read(DWORD* word)
{
    BYTE pins = 0;
    HRESULT result = m_request.ReadAllPins(&pins);
    if (SUCCEEDED(result) && word) *word = pins;
    return result;
}

HRESULT CUsbBridgeAccess::GPIO_Write(DWORD level, DWORD pin)
{
    // A pin above 7 is passed on as -1 rather than cut down to a valid-looking number. Only the
    // low byte of `level` gets through.
    return m_request.WritePin(pin > 7 ? -1 : static_cast<int>(pin), static_cast<BYTE>(level));
}

HRESULT CUsbBridgeAccess::SetResetLine(int level) { return GPIO_Write(level != 0, 1); }

HRESULT CUsbBridgeAccess::WriteRegister(DWORD reg, DWORD value)
{
    CCritSecLock lock(&m_cs);
    return m_request.WriteRegister(static_cast<BYTE>(reg), static_cast<BYTE>(value));
}

HRESULT CUsbBridgeAccess::ReadRegister(DWORD reg, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    return m_request.ReadRegister(static_cast<BYTE>(reg), value);
}

HRESULT CUsbBridgeAccess::ReadI2C16(BYTE device, BYTE subAddress, BYTE* value)
{
    return m_request.ReadByte14(device, subAddress, value);
}

HRESULT CUsbBridgeAccess::WriteI2C16(BYTE device, BYTE subAddress, BYTE value)
{
    return m_request.WriteByte14(device, subAddress, value);
}
