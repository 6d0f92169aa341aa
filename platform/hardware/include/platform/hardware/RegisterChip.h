// A chip with a register pointer: the first byte of a write sets the pointer,
// the following bytes go to consecutive registers; a read continues at the
// pointer. The IF demodulator, the video decoder and the remote-key
// controller are register chips with a few registers of their own.
#pragma once

#include <windef.h>

#include <array>
#include <mutex>
#include <span>

#include "platform/hardware/I2cBus.h"

namespace platform::hardware {

class RegisterChip : public I2cChip {
public:
    bool Write(std::span<const BYTE> bytes, bool stopped) override;
    void Read(std::span<BYTE> bytes) override;

    // The register as last written or preset, for tests and board set-up.
    BYTE Register(BYTE reg) const;
    void SetRegister(BYTE reg, BYTE value);

protected:
    // Called with m_lock held. The defaults store and return the register.
    virtual BYTE OnRead(BYTE reg);
    virtual void OnWrite(BYTE reg, BYTE value);

    mutable std::mutex m_lock;
    std::array<BYTE, 256> m_registers{};

private:
    BYTE m_pointer = 0;
};

}  // namespace platform::hardware
