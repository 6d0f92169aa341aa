// The hardware bus of one capture card: I2C byte and block transfers, the
// GPIO word, chip registers, driver notification and two control lines. Each
// driver family has its own back-end; everything above the bus (EEPROM, keys,
// tuners) talks to the card only through this interface.
//
// I2C addresses are 8-bit wire addresses (bit 0 the read flag); callers pass
// either form and each back-end sets or clears the bit as its transport
// needs. A block buffer starts with the device address. Results are COM codes
// of which only S_OK means success: S_FALSE, which several transports answer
// when closed, is a failure like any other.
#pragma once

#include <windows.h>

#include <objbase.h>

class CBusAccess {
public:
    CBusAccess();
    CBusAccess(const CBusAccess&) = delete;
    CBusAccess& operator=(const CBusAccess&) = delete;
    virtual ~CBusAccess();

    // Binds the back-end to its driver; `context` means what the back-end
    // says (most ignore it). Attaching again drops the previous binding.
    virtual HRESULT Attach(IUnknown* filter, ULONG_PTR context) = 0;
    // One register of a device; the sub-address is the register number.
    virtual HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) = 0;
    virtual HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) = 0;
    // buffer[0] holds the device address; on success the bytes read replace
    // the buffer from buffer[0] on, on failure the address stays.
    virtual HRESULT I2C_ReadSeq(BYTE* buffer, int length) = 0;
    // buffer[0] is the device address, the rest the data; length counts both.
    virtual HRESULT I2C_WriteSeq(BYTE* buffer, int length) = 0;
    virtual HRESULT GPIO_Read(DWORD* word) = 0;
    // Changes only the bits set in `mask`, on back-ends that support masks.
    virtual HRESULT GPIO_Write(DWORD value, DWORD mask) = 0;
    // A GPIO write whose strobe end waits `pauseMs`; without a back-end of its
    // own, the plain write.
    virtual HRESULT GPIO_WriteWait(DWORD value, DWORD mask, DWORD pauseMs);
    virtual HRESULT SetNotifyEvent(HANDLE event);
    virtual HRESULT StartNotify(DWORD value);
    virtual HRESULT StopNotify();
    virtual HRESULT SetNotifyParam(DWORD value);
    virtual HRESULT SetResetLine(int level);
    // A register of the bridge or decoder chip; E_FAIL where there is none.
    virtual HRESULT WriteRegister(DWORD reg, DWORD value);
    virtual HRESULT ReadRegister(DWORD reg, BYTE* value);
    virtual HRESULT SetAuxLine(int level);

protected:
    // Held for the whole of each operation, so that a multi-step sequence of
    // one operation never interleaves with another thread's.
    CRITICAL_SECTION m_cs;
};
