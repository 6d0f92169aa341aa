// The bus back-end of the BlackBird MPEG-2 encoder card. Its driver publishes
// the I2C bus and the GPIO lines through a property set of its own that
// repeats the ids and buffer layouts of the card bus set (BusPropertySet.h),
// with the GPIO word as one property instead of registers; the card attaches
// it to its TV tuner filter, or to the capture filter without one.
//
// Only the GPIO operations hold the object's lock; the I2C transfers reach
// the driver unserialised, as the driver serialises them itself.
#pragma once

#include <ksproxy.h>

#include "BusAccess.h"

// {B9433C39-8511-4660-A2ED-E0911456DF74}
DEFINE_GUID(PROPSETID_BlackBird, 0xB9433C39, 0x8511, 0x4660, 0xA2, 0xED, 0xE0, 0x91, 0x14, 0x56, 0xDF, 0x74);

class CBlackBirdAccess : public CBusAccess {
public:
    CBlackBirdAccess() = default;
    ~CBlackBirdAccess() override;

    // The context is ignored. The QuerySupported answer for the chip-id
    // property decides, so that a filter whose driver does not know the set
    // is refused; the interface stays held even then.
    HRESULT Attach(IUnknown* filter, ULONG_PTR context) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    // The address byte goes as the caller gives it; 1-256 bytes.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    // Clears the read bit in the caller's buffer[0]; 2-256 bytes.
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    // Keeps the lock for 100 ms after the call, whatever its result, so that
    // the lines settle before the next GPIO access.
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;

    // The two 16-bit chip ids, zero-extended; written even when the call failed.
    HRESULT GetChipIds(DWORD* first, DWORD* second);

private:
    IKsPropertySet* m_pProperties = nullptr;
};
