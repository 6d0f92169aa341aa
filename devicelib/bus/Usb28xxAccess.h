// The bus back-end of the USB 28xx bridge boxes, through the bridge client
// (Usb28xxDevice.h). The context of Attach is the bridge's friendly name;
// every operation answers 1 while the bridge is not open, 0 on success.
#pragma once

#include <string>
#include <vector>

#include "BusAccess.h"
#include "Usb28xxDevice.h"

class CUsb28xxAccess : public CBusAccess {
public:
    CUsb28xxAccess() = default;
    ~CUsb28xxAccess() override;

    // The filter is ignored; `context` points at the bridge's name. An empty
    // name answers 1; otherwise 0, whether or not the bridge opened.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // The GPIO byte in the word's low byte; the mask is ignored on writes.
    HRESULT GPIO_Read(DWORD* word) override;
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

    void OpenBridge();
    void CloseBridge();
    bool IsOpen() const { return m_open; }
    // The addresses from 0 to `last` (below 255) whose one-byte read answers
    // with a bit of `mask` set; returns how many were appended.
    int ProbeI2CAddresses(std::vector<BYTE>* found, int last, BYTE mask);
    CUsb28xxDevice& Device() { return m_device; }

private:
    static HRESULT Status(LONG status) { return status < 0 ? 1 : 0; }

    CUsb28xxDevice m_device;
    std::string m_name;
    bool m_open = false;
};
