// The bus of the hardware-encoder box: the driver's register and I2C access
// interface on the box's capture filter. The box has no GPIO lines reachable
// this way; its EEPROM and video decoder are reached through the two register
// operations added here, which take an explicit width and flags.
#pragma once

#include "BusAccess.h"
#include "platform/hardware/DriverBusControl.h"

class CGo7007BusAccess : public CBusAccess {
public:
    // Every call hands the driver this flags value.
    static constexpr ULONG kDriverFlags = 0x8000;

    CGo7007BusAccess() = default;
    ~CGo7007BusAccess() override;

    // Queries `filter` for the driver interface; the context is ignored.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    // Registers above 0xFF are addressed with 16 bits, the others with 8.
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // The driver reads one register at a time: byte i of the reply comes from
    // register i of the device, which is what a sequential read from register
    // 0 gives. A failure at any byte fails the whole read.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // No GPIO: both succeed and do nothing (the read leaves the word alone).
    HRESULT GPIO_Read(DWORD* word) override;
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

    virtual HRESULT ReadDeviceRegister(BYTE device, int widthBits, DWORD reg, BYTE* value, DWORD flags);
    // Sends the device address and the register's low byte as the header and
    // the value as data; the width is not passed on.
    virtual HRESULT WriteDeviceRegister(BYTE device, int widthBits, DWORD reg, BYTE value, DWORD flags);

protected:
    IDriverBusControl* m_pControl = nullptr;
};
