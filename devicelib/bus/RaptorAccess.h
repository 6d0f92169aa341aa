// The bus back-end of the Conexant Raptor card. The card's driver takes I2C
// transfers as a 19-byte request {mode, device address, byte count, 16 data
// bytes} (property 0 sends, property 1 reads into the data) and chip registers
// as an 8-byte request {register, value} (5 reads, 6 writes); the GPIO word
// lies in registers of the bridge. Every request first asks the driver
// whether it offers the property in that direction.
//
// Each I2C, GPIO and reset-line operation holds the object's lock for its
// whole sequence of requests, pauses included.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

// {16017E0E-CE9F-44B0-A203-05D05724A12B}
DEFINE_GUID(PROPSETID_RaptorBus, 0x16017E0E, 0xCE9F, 0x44B0, 0xA2, 0x03, 0x05, 0xD0, 0x57, 0x24, 0xA1, 0x2B);

class CRaptorAccess : public CBusAccess {
public:
    CRaptorAccess() = default;
    ~CRaptorAccess() override;

    // The context is ignored.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    // The key receiver at BA is read in a mode of its own at AA and AB: the
    // sub-address goes to BA and the reply comes from BB.
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // 1-16 bytes; the address byte is sent first as the one byte written.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Up to 16 data bytes in one request; longer writes repeat the second
    // byte as the sub-address of every piece of 15.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    // Directions, then the low and the high half with their write-enable
    // bits; the last register write's result.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;
    HRESULT SetNotifyEvent(HANDLE event) override;
    HRESULT StartNotify(DWORD value) override;
    HRESULT StopNotify() override;
    HRESULT SetNotifyParam(DWORD value) override;
    // A full low-high pulse of GPIO bit 1 whatever the level asked; the
    // result of the write that raises it.
    HRESULT SetResetLine(int level) override;
    HRESULT WriteRegister(DWORD reg, DWORD value) override;
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;

private:
    struct I2cRequest;

    HRESULT Send(DWORD id, BYTE* request, DWORD length);
    HRESULT Receive(DWORD id, BYTE* request, DWORD length);
    HRESULT Supports(DWORD id, DWORD direction);
    HRESULT GetRegister32(DWORD reg, DWORD* value);
    HRESULT SetRegister32(DWORD reg, DWORD value);

    IKsPropertySet* m_pProperties = nullptr;
};
