#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "CardBusDriver.h"
#include "CardCompanions.h"
#include "CardCrossbar.h"
#include "DvbcFilterControl.h"
#include "DvbcStream.h"
#include "RaptorDriver.h"
#include "RaptorEncoder.h"
#include "Usb28xxBridge.h"
#include "UsbBoxDrivers.h"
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
            return m_board->Gpio().Write(DwordAt(bytes, kBlockOffset), LinesOf(DwordAt(bytes, kBlockOffset + 4)));
        default: return E_NOTIMPL;
        }
    }

    // The lines a GPIO write command drives: those of its mask, and every
    // line for a mask of 0 (the card code's re-arm of the key lines).
    static DWORD LinesOf(DWORD mask) { return mask == 0 ? 0xFFFFFFFF : mask; }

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

VIDEOINFOHEADER CaptureFormat(const GUID& subtype = MEDIASUBTYPE_YUY2, WORD bits = 16)
{
    VIDEOINFOHEADER format{};
    format.AvgTimePerFrame = 400000;
    format.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.bmiHeader.biWidth = 720;
    format.bmiHeader.biHeight = 576;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = bits;
    // The four-character code; RGB is uncompressed.
    format.bmiHeader.biCompression = IsEqualGUID(subtype, MEDIASUBTYPE_RGB24) ? BI_RGB : subtype.Data1;
    format.bmiHeader.biSizeImage = 720 * 576 * bits / 8;
    format.rcSource = {0, 0, 720, 576};
    format.rcTarget = format.rcSource;
    return format;
}

// The standards the cards' video decoders take.
constexpr LONG kDecoderFormats = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_PAL_B | AnalogVideo_PAL_D |
                                 AnalogVideo_PAL_G | AnalogVideo_PAL_H | AnalogVideo_PAL_I | AnalogVideo_PAL_M |
                                 AnalogVideo_PAL_N | AnalogVideo_SECAM_B | AnalogVideo_SECAM_D |
                                 AnalogVideo_SECAM_G | AnalogVideo_SECAM_K | AnalogVideo_SECAM_L;

// A capture pin whose format the program may choose among YUY2 pictures.
class StreamPin final : public dshow::Implements<dshow::Pin, IAMStreamConfig> {
public:
    StreamPin(dshow::Filter& owner, std::string name, const GUID& category, std::vector<dshow::MediaType> types)
        : Implements(owner, PINDIR_OUTPUT, std::move(name), std::move(types))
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
        FillCaps(Types().front(), *reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(capabilities));
        return S_OK;
    }

private:
    // The picture the format gives, for every standard the decoder takes.
    static void FillCaps(const dshow::MediaType& format, VIDEO_STREAM_CONFIG_CAPS& caps)
    {
        std::memset(&caps, 0, sizeof caps);
        caps.guid = format.FormatType();
        const std::vector<BYTE> block = format.Format();
        if (!IsEqualGUID(caps.guid, FORMAT_VideoInfo) || block.size() < sizeof(VIDEOINFOHEADER)) return;
        VIDEOINFOHEADER info;
        std::memcpy(&info, block.data(), sizeof info);
        const SIZE size = {info.bmiHeader.biWidth, std::abs(info.bmiHeader.biHeight)};
        caps.VideoStandard = static_cast<ULONG>(kDecoderFormats);
        caps.InputSize = caps.MinCroppingSize = caps.MaxCroppingSize = size;
        caps.MinOutputSize = caps.MaxOutputSize = size;
        caps.MinFrameInterval = caps.MaxFrameInterval = info.AvgTimePerFrame;
        caps.MinBitsPerSecond = caps.MaxBitsPerSecond =
            static_cast<LONG>(static_cast<long long>(info.bmiHeader.biSizeImage) * 8 * 10'000'000 /
                              std::max<REFERENCE_TIME>(info.AvgTimePerFrame, 1));
    }
};

// What a card's capture pins offer; a USB camera offers more kinds of picture.
std::vector<dshow::MediaType> CaptureTypes(BoardKind kind)
{
    auto type = [](const GUID& subtype, WORD bits) {
        return dshow::MediaType::WithFormat(MEDIATYPE_Video, subtype, FORMAT_VideoInfo, CaptureFormat(subtype, bits));
    };
    if (kind == BoardKind::UsbCamera)
        return {type(MEDIASUBTYPE_YUY2, 16), type(MEDIASUBTYPE_RGB24, 24), type(MEDIASUBTYPE_I420, 12)};
    return {type(MEDIASUBTYPE_YUY2, 16)};
}

struct ProcAmpRange {
    LONG minimum, maximum, step, defaultValue;
};
// Brightness, contrast, hue, saturation, sharpness.
constexpr ProcAmpRange kProcAmpRanges[] = {{0, 255, 1, 128}, {0, 255, 1, 128}, {-128, 127, 1, 0}, {0, 255, 1, 128},
                                           {0, 15, 1, 8}};

}  // namespace

