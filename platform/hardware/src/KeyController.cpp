#include "platform/hardware/KeyController.h"

namespace platform::hardware {

KeyController::KeyController(BYTE statusRegister, BYTE keyRegister)
    : m_statusRegister(statusRegister), m_keyRegister(keyRegister)
{
}

void KeyController::Press(BYTE key)
{
    std::lock_guard lock(m_lock);
    if (m_pending.size() < kBufferSize) m_pending.push_back(key);
}

size_t KeyController::PendingKeys() const
{
    std::lock_guard lock(m_lock);
    return m_pending.size();
}

BYTE KeyController::OnRead(BYTE reg)
{
    if (reg == m_statusRegister) return m_pending.empty() ? 0 : 1;
    if (reg == m_keyRegister && !m_pending.empty()) {
        m_registers[m_keyRegister] = m_pending.front();
        m_pending.pop_front();
    }
    return RegisterChip::OnRead(reg);
}

void KeyController::OnWrite(BYTE reg, BYTE value)
{
    // The status follows the buffer; a program that clears it after reading
    // the key must not lose the next one.
    if (reg == m_statusRegister) return;
    RegisterChip::OnWrite(reg, value);
}

}  // namespace platform::hardware
