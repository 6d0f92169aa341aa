#include "platform/hardware/RegisterChip.h"

namespace platform::hardware {

bool RegisterChip::Write(std::span<const BYTE> bytes, bool stopped)
{
    std::lock_guard lock(m_lock);
    if (bytes.empty()) return true;
    m_pointer = bytes[0];
    for (BYTE value : bytes.subspan(1)) OnWrite(m_pointer++, value);
    return true;
}

void RegisterChip::Read(std::span<BYTE> bytes)
{
    std::lock_guard lock(m_lock);
    for (BYTE& byte : bytes) byte = OnRead(m_pointer++);
}

BYTE RegisterChip::Register(BYTE reg) const
{
    std::lock_guard lock(m_lock);
    return m_registers[reg];
}

void RegisterChip::SetRegister(BYTE reg, BYTE value)
{
    std::lock_guard lock(m_lock);
    m_registers[reg] = value;
}

BYTE RegisterChip::OnRead(BYTE reg) { return m_registers[reg]; }

void RegisterChip::OnWrite(BYTE reg, BYTE value) { m_registers[reg] = value; }

}  // namespace platform::hardware
