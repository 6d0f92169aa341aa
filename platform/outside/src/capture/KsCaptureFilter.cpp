#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CardCrossbar.h"
#include "amvideo.h"
#include "ks.h"
#include "windows.h"
#include "platform/hardware/Hardware.h"
#include "platform/outside/KsCapture.h"
#include "uuids.h"

namespace platform::outside {

namespace {

using hardware::Board;
using hardware::BoardKind;
using hardware::TransferResult;

constexpr DWORD kPayload = 24;

DWORD DwordAt(const void* buffer, DWORD offset)
{
    DWORD value;
    std::memcpy(&value, static_cast<const BYTE*>(buffer) + offset, sizeof value);
    return value;
}

void PutDwordAt(void* buffer, DWORD offset, DWORD value)
{
    std::memcpy(static_cast<BYTE*>(buffer) + offset, &value, sizeof value);
}

HRESULT MovedAll(const TransferResult& done, size_t asked)
{
    if (done.result != S_OK) return done.result;
    return done.moved == asked ? S_OK : E_FAIL;
}

bool PictureLocked(const Board& board)
{
    std::optional<hardware::Signal> signal = board.Receiving();
    return signal && signal->pictureLocked;
}

// The card bus property set: I2C, GPIO, registers and notification of one
// board, as the driver of a ks-property card maps them.
class CardBusDriver {
public:
    explicit CardBusDriver(std::shared_ptr<Board> board) : m_board(std::move(board)) {}

    HRESULT Get(DWORD id, BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        switch (id) {
        case 0:
            if (length < 28) return E_INVALIDARG;
            PutWord(data, 24, kChipFamily);
            PutWord(data, 26, kChipRevision);
            return S_OK;
        case 2: {
            if (length < 33) return E_INVALIDARG;
            const BYTE sub = static_cast<BYTE>(DwordAt(data, 28));
            return MovedAll(m_board->Bus().WriteRead(data[24], {&sub, 1}, {data + 32, 1}), 1);
        }
        case 4: {
            if (length < 32) return E_INVALIDARG;
            DWORD word = 0;
            HRESULT result = m_board->Gpio().Read(&word);
            if (result == S_OK) PutDwordAt(data, 28, word & DwordAt(data, 24));
            return result;
        }
        case 5: {
            if (length < 32) return E_INVALIDARG;
            DWORD value = 0;
            HRESULT result = ReadRegister(DwordAt(data, 24), &value);
            if (result == S_OK) PutDwordAt(data, 28, value);
            return result;
        }
        case 6: {
            std::optional<int> count = BlockLength(data, length);
            if (!count) return E_INVALIDARG;
            return MovedAll(m_board->Bus().Read(data[24], {data + 24, static_cast<size_t>(*count)}),
                            static_cast<size_t>(*count));
        }
        default: return E_PROP_ID_UNSUPPORTED;
        }
    }

    HRESULT Set(DWORD id, const BYTE* data, DWORD length)
    {
        std::lock_guard lock(m_lock);
        switch (id) {
        case 2: {
            if (length < 33) return E_INVALIDARG;
            const BYTE bytes[2] = {static_cast<BYTE>(DwordAt(data, 28)), data[32]};
            return MovedAll(m_board->Bus().Write(data[24], bytes), 2);
        }
        case 4:
            if (length < 32) return E_INVALIDARG;
            return m_board->Gpio().Write(DwordAt(data, 28), DwordAt(data, 24));
        case 5:
            if (length < 32) return E_INVALIDARG;
            return WriteRegister(DwordAt(data, 24), DwordAt(data, 28));
        case 6: {
            std::optional<int> count = BlockLength(data, length);
            if (!count || *count < 2) return E_INVALIDARG;
            const size_t moving = static_cast<size_t>(*count - 1);
            return MovedAll(m_board->Bus().Write(data[24], {data + 25, moving}), moving);
        }
        case 7:
            if (length < kPayload + sizeof(ULONG_PTR)) return E_INVALIDARG;
            ULONG_PTR handle;
            std::memcpy(&handle, data + kPayload, sizeof handle);
            m_notifyEvent = reinterpret_cast<HANDLE>(handle);
            return S_OK;
        case 8:
        case 10:
            if (length < 28) return E_INVALIDARG;
            m_notifyValues[id] = DwordAt(data, kPayload);
            return S_OK;
        case 9: m_notifyValues.erase(8); return S_OK;
        default: return E_PROP_ID_UNSUPPORTED;
        }
    }