class KsCaptureFilter final
    : public dshow::Implements<dshow::Filter, IKsPropertySet, IKsObject, IAMVideoProcAmp, IAMAnalogVideoDecoder,
                               IUsb28xxBridge> {
public:
    explicit KsCaptureFilter(std::shared_ptr<Board> board)
        : Implements(CLSID_KsCaptureFilter, board->FriendlyName()), m_board(board), m_bus(board), m_raptor(board),
          m_usb(board), m_bridge(board), m_dvbc(static_cast<IKsPropertySet*>(this), board)
    {
        if (board->Kind() == BoardKind::DvbC) {
            AddOutput("Capture", {TransportStreamType()}).SetCategory(PIN_CATEGORY_CAPTURE);
        } else {
            AddPin<StreamPin>("Capture", PIN_CATEGORY_CAPTURE, CaptureTypes(board->Kind()));
            AddPin<StreamPin>("Preview", PIN_CATEGORY_PREVIEW, CaptureTypes(board->Kind()));
        }
        AddCompanionInputs();
        for (size_t index = 0; index < std::size(kProcAmpRanges); ++index)
            m_procAmp[index] = kProcAmpRanges[index].defaultValue;
        if (CarriesCommandSet()) m_handle = dshow::OpenKsDevice(std::make_shared<CommandDriver>(board));
    }

    ~KsCaptureFilter() override
    {
        if (m_handle) CloseHandle(m_handle);
    }

    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        // Only the 28xx bridges' driver has the bridge interface.
        if (IsEqualIID(iid, IID_IUsb28xxBridge) && m_board->Kind() != BoardKind::Usb28xx) {
            if (object) *object = nullptr;
            return E_NOINTERFACE;
        }
        return Implements::QueryInterface(iid, object);
    }
    ULONG AddRef() override { return Implements::AddRef(); }
    ULONG Release() override { return Implements::Release(); }

    // IKsPropertySet: the card bus set on ks-property cards, the Raptor set
    // on the Raptor card.
    HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength) override
    {
        Record("IKsPropertySet::Set " + std::to_string(id));
        if (m_usb.Carries(set))
            return m_usb.Set(set, id, static_cast<const BYTE*>(instanceData), instanceLength,
                             static_cast<const BYTE*>(propertyData), dataLength);
        const bool raptor = CarriesRaptorSet() && IsEqualGUID(set, KSPROPSETID_Raptor);
        if (!raptor && (!CarriesBusSet() || !IsEqualGUID(set, KSPROPSETID_CardBus))) return E_PROP_SET_UNSUPPORTED;
        if (!propertyData) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        const auto* data = static_cast<const BYTE*>(propertyData);
        return raptor ? m_raptor.Set(id, data, dataLength) : m_bus.Set(id, data, dataLength);
    }
    HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                DWORD dataLength, DWORD* bytesReturned) override
    {
        Record("IKsPropertySet::Get " + std::to_string(id));
        if (m_usb.Carries(set))
            return m_usb.Get(set, id, static_cast<const BYTE*>(instanceData), instanceLength,
                             static_cast<BYTE*>(propertyData), dataLength, bytesReturned);
        const bool raptor = CarriesRaptorSet() && IsEqualGUID(set, KSPROPSETID_Raptor);
        if (!raptor && (!CarriesBusSet() || !IsEqualGUID(set, KSPROPSETID_CardBus))) return E_PROP_SET_UNSUPPORTED;
        if (!propertyData) return E_POINTER;
        if (!m_board->Plugged()) return hardware::kDeviceGone;
        auto* data = static_cast<BYTE*>(propertyData);
        HRESULT result = raptor ? m_raptor.Get(id, data, dataLength) : m_bus.Get(id, data, dataLength);
        if (bytesReturned) *bytesReturned = result == S_OK ? dataLength : 0;
        return result;
    }
    HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) override
    {
        if (m_usb.Carries(set)) return m_usb.QuerySupported(set, id, typeSupport);
        if (CarriesRaptorSet() && IsEqualGUID(set, KSPROPSETID_Raptor)) {
            const DWORD support = RaptorDriver::Support(id);
            if (typeSupport) *typeSupport = support;
            return support ? S_OK : S_FALSE;
        }
        const bool command = IsEqualGUID(set, KSPROPSETID_CardCommand) && id == kCardCommandProperty;
        const bool bus = IsEqualGUID(set, KSPROPSETID_CardBus);
        const bool carried = (command && CarriesCommandSet()) || (bus && CarriesBusSet());
        if (typeSupport) *typeSupport = carried ? KSPROPERTY_SUPPORT_GET | KSPROPERTY_SUPPORT_SET : 0;
        return carried ? S_OK : S_FALSE;
    }

    // The DVB-C card's control interface, on that card only.
    IUnknown* FurtherInterface(REFIID iid) override
    {
        if (IsEqualIID(iid, IID_IDvbcFilterControl) && m_board->Kind() == BoardKind::DvbC) return &m_dvbc;
        return Implements::FurtherInterface(iid);
    }

    // IUsb28xxBridge
    HRESULT Reserved() override { return E_NOTIMPL; }
    LONG Set(ULONG id, void* data) override { return m_bridge.Set(id, data); }
    LONG Get(ULONG id, void* data) override { return m_bridge.Get(id, data); }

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

