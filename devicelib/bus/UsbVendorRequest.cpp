/*
 * Encodes register, block and GPIO operations as USB setup packets and runs them through the
 * tunnel on one property interface, which Attach obtains and Detach releases. Single-byte
 * operations and block writes go through Exchange, which picks the kind of transfer from the
 * request's direction; Transfer, SendSetup and ReadBlock16 use the tunnel without it. ReadAllPins
 * and ProbeEepromWidth are sequences of these operations, so other requests must not come between
 * their steps.
 */
#include "UsbVendorRequest.h"

#include <windows.h>

#include <algorithm>

#include "InterfaceCall.h"
#include "UsbRequestTunnel.h"

using namespace usb_tunnel;

namespace {

constexpr BYTE kByte14 = 14;
constexpr BYTE kByte16 = 16;
constexpr BYTE kRegister = 7;
constexpr BYTE kGpio = 3;
constexpr BYTE kPlainRead = 9;
constexpr BYTE kEepromAddress = 0xA0;
constexpr BYTE kProbeMark = 0x99;
constexpr DWORD kEepromWriteMs = 100;

// Setup sends a word low byte first, so Pair(0xA0, 0x10) is 0x10A0 and travels as A0, then 10.
WORD Pair(BYTE low, BYTE high) { return static_cast<WORD>(low | high << 8); }

}  // namespace

CUsbVendorRequest::~CUsbVendorRequest() { Detach(); }

// A null filter leaves the current interface in place, while any other drops it before the query,
// so a failed query leaves the object detached.
HRESULT CUsbVendorRequest::Attach(IUnknown* filter)
{
    if (!filter) return E_POINTER;
    Detach();
    return filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&m_pProperties));
}

void CUsbVendorRequest::Detach() { ReleaseInterface(m_pProperties); }

HRESULT CUsbVendorRequest::Transfer(BYTE* buffer, DWORD* length)
{
    if (!m_pProperties || !buffer || !length || *length > kLongestRequest) return E_INVALIDARG;
    return usb_tunnel::Transfer(m_pProperties, buffer, length, kLongestReply);
}

// Only the eight setup bytes are sent, so this cannot carry data to the device, and the reply's
// count is not passed on.
HRESULT CUsbVendorRequest::SendSetup(BYTE* buffer)
{
    DWORD length = kSetupLength;
    return Transfer(buffer, &length);
}

namespace {

// One request with the byte reply of a device-to-host request.
HRESULT Exchange(IKsPropertySet* properties, Request request, BYTE* value)
{
    if (!properties) return E_POINTER;
    // The request is a copy, so the reply may overwrite it. Its first byte is the request type and
    // picks the branch; value is written only on the device-to-host one, and only on S_OK.
    if (request.bytes[0] == kDeviceToHost) return TransferForByte(properties, request, value);
    return usb_tunnel::Transfer(properties, request.bytes.data(), &request.length, kLongestReply);
}

}  // namespace

HRESULT CUsbVendorRequest::ReadByte14(BYTE device, BYTE subAddress, BYTE* value)
{
    return Exchange(m_pProperties, Request::Setup(kDeviceToHost, kByte14, device, subAddress, 1), value);
}

// The value travels as a data byte behind the packet, nine bytes in all, whereas WriteByte16 puts
// it in the index word and sends no data.
HRESULT CUsbVendorRequest::WriteByte14(BYTE device, BYTE subAddress, BYTE value)
{
    Request request = Request::Setup(kHostToDevice, kByte14, device, subAddress, 1);
    request.Append(&value, 1);
    return Exchange(m_pProperties, request, nullptr);
}

// Bit 0 of the device byte is cleared here, so 0xA1 goes out as 0xA0; the other request 16
// operations send the byte as given.
HRESULT CUsbVendorRequest::ReadByte16(BYTE device, BYTE subAddress, BYTE* value)
{
    return Exchange(m_pProperties, Request::Setup(kDeviceToHost, kByte16, Pair(device & 0xFE, subAddress), 0, 1),
                    value);
}

HRESULT CUsbVendorRequest::WriteByte16(BYTE device, BYTE subAddress, BYTE value)
{
    return Exchange(m_pProperties, Request::Setup(kHostToDevice, kByte16, Pair(device, subAddress), value, 0),
                    nullptr);
}

HRESULT CUsbVendorRequest::ReadBlock16(BYTE* buffer, int total)
{
    if (!m_pProperties || !buffer) return E_POINTER;
    const int n = total - 2;
    if (n < 1 || n > static_cast<int>(kLongestData)) return E_INVALIDARG;
    Request request = Request::Setup(kDeviceToHost, kByte16, Pair(buffer[0], buffer[1]), 0, static_cast<WORD>(n));
    HRESULT result =
        usb_tunnel::Transfer(m_pProperties, request.bytes.data(), &request.length, static_cast<DWORD>(total));
    // A failed read leaves the device and sub-address in the buffer, but reply bytes overwrite
    // them, so they must be set again before the next read. The count was capped at total, so the
    // copy fits.
    if (result == S_OK) std::copy_n(request.bytes.begin(), request.length, buffer);
    return result;
}

