// The Raptor card driver's property set on its capture filter: I2C through a
// 19-byte request {mode, address, count, 16 data bytes} (0 writes the count
// bytes, 1 reads them into the data), and 32-bit registers through an 8-byte
// request {register, value} (5 reads, 6 writes). The GPIO word lies in four
// registers: 0xC7008100 and 0xC7008104 carry the low and the high half, each
// written with its write-enable bits in the other half of the value;
// 0xC7008108 and 0xC700810C hold the line directions.
#pragma once

#include <windef.h>

#include <map>
#include <memory>
#include <mutex>

#include "CardBusDriver.h"
#include "ks.h"

namespace platform::outside {

class RaptorDriver {
public:
    explicit RaptorDriver(std::shared_ptr<Board> board) : m_board(std::move(board)) {}

    static DWORD Support(DWORD id)
    {
        switch (id) {
        case 0:
        case 6: return KSPROPERTY_SUPPORT_SET;
        case 1:
        case 5: return KSPROPERTY_SUPPORT_GET;
        default: return 0;
        }
    }

    HRESULT Get(DWORD id, BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        if (id == 1) {
            if (length < kRequestLength || data[2] > kMostBytes) return E_INVALIDARG;
            return MovedAll(m_board->Bus().Read(data[1], {data + 3, data[2]}), data[2]);
        }
        if (id == 5) {
            if (length < 8) return E_INVALIDARG;
            DWORD value = 0;
            HRESULT result = ReadRegister(DwordAt(data, 0), &value);
            if (result == S_OK) PutDwordAt(data, 4, value);
            return result;
        }
        return E_PROP_ID_UNSUPPORTED;
    }

    HRESULT Set(DWORD id, const BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        if (id == 0) {
            if (length < kRequestLength || data[2] > kMostBytes) return E_INVALIDARG;
            return MovedAll(m_board->Bus().Write(data[1], {data + 3, data[2]}), data[2]);
        }
        if (id == 6) {
            if (length < 8) return E_INVALIDARG;
            return WriteRegister(DwordAt(data, 0), DwordAt(data, 4));
        }
        return E_PROP_ID_UNSUPPORTED;
    }

private:
    static constexpr DWORD kRequestLength = 19;
    static constexpr BYTE kMostBytes = 16;
    static constexpr DWORD kGpioLow = 0xC7008100;
    static constexpr DWORD kGpioHigh = 0xC7008104;

    HRESULT ReadRegister(DWORD reg, DWORD* value)
    {
        if (reg == kGpioLow || reg == kGpioHigh) {
            DWORD lines = 0;
            HRESULT result = m_board->Gpio().Read(&lines);
            if (result == S_OK) *value = reg == kGpioLow ? lines & 0xFFFF : lines & 0xFFFF0000;
            return result;
        }
        auto found = m_registers.find(reg);
        *value = found == m_registers.end() ? 0 : found->second;
        return S_OK;
    }

    HRESULT WriteRegister(DWORD reg, DWORD value)
    {
        if (reg == kGpioLow) return m_board->Gpio().Write(value & 0xFFFF, value >> 16);
        if (reg == kGpioHigh) return m_board->Gpio().Write(value << 16, value & 0xFFFF0000);
        m_registers[reg] = value;
        return S_OK;
    }

    const std::shared_ptr<Board> m_board;
    std::mutex m_lock;
    std::map<DWORD, DWORD> m_registers;
};

}  // namespace platform::outside
