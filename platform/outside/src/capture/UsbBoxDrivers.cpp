#include "UsbBoxDrivers.h"

#include <cstring>

#include "CardBusDriver.h"
#include "platform/hardware/I2cBus.h"

namespace platform::outside {

using hardware::BoardKind;
using hardware::kDeviceGone;

namespace {

// The tunnel's 48-byte structure: the request or reply from 24, its count at 44.
constexpr DWORD kTunnelLength = 48;
constexpr DWORD kTunnelPayload = 24;
constexpr DWORD kTunnelCount = 44;
constexpr DWORD kLongestRequest = 18;
constexpr DWORD kSetupLength = 8;
constexpr BYTE kDeviceToHost = 0xC0;

constexpr DWORD kI2CProperty = 20;
constexpr DWORD kResetLineProperty = 25;
constexpr DWORD kVersionProperty = 27;
constexpr DWORD kVersionLength = 20;
constexpr DWORD kFirmwareProperty = 5;
constexpr size_t kFirmwareImage = 262144;
constexpr size_t kFirmwareLength = kFirmwareImage + 12;

// The encoder settings by property: their length and value at power-on.
struct SettingProperty {
    DWORD id;
    DWORD length;
    DWORD initial;  // little-endian in the leading bytes
    bool settable;
};
constexpr SettingProperty kSettingProperties[] = {
    {0, 4, 10, true},  {2, 4, 0, false}, {3, 4, 0, true},  {4, 4, 1, true},   {7, 4, 1, true},
    {11, 4, 1, true},  {12, 4, 0, true}, {13, 4, 0, true}, {50, 4, 1, true},  {54, 4, 0, true},
    {60, 4, 1, false}, {5, 1, 0, true},  {6, 8, 0, true},  {1, 18, 0, true},  {42, 108, 0, true},
};
// Properties taken and forgotten: the commit, two clears and the port flags.
constexpr struct {
    DWORD id;
    DWORD length;
} kCommands[] = {{62, 8}, {63, 1}, {64, 1}, {22, 5}, {24, 5}};

const SettingProperty* FindSetting(DWORD id)
{
    for (const SettingProperty& setting : kSettingProperties)
        if (setting.id == id) return &setting;
    return nullptr;
}

// The length a command takes; 0 for an id that is no command.
DWORD CommandLength(DWORD id)
{
    for (const auto& command : kCommands)
        if (command.id == id) return command.length;
    return 0;
}

WORD WordAt(const BYTE* bytes) { return static_cast<WORD>(bytes[0] | bytes[1] << 8); }

// The byte count of each block-write mode: the leading byte and 0-7 data bytes,
// the first four of them in the sub-address field when there are more than four.
struct BlockMode {
    BYTE mode;
    int subBytes;
    int valueBytes;
};
constexpr BlockMode kBlockModes[] = {{33, 0, 1}, {41, 0, 2}, {49, 0, 3}, {57, 0, 4},
                                     {7, 4, 1},  {15, 4, 2}, {23, 4, 3}, {31, 4, 4}};

void AppendBigEndian(std::vector<BYTE>& bytes, DWORD value, int count)
{
    for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<BYTE>(value >> (8 * i)));
}

}  // namespace

UsbBoxDriver::UsbBoxDriver(std::shared_ptr<hardware::Board> board) : m_board(std::move(board))
{
    for (const SettingProperty& setting : kSettingProperties) {
        std::vector<BYTE> value(setting.length, 0);
        std::memcpy(value.data(), &setting.initial, std::min<DWORD>(setting.length, 4));
        m_settings[setting.id] = std::move(value);
    }
}

bool UsbBoxDriver::Carries(REFGUID set) const
{
    switch (m_board->Kind()) {
    case BoardKind::UsbBridge: return IsEqualGUID(set, kUsbRequestTunnelSet);
    case BoardKind::Mpeg2Box: return IsEqualGUID(set, kConexantEncoderSet) || IsEqualGUID(set, kConexantFirmwareSet);
    default: return false;
    }
}

