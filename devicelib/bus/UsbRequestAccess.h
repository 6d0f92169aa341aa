// The bus back-end of the USB boxes whose bridge chip takes USB vendor
// requests through the request tunnel on the capture filter
// (UsbRequestTunnel.h). Every operation costs a Set and a Get; a block write
// adds 5 ms for the bridge to finish it on the I2C bus.
//
// Its twin for the Trident USB box drives the reset line the other way up
// and on another pin, and has an aux line.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

class CUsbRequestAccess : public CBusAccess {
public:
    CUsbRequestAccess() = default;
    ~CUsbRequestAccess() override;

    // The context is ignored.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // One byte from a device without a sub-address (length must be 1).
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Address, first data byte, then 1-10 more (3-12 bytes in all).
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // The bridge has no GPIO word to read: 1, nothing written.
    HRESULT GPIO_Read(DWORD* word) override;
    // Not a value and a mask: the level of one line and its pin (0-7, the
    // low byte counts).
    HRESULT GPIO_Write(DWORD level, DWORD pin) override;
    // The reset line is pin 0, driven inverted.
    HRESULT SetResetLine(int level) override;
    HRESULT WriteRegister(DWORD reg, DWORD value) override;
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;

    // The tunnel protocol; the reply replaces the buffer's start, and at most
    // `capacity` bytes of it are copied.
    HRESULT Transfer(BYTE* buffer, DWORD* length, DWORD capacity);
    // An 8-byte setup packet; a reply lands in its place.
    HRESULT SendSetup(BYTE* setup);
    HRESULT ReadI2C(BYTE device, int subAddress, BYTE* value) { return I2C_ReadByte(device, subAddress, value); }
    HRESULT WriteI2C(BYTE device, int subAddress, BYTE value) { return I2C_WriteByte(device, subAddress, value); }

protected:
    IKsPropertySet* m_pProperties = nullptr;
};

class CTridentUsbAccess : public CUsbRequestAccess {
public:
    // The reset line is pin 1, not inverted; the aux line pin 0.
    HRESULT SetResetLine(int level) override;
    HRESULT SetAuxLine(int level) override;
};