    HANDLE NotifyEvent() const
    {
        std::lock_guard lock(m_lock);
        return m_notifyEvent;
    }

private:
    // Our own chip identification values.
    static constexpr WORD kChipFamily = 0x7134;
    static constexpr WORD kChipRevision = 0x0002;
    static constexpr DWORD kGpioSelect = 0x1B0;
    static constexpr DWORD kGpioData = 0x1B4;
    static constexpr DWORD kStrobe = 0x80000000;

    static void PutWord(BYTE* data, DWORD offset, WORD value)
    {
        data[offset] = static_cast<BYTE>(value);
        data[offset + 1] = static_cast<BYTE>(value >> 8);
    }

    // The block payload length at 280: 1 to 256 bytes.
    static std::optional<int> BlockLength(const BYTE* data, DWORD length)
    {
        if (length < 284) return std::nullopt;
        const DWORD count = DwordAt(data, 280);
        if (count < 1 || count > 256) return std::nullopt;
        return static_cast<int>(count);
    }

    HRESULT ReadRegister(DWORD reg, DWORD* value)
    {
        if (reg == kGpioData) return m_board->Gpio().Read(value);
        if (reg == kLockRegister) {
            *value = PictureLocked(*m_board) ? 0 : 0x10000;
            return S_OK;
        }
        if (reg == kGpioSelect) {
            *value = m_select;
            return S_OK;
        }
        auto found = m_registers.find(reg);
        *value = found == m_registers.end() ? 0 : found->second;
        return S_OK;
    }

    // The data register changes the GPIO lines the select register names.
    HRESULT WriteRegister(DWORD reg, DWORD value)
    {
        if (reg == kGpioSelect) {
            m_select = value;
            return S_OK;
        }
        if (reg == kGpioData) return m_board->Gpio().Write(value, m_select & ~kStrobe);
        m_registers[reg] = value;
        return S_OK;
    }

    const std::shared_ptr<Board> m_board;
    mutable std::mutex m_lock;
    DWORD m_select = 0;
    std::map<DWORD, DWORD> m_registers;
    std::map<DWORD, DWORD> m_notifyValues;
    HANDLE m_notifyEvent = nullptr;
};

// The driver command set of a ks-command card: each command comes as a SET
// request that runs it and a GET request that returns its answer. I2C moves
// one byte per command; the driver gathers a transfer from its start to its
// stop (a repeated start turns the bytes written so far into the write half
// of a write-then-read). GPIO commands work only in mode 0.
class CommandDriver final : public dshow::KsDevice {
public:
    explicit CommandDriver(std::shared_ptr<Board> board) : m_board(std::move(board)) {}

    HRESULT DeviceControl(ULONG ioControl, void* inBuffer, ULONG inLength, void* outBuffer, ULONG outLength,
                          ULONG* bytesReturned) override
    {
        if (ioControl != IOCTL_KS_PROPERTY || !inBuffer || inLength < kShortLength || outBuffer != inBuffer)
            return E_INVALIDARG;
        auto* bytes = static_cast<BYTE*>(inBuffer);
        if (std::memcmp(bytes, &KSPROPSETID_CardCommand, sizeof(GUID)) != 0) return E_PROP_SET_UNSUPPORTED;
        const bool longBuffer = DwordAt(bytes, 16) == kLongProperty;
        if (longBuffer && inLength < kLongLength) return E_INVALIDARG;
        if (bytesReturned) *bytesReturned = inLength;
        std::lock_guard lock(m_lock);
        const DWORD flags = DwordAt(bytes, 20);
        if (flags == KSPROPERTY_TYPE_SET) return Run(bytes);
        if (flags == KSPROPERTY_TYPE_GET) {
            PutDwordAt(bytes, kStatusOffset, m_status);
            bytes[kByteOffset] = m_byte;
            if (longBuffer) PutDwordAt(bytes, kBlockOffset, m_block);
            return S_OK;
        }
        return E_INVALIDARG;
    }

private:
    static constexpr ULONG kShortLength = 120;
    static constexpr ULONG kLongLength = 328;
    static constexpr DWORD kLongProperty = 2;
    static constexpr DWORD kStatusOffset = 28;
    static constexpr DWORD kByteOffset = 50;
    static constexpr DWORD kBlockOffset = 72;
    // What the driver runs in until a program asks otherwise.
    static constexpr DWORD kPowerOnMode = 3;

