// The bus back-end of drivers that take numbered commands: each bus action is
// a driver command sent with KsSynchronousDeviceControl on the capture
// filter's kernel-streaming handle, as a SET request followed by a GET request
// that reads the driver's answer back. I2C transfers are built from single-byte
// start, write, read and stop commands; the GPIO word is reached with the
// driver's mode value set to 0 for the duration.
//
// Command buffer (little-endian; one buffer is input and output of both
// requests): 0 the property set, 16 the property id (4 short, 2 long), 20 the
// request flags, 24 the command code, 28 the status word the driver returns,
// 32/36/40 dword parameters, 48 and 52 the GPIO write flags, 50 the data byte
// of the I2C byte commands, 72 the data block of the GPIO commands.
//
// The object's critical section is held for each operation's whole command
// sequence, so a scan thread's transfer never interleaves with another's.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

// {C44A1A10-0A37-11D2-8328-006097BA83AB}
DEFINE_GUID(PROPSETID_DriverCommand, 0xC44A1A10, 0x0A37, 0x11D2, 0x83, 0x28, 0x00, 0x60, 0x97, 0xBA, 0x83, 0xAB);

namespace driver_command {

// The property of the short buffer (120 bytes) and of the long one (328).
inline constexpr DWORD kShortProperty = 4;
inline constexpr DWORD kLongProperty = 2;
inline constexpr ULONG kShortLength = 120;
inline constexpr ULONG kLongLength = 328;

inline constexpr DWORD kCodeOffset = 24;
inline constexpr DWORD kStatusOffset = 28;
inline constexpr DWORD kModeOffset = 36;
inline constexpr DWORD kGpioReadFlagOffset = 40;
inline constexpr DWORD kGpioWriteFlagOffsets[] = {48, 52};
inline constexpr DWORD kByteOffset = 50;
inline constexpr DWORD kBlockOffset = 72;

enum Command : DWORD {
    kI2CStart = 0x1100000B,
    kI2CStop = 0x1100000C,
    kI2CReadByte = 0x1100000D,
    kI2CWriteByte = 0x1100000E,
    kI2CAfterRead = 0x11000010,
    kSetMode = 0x2,
    kGetMode = 0x10000002,
    kGpioWrite = 0xA,
    kGpioRead = 0x1000000A,
};

}  // namespace driver_command

class CKsCommandAccess : public CBusAccess {
public:
    CKsCommandAccess() = default;

    // Takes the filter's kernel-streaming handle: E_POINTER for a null filter
    // or context, E_INVALIDARG without IKsObject, E_FAIL for a null handle.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    // Start, address, sub-address, start, address | 1, read, stop; only the
    // read's result counts.
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    // Start, address, sub-address, value, stop; the value's write counts.
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // Start, address | 1, then per byte a read and an after-read, stop. A
    // failed read ends at once without a stop. E_FAIL when the whole transfer
    // took more than 200 ms per byte, although the bytes arrived.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Start, every byte as it is, stop; a failed write ends at once without
    // a stop.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // Both restore the driver's mode value, whatever the GPIO command gave.
    HRESULT GPIO_Read(DWORD* word) override;
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

private:
    class Request;
    HRESULT Send(Request& request);
    HRESULT SendByte(DWORD command, BYTE value = 0, BYTE* reply = nullptr);
    HRESULT ReadMode(DWORD* mode);
    HRESULT SetMode(DWORD mode);

    HANDLE m_hObject = nullptr;
};
