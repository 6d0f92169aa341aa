// The private property sets of the USB boxes' and MPEG-2 encoder cards'
// stand-in drivers, on their capture filters:
//
// - the USB request tunnel (usb-bridge boards): property 0 of
//   {85551A18-A51C-4F2D-955F-3F36372ADB5C} carries a vendor request to the
//   bridge chip (Set) and brings its reply back (Get). The bridge takes
//   request 16 (I2C with a one-byte register address in wValue's high byte;
//   a one-byte write carries its value in wIndex), 14 (I2C with a two-byte
//   register address in wIndex), 9 (a plain I2C read of wValue's device),
//   7 (bridge registers) and 3 (GPIO ports 1 and 3: bits 0-7 and 8-15 of the
//   word);
// - the Conexant encoder set (mpeg2-box boards): the I2C tunnel (property
//   20), the reset line (25), the encoder settings, the version text (27)
//   and, in its second set, the firmware download, after which the version's
//   second field reports the firmware.
#pragma once

#include <guiddef.h>
#include <windef.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/hardware/Board.h"

namespace platform::outside {

// {85551A18-A51C-4F2D-955F-3F36372ADB5C}
inline constexpr GUID kUsbRequestTunnelSet = {
    0x85551A18, 0xA51C, 0x4F2D, {0x95, 0x5F, 0x3F, 0x36, 0x37, 0x2A, 0xDB, 0x5C}};
// {D2185A40-0398-11D3-A53E-00A0C9EF506A}
inline constexpr GUID kConexantEncoderSet = {
    0xD2185A40, 0x0398, 0x11D3, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};
// {EE6C0342-E3A9-11D2-A53E-00A0C9EF506A}
inline constexpr GUID kConexantFirmwareSet = {
    0xEE6C0342, 0xE3A9, 0x11D2, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};

// What a board's driver answers in the sets above; the capture filter asks it
// first and keeps the sets it does not carry for itself.
class UsbBoxDriver {
public:
    explicit UsbBoxDriver(std::shared_ptr<hardware::Board> board);

    bool Carries(REFGUID set) const;
    HRESULT Set(REFGUID set, DWORD id, const BYTE* instance, DWORD instanceLength, const BYTE* data,
                DWORD dataLength);
    HRESULT Get(REFGUID set, DWORD id, const BYTE* instance, DWORD instanceLength, BYTE* data, DWORD dataLength,
                DWORD* returned);
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* support) const;

    enum class Firmware { Missing, Loaded, Failed };
    Firmware FirmwareState() const;

private:
    HRESULT TunnelSet(DWORD id, const BYTE* data, DWORD length);
    HRESULT TunnelGet(DWORD id, BYTE* data, DWORD length, DWORD* returned);
    HRESULT Request(const BYTE* request, DWORD length);
    HRESULT EncoderSet(DWORD id, const BYTE* instance, DWORD instanceLength, const BYTE* data, DWORD length);
    HRESULT EncoderGet(DWORD id, const BYTE* instance, DWORD instanceLength, BYTE* data, DWORD length);
    HRESULT I2C(bool set, const BYTE* request, DWORD requestLength, BYTE* value, DWORD valueLength);
    HRESULT LoadFirmware(const BYTE* data, DWORD length);

    const std::shared_ptr<hardware::Board> m_board;
    mutable std::mutex m_lock;
    std::vector<BYTE> m_reply;                        // the tunnel's pending answer
    std::map<DWORD, BYTE> m_bridgeRegisters;
    std::map<DWORD, std::vector<BYTE>> m_settings;    // the encoder's, by property
    Firmware m_firmware = Firmware::Missing;
};

}  // namespace platform::outside
