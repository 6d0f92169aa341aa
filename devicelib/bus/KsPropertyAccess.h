// Bus back-ends over the card bus property set (BusPropertySet.h), reached
// through IKsPropertySet on the filter a device attaches.
//
//   CKsPropertyAccess   the full back-end: I2C, GPIO through the select and
//                       data registers, reset line, register reads and the
//                       driver's event notification.
//   CKsPropertyAccess2  the variant the capture-device base opens: its GPIO
//                       write holds the strobe for 120 ms before the end, and
//                       it has no notification and no separate paused write.
//                       Its reset line and register reads hold the lock too,
//                       so that a tuner's reset pulse and the key thread's
//                       GPIO read never interleave their register steps.
//   CPhTVTuneAccess     the variant for the "PhTVTune" tuner filter: as
//                       CKsPropertyAccess2, without a reset line.
//
// Every I2C, GPIO and notification operation holds the object's critical
// section for its whole sequence; Attach, the reset line and the register
// operations take no lock. A GPIO sequence stops at the first register step
// that does not answer S_OK and returns that result; the steps after it, the
// strobe end included, are not sent.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

class CKsPropertyAccess : public CBusAccess {
public:
    CKsPropertyAccess() = default;
    ~CKsPropertyAccess() override;

    // E_POINTER for a null filter; the context is ignored.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // Sets the read bit in the caller's buffer[0] before the call.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Clears the read bit in the caller's buffer[0] before the call.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    // The strobe end follows at once.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;
    // The strobe end follows after `pauseMs`, still holding the lock.
    HRESULT GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs) override;
    HRESULT SetNotifyEvent(HANDLE event) override;
    HRESULT StartNotify(DWORD value) override;
    HRESULT StopNotify() override;
    HRESULT SetNotifyParam(DWORD value) override;
    // GPIO bit 18, changed without a strobe.
    HRESULT SetResetLine(int level) override;
    // Byte (reg & 3) of the aligned 32-bit register.
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;

    HRESULT GetRegister32(DWORD reg, DWORD* value);
    HRESULT SetRegister32(DWORD reg, DWORD value);

protected:
    // Select the mask, strobe it, write the word, pause, strobe end.
    HRESULT WriteGpioSequence(DWORD value, DWORD mask, DWORD pauseMs);
    HRESULT SetValue(DWORD id, DWORD value);

    IKsPropertySet* m_pProperties = nullptr;
};

class CKsPropertyAccess2 : public CKsPropertyAccess {
public:
    // Waits 120 ms before the strobe end.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;
    HRESULT GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs) override;
    HRESULT SetNotifyEvent(HANDLE event) override;
    HRESULT StartNotify(DWORD value) override;
    HRESULT StopNotify() override;
    HRESULT SetNotifyParam(DWORD value) override;
    HRESULT SetResetLine(int level) override;
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;
};

class CPhTVTuneAccess : public CKsPropertyAccess2 {
public:
    HRESULT SetResetLine(int level) override;
};