    struct Transfer {
        std::optional<BYTE> address;
        std::vector<BYTE> written;
        std::optional<std::pair<BYTE, std::vector<BYTE>>> writeHalf;
    };

    HRESULT Run(BYTE* bytes)
    {
        m_status = 0;
        switch (DwordAt(bytes, 24)) {
        case 0x1100000B: return Start();
        case 0x1100000C: return Stop();
        case 0x1100000E: return WriteByte(bytes[kByteOffset]);
        case 0x1100000D: return ReadByte();
        case 0x11000010: return S_OK;
        case 0x10000002: m_status = m_mode; return S_OK;
        case 0x2: m_mode = DwordAt(bytes, 36); return S_OK;
        case 0x1000000A:
            if (m_mode != 0 || DwordAt(bytes, 40) != 1) return E_FAIL;
            return m_board->Gpio().Read(&m_block);
        case 0xA:
            if (m_mode != 0 || DwordAt(bytes, 48) != 1 || DwordAt(bytes, 52) != 1) return E_FAIL;
            return m_board->Gpio().Write(DwordAt(bytes, kBlockOffset), DwordAt(bytes, kBlockOffset + 4));
        default: return E_NOTIMPL;
        }
    }

    bool Writing() const { return m_transfer.address && !(*m_transfer.address & 1); }

    HRESULT Start()
    {
        HRESULT result = S_OK;
        if (m_transfer.writeHalf) result = FlushWriteHalf();
        if (Writing() && !m_transfer.written.empty())
            m_transfer.writeHalf = std::make_pair(*m_transfer.address, std::move(m_transfer.written));
        m_transfer.address.reset();
        m_transfer.written.clear();
        return result;
    }

    HRESULT Stop()
    {
        HRESULT result = FlushWriteHalf();
        if (Writing() && !m_transfer.written.empty()) {
            HRESULT written = MovedAll(m_board->Bus().Write(*m_transfer.address, m_transfer.written),
                                       m_transfer.written.size());
            if (result == S_OK) result = written;
        }
        m_transfer = {};
        return result;
    }

    // A write left pending by a repeated start that no read followed.
    HRESULT FlushWriteHalf()
    {
        if (!m_transfer.writeHalf) return S_OK;
        auto [address, bytes] = std::move(*m_transfer.writeHalf);
        m_transfer.writeHalf.reset();
        return MovedAll(m_board->Bus().Write(address, bytes), bytes.size());
    }

    HRESULT WriteByte(BYTE value)
    {
        if (m_transfer.address) {
            if (!Writing()) return E_FAIL;
            m_transfer.written.push_back(value);
            return S_OK;
        }
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        if (!m_board->Bus().ChipAt(value)) return hardware::kNoAcknowledge;
        m_transfer.address = value;
        return S_OK;
    }

    HRESULT ReadByte()
    {
        if (!m_transfer.address || Writing()) return hardware::kNoAcknowledge;
        const BYTE address = *m_transfer.address;
        BYTE value = 0;
        TransferResult done;
        if (m_transfer.writeHalf && (m_transfer.writeHalf->first | 1) == (address | 1)) {
            done = m_board->Bus().WriteRead(address, m_transfer.writeHalf->second, {&value, 1});
            m_transfer.writeHalf.reset();
        } else {
            done = m_board->Bus().Read(address, {&value, 1});
        }
        HRESULT result = MovedAll(done, 1);
        if (result == S_OK) m_byte = value;
        return result;
    }

