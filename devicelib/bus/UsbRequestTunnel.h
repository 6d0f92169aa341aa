// USB vendor control requests tunnelled to a box's bridge chip through
// property 0 of a kernel-streaming property set on its capture filter.
//
// One 48-byte structure serves as instance and property data: the set and
// the id (0) at the front, the request (an 8-byte setup packet, then up to 10
// data bytes of a host-to-device request) from offset 24, and the number of
// request bytes at offset 44. A request is one Set; its answer is fetched by
// a Get whose structure comes back with the reply bytes at 24 and their
// number at 44.
#pragma once

#include <windows.h>

#include <ksproxy.h>

#include <array>
#include <initializer_list>

// {85551A18-A51C-4F2D-955F-3F36372ADB5C}
inline constexpr GUID PROPSETID_UsbRequestTunnel = {
    0x85551A18, 0xA51C, 0x4F2D, {0x95, 0x5F, 0x3F, 0x36, 0x37, 0x2A, 0xDB, 0x5C}};

namespace usb_tunnel {

inline constexpr DWORD kStructureLength = 48;
inline constexpr DWORD kRequestOffset = 24;
inline constexpr DWORD kCountOffset = 44;
inline constexpr DWORD kLongestRequest = 18;
// The room for reply bytes before the count.
inline constexpr DWORD kLongestReply = kCountOffset - kRequestOffset;
inline constexpr DWORD kSetupLength = 8;
inline constexpr DWORD kLongestData = kLongestRequest - kSetupLength;

inline constexpr BYTE kHostToDevice = 0x40;
inline constexpr BYTE kDeviceToHost = 0xC0;

// A request buffer: the setup packet, then the data of a host-to-device
// request; replies land at its start.
struct Request {
    std::array<BYTE, kLongestReply> bytes{};
    DWORD length = kSetupLength;

    // bmRequestType, bRequest, wValue, wIndex, wLength (little-endian).
    static Request Setup(BYTE type, BYTE request, WORD value, WORD index, WORD length);
    void Append(const BYTE* data, DWORD count);
};

// GPIO pins 0-7 as the bridge names them: the port (wValue high byte) and
// the bit in it (wValue low byte).
struct GpioLine {
    BYTE port;
    BYTE bit;
};
inline constexpr GpioLine kGpioLines[8] = {{1, 1}, {1, 2}, {1, 3}, {1, 4}, {3, 0}, {3, 1}, {3, 4}, {3, 5}};

// Sends `*length` request bytes and fetches the reply: on return `*length`
// holds the reply's count and that many bytes are at the start of `buffer`,
// never more than `capacity` nor the reply room, whatever count the driver
// claims. A failed Set or Get returns its result; S_FALSE (1) without
// properties or buffer, or for a request above 18 bytes (nothing sent).
HRESULT Transfer(IKsPropertySet* properties, BYTE* buffer, DWORD* length, DWORD capacity);

// The first reply byte of a device-to-host request: E_FAIL when the transfer
// succeeded without a reply byte.
HRESULT TransferForByte(IKsPropertySet* properties, Request& request, BYTE* value);

}  // namespace usb_tunnel
