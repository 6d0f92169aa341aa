#include "platform/hardware/Go7007BusControl.h"
#include "platform/hardware/Hardware.h"

#include <utility>

namespace platform::hardware {

namespace {

// As many calls as a whole channel scan makes; polling keys for hours must
// not grow the log without bound.
constexpr size_t kCallLogLimit = 16384;

// The register number as the chip expects it on the wire.
bool AppendRegister(std::vector<BYTE>& bytes, ULONG widthBits, ULONG reg)
{
    switch (widthBits) {
    case 0: return true;
    case 8: bytes.push_back(static_cast<BYTE>(reg)); return true;
    case 16:
        bytes.push_back(static_cast<BYTE>(reg >> 8));
        bytes.push_back(static_cast<BYTE>(reg));
        return true;
    default: return false;
    }
}

}  // namespace

Go7007BusControl::Go7007BusControl(std::shared_ptr<Board> board) : m_board(std::move(board)) {}

HRESULT Go7007BusControl::WriteRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE value, ULONG flags)
{
    DriverBusCall call{7, device, widthBits, reg, {value}, flags, S_OK};
    std::vector<BYTE> bytes;
    if (widthBits == 0 || !AppendRegister(bytes, widthBits, reg)) {
        call.result = E_INVALIDARG;
    } else {
        bytes.push_back(value);
        call.result = Write(device, bytes);
    }
    return Record(std::move(call));
}

HRESULT Go7007BusControl::ReadRegister(BYTE device, ULONG widthBits, ULONG reg, BYTE* value, ULONG flags)
{
    DriverBusCall call{8, device, widthBits, reg, {}, flags, S_OK};
    std::vector<BYTE> registerBytes;
    if (!value) {
        call.result = E_POINTER;
    } else if (widthBits == 0 || !AppendRegister(registerBytes, widthBits, reg)) {
        call.result = E_INVALIDARG;
    } else if (!m_board) {
        call.result = E_FAIL;
    } else {
        BYTE reply = 0;
        TransferResult done = m_board->Bus().WriteRead(device, registerBytes, std::span<BYTE>(&reply, 1));
        call.result = done.result != S_OK ? done.result : done.moved == 1 ? S_OK : E_FAIL;
        if (call.result == S_OK) {
            *value = reply;
            call.bytes.push_back(reply);
        }
    }
    return Record(std::move(call));
}

HRESULT Go7007BusControl::WriteRegisterRun(BYTE device, ULONG widthBits, ULONG reg, ULONG count, const BYTE* bytes,
                                           ULONG flags)
{
    DriverBusCall call{9, device, widthBits, reg, {}, flags, S_OK};
    std::vector<BYTE> wire;
    if (count > 0 && !bytes) {
        call.result = E_POINTER;
    } else if (!AppendRegister(wire, widthBits, reg)) {
        call.result = E_INVALIDARG;
    } else {
        if (count > 0) call.bytes.assign(bytes, bytes + count);
        wire.insert(wire.end(), call.bytes.begin(), call.bytes.end());
        call.result = Write(device, wire);
    }
    return Record(std::move(call));
}

HRESULT Go7007BusControl::WriteBytes(ULONG headerLength, const BYTE* header, ULONG dataLength, const BYTE* data,
                                     ULONG flags)
{
    DriverBusCall call{15, 0, 0, 0, {}, flags, S_OK};
    if (!header || (dataLength > 0 && !data)) {
        call.result = E_POINTER;
    } else if (headerLength == 0) {
        call.result = E_INVALIDARG;
    } else {
        call.device = header[0];
        std::vector<BYTE> wire(header + 1, header + headerLength);
        // The header after the address is the register number, high byte first.
        for (BYTE byte : wire) call.reg = call.reg << 8 | byte;
        call.widthBits = static_cast<ULONG>(8 * wire.size());
        if (dataLength > 0) call.bytes.assign(data, data + dataLength);
        wire.insert(wire.end(), call.bytes.begin(), call.bytes.end());
        call.result = Write(call.device, wire);
    }
    return Record(std::move(call));
}

std::vector<DriverBusCall> Go7007BusControl::Calls() const
{
    std::lock_guard lock(m_lock);
    return {m_calls.begin(), m_calls.end()};
}

void Go7007BusControl::ClearCalls()
{
    std::lock_guard lock(m_lock);
    m_calls.clear();
}

HRESULT Go7007BusControl::Write(BYTE device, const std::vector<BYTE>& bytes)
{
    if (!m_board) return E_FAIL;
    TransferResult done = m_board->Bus().Write(device, bytes);
    if (done.result != S_OK) return done.result;
    return done.moved == bytes.size() ? S_OK : E_FAIL;
}

HRESULT Go7007BusControl::Record(DriverBusCall call)
{
    const HRESULT result = call.result;
    if (!KeepingBusLogs()) return result;
    std::lock_guard lock(m_lock);
    if (m_calls.size() == kCallLogLimit) m_calls.pop_front();
    m_calls.push_back(std::move(call));
    return result;
}

}  // namespace platform::hardware