// Takes the device byte off the front: a total of 5 becomes 4 in the other overload, which takes
// off the sub-address and sends 3 data bytes.
HRESULT CUsbVendorRequest::WriteBlock16(BYTE* buffer, int total)
{
    if (!m_pProperties || !buffer) return E_POINTER;
    return WriteBlock16(buffer[0], buffer + 1, total - 1);
}

HRESULT CUsbVendorRequest::WriteBlock16(BYTE device, const BYTE* buffer, int total)
{
    if (!m_pProperties || !buffer) return E_POINTER;
    const int n = total - 1;
    if (n < 1 || n > static_cast<int>(kLongestData)) return E_INVALIDARG;
    Request request = Request::Setup(kHostToDevice, kByte16, Pair(device, buffer[0]), 0, static_cast<WORD>(n));
    request.Append(buffer + 1, static_cast<DWORD>(n));
    return Exchange(m_pProperties, request, nullptr);
}

HRESULT CUsbVendorRequest::ReadRegister(BYTE reg, BYTE* value)
{
    return Exchange(m_pProperties, Request::Setup(kDeviceToHost, kRegister, reg, 0, 1), value);
}

HRESULT CUsbVendorRequest::WriteRegister(BYTE reg, BYTE value)
{
    return Exchange(m_pProperties, Request::Setup(kHostToDevice, kRegister, reg, value, 0), nullptr);
}

// Fetches the whole port and picks out one bit: pin 6 is port 3, bit 4, so a port byte of 0x10
// gives level 1.
HRESULT CUsbVendorRequest::ReadPin(int pin, BYTE* level)
{
    if (pin < 1 || pin > 7) return E_INVALIDARG;
    const GpioLine& line = kGpioLines[pin];
    BYTE port = 0;
    HRESULT result = Exchange(m_pProperties, Request::Setup(kDeviceToHost, kGpio, Pair(0, line.port), 0, 1), &port);
    if (result == S_OK && level) *level = (port >> line.bit) & 1;
    return result;
}

HRESULT CUsbVendorRequest::WritePin(int pin, BYTE level)
{
    if (pin < 0 || pin > 7) return E_INVALIDARG;
    const GpioLine& line = kGpioLines[pin];
    return Exchange(m_pProperties, Request::Setup(kHostToDevice, kGpio, Pair(line.bit, line.port), level, 0),
                    nullptr);
}

// A failed read does not stop the loop and leaves its bit 0, so a 0 can mean low or unread. Pins 7
// and 2 high give 0x84.
HRESULT CUsbVendorRequest::ReadAllPins(BYTE* pins)
{
    BYTE all = 0;
    HRESULT result = S_OK;
    for (int pin = 7; pin >= 1; --pin) {
        BYTE level = 0;
        result = ReadPin(pin, &level);
        if (result == S_OK) all |= static_cast<BYTE>(level << pin);
    }
    if (pins) *pins = all;
    return result;
}

HRESULT CUsbVendorRequest::ReadPlain(BYTE value, BYTE* reply)
{
    return Exchange(m_pProperties, Request::Setup(kDeviceToHost, kPlainRead, value, 0, 1), reply);
}

// Writes a mark at offset 0 with a two-byte address and looks for it at 1 and 16. Finding it at
// both is taken to mean that the device does not tell these addresses apart, hence one-byte
// addressing. An echo read that fails also gives 0.
int CUsbVendorRequest::ProbeEepromWidth()
{
    BYTE first = 0;
    BYTE firstWide = 0;
    // Offset 0 is read in both forms before the mark goes in, because the width is not yet known.
    ReadByte14(kEepromAddress, 0, &first);
    ReadByte16(kEepromAddress, 0, &firstWide);
    WriteByte14(kEepromAddress, 0, kProbeMark);
    // An EEPROM does not answer while it is storing a byte, so the echo reads have to wait.
    Sleep(kEepromWriteMs);
    int oneByte = 0;
    BYTE echo = 0;
    if (ReadByte14(kEepromAddress, 1, &echo) == S_OK && echo == kProbeMark &&
        ReadByte14(kEepromAddress, 16, &echo) == S_OK && echo == kProbeMark) {
        WriteByte16(kEepromAddress, 0, firstWide);
        oneByte = 1;
    }
    WriteByte14(kEepromAddress, 0, first);
    return oneByte;
}