HRESULT UsbBoxDriver::QuerySupported(REFGUID set, DWORD id, DWORD* support) const
{
    DWORD ways = 0;
    if (IsEqualGUID(set, kUsbRequestTunnelSet) && id == 0) {
        ways = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
    } else if (IsEqualGUID(set, kConexantFirmwareSet) && id == kFirmwareProperty) {
        ways = KSPROPERTY_SUPPORT_SET;
    } else if (IsEqualGUID(set, kConexantEncoderSet)) {
        if (const SettingProperty* setting = FindSetting(id))
            ways = KSPROPERTY_SUPPORT_GET | (setting->settable ? KSPROPERTY_SUPPORT_SET : 0);
        else if (id == kI2CProperty) ways = KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET;
        else if (id == kVersionProperty) ways = KSPROPERTY_SUPPORT_GET;
        else if (id == kResetLineProperty || CommandLength(id)) ways = KSPROPERTY_SUPPORT_SET;
    }
    if (support) *support = ways;
    return ways ? S_OK : E_PROP_ID_UNSUPPORTED;
}

UsbBoxDriver::Firmware UsbBoxDriver::FirmwareState() const
{
    std::lock_guard lock(m_lock);
    return m_firmware;
}

HRESULT UsbBoxDriver::Set(REFGUID set, DWORD id, const BYTE* instance, DWORD instanceLength, const BYTE* data,
                          DWORD dataLength)
{
    std::lock_guard lock(m_lock);
    if (IsEqualGUID(set, kUsbRequestTunnelSet)) return TunnelSet(id, data, dataLength);
    if (IsEqualGUID(set, kConexantFirmwareSet)) {
        if (id != kFirmwareProperty) return E_PROP_ID_UNSUPPORTED;
        return LoadFirmware(data, dataLength);
    }
    return EncoderSet(id, instance, instanceLength, data, dataLength);
}

HRESULT UsbBoxDriver::Get(REFGUID set, DWORD id, const BYTE* instance, DWORD instanceLength, BYTE* data,
                          DWORD dataLength, DWORD* returned)
{
    std::lock_guard lock(m_lock);
    if (returned) *returned = 0;
    if (IsEqualGUID(set, kUsbRequestTunnelSet)) return TunnelGet(id, data, dataLength, returned);
    if (IsEqualGUID(set, kConexantFirmwareSet)) return E_PROP_ID_UNSUPPORTED;
    HRESULT result = EncoderGet(id, instance, instanceLength, data, dataLength);
    if (result == S_OK && returned) *returned = dataLength;
    return result;
}

// The tunnel.

HRESULT UsbBoxDriver::TunnelSet(DWORD id, const BYTE* data, DWORD length)
{
    if (id != 0) return E_PROP_ID_UNSUPPORTED;
    if (!data || length < kTunnelLength) return E_INVALIDARG;
    DWORD count;
    std::memcpy(&count, data + kTunnelCount, sizeof count);
    m_reply.clear();
    if (count < kSetupLength || count > kLongestRequest) return E_INVALIDARG;
    return Request(data + kTunnelPayload, count);
}

HRESULT UsbBoxDriver::TunnelGet(DWORD id, BYTE* data, DWORD length, DWORD* returned)
{
    if (id != 0) return E_PROP_ID_UNSUPPORTED;
    if (!data || length < kTunnelLength) return E_INVALIDARG;
    std::memset(data + kTunnelPayload, 0, kTunnelLength - kTunnelPayload);
    if (!m_reply.empty()) std::memcpy(data + kTunnelPayload, m_reply.data(), m_reply.size());
    const DWORD count = static_cast<DWORD>(m_reply.size());
    std::memcpy(data + kTunnelCount, &count, sizeof count);
    if (returned) *returned = kTunnelLength;
    return S_OK;
}

