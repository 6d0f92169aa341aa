// The GO7007SB capture driver's register and I2C access interface, as the
// box's capture filter hands it out. Callers reach its methods by number
// (0-2 IUnknown, 7 and 8 one register, 9 a run of bytes, 15 header and data);
// the other methods belong to the driver. Device addresses are 8-bit wire
// addresses; the driver derives the read form itself.
#pragma once

#include <objbase.h>

// {6420803D-D8BA-43D2-BD4A-109BA16C2E32}
DEFINE_GUID(IID_IDriverBusControl, 0x6420803D, 0xD8BA, 0x43D2, 0xBD, 0x4A, 0x10, 0x9B, 0xA1, 0x6C, 0x2E, 0x32);

struct IDriverBusControl : IUnknown {
    virtual HRESULT DriverMethod3() = 0;
    virtual HRESULT DriverMethod4() = 0;
    virtual HRESULT DriverMethod5() = 0;
    virtual HRESULT DriverMethod6() = 0;
    // Register widths are 8 or 16 bits (16: high byte first on the wire).
    virtual HRESULT WriteRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE value, ULONG flags) = 0;
    virtual HRESULT ReadRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE* value, ULONG flags) = 0;
    // Width 0 sends the bytes as they stand, with no register number first.
    virtual HRESULT WriteRegisterRun(BYTE device, ULONG widthBits, ULONG reg, ULONG count, const BYTE* bytes,
                                     ULONG flags) = 0;
    virtual HRESULT DriverMethod10() = 0;
    virtual HRESULT DriverMethod11() = 0;
    virtual HRESULT DriverMethod12() = 0;
    virtual HRESULT DriverMethod13() = 0;
    virtual HRESULT DriverMethod14() = 0;
    // The header's first byte is the device address, the rest goes out first,
    // then the data.
    virtual HRESULT WriteBytes(ULONG headerLength, const BYTE* header, ULONG dataLength, const BYTE* data,
                               ULONG flags) = 0;
};
COM_INTERFACE_IDENTITY(IDriverBusControl, IUnknown, IID_IDriverBusControl)
