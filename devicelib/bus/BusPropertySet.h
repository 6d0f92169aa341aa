// The private kernel-streaming property set through which many PCI capture
// drivers expose their card's I2C bus, GPIO lines and chip registers.
//
// Every call passes one buffer both as instance data (N bytes) and as
// property data (N + 24 bytes); bytes 0-23 are left for the property header
// and the payload starts at offset 24. Values are little-endian. A Get
// returns its results in the same buffer.
#pragma once

#include <windows.h>

#include <ksproxy.h>

#include <cstring>
#include <vector>

// {FC8FACFF-0293-4CE3-8594-4F638CCD6BB0}
DEFINE_GUID(PROPSETID_CardBus, 0xFC8FACFF, 0x0293, 0x4CE3, 0x85, 0x94, 0x4F, 0x63, 0x8C, 0xCD, 0x6B, 0xB0);

namespace card_bus {

// Property ids, with the payload each carries (offsets from the buffer start).
enum Property : DWORD {
    kChipIds = 0,       // Get: 24 first id, 26 second id (16 bits each)
    kI2CRegister = 2,   // 24 device address, 28 sub-address, 32 data byte
    kGpio = 4,          // 24 mask, 28 word
    kRegister32 = 5,    // 24 register, 28 value
    kI2CBlock = 6,      // 24-279 address then data, 280 length
    kNotifyEvent = 7,   // 24 event handle
    kNotifyStart = 8,   // 24 value
    kNotifyStop = 9,    // no payload
    kNotifyParam = 10,  // 24 value
};

inline constexpr DWORD kPayload = 24;
inline constexpr int kLongestBlock = 256;  // the block payload space 24-279
inline constexpr DWORD kBlockLength = 280;

// The GPIO word is reached through two chip registers: a select register that
// takes the mask of the bits about to change (bit 31 the strobe) and the data
// register holding the word (bit 18 the reset line).
inline constexpr DWORD kGpioSelect = 0x1B0;
inline constexpr DWORD kGpioData = 0x1B4;
inline constexpr DWORD kGpioStrobe = 0x80000000;
// Written at the end of every sequence: strobe with the input and mute lines.
inline constexpr DWORD kGpioSelectIdle = 0x80003000;
inline constexpr DWORD kGpioReadSelect = 0x3000;
inline constexpr DWORD kGpioReadMask = 0x0FFFFFFF;
inline constexpr DWORD kResetLine = 0x40000;

// Instance-data length N of each property; the buffer is N + 24 bytes.
constexpr DWORD InstanceLength(Property id)
{
    switch (id) {
    case kI2CRegister: return 32;
    case kI2CBlock: return 280;
    case kNotifyStop: return 16;
    default: return 24;
    }
}

// One property call's buffer, in the card bus set or a set that repeats its
// ids and layouts.
class Call {
public:
    explicit Call(Property id, const GUID& set = PROPSETID_CardBus)
        : m_set(set), m_id(id), m_bytes(InstanceLength(id) + kPayload, 0)
    {
    }

    void PutDword(DWORD offset, DWORD value) { std::memcpy(&m_bytes[offset], &value, sizeof value); }
    void PutByte(DWORD offset, BYTE value) { m_bytes[offset] = value; }
    void PutBytes(DWORD offset, const BYTE* bytes, int count) { std::memcpy(&m_bytes[offset], bytes, count); }
    DWORD Dword(DWORD offset) const
    {
        DWORD value;
        std::memcpy(&value, &m_bytes[offset], sizeof value);
        return value;
    }
    WORD Word(DWORD offset) const { return static_cast<WORD>(m_bytes[offset] | m_bytes[offset + 1] << 8); }
    BYTE Byte(DWORD offset) const { return m_bytes[offset]; }
    void CopyOut(DWORD offset, BYTE* bytes, int count) const { std::memcpy(bytes, &m_bytes[offset], count); }

    HRESULT Get(IKsPropertySet* properties)
    {
        DWORD returned = 0;
        const DWORD length = InstanceLength(m_id);
        return properties->Get(m_set, m_id, m_bytes.data(), length, m_bytes.data(), length + kPayload,
                               &returned);
    }
    HRESULT Set(IKsPropertySet* properties)
    {
        const DWORD length = InstanceLength(m_id);
        return properties->Set(m_set, m_id, m_bytes.data(), length, m_bytes.data(), length + kPayload);
    }

private:
    GUID m_set;
    Property m_id;
    std::vector<BYTE> m_bytes;
};

}  // namespace card_bus