    const std::shared_ptr<Board> m_board;
    std::mutex m_lock;
    Transfer m_transfer;
    DWORD m_mode = kPowerOnMode;
    DWORD m_status = 0;
    BYTE m_byte = 0;
    DWORD m_block = 0;
};

VIDEOINFOHEADER CaptureFormat()
{
    VIDEOINFOHEADER format{};
    format.AvgTimePerFrame = 400000;
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = 720;
    format.bmiHeader.biHeight = 576;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 16;
    format.bmiHeader.biCompression = MEDIASUBTYPE_YUY2.Data1;  // its four-character code
    format.bmiHeader.biSizeImage = 720 * 576 * 2;
    format.rcSource = {0, 0, 720, 576};
    format.rcTarget = format.rcSource;
    return format;
}

// A capture pin whose format the program may choose among YUY2 pictures.
class StreamPin final : public dshow::Implements<dshow::Pin, IAMStreamConfig> {
public:
    StreamPin(dshow::Filter& owner, std::string name, const GUID& category)
        : Implements(owner, PINDIR_OUTPUT, std::move(name),
                     {dshow::MediaType::WithFormat(MEDIATYPE_Video, MEDIASUBTYPE_YUY2, FORMAT_VideoInfo,
                                                   CaptureFormat())})
    {
        SetCategory(category);
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override
    {
        if (!type) return E_POINTER;
        if (!IsEqualGUID(type->majortype, MEDIATYPE_Video) || !IsEqualGUID(type->formattype, FORMAT_VideoInfo))
            return VFW_E_INVALIDMEDIATYPE;
        if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
        SetTypes({dshow::MediaType(*type)});
        return S_OK;
    }
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override
    {
        if (!type) return E_POINTER;
        *type = Types().front().CreateCopy();
        return S_OK;
    }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override
    {
        if (!count || !size) return E_POINTER;
        *count = 1;
        *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) override
    {
        if (!type || !capabilities) return E_POINTER;
        if (index != 0) return S_FALSE;
        *type = Types().front().CreateCopy();
        std::memset(capabilities, 0, sizeof(VIDEO_STREAM_CONFIG_CAPS));
        return S_OK;
    }
};

struct ProcAmpRange {
    LONG minimum, maximum, step, defaultValue;
};
// Brightness, contrast, hue, saturation, sharpness.
constexpr ProcAmpRange kProcAmpRanges[] = {{0, 255, 1, 128}, {0, 255, 1, 128}, {-128, 127, 1, 0}, {0, 255, 1, 128},
                                           {0, 15, 1, 8}};

constexpr LONG kDecoderFormats = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_PAL_B | AnalogVideo_PAL_D |
                                 AnalogVideo_PAL_G | AnalogVideo_PAL_H | AnalogVideo_PAL_I | AnalogVideo_PAL_M |
                                 AnalogVideo_PAL_N | AnalogVideo_SECAM_B | AnalogVideo_SECAM_D |
                                 AnalogVideo_SECAM_G | AnalogVideo_SECAM_K | AnalogVideo_SECAM_L;

}  // namespace

class KsCaptureFilter final
    : public dshow::Implements<dshow::Filter, IKsPropertySet, IKsObject, IAMVideoProcAmp, IAMAnalogVideoDecoder> {
public:
    explicit KsCaptureFilter(std::shared_ptr<Board> board)
        : Implements(CLSID_KsCaptureFilter, board->FriendlyName()), m_board(board), m_bus(board)
    {
        AddPin<StreamPin>("Capture", PIN_CATEGORY_CAPTURE);
        AddPin<StreamPin>("Preview", PIN_CATEGORY_PREVIEW);
        for (size_t index = 0; index < std::size(kProcAmpRanges); ++index)
            m_procAmp[index] = kProcAmpRanges[index].defaultValue;
        if (CarriesCommandSet()) m_handle = dshow::OpenKsDevice(std::make_shared<CommandDriver>(board));
    }

    ~KsCaptureFilter() override
    {
        if (m_handle) CloseHandle(m_handle);
    }

    HRESULT QueryInterface(REFIID iid, void** object) override { return Implements::QueryInterface(iid, object); }
    ULONG AddRef() override { return Implements::AddRef(); }
    ULONG Release() override { return Implements::Release(); }

    // IKsPropertySet: the card bus set on ks-property cards.
    HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength) override
    {
        Record("IKsPropertySet::Set " + std::to_string(id));
        if (!CarriesBusSet() || !IsEqualGUID(set, KSPROPSETID_CardBus)) return E_PROP_SET_UNSUPPORTED;
        if (!propertyData) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        return m_bus.Set(id, static_cast<const BYTE*>(propertyData), dataLength);
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength, DWORD* bytesReturned) override
    {
        Record("IKsPropertySet::Get " + std::to_string(id));
        if (!CarriesBusSet() || !IsEqualGUID(set, KSPROPSETID_CardBus)) return E_PROP_SET_UNSUPPORTED;
        if (!propertyData) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        HRESULT result = m_bus.Get(id, static_cast<BYTE*>(propertyData), dataLength);
        if (bytesReturned) *bytesReturned = result == S_OK ? dataLength : 0;
        return result;
    }
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override
    {
        const bool command = IsEqualGUID(set, KSPROPSETID_CardCommand) && id == kCardCommandProperty;
        const bool bus = IsEqualGUID(set, KSPROPSETID_CardBus);
        const bool carried = (command && CarriesCommandSet()) || (bus && CarriesBusSet());
        if (typeSupport) *typeSupport = carried ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
        return carried ? S_OK : S_FALSE;
    }

