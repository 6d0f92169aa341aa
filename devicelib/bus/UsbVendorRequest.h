// USB vendor requests to the bridge chip of the Drummet and Fallowin boxes,
// through the request tunnel (UsbRequestTunnel.h): one operation per request
// the bridge back-end needs. Takes no lock; its owner serialises.
#pragma once

#include <ksproxy.h>

class CUsbVendorRequest {
public:
    CUsbVendorRequest() = default;
    virtual ~CUsbVendorRequest();
    CUsbVendorRequest(const CUsbVendorRequest&) = delete;
    CUsbVendorRequest& operator=(const CUsbVendorRequest&) = delete;

    HRESULT Attach(IUnknown* filter);
    void Detach();

    // The tunnel protocol: E_INVALIDARG without an interface or buffer, or
    // above 18 request bytes. The reply (at most 20 bytes) replaces the
    // buffer's start; `*length` becomes its count.
    HRESULT Transfer(BYTE* buffer, DWORD* length);
    // A 20-byte buffer holding an 8-byte setup packet.
    HRESULT SendSetup(BYTE* buffer);

    // Request 14: a register of a device with a two-byte-address EEPROM's form.
    HRESULT ReadByte14(BYTE device, BYTE subAddress, BYTE* value);
    HRESULT WriteByte14(BYTE device, BYTE subAddress, BYTE value);
    // Request 16: a register, and blocks of 1-10 bytes at one sub-address.
    HRESULT ReadByte16(BYTE device, BYTE subAddress, BYTE* value);
    HRESULT WriteByte16(BYTE device, BYTE subAddress, BYTE value);
    // buffer = {device, sub-address, room for n}; total = n + 2. The bytes
    // read land from buffer[0] on.
    HRESULT ReadBlock16(BYTE* buffer, int total);
    // buffer = {device, sub-address, n data bytes}; total = n + 2.
    HRESULT WriteBlock16(BYTE* buffer, int total);
    // buffer = {sub-address, n data bytes}; total = n + 1.
    HRESULT WriteBlock16(BYTE device, const BYTE* buffer, int total);
    // Request 7: a bridge register.
    HRESULT ReadRegister(BYTE reg, BYTE* value);
    HRESULT WriteRegister(BYTE reg, BYTE value);
    // Request 3: GPIO pins; the read takes pins 1-7, the write 0-7.
    HRESULT ReadPin(int pin, BYTE* level);
    HRESULT WritePin(int pin, BYTE level);
    // Pins 7 down to 1; bit k of the byte is pin k (bit 0 stays 0). The
    // result is the last read's.
    HRESULT ReadAllPins(BYTE* pins);
    // Request 9: a byte from a device without a sub-address.
    HRESULT ReadPlain(BYTE value, BYTE* reply);

    // Writes and reads back the EEPROM at A0: 1 when it takes one-byte
    // addresses, 0 when two. Leaves offset 0 as it found it.
    int ProbeEepromWidth();

private:
    IKsPropertySet* m_pProperties = nullptr;
};
