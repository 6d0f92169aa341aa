#include "platform/hardware/Eeprom.h"

#include <algorithm>

namespace platform::hardware {

namespace {

// The page sizes of the common chips: 16 bytes for the small one-byte
// addressed ones, 32 for the two-byte addressed ones.
size_t PageSizeFor(int addressBytes) { return addressBytes == 2 ? 32 : 16; }

}  // namespace

Eeprom::Eeprom(size_t size, int addressBytes, std::span<const BYTE> contents)
    : m_addressBytes(addressBytes == 2 ? 2 : 1),
      m_pageSize(std::min(PageSizeFor(m_addressBytes), std::max<size_t>(size, 1))),
      m_memory(std::max<size_t>(size, 1), kErased)
{
    std::copy_n(contents.begin(), std::min(contents.size(), m_memory.size()), m_memory.begin());
}

bool Eeprom::Write(std::span<const BYTE> bytes, bool stopped)
{
    std::lock_guard lock(m_lock);
    const size_t addressLength = static_cast<size_t>(m_addressBytes);
    if (bytes.size() < addressLength) return true;
    size_t address = 0;
    for (BYTE byte : bytes.first(addressLength)) address = address << 8 | byte;
    m_pointer = address % m_memory.size();
    const size_t pageStart = m_pointer - m_pointer % m_pageSize;
    size_t inPage = m_pointer - pageStart;
    // Without a stop the write cycle never starts, but the address counter
    // has still moved over the bytes received.
    for (BYTE value : bytes.subspan(addressLength)) {
        const size_t target = pageStart + inPage;
        if (stopped && target < m_memory.size()) m_memory[target] = value;
        inPage = (inPage + 1) % m_pageSize;
    }
    m_pointer = (pageStart + inPage) % m_memory.size();
    return true;
}

void Eeprom::Read(std::span<BYTE> bytes)
{
    std::lock_guard lock(m_lock);
    for (BYTE& byte : bytes) {
        byte = m_memory[m_pointer];
        m_pointer = (m_pointer + 1) % m_memory.size();
    }
}

std::vector<BYTE> Eeprom::Contents() const
{
    std::lock_guard lock(m_lock);
    return m_memory;
}

}  // namespace platform::hardware