protected:
    // Only the DVB-C card's pin streams: its transport stream, when taken.
    HRESULT OnPause() override
    {
        dshow::Pin* capture = PinNamed("Capture");
        if (m_board->Kind() == BoardKind::DvbC && !m_transport && capture->IsConnected())
            m_transport = std::make_unique<DvbcTransportStream>(*capture, m_board);
        return S_OK;
    }
    void OnStop() override { m_transport.reset(); }
    void Advance(REFERENCE_TIME now) override
    {
        if (m_transport) m_transport->Advance(now);
    }
    void OnFinish() override
    {
        if (m_transport) m_transport->Finish();
    }

private:
    bool CarriesBusSet() const
    {
        switch (m_board->Kind()) {
        case BoardKind::KsProperty:
        case BoardKind::KsBoth:
        case BoardKind::PciTv:
        case BoardKind::Pci713x:
        case BoardKind::PhTVTune: return true;
        default: return false;
        }
    }
    bool CarriesRaptorSet() const { return m_board->Kind() == BoardKind::Raptor; }

    // Input pins whose companions the capture graph builder brings in when
    // it searches upstream: the crossbar, the TV tuner, the TV audio filter.
    void AddCompanionInputs()
    {
        const std::shared_ptr<Board> board = m_board;
        if (board->TunerName().empty() && board->TvAudioName().empty()) return;
        const std::string crossbar = board->CrossbarName();
        AddInput("Crossbar In", {AnalogVideoType()})
            .SetCompanion({std::u16string(crossbar.begin(), crossbar.end()), [crossbar](REFIID iid, void** object) {
                               auto* filter = new CardCrossbarFilter(CLSID_KsCrossbarFilter, crossbar, {},
                                                                     kTvCardInputs);
                               HRESULT result = filter->QueryInterface(iid, object);
                               filter->Release();
                               return result;
                           }});
        if (!board->TunerName().empty()) {
            const std::string& name = board->TunerName();
            AddInput("Analog Video In", {AnalogVideoType()})
                .SetCompanion({std::u16string(name.begin(), name.end()), [board](REFIID iid, void** object) {
                                   return MakeTvTunerFilter(board, iid, object);
                               }});
        }
        if (!board->TvAudioName().empty()) {
            const std::string& name = board->TvAudioName();
            AddInput("Analog Audio In", {AnalogAudioType()})
                .SetCompanion({std::u16string(name.begin(), name.end()), [board](REFIID iid, void** object) {
                                   return MakeTvAudioFilter(board, iid, object);
                               }});
        }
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
    RaptorDriver m_raptor;
    UsbBoxDriver m_usb;
    Usb28xxBridge m_bridge;
    DvbcFilterControl m_dvbc;
    std::unique_ptr<DvbcTransportStream> m_transport;
    HANDLE m_handle = nullptr;
    std::mutex m_settingsLock;
    LONG m_procAmp[std::size(kProcAmpRanges)] = {};
    LONG m_tvFormat = AnalogVideo_PAL_B;
};

bool IsKsCard(BoardKind kind)
{
    switch (kind) {
    case BoardKind::Go7007:
    case BoardKind::SoundCard:
    case BoardKind::DvCamcorder: return false;
    default: return true;
    }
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
        const bool oldKind = board->Kind() <= BoardKind::KsNeither;
        if (board->Kind() != BoardKind::UsbCamera)
            devices.push_back(CrossbarDevice(board->CrossbarName(), path + "/crossbar", CLSID_KsCrossbarFilter, {},
                                             oldKind ? kCardInputs : kTvCardInputs));
        if (!board->TunerName().empty()) devices.push_back(TvTunerDevice(board, path + "/tuner"));
        if (!board->TvAudioName().empty()) devices.push_back(TvAudioDevice(board, path + "/tvaudio"));
        if (board->Kind() == BoardKind::Raptor) devices.push_back(RaptorEncoderDevice(path + "/encoder"));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_ksCards(&PluggedCards);

}  // namespace

}  // namespace platform::outside
