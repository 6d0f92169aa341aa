#include "RaptorAccess.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CritSecLock.h"
#include "InterfaceCall.h"

namespace {

enum RaptorProperty : DWORD {
    kI2CSend = 0,
    kI2CReceive = 1,
    kRegisterRead = 5,
    kRegisterWrite = 6,
};

constexpr int kMostBytes = 16;
constexpr int kPieceBytes = 15;
constexpr DWORD kPieceGapMs = 2;
constexpr DWORD kResetPulseMs = 20;
constexpr DWORD kResetLine = 0x2;

constexpr DWORD kGpioLow = 0xC7008100;
constexpr DWORD kGpioHigh = 0xC7008104;
constexpr DWORD kGpioDirectionLow = 0xC7008108;
constexpr DWORD kGpioDirectionHigh = 0xC700810C;

constexpr BYTE kKeyReceiver = 0xBA;
constexpr BYTE kKeyReceiverReply = 0xBB;
constexpr BYTE kKeyMode = 3;
constexpr BYTE kWriteMode = 2;

// Devices of the A0 family (A0-BF and E0-FF) take mode 1, the rest mode 2.
BYTE ModeFor(BYTE device) { return (device & 0xA0) == 0xA0 ? 1 : 2; }

bool IsKeyReceiverRead(BYTE device, int subAddress)
{
    return device == kKeyReceiver && (subAddress == 0xAA || subAddress == 0xAB);
}

}  // namespace

// {mode, device address, byte count, data}: one buffer for both phases.
struct CRaptorAccess::I2cRequest {
    std::array<BYTE, 3 + kMostBytes> bytes{};

    I2cRequest(BYTE mode, BYTE device, BYTE count)
    {
        bytes[0] = mode;
        bytes[1] = device;
        bytes[2] = count;
    }
    BYTE* Data() { return bytes.data() + 3; }
};

CRaptorAccess::~CRaptorAccess() { ReleaseInterface(m_pProperties); }

HRESULT CRaptorAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    if (!filter) return E_POINTER;
    ReleaseInterface(m_pProperties);
    return filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
}

HRESULT CRaptorAccess::Supports(DWORD id, DWORD direction)
{
    DWORD support = 0;
    if (FAILED(m_pProperties->QuerySupported(PROPSETID_RaptorBus, id, &support))) return E_FAIL;
    return support & direction ? S_OK : E_FAIL;
}

HRESULT CRaptorAccess::Send(DWORD id, BYTE* request, DWORD length)
{
    if (!m_pProperties) return E_POINTER;
    if (Supports(id, KSPROPERTY_SUPPORT_SET) != S_OK) return E_FAIL;
    return m_pProperties->Set(PROPSETID_RaptorBus, id, request, length, request, length);
}

HRESULT CRaptorAccess::Receive(DWORD id, BYTE* request, DWORD length)
{
    if (!m_pProperties) return E_POINTER;
    if (Supports(id, KSPROPERTY_SUPPORT_GET) != S_OK) return E_FAIL;
    DWORD returned = 0;
    return m_pProperties->Get(PROPSETID_RaptorBus, id, request, length, request, length, &returned);
}

HRESULT CRaptorAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!value) return E_POINTER;
    const bool keyReceiver = IsKeyReceiverRead(device, subAddress);
    I2cRequest request(keyReceiver ? kKeyMode : ModeFor(device), device, 1);
    request.Data()[0] = static_cast<BYTE>(subAddress);
    HRESULT result = Send(kI2CSend, request.bytes.data(), request.bytes.size());
    if (FAILED(result)) return result;
    if (keyReceiver) request.bytes[1] = kKeyReceiverReply;
    result = Receive(kI2CReceive, request.bytes.data(), request.bytes.size());
    if (SUCCEEDED(result)) *value = request.Data()[0];
    return result;
}

HRESULT CRaptorAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    I2cRequest request(ModeFor(device), device, 2);
    request.Data()[0] = static_cast<BYTE>(subAddress);
    request.Data()[1] = value;
    return Send(kI2CSend, request.bytes.data(), request.bytes.size());
}

