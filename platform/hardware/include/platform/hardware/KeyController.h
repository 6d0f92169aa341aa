// The remote-key controller: register 0x30 reads 1 while a key waits,
// reading register 0x31 takes the key (the Raptor card's receiver uses 0xAA
// and 0xAB). Keys pressed faster than the program
// polls queue up, as the controller's buffer holds them; the other registers
// (a board code at 0x32, for instance) keep what is written or preset.
#pragma once

#include <windef.h>

#include <deque>

#include "platform/hardware/RegisterChip.h"

namespace platform::hardware {

class KeyController : public RegisterChip {
public:
    static constexpr BYTE kStatusRegister = 0x30;
    static constexpr BYTE kKeyRegister = 0x31;
    static constexpr size_t kBufferSize = 16;

    KeyController(BYTE statusRegister = kStatusRegister, BYTE keyRegister = kKeyRegister);

    // A key press from the remote control; dropped when the buffer is full.
    void Press(BYTE key);
    size_t PendingKeys() const;

protected:
    BYTE OnRead(BYTE reg) override;
    void OnWrite(BYTE reg, BYTE value) override;

private:
    const BYTE m_statusRegister;
    const BYTE m_keyRegister;
    std::deque<BYTE> m_pending;
};

}  // namespace platform::hardware