HRESULT UsbBoxDriver::Request(const BYTE* request, DWORD length)
{
    const bool in = request[0] == kDeviceToHost;
    const BYTE code = request[1];
    const BYTE valueLow = request[2];
    const BYTE valueHigh = request[3];
    const WORD index = WordAt(request + 4);
    const WORD count = WordAt(request + 6);
    const BYTE* payload = request + kSetupLength;
    const DWORD payloadLength = length - kSetupLength;
    hardware::I2cBus& bus = m_board->Bus();
    if (in && count > kTunnelCount - kTunnelPayload) return E_INVALIDARG;
    std::vector<BYTE> reply(in ? count : 0);
    HRESULT result = E_INVALIDARG;
    switch (code) {
    case 16:
        if (in) {
            result = MovedAll(bus.WriteRead(valueLow, {&valueHigh, 1}, reply), reply.size());
        } else if (count == 0) {
            const BYTE bytes[] = {valueHigh, static_cast<BYTE>(index)};
            result = MovedAll(bus.Write(valueLow, bytes), 2);
        } else {
            if (payloadLength < count) return E_INVALIDARG;
            std::vector<BYTE> bytes = {valueHigh};
            bytes.insert(bytes.end(), payload, payload + count);
            result = MovedAll(bus.Write(valueLow, bytes), bytes.size());
        }
        break;
    case 14: {
        std::vector<BYTE> bytes = {static_cast<BYTE>(index >> 8), static_cast<BYTE>(index)};
        if (in) {
            result = MovedAll(bus.WriteRead(valueLow, bytes, reply), reply.size());
        } else {
            if (payloadLength < count) return E_INVALIDARG;
            bytes.insert(bytes.end(), payload, payload + count);
            result = MovedAll(bus.Write(valueLow, bytes), bytes.size());
        }
        break;
    }
    case 9:
        if (!in) return E_INVALIDARG;
        result = MovedAll(bus.Read(valueLow, reply), reply.size());
        break;
    case 7:
        if (!m_board->Plugged()) return kDeviceGone;
        if (in) std::fill(reply.begin(), reply.end(), m_bridgeRegisters[valueLow]);
        else m_bridgeRegisters[valueLow] = static_cast<BYTE>(index);
        result = S_OK;
        break;
    case 3: {
        const int shift = valueHigh == 1 ? 0 : valueHigh == 3 ? 8 : -1;
        if (shift < 0 || (!in && valueLow > 7)) return E_INVALIDARG;
        if (in) {
            DWORD word = 0;
            result = m_board->Gpio().Read(&word);
            std::fill(reply.begin(), reply.end(), static_cast<BYTE>(word >> shift));
        } else {
            const DWORD line = 1u << (valueLow + shift);
            result = m_board->Gpio().Write(index ? line : 0, line);
        }
        break;
    }
    default: return E_INVALIDARG;
    }
    if (result == S_OK) m_reply = std::move(reply);
    return result;
}

// The encoder set.

HRESULT UsbBoxDriver::EncoderSet(DWORD id, const BYTE* instance, DWORD instanceLength, const BYTE* data,
                                 DWORD length)
{
    if (!m_board->Plugged()) return kDeviceGone;
    if (id == kI2CProperty) return I2C(true, instance, instanceLength, const_cast<BYTE*>(data), length);
    if (!data) return E_POINTER;
    if (id == kResetLineProperty) {
        if (length != 1) return E_INVALIDARG;
        // Held low, the encoder restarts and needs its firmware again.
        if (!data[0]) m_firmware = Firmware::Missing;
        return S_OK;
    }
    if (const DWORD commandLength = CommandLength(id)) return length == commandLength ? S_OK : E_INVALIDARG;
    const SettingProperty* setting = FindSetting(id);
    if (!setting) return E_PROP_ID_UNSUPPORTED;
    if (!setting->settable) return E_INVALIDARG;
    // The bitrate block also comes in its old 10-byte form, which leaves the
    // last two fields alone.
    const bool oldBitrate = id == 1 && length == 10;
    if (length != setting->length && !oldBitrate) return E_INVALIDARG;
    std::memcpy(m_settings[id].data(), data, length);
    return S_OK;
}