    // IKsObject: the command driver of ks-command cards.
    HANDLE KsGetObjectHandle() override { return m_handle; }

    // IAMVideoProcAmp
    HRESULT GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                     LONG* capsFlags) override
    {
        if (!ValidProperty(property)) return E_PROP_ID_UNSUPPORTED;
        if (!minimum || !maximum || !step || !defaultValue || !capsFlags) return E_POINTER;
        const ProcAmpRange& range = kProcAmpRanges[property];
        *minimum = range.minimum;
        *maximum = range.maximum;
        *step = range.step;
        *defaultValue = range.defaultValue;
        *capsFlags = VideoProcAmp_Flags_Manual;
        return S_OK;
    }
    HRESULT Set(LONG property, LONG value, LONG flags) override
    {
        Record("IAMVideoProcAmp::Set " + std::to_string(property) + " " + std::to_string(value) + " " +
               std::to_string(flags));
        if (!ValidProperty(property)) return E_PROP_ID_UNSUPPORTED;
        const ProcAmpRange& range = kProcAmpRanges[property];
        if (value < range.minimum || value > range.maximum) return E_INVALIDARG;
        std::lock_guard lock(m_settingsLock);
        m_procAmp[property] = value;
        return S_OK;
    }
    HRESULT Get(LONG property, LONG* value, LONG* flags) override
    {
        if (!ValidProperty(property)) return E_PROP_ID_UNSUPPORTED;
        if (!value || !flags) return E_POINTER;
        std::lock_guard lock(m_settingsLock);
        *value = m_procAmp[property];
        *flags = VideoProcAmp_Flags_Manual;
        return S_OK;
    }

