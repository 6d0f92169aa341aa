// The bus back-end of cards whose drivers share the GPIO lines with other
// programs: I2C and GPIO through the card bus property set, every access
// made under the machine-wide named mutex "GPIO_LOCK". Each operation checks
// its arguments, waits at most 1000 ms for the mutex (E_FAIL and nothing sent
// when it is not obtained), makes one property call, releases the mutex and
// returns the call's result.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"
#include "NamedMutex.h"

class CGpioLockAccess : public CBusAccess {
public:
    CGpioLockAccess();
    ~CGpioLockAccess() override;

    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // The address byte goes as the caller gives it.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    // Holds the mutex 100 ms after the call, whatever its result, so that the
    // lines settle before another program touches them.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

    // The two 16-bit chip ids, zero-extended; written even when the call failed.
    virtual HRESULT GetChipIds(DWORD* first, DWORD* second);

protected:
    template <typename Action>
    HRESULT Locked(Action action);

    IKsPropertySet* m_pProperties = nullptr;
    CNamedMutex m_gpioLock;
};

// The variant whose GPIO writes keep the card's input and mute lines (bits
// 12-14): under "GPIO_LOCK" it reads the word, writes the caller's bits with
// those lines as read unless the caller's mask covers them, and adds no
// settling pause of its own; the paused write sleeps inside the lock.
class CGpioLockKeepAccess : public CGpioLockAccess {
public:
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;
    HRESULT GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs) override;
};
