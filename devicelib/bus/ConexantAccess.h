// The MPEG-2 encoder cards on Conexant's encoder driver reach their tuner,
// video decoder, IF demodulator, EEPROM and key controller through an I2C
// tunnel in the driver's encoder property set (property 20): a 9-byte request
// naming the 7-bit device, a mode byte that tells the driver the shape of the
// transfer, and a sub-address field, with the 32-bit value as data.
//
// CConexantAccess is the bus of the MPEG-2 Box; CConexantAccess2, of the
// Sablon device, reads the second reply byte of a plain read, writes blocks
// in chunks of up to seven bytes and has a reset line. Both serialise every
// operation with a lock of their own.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

// {D2185A40-0398-11D3-A53E-00A0C9EF506A}
inline constexpr GUID PROPSETID_ConexantEncoder = {
    0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};

namespace conexant {

inline constexpr DWORD kI2CProperty = 20;
inline constexpr DWORD kResetLineProperty = 25;
inline constexpr DWORD kI2CRequestLength = 9;

// Mode bytes of the I2C tunnel.
enum Mode : BYTE {
    kWriteRegister = 0,   // decoder register, one byte
    kReadRegister = 1,    // decoder register
    kWriteByte = 2,       // sub-address, one byte
    kReadByte = 3,        // sub-address, one byte
    kWriteDemodulator = 8,
    kWriteFour = 10,      // two bytes of sub-address field, two of value
    kWriteFive = 18,      // two bytes, then three
    kReadPlain = 0x21,    // no sub-address, low reply byte
    kReadPlainSecond = 0x38,  // no sub-address, reply bits 16-23
};

}  // namespace conexant

// The property wrappers: 0 for a null filter, a filter without
// IKsPropertySet, or a property the driver does not report as supported in
// that direction; else 1 when the call returned S_OK.
BOOL ConexantSetProperty(IUnknown* filter, DWORD id, void* buffer, DWORD length);
BOOL ConexantGetProperty(IUnknown* filter, DWORD id, void* buffer, DWORD length);
BOOL ConexantSetPropertyEx(IUnknown* filter, DWORD id, void* instance, DWORD instanceLength, void* data,
                           DWORD dataLength);
BOOL ConexantGetPropertyEx(IUnknown* filter, DWORD id, void* instance, DWORD instanceLength, void* data,
                           DWORD dataLength);
// The same in any property set of the driver.
BOOL ConexantSetSetProperty(IUnknown* filter, const GUID& set, DWORD id, void* buffer, DWORD length);

// The I2C tunnel (1 on success).
BOOL ConexantI2CRead(IUnknown* filter, BYTE device, BYTE mode, DWORD subAddress, DWORD* reply);
BOOL ConexantI2CWrite(IUnknown* filter, BYTE device, BYTE mode, DWORD subAddress, DWORD value);
// Property 25: the reset line, 1 or 0.
BOOL ConexantSetResetLine(IUnknown* filter, int level);

// The card's decoder at 7-bit address 0x21, its EEPROM at 0x51 and its tuner.
BOOL ConexantWaitStatusClear(IUnknown* filter);
BOOL ConexantTestStatusBit5(IUnknown* filter, int* clear);
BOOL ConexantTestStatusBit1(IUnknown* filter, int state);
BOOL ConexantReadStatus(IUnknown* filter, DWORD* status);
// Inputs 0, 1 and 2 in states 1 and 2.
BOOL ConexantSelectInput(IUnknown* filter, int input, int state);
BOOL ConexantReadPicture(IUnknown* filter, BYTE reg, DWORD* value, int standard);
BOOL ConexantWritePicture(IUnknown* filter, BYTE reg, DWORD value, int standard);
// The IF demodulator at 0x43 set up for standard 5; the variant picks the
// control word of the second form.
BOOL ConexantSetIfDemod(IUnknown* filter, int standard, bool secondForm = false);
BOOL ConexantEepromRead(IUnknown* filter, BYTE subAddress, BYTE* value);
BOOL ConexantEepromWrite(IUnknown* filter, BYTE subAddress, BYTE value);
BOOL ConexantReadTunerStatus(IUnknown* filter);
BOOL ConexantTuneFrequency(IUnknown* filter, DWORD kHz);
// Tunes a channel number (cable when `air` is 0) with the tuner of `kind`.
BOOL ConexantTuneChannel(IUnknown* filter, int kind, int channel, int air);
BOOL ConexantWaitTunerLock(IUnknown* filter, BYTE device);

class CConexantAccess : public CBusAccess {
public:
    CConexantAccess();
    ~CConexantAccess() override;

    // The context is ignored; no interface is queried here.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    // Device 0x20 (8-bit 0x40/0x41) is the decoder, read at 0x21 in its mode.
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // One byte into buffer[0], whatever the length.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Exactly four bytes after the address: the tuner's divider and control.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

protected:
    IUnknown* m_pFilter = nullptr;
    CRITICAL_SECTION m_ownLock;
};

class CConexantAccess2 : public CConexantAccess {
public:
    // The second reply byte into buffer[1]; buffer[0] keeps the address.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Chunks of up to seven data bytes, each led by buffer[1].
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // 1 on success, 0 on failure.
    HRESULT SetResetLine(int level) override;
};