    // IAMAnalogVideoDecoder
    HRESULT get_AvailableTVFormats(LONG* standards) override
    {
        if (!standards) return E_POINTER;
        *standards = kDecoderFormats;
        return S_OK;
    }
    HRESULT put_TVFormat(LONG standard) override
    {
        Record("IAMAnalogVideoDecoder::put_TVFormat " + std::to_string(standard));
        if ((standard & kDecoderFormats) == 0 || (standard & (standard - 1)) != 0) return E_INVALIDARG;
        std::lock_guard lock(m_settingsLock);
        m_tvFormat = standard;
        return S_OK;
    }
    HRESULT get_TVFormat(LONG* standard) override
    {
        if (!standard) return E_POINTER;
        std::lock_guard lock(m_settingsLock);
        *standard = m_tvFormat;
        return S_OK;
    }
    HRESULT get_HorizontalLocked(LONG* locked) override
    {
        if (!locked) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        *locked = PictureLocked(*m_board) ? 1 : 0;
        return S_OK;
    }
    HRESULT put_VCRHorizontalLocking(LONG) override { return E_NOTIMPL; }
    HRESULT get_VCRHorizontalLocking(LONG*) override { return E_NOTIMPL; }
    HRESULT get_NumberOfLines(LONG* lines) override
    {
        if (!lines) return E_POINTER;
        std::lock_guard lock(m_settingsLock);
        *lines = (m_tvFormat & (AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_PAL_M)) ? 525 : 625;
        return S_OK;
    }
    HRESULT put_OutputEnable(LONG) override { return E_NOTIMPL; }
    HRESULT get_OutputEnable(LONG*) override { return E_NOTIMPL; }

    HANDLE NotifyEvent() const { return m_bus.NotifyEvent(); }

private:
    bool CarriesBusSet() const
    {
        return m_board->Kind() == BoardKind::KsProperty || m_board->Kind() == BoardKind::KsBoth;
    }
    bool CarriesCommandSet() const
    {
        return m_board->Kind() == BoardKind::KsCommand || m_board->Kind() == BoardKind::KsBoth;
    }
    static bool ValidProperty(LONG property)
    {
        return property >= 0 && property < static_cast<LONG>(std::size(kProcAmpRanges));
    }

    const std::shared_ptr<Board> m_board;
    CardBusDriver m_bus;
    HANDLE m_handle = nullptr;
    std::mutex m_settingsLock;
    LONG m_procAmp[std::size(kProcAmpRanges)] = {};
    LONG m_tvFormat = AnalogVideo_PAL_B;
};

bool IsKsCard(BoardKind kind)
{
    return kind == BoardKind::KsCommand || kind == BoardKind::KsProperty || kind == BoardKind::KsBoth ||
           kind == BoardKind::KsNeither;
}

KsCaptureFilter* AsKsCaptureFilter(IUnknown* filter) { return dynamic_cast<KsCaptureFilter*>(dshow::Filter::From(filter)); }

HANDLE NotifyEventOf(KsCaptureFilter& filter) { return filter.NotifyEvent(); }

namespace {

template <typename FilterType, typename Argument>
dshow::Device DeviceFor(const GUID& category, std::string name, std::string path, const CLSID& clsid,
                        Argument argument)
{
    dshow::Device device;
    device.category = category;
    device.friendlyName = std::move(name);
    device.clsid = clsid;
    device.devicePath = std::move(path);
    device.bind = [argument](REFIID iid, void** object) {
        auto* filter = new FilterType(argument);
        HRESULT result = filter->QueryInterface(iid, object);
        filter->Release();
        return result;
    };
    return device;
}

// Two filters per plugged card, their device paths stable while it stays plugged.
std::vector<dshow::Device> PluggedCards()
{
    hardware::RefreshHardware();
    std::vector<dshow::Device> devices;
    std::map<std::string, int> instances;
    for (const auto& board : hardware::PluggedBoards()) {
        if (!IsKsCard(board->Kind())) continue;
        const std::string path = "ks:" + board->FriendlyName() + "#" + std::to_string(instances[board->FriendlyName()]++);
        devices.push_back(DeviceFor<KsCaptureFilter>(CLSID_VideoInputDeviceCategory, board->FriendlyName(), path,
                                                     CLSID_KsCaptureFilter, board));
        devices.push_back(CrossbarDevice(board->FriendlyName() + " Crossbar", path + "/crossbar", CLSID_KsCrossbarFilter));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_ksCards(&PluggedCards);

}  // namespace

}  // namespace platform::outside
