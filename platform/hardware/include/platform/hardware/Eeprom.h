// A serial EEPROM with one-byte (up to 256 bytes) or two-byte addressing.
// The first one or two bytes of a write set the address pointer; the data
// bytes after them are committed at the stop, wrapping inside their page, and
// dropped when a repeated start follows (that write only sets the pointer for
// a read). Reads continue from the pointer and wrap at the end.
#pragma once

#include <windef.h>

#include <cstddef>
#include <mutex>
#include <span>
#include <vector>

#include "platform/hardware/I2cBus.h"

namespace platform::hardware {

class Eeprom : public I2cChip {
public:
    static constexpr BYTE kErased = 0xFF;

    // `contents` fills the start of the memory; the rest reads as erased.
    Eeprom(size_t size, int addressBytes, std::span<const BYTE> contents = {});

    bool Write(std::span<const BYTE> bytes, bool stopped) override;
    void Read(std::span<BYTE> bytes) override;

    size_t Size() const { return m_memory.size(); }
    int AddressBytes() const { return m_addressBytes; }
    size_t PageSize() const { return m_pageSize; }
    std::vector<BYTE> Contents() const;

private:
    const int m_addressBytes;
    const size_t m_pageSize;
    mutable std::mutex m_lock;
    std::vector<BYTE> m_memory;
    size_t m_pointer = 0;
};

}  // namespace platform::hardware
