// The bus back-end of the USB boxes whose driver takes its I2C and GPIO
// requests as device I/O controls on the box's device interface, opened by
// path. Results are Win32 error codes (0 for success), not COM codes.
#pragma once

#include "BusAccess.h"

// {4F397D29-7F2F-42A9-AB90-1791384014C4}
inline constexpr GUID GUID_IoctlBoxInterface = {
    0x4F397D29, 0x7F2F, 0x42A9, {0xAB, 0x90, 0x17, 0x91, 0x38, 0x40, 0x14, 0xC4}};

namespace ioctl_box {
// Read: input [0] address, [1] [2] counts, [3]... bytes sent before the read.
inline constexpr DWORD kRead = 0x226000;
// Write: input [0] address, [1] count, [2]... the bytes.
inline constexpr DWORD kWrite = 0x22A004;
// GPIO: input [0] port, [1] value.
inline constexpr DWORD kGpio = 0x226458;
inline constexpr DWORD kReadInputLength = 253;
inline constexpr DWORD kWriteInputLength = 252;
inline constexpr int kLongestWrite = 250;  // the room after the two header bytes
inline constexpr int kLongestRead = 255;   // what the count byte can say
}  // namespace ioctl_box

class CIoctlAccess : public CBusAccess {
public:
    CIoctlAccess() = default;
    ~CIoctlAccess() override;

    // The filter is ignored; the context is the device index. 0 when the
    // device opened, 1 when it did not (it then stays closed).
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // The tuner of the box: read at C3 (even index) or C9 (odd index), written
    // at C2 or C8, whatever address the caller's buffer names.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    // The box has no GPIO to read: 1, nothing written.
    HRESULT GPIO_Read(DWORD* word) override;
    // The low byte of the value to the box's port; the mask is ignored.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

    // An index of 256 or more is refused (-1); otherwise the previous one.
    int SetIndex(unsigned index);
    unsigned Index() const { return m_index; }
    // 1 when a handle was obtained.
    int OpenDevice();
    void CloseDevice();
    HANDLE OpenInterface(const GUID& interfaceClass, unsigned index, int* error);
    DWORD Control(DWORD code, const void* input, DWORD inputLength, void* output, DWORD outputLength,
                  DWORD* returned);
    DWORD ControlIn(DWORD code, const void* input, DWORD inputLength);

    // A register behind a 16-bit sub-address.
    DWORD ReadWord16(BYTE device, BYTE subAddress, BYTE* value);
    DWORD WriteWord16(BYTE device, BYTE subAddress, BYTE value);

private:
    BYTE TunerAddress(bool read) const;
    DWORD ReadRegisterByte(const BYTE* header, int headerLength, BYTE* value);

    HANDLE m_device = INVALID_HANDLE_VALUE;
    unsigned m_index = 0;
};