HRESULT CRaptorAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer) return E_POINTER;
    if (length < 1 || length > kMostBytes) return E_INVALIDARG;
    const BYTE device = buffer[0];
    I2cRequest request(ModeFor(device), device, 1);
    request.Data()[0] = device;
    HRESULT result = Send(kI2CSend, request.bytes.data(), request.bytes.size());
    if (FAILED(result)) return result;
    Sleep(kPieceGapMs);
    request.bytes[2] = static_cast<BYTE>(length);
    result = Receive(kI2CReceive, request.bytes.data(), request.bytes.size());
    if (SUCCEEDED(result)) std::memcpy(buffer, request.Data(), length);
    return result;
}

HRESULT CRaptorAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!buffer) return E_POINTER;
    if (length < 1) return E_INVALIDARG;
    const BYTE device = buffer[0];
    if (length - 1 <= kMostBytes) {
        I2cRequest request(kWriteMode, device, static_cast<BYTE>(length - 1));
        std::memcpy(request.Data(), buffer + 1, length - 1);
        return Send(kI2CSend, request.bytes.data(), request.bytes.size());
    }
    // The device keeps taking data at the sub-address (a data port), so each
    // piece names it again.
    const BYTE subAddress = buffer[1];
    const BYTE* data = buffer + 2;
    int left = length - 2;
    HRESULT result = S_OK;
    while (left > 0) {
        const int piece = std::min(left, kPieceBytes);
        I2cRequest request(kWriteMode, device, static_cast<BYTE>(piece + 1));
        request.Data()[0] = subAddress;
        std::memcpy(request.Data() + 1, data, piece);
        result = Send(kI2CSend, request.bytes.data(), request.bytes.size());
        if (FAILED(result)) return result;
        data += piece;
        left -= piece;
        if (piece == kPieceBytes) Sleep(kPieceGapMs);
    }
    return result;
}

HRESULT CRaptorAccess::GPIO_Read(DWORD* word)
{
    CCritSecLock lock(&m_cs);
    if (!word) return E_POINTER;
    DWORD low = 0;
    DWORD high = 0;
    HRESULT result = GetRegister32(kGpioLow, &low);
    if (SUCCEEDED(result)) result = GetRegister32(kGpioHigh, &high);
    if (SUCCEEDED(result)) *word = low | (high >> 16);
    return result;
}

HRESULT CRaptorAccess::GPIO_Write(DWORD value, DWORD mask)
{
    CCritSecLock lock(&m_cs);
    SetRegister32(kGpioDirectionLow, mask << 16);
    SetRegister32(kGpioDirectionHigh, mask & 0xFFFF0000);
    SetRegister32(kGpioLow, (value & 0xFFFF) | (mask << 16));
    return SetRegister32(kGpioHigh, (value >> 16) | (mask & 0xFFFF0000));
}

HRESULT CRaptorAccess::SetNotifyEvent(HANDLE event) { return S_OK; }

HRESULT CRaptorAccess::StartNotify(DWORD value) { return S_OK; }

HRESULT CRaptorAccess::StopNotify() { return S_OK; }

HRESULT CRaptorAccess::SetNotifyParam(DWORD value) { return S_OK; }

HRESULT CRaptorAccess::SetResetLine(int level)
{
    CCritSecLock lock(&m_cs);
    GPIO_Write(0, kResetLine);
    Sleep(kResetPulseMs);
    HRESULT raised = GPIO_Write(kResetLine, kResetLine);
    Sleep(kResetPulseMs);
    return raised;
}

HRESULT CRaptorAccess::WriteRegister(DWORD reg, DWORD value) { return E_NOTIMPL; }

HRESULT CRaptorAccess::ReadRegister(DWORD reg, BYTE* value) { return E_NOTIMPL; }

HRESULT CRaptorAccess::GetRegister32(DWORD reg, DWORD* value)
{
    std::array<DWORD, 2> request = {reg, 0};
    HRESULT result = Receive(kRegisterRead, reinterpret_cast<BYTE*>(request.data()), sizeof request);
    if (SUCCEEDED(result)) *value = request[1];
    return result;
}

HRESULT CRaptorAccess::SetRegister32(DWORD reg, DWORD value)
{
    std::array<DWORD, 2> request = {reg, value};
    return Send(kRegisterWrite, reinterpret_cast<BYTE*>(request.data()), sizeof request);
}
