/*
 * Carries out bus operations by packing each into a USB setup packet and passing it through the
 * request tunnel on the capture filter's property set. Attach obtains that property set and holds
 * a reference until the next Attach or the destructor. Operations that use the tunnel take m_cs,
 * so one request and its reply finish before the next begins. The Trident class reuses all of this
 * and changes only how its lines map to pins and levels.
 */
#include "UsbRequestAccess.h"

#include "CritSecLock.h"
#include "InterfaceCall.h"
#include "UsbRequestTunnel.h"

using namespace usb_tunnel;

namespace {

constexpr BYTE kI2CRegisterRequest = 0x10;
constexpr BYTE kI2CPlainReadRequest = 9;
constexpr BYTE kGpioRequest = 3;
constexpr BYTE kRegisterRequest = 7;
constexpr int kShortestBlock = 3;
constexpr int kLongestBlock = 2 + static_cast<int>(kLongestData);
constexpr DWORD kBlockSettleMs = 5;

// Puts the first byte low: Pair(0xA0, 0x10) gives 0x10A0, so the device address is the low byte
// and the sub-address the high one.
WORD Pair(BYTE low, BYTE high) { return static_cast<WORD>(low | high << 8); }

// These requests take no reply longer than a request.
HRESULT Send(IKsPropertySet* properties, Request& request)
{
    return usb_tunnel::Transfer(properties, request.bytes.data(), &request.length, kLongestRequest);
}

}  // namespace

CUsbRequestAccess::~CUsbRequestAccess() { ReleaseInterface(m_pProperties); }

HRESULT CUsbRequestAccess::Attach(IUnknown* filter, ULONG_PTR context)
{
    // Released before the null check, so attaching a null filter detaches the object and later I2C
    // and register calls answer E_FAIL.
    ReleaseInterface(m_pProperties);
    if (!filter) return E_POINTER;
    return filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
}

HRESULT CUsbRequestAccess::Transfer(BYTE* buffer, DWORD* length, DWORD capacity)
{
    CCritSecLock lock(&m_cs);
    return usb_tunnel::Transfer(m_pProperties, buffer, length, capacity);
}

HRESULT CUsbRequestAccess::SendSetup(BYTE* setup)
{
    // The capacity equals the packet size, so a longer reply cannot run past the caller's 8 bytes.
    DWORD length = kSetupLength;
    return Transfer(setup, &length, kSetupLength);
}

HRESULT CUsbRequestAccess::I2C_ReadByte(BYTE device, int subAddress, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!value) return E_POINTER;
    // Bit 0 of the address is cleared because the request type already gives the direction: 0xC1
    // and 0xC0 read the same device.
    Request request = Request::Setup(kDeviceToHost, kI2CRegisterRequest,
                                     Pair(device & 0xFE, static_cast<BYTE>(subAddress)), 0, 1);
    return TransferForByte(m_pProperties, request, value);
}

HRESULT CUsbRequestAccess::I2C_WriteByte(BYTE device, int subAddress, BYTE value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    // The data byte travels inside the setup packet, so the data length is 0.
    Request request =
        Request::Setup(kHostToDevice, kI2CRegisterRequest, Pair(device, static_cast<BYTE>(subAddress)), value, 0);
    return Send(m_pProperties, request);
}

HRESULT CUsbRequestAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length != 1) return E_INVALIDARG;
    // buffer[0] is the address going in and the byte read coming out, so the caller must set it
    // again before each call.
    Request request = Request::Setup(kDeviceToHost, kI2CPlainReadRequest, Pair(buffer[0] & 0xFE, 0), 0, 1);
    return TransferForByte(m_pProperties, request, buffer);
}

HRESULT CUsbRequestAccess::I2C_WriteSeq(BYTE* buffer, int length)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    if (!buffer) return E_POINTER;
    if (length < kShortestBlock || length > kLongestBlock) return E_INVALIDARG;
    // The first two bytes go into the setup packet and only the rest is appended: a length of 6
    // sends 4 data bytes.
    const WORD dataLength = static_cast<WORD>(length - 2);
    Request request = Request::Setup(kHostToDevice, kI2CRegisterRequest, Pair(buffer[0], buffer[1]), 0, dataLength);
    request.Append(buffer + 2, dataLength);
    HRESULT result = Send(m_pProperties, request);
    // The wait happens with the lock still held, which keeps other locked operations off the
    // bridge until the block has settled.
    Sleep(kBlockSettleMs);
    return result;
}

// The result 1 passes SUCCEEDED, so a caller must compare with S_OK before relying on `word`.
HRESULT CUsbRequestAccess::GPIO_Read(DWORD* word) { return 1; }

HRESULT CUsbRequestAccess::GPIO_Write(DWORD level, DWORD pin)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_POINTER;
    const BYTE line = static_cast<BYTE>(pin);
    if (line >= std::size(kGpioLines)) return E_INVALIDARG;
    const WORD on = static_cast<BYTE>(level) != 0 ? 1 : 0;
    Request request =
        Request::Setup(kHostToDevice, kGpioRequest, Pair(kGpioLines[line].bit, kGpioLines[line].port), on, 0);
    return Send(m_pProperties, request);
}

// Level 0 writes 1 to the pin and any other level writes 0.
HRESULT CUsbRequestAccess::SetResetLine(int level) { return GPIO_Write(level == 0 ? 1 : 0, 0); }

HRESULT CUsbRequestAccess::WriteRegister(DWORD reg, DWORD value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties) return E_FAIL;
    Request request =
        Request::Setup(kHostToDevice, kRegisterRequest, Pair(static_cast<BYTE>(reg), 0), static_cast<BYTE>(value), 0);
    return Send(m_pProperties, request);
}

HRESULT CUsbRequestAccess::ReadRegister(DWORD reg, BYTE* value)
{
    CCritSecLock lock(&m_cs);
    if (!m_pProperties || !value) return E_FAIL;
    Request request = Request::Setup(kDeviceToHost, kRegisterRequest, Pair(static_cast<BYTE>(reg), 0), 0, 1);
    return TransferForByte(m_pProperties, request, value);
}

// Comparing with 0 first matters, as GPIO_Write looks only at the low byte: a level of 0x100 would
// otherwise count as off.
HRESULT CTridentUsbAccess::SetResetLine(int level) { return GPIO_Write(level != 0, 1); }

HRESULT CTridentUsbAccess::SetAuxLine(int level) { return GPIO_Write(level != 0, 0); }
