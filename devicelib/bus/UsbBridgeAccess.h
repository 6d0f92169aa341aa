// The bus back-end of the Drummet and Fallowin boxes: USB vendor requests to
// their bridge chip (UsbVendorRequest.h). When it attaches it finds out
// whether the board's EEPROM takes one-byte or two-byte addresses, and reads
// and writes the chips whose address has bit 7 or 5 set in the two-byte form
// unless the EEPROM takes one-byte addresses.
#pragma once

#include "BusAccess.h"
#include "UsbVendorRequest.h"

class CUsbBridgeAccess : public CBusAccess {
public:
    CUsbBridgeAccess() = default;

    // The context is ignored.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // {C0} or {C1}: the tuner's status byte into buffer[0]; otherwise
    // {device, sub-address, room} with length - 2 bytes (1-10) read into the
    // buffer from buffer[0] on.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // {device, sub-address, data}: up to 9 data bytes in one request, more in
    // chunks of 8 to the same sub-address, 2 ms apart.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // Bit k of the low byte is pin k, for pins 1 to 7.
    HRESULT GPIO_Read(DWORD* word) override;
    // Not a value and a mask: the level of one line and its pin (0-7).
    HRESULT GPIO_Write(DWORD level, DWORD pin) override;
    // The reset line is pin 1.
    HRESULT SetResetLine(int level) override;
    HRESULT WriteRegister(DWORD reg, DWORD value) override;
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;

    // The two-byte-address form whatever the EEPROM, without the lock.
    HRESULT ReadI2C16(BYTE device, BYTE subAddress, BYTE* value);
    HRESULT WriteI2C16(BYTE device, BYTE subAddress, BYTE value);

    bool EepromTakesOneByteAddresses() const { return m_oneByteEeprom; }

private:
    bool UsesTwoByteForm(BYTE device) const { return !m_oneByteEeprom && (device & 0xA0); }

    CUsbVendorRequest m_request;
    int m_oneByteEeprom = 0;
};
