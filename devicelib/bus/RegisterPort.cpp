#include "RegisterPort.h"

#include <vector>

#include "BusAccess.h"

namespace {

constexpr int kRegisterAttempts = 3;

template <typename Transfer>
int WithRetries(Transfer transfer)
{
    HRESULT result = E_FAIL;
    for (int attempt = 0; attempt < kRegisterAttempts; ++attempt) {
        result = transfer();
        if (result >= 0) break;
    }
    return result >= 0 ? 1 : 0;
}

}  // namespace

int CBusRegisterPort::WriteRegister(BYTE address, BYTE reg, BYTE value)
{
    if (!m_pBus) return 0;
    return WithRetries([&] { return m_pBus->I2C_WriteByte(address, reg, value); });
}

int CBusRegisterPort::ReadRegister(BYTE address, BYTE reg, BYTE* value)
{
    if (!m_pBus) return 0;
    return WithRetries([&] { return m_pBus->I2C_ReadByte(address, reg, value); });
}

int CBusRegisterPort::WriteBlock(BYTE address, const BYTE* data, int length)
{
    if (!m_pBus || !data || length < 0) return 0;
    std::vector<BYTE> buffer(1, address);
    buffer.insert(buffer.end(), data, data + length);
    return m_pBus->I2C_WriteSeq(buffer.data(), static_cast<int>(buffer.size())) >= 0 ? 1 : 0;
}
