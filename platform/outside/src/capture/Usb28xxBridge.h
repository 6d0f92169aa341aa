// The private interface of the USB 28xx bridge's stand-in driver on its
// capture filter: property set and get by id, the data's length implied by
// the property. 0x1005 selects bridge registers ((register << 8) | count)
// whose bytes 0x1006 carries; 0x1007 takes an I2C command (device << 16 |
// length, with bit 24 and the register in bits 8-15 for a register transfer)
// whose bytes 0x1008 carries, a plain read one byte per 32-bit slot.
//
// Register 8 drives GPIO bits 0-7 of the board, register 9 reads them; the
// AC97 codec is reached through registers 40-43 (data, command with bit 7 for
// a read, status bit 0 busy).
#pragma once

#include <windef.h>

#include <array>
#include <memory>
#include <mutex>

#include "platform/com.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Usb28xxBridgeInterface.h"

namespace platform::outside {

class Usb28xxBridge {
public:
    explicit Usb28xxBridge(std::shared_ptr<hardware::Board> board) : m_board(std::move(board)) {}

    LONG Set(ULONG id, void* data);
    LONG Get(ULONG id, void* data);
    // The codec's registers, as the board's audio path sees them.
    WORD Ac97Register(BYTE reg) const;

private:
    LONG WriteRegister(BYTE reg, BYTE value);
    BYTE ReadRegister(BYTE reg);

    const std::shared_ptr<hardware::Board> m_board;
    mutable std::mutex m_lock;
    std::array<BYTE, 256> m_registers{};
    std::array<WORD, 64> m_codec{};
    DWORD m_select = 0;
    DWORD m_command = 0;
};

}  // namespace platform::outside
