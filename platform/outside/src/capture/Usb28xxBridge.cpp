#include "Usb28xxBridge.h"

#include <cstring>
#include <vector>

#include "CardBusDriver.h"

namespace platform::outside {

namespace {

constexpr ULONG kRegisterSelect = 0x1005;
constexpr ULONG kRegisterData = 0x1006;
constexpr ULONG kI2CCommand = 0x1007;
constexpr ULONG kI2CData = 0x1008;
constexpr BYTE kGpioOutput = 8;
constexpr BYTE kGpioInput = 9;
constexpr BYTE kAc97Data = 0x40;
constexpr BYTE kAc97Command = 0x42;
constexpr BYTE kAc97Status = 0x43;
constexpr BYTE kAc97Read = 0x80;
constexpr DWORD kRegisterForm = 0x01000000;

LONG StatusOf(HRESULT result) { return result == S_OK ? 0 : static_cast<LONG>(result < 0 ? result : E_FAIL); }

}  // namespace

LONG Usb28xxBridge::Set(ULONG id, void* data)
{
    std::lock_guard lock(m_lock);
    if (!data) return E_POINTER;
    if (!m_board->Plugged()) return hardware::kDeviceGone;
    const BYTE* bytes = static_cast<const BYTE*>(data);
    switch (id) {
    case kRegisterSelect: std::memcpy(&m_select, data, sizeof m_select); return 0;
    case kRegisterData: {
        const DWORD count = m_select & 0xFF;
        if (count == 0) return E_FAIL;
        for (DWORD i = 0; i < count; ++i) {
            const LONG status = WriteRegister(static_cast<BYTE>((m_select >> 8) + i), bytes[i]);
            if (status < 0) return status;
        }
        return 0;
    }
    case kI2CCommand: std::memcpy(&m_command, data, sizeof m_command); return 0;
    case kI2CData: {
        const size_t length = m_command & 0xFF;
        if (length == 0) return E_FAIL;
        const BYTE device = static_cast<BYTE>(m_command >> 16);
        std::vector<BYTE> out;
        if (m_command & kRegisterForm) out.push_back(static_cast<BYTE>(m_command >> 8));
        out.insert(out.end(), bytes, bytes + length);
        return StatusOf(MovedAll(m_board->Bus().Write(device, out), out.size()));
    }
    default: return E_INVALIDARG;
    }
}

LONG Usb28xxBridge::Get(ULONG id, void* data)
{
    std::lock_guard lock(m_lock);
    if (!data) return E_POINTER;
    if (!m_board->Plugged()) return hardware::kDeviceGone;
    BYTE* bytes = static_cast<BYTE*>(data);
    switch (id) {
    case kRegisterSelect: std::memcpy(data, &m_select, sizeof m_select); return 0;
    case kRegisterData: {
        const DWORD count = m_select & 0xFF;
        if (count == 0) return E_FAIL;
        for (DWORD i = 0; i < count; ++i) bytes[i] = ReadRegister(static_cast<BYTE>((m_select >> 8) + i));
        return 0;
    }
    case kI2CData: {
        const size_t length = m_command & 0xFF;
        if (length == 0) return E_FAIL;
        const BYTE device = static_cast<BYTE>(m_command >> 16);
        std::vector<BYTE> in(length);
        HRESULT result;
        if (m_command & kRegisterForm) {
            const BYTE reg = static_cast<BYTE>(m_command >> 8);
            result = MovedAll(m_board->Bus().WriteRead(device, {&reg, 1}, in), length);
            if (result == S_OK) std::memcpy(bytes, in.data(), length);
        } else {
            result = MovedAll(m_board->Bus().Read(device, in), length);
            if (result == S_OK) {
                for (size_t i = 0; i < length; ++i) {
                    const DWORD slot = in[i];
                    std::memcpy(bytes + 4 * i, &slot, sizeof slot);
                }
            }
        }
        return StatusOf(result);
    }
    default: return E_INVALIDARG;
    }
}

WORD Usb28xxBridge::Ac97Register(BYTE reg) const
{
    std::lock_guard lock(m_lock);
    return m_codec[(reg >> 1) % m_codec.size()];
}

LONG Usb28xxBridge::WriteRegister(BYTE reg, BYTE value)
{
    m_registers[reg] = value;
    if (reg == kGpioOutput) return StatusOf(m_board->Gpio().Write(value, 0xFF));
    if (reg == kAc97Command) {
        WORD& codec = m_codec[((value & ~kAc97Read) >> 1) % m_codec.size()];
        if (value & kAc97Read) {
            m_registers[kAc97Data] = static_cast<BYTE>(codec);
            m_registers[kAc97Data + 1] = static_cast<BYTE>(codec >> 8);
        } else {
            codec = static_cast<WORD>(m_registers[kAc97Data] | m_registers[kAc97Data + 1] << 8);
        }
    }
    return 0;
}

BYTE Usb28xxBridge::ReadRegister(BYTE reg)
{
    if (reg == kGpioInput) {
        DWORD word = 0;
        m_board->Gpio().Read(&word);
        return static_cast<BYTE>(word);
    }
    if (reg == kAc97Status) return 0;  // the codec answers at once
    return m_registers[reg];
}

}  // namespace platform::outside
