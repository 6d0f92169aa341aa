// The bus of the DVB-C card, whose hardware is reached through the card's own
// library instead: it remembers its owning device and refuses every transfer
// with E_NOTIMPL, so that the device base's GPIO, I2C and tuner operations
// fail harmlessly on that card.
#pragma once

#include "BusAccess.h"

class CDvbcBusAccess : public CBusAccess {
public:
    CDvbcBusAccess() = default;
    // Forgets the owner without touching it.
    ~CDvbcBusAccess() override = default;

    // The filter is ignored; `owner` (the device) is kept the first time.
    // S_OK once an owner is kept, E_FAIL else.
    HRESULT Attach(IUnknown* filter, ULONG_PTR owner) override;
    HRESULT I2C_ReadByte(BYTE device, int subAddress, BYTE* value) override;
    HRESULT I2C_WriteByte(BYTE device, int subAddress, BYTE value) override;
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
    HRESULT I2C_WriteSeq(BYTE* buffer, int length) override;
    HRESULT GPIO_Read(DWORD* word) override;
    HRESULT GPIO_Write(DWORD value, DWORD mask) override;
    HRESULT SetResetLine(int level) override;
    HRESULT WriteRegister(DWORD reg, DWORD value) override;
    HRESULT ReadRegister(DWORD reg, BYTE* value) override;

    ULONG_PTR GetOwner() const { return m_owner; }

private:
    ULONG_PTR m_owner = 0;
};
