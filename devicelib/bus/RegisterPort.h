// Register access to the chips of a tuner module, one register or one block
// at a time, through whatever carries the card's bus. Every operation answers
// 1 on success and 0 on failure.
#pragma once

#include <windows.h>

class CBusAccess;

class CI2CRegisterPort {
public:
    virtual ~CI2CRegisterPort() = default;
    // Addresses are 8-bit wire addresses.
    virtual int WriteRegister(BYTE address, BYTE reg, BYTE value) = 0;
    virtual int ReadRegister(BYTE address, BYTE reg, BYTE* value) = 0;
    virtual int WriteBlock(BYTE address, const BYTE* data, int length) = 0;
};

// Over a card's bus back-end (not owned). A register access is tried up to
// three times, since these chips miss a transfer now and then while they
// settle; a block write is tried once. Without a bus every operation fails.
class CBusRegisterPort : public CI2CRegisterPort {
public:
    explicit CBusRegisterPort(CBusAccess* bus) : m_pBus(bus) {}

    int WriteRegister(BYTE address, BYTE reg, BYTE value) override;
    int ReadRegister(BYTE address, BYTE reg, BYTE* value) override;
    int WriteBlock(BYTE address, const BYTE* data, int length) override;

private:
    CBusAccess* const m_pBus;
};