HRESULT UsbBoxDriver::EncoderGet(DWORD id, const BYTE* instance, DWORD instanceLength, BYTE* data, DWORD length)
{
    if (!m_board->Plugged()) return kDeviceGone;
    if (!data) return E_POINTER;
    if (id == kI2CProperty) return I2C(false, instance, instanceLength, data, length);
    if (id == kVersionProperty) {
        if (length != kVersionLength) return E_INVALIDARG;
        std::memset(data, 0, length);
        std::memcpy(data, "2.0.52", 6);
        const char* firmware = m_firmware == Firmware::Loaded ? "2.4.21" : "0.0.1";
        std::memcpy(data + 10, firmware, std::strlen(firmware));
        return S_OK;
    }
    const SettingProperty* setting = FindSetting(id);
    if (!setting) return E_PROP_ID_UNSUPPORTED;
    const bool oldBitrate = id == 1 && length == 10;
    if (length != setting->length && !oldBitrate) return E_INVALIDARG;
    std::memcpy(data, m_settings[id].data(), length);
    return S_OK;
}

// The 9-byte request: the 7-bit device, the mode, the sub-address; the
// 32-bit value as data.
HRESULT UsbBoxDriver::I2C(bool set, const BYTE* request, DWORD requestLength, BYTE* value, DWORD valueLength)
{
    if (!request || requestLength != 9 || !value || valueLength != 4) return E_INVALIDARG;
    DWORD device32;
    DWORD sub;
    DWORD word;
    std::memcpy(&device32, request, 4);
    std::memcpy(&sub, request + 5, 4);
    std::memcpy(&word, value, 4);
    if (device32 > 0x7F) return E_INVALIDARG;
    const BYTE wire = static_cast<BYTE>(device32 << 1);
    const BYTE mode = request[4];
    hardware::I2cBus& bus = m_board->Bus();
    if (!set) {
        BYTE bytes[2] = {};
        HRESULT result;
        switch (mode) {
        case 0:
        case 1:
        case 3: {
            const BYTE reg = static_cast<BYTE>(sub);
            result = MovedAll(bus.WriteRead(wire, {&reg, 1}, {bytes, 1}), 1);
            word = bytes[0];
            break;
        }
        case 0x21:
            result = MovedAll(bus.Read(wire, {bytes, 1}), 1);
            word = bytes[0];
            break;
        case 0x38:
            result = MovedAll(bus.Read(wire, {bytes, 2}), 2);
            word = static_cast<DWORD>(bytes[0]) << 8 | static_cast<DWORD>(bytes[1]) << 16;
            break;
        default: return E_INVALIDARG;
        }
        if (result == S_OK) std::memcpy(value, &word, 4);
        return result;
    }
    std::vector<BYTE> bytes;
    switch (mode) {
    case 0:
    case 2: bytes = {static_cast<BYTE>(sub), static_cast<BYTE>(word)}; break;
    case 8:
        bytes = {static_cast<BYTE>(sub)};
        AppendBigEndian(bytes, word, 2);
        break;
    case 10:
        AppendBigEndian(bytes, sub, 2);
        AppendBigEndian(bytes, word, 2);
        break;
    case 18:
        AppendBigEndian(bytes, sub, 2);
        AppendBigEndian(bytes, word, 3);
        break;
    default: {
        const BlockMode* block = nullptr;
        for (const BlockMode& candidate : kBlockModes)
            if (candidate.mode == mode) block = &candidate;
        if (!block) return E_INVALIDARG;
        AppendBigEndian(bytes, sub, block->subBytes);
        AppendBigEndian(bytes, word, block->valueBytes);
    }
    }
    return MovedAll(bus.Write(wire, bytes), bytes.size());
}

// A whole image with its trailer, or the download fails and the encoder
// stays without firmware.
HRESULT UsbBoxDriver::LoadFirmware(const BYTE* data, DWORD length)
{
    m_firmware = Firmware::Failed;
    if (!m_board->Plugged()) return kDeviceGone;
    if (!data || length != kFirmwareLength) return E_INVALIDARG;
    DWORD format;
    DWORD last;
    std::memcpy(&format, data + kFirmwareImage, 4);
    std::memcpy(&last, data + kFirmwareImage + 8, 4);
    if (format != 2 || data[kFirmwareImage + 4] != 6 || last != 1) return E_INVALIDARG;
    m_firmware = Firmware::Loaded;
    return S_OK;
}

}  // namespace platform::outside
