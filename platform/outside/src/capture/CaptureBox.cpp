#include "platform/outside/CaptureBox.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "BoxFormats.h"
#include "BoxStreams.h"
#include "CardCrossbar.h"
#include "EncoderCapabilities.h"
#include "TestCard.h"
#include "mmreg.h"
#include "../filters/FilterSupport.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/hardware/Hardware.h"
#include "uuids.h"

namespace platform::outside {
namespace {

// The picture of the standard the box's decoder sees now; PAL while it sees nothing.
StandardPicture DecoderPicture(const hardware::Board& board)
{
    std::optional<hardware::Signal> signal = board.Receiving();
    return signal && hardware::IsSixtyHertz(signal->station.standard) ? kNtscPicture : kPalPicture;
}

// A pin offers its kinds in this order, so that a downstream filter that
// takes only one kind of video still connects, and one that takes any gets
// the first.
std::vector<dshow::MediaType> VideoTypes(std::initializer_list<dshow::VideoCodec> codecs, const StandardPicture& picture)
{
    std::vector<dshow::MediaType> types;
    for (dshow::VideoCodec codec : codecs) types.push_back(VideoTypeFor(codec, picture, DefaultBitRate(codec)));
    return types;
}

// Every format the encoder makes: each kind (MPEG-4 with each of its codes)
// at each size the driver lists.
std::vector<dshow::MediaType> EncoderFormats()
{
    using dshow::VideoCodec;
    std::vector<dshow::MediaType> formats;
    for (const BoxResolution& size : BoxResolutions()) {
        StandardPicture picture = {size.width, size.height, FrameTimeOf(size.family)};
        for (VideoCodec codec : {VideoCodec::Mpeg1, VideoCodec::Mpeg2})
            formats.push_back(EncoderFormatFor(codec, 0, picture, DefaultBitRate(codec)));
        for (DWORD fourcc : EncoderMpeg4Fourccs())
            formats.push_back(EncoderFormatFor(VideoCodec::Mpeg4, fourcc, picture, DefaultBitRate(VideoCodec::Mpeg4)));
    }
    return formats;
}

// A pin whose format the program chooses among what the encoder offers
// (IAMStreamConfig). The formats a pin offers for connection stay those it
// was made with until a format is set; then that one alone.
class BoxPin final : public dshow::Implements<dshow::Pin, IAMStreamConfig> {
public:
    BoxPin(dshow::Filter& owner, std::string name, std::vector<dshow::MediaType> types,
           std::vector<dshow::MediaType> offers, bool sound)
        : Implements(owner, PINDIR_OUTPUT, std::move(name), std::move(types)), m_offers(std::move(offers)),
          m_sound(sound)
    {
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override
    {
        if (!type) return E_POINTER;
        Owner().Record("IAMStreamConfig::SetFormat " + Name());
        if (std::optional<HRESULT> refused = Faults().Check("SetFormat")) return *refused;
        dshow::MediaType asked(*type);
        const bool encodable = m_sound ? SoundShapeOf(asked).has_value() : VideoSettingsOf(asked).has_value();
        if (!encodable) return VFW_E_INVALIDMEDIATYPE;
        FILTER_STATE state = State_Stopped;
        Owner().GetState(0, &state);
        if (state != State_Stopped) return VFW_E_NOT_STOPPED;
        SetTypes({asked});
        return S_OK;
    }
    HRESULT GetFormat(AM_MEDIA_TYPE** type) override
    {
        if (!type) return E_POINTER;
        *type = (IsConnected() ? ConnectionType() : Types().front()).CreateCopy();
        return *type ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT GetNumberOfCapabilities(int* count, int* size) override
    {
        if (!count || !size) return E_POINTER;
        *count = static_cast<int>(m_offers.size());
        *size = m_sound ? sizeof(AUDIO_STREAM_CONFIG_CAPS) : sizeof(VIDEO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) override
    {
        if (!type || !capabilities) return E_POINTER;
        if (index < 0 || index >= static_cast<int>(m_offers.size())) return S_FALSE;
        const dshow::MediaType& offer = m_offers[static_cast<size_t>(index)];
        *type = offer.CreateCopy();
        if (m_sound) {
            FillSoundCaps(*reinterpret_cast<AUDIO_STREAM_CONFIG_CAPS*>(capabilities));
        } else {
            FillVideoCaps(offer, *reinterpret_cast<VIDEO_STREAM_CONFIG_CAPS*>(capabilities));
        }
        return *type ? S_OK : E_OUTOFMEMORY;
    }

private:
    static void FillVideoCaps(const dshow::MediaType& offer, VIDEO_STREAM_CONFIG_CAPS& caps)
    {
        std::memset(&caps, 0, sizeof caps);
        caps.guid = offer.FormatType();
        std::optional<dshow::VideoSettings> settings = VideoSettingsOf(offer);
        const SIZE size = {settings ? settings->width : 0, settings ? settings->height : 0};
        caps.VideoStandard = size.cy == kNtscPicture.height ? AnalogVideo_NTSC_M : AnalogVideo_PAL_B;
        caps.InputSize = caps.MinCroppingSize = caps.MaxCroppingSize = size;
        caps.MinOutputSize = caps.MaxOutputSize = size;
        caps.MinFrameInterval = caps.MaxFrameInterval = settings ? settings->frameTime : 0;
        caps.MinBitsPerSecond = 128'000;
        caps.MaxBitsPerSecond = 8'000'000;
    }
    static void FillSoundCaps(AUDIO_STREAM_CONFIG_CAPS& caps)
    {
        std::memset(&caps, 0, sizeof caps);
        caps.guid = MEDIATYPE_Audio;
        caps.MinimumChannels = 1;
        caps.MaximumChannels = caps.ChannelsGranularity = 2;
        caps.MinimumBitsPerSample = caps.MaximumBitsPerSample = 16;
        caps.BitsPerSampleGranularity = 8;
        caps.MinimumSampleFrequency = 32000;
        caps.MaximumSampleFrequency = 48000;
        caps.SampleFrequencyGranularity = 100;
    }

    const std::vector<dshow::MediaType> m_offers;
    const bool m_sound;
};

// The boxes alive in this process, so that their crossbar can switch them.
std::mutex g_liveBoxesLock;
std::vector<CaptureBoxFilter*> g_liveBoxes;

void RouteBoxes(const hardware::Board* board, LONG input)
{
    std::lock_guard lock(g_liveBoxesLock);
    for (CaptureBoxFilter* box : g_liveBoxes)
        if (box->Board().get() == board) box->SelectInput(static_cast<int>(input));
}

constexpr LONG kDecoderFormats = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J | AnalogVideo_PAL_B | AnalogVideo_PAL_D |
                                 AnalogVideo_PAL_G | AnalogVideo_PAL_H | AnalogVideo_PAL_I;
constexpr LONG kSixtyHertzFormats = AnalogVideo_NTSC_M | AnalogVideo_NTSC_M_J;

}  // namespace

CaptureBoxFilter::CaptureBoxFilter(std::shared_ptr<hardware::Board> board)
    : Implements(CLSID_Go7007CaptureFilter, board->FriendlyName()),
      m_busControl(com::Ref<hardware::Go7007BusControl>::Adopt(new hardware::Go7007BusControl(std::move(board))))
{
    using dshow::VideoCodec;
    StandardPicture picture = DecoderPicture(*Board());
    std::vector<dshow::MediaType> offers = EncoderFormats();
    AddPin<BoxPin>("Video Capture", VideoTypes({VideoCodec::Mpeg2, VideoCodec::Mpeg1, VideoCodec::Mpeg4}, picture),
                   offers, false)
        .SetCategory(PIN_CATEGORY_CAPTURE);
    AddPin<BoxPin>("Video Preview", VideoTypes({VideoCodec::Mpeg2, VideoCodec::Mpeg4, VideoCodec::Mpeg1}, picture),
                   offers, false)
        .SetCategory(PIN_CATEGORY_PREVIEW);
    std::vector<dshow::MediaType> sounds = {PcmType(kDefaultSound.rate, kDefaultSound.bits, kDefaultSound.channels),
                                            PcmType(44100, 16, 2), PcmType(32000, 16, 2)};
    AddPin<BoxPin>("Audio Capture", sounds, sounds, true).SetCategory(PIN_CATEGORY_CAPTURE);
    // Where the crossbar's video decoder output arrives; the picture itself
    // comes from the board, so nothing flows through it.
    AddInput("Analog Video In", {AnalogVideoType()});
    Serve(IID_IDriverBusControl, m_busControl.Get());
    // The box's encoder is ready as soon as its driver is.
    dshow::PrepareCodecs();
    std::lock_guard lock(g_liveBoxesLock);
    g_liveBoxes.push_back(this);
}

CaptureBoxFilter::~CaptureBoxFilter()
{
    std::lock_guard lock(g_liveBoxesLock);
    g_liveBoxes.erase(std::remove(g_liveBoxes.begin(), g_liveBoxes.end(), this), g_liveBoxes.end());
}

HRESULT CaptureBoxFilter::GetCurrentConfig(CurrentEncoderConfig* config)
{
    if (!config) return E_POINTER;
    if (std::optional<HRESULT> refused = Faults().Check("GetCurrentConfig")) return *refused;
    if (!Board()->Plugged()) return hardware::kDeviceGone;
    FillCurrentConfig(*config, DecoderFamily());
    return S_OK;
}

HRESULT CaptureBoxFilter::GetCapabilities(CapabilityBlock* capabilities)
{
    if (!capabilities) return E_POINTER;
    if (std::optional<HRESULT> refused = Faults().Check("GetCapabilities")) return *refused;
    if (!Board()->Plugged()) return hardware::kDeviceGone;
    FillCapabilities(*capabilities);
    return S_OK;
}

HRESULT CaptureBoxFilter::ExtendFormat(EncoderConfigBlock* block, DWORD* headerLength)
{
    Record("IEncoderFormatExtension::ExtendFormat");
    if (!block || !headerLength) return E_POINTER;
    constexpr INT kMpeg4 = 4;
    if (block->stream.compressMode != kMpeg4) return E_INVALIDARG;
    constexpr DWORD kVolHeaderLength = 18;
    *headerLength = kVolHeaderLength;
    return S_OK;
}

HRESULT CaptureBoxFilter::get_AvailableTVFormats(LONG* standards)
{
    if (!standards) return E_POINTER;
    *standards = kDecoderFormats;
    return S_OK;
}

HRESULT CaptureBoxFilter::put_TVFormat(LONG standard)
{
    Record("IAMAnalogVideoDecoder::put_TVFormat " + std::to_string(standard));
    if ((standard & kDecoderFormats) == 0 || (standard & (standard - 1)) != 0) return E_INVALIDARG;
    m_tvFormat = standard;
    return S_OK;
}

HRESULT CaptureBoxFilter::get_TVFormat(LONG* standard)
{
    if (!standard) return E_POINTER;
    LONG put = m_tvFormat;
    *standard = put ? put : DecoderFamily() == kNtscFamily ? AnalogVideo_NTSC_M : AnalogVideo_PAL_B;
    return S_OK;
}

HRESULT CaptureBoxFilter::get_HorizontalLocked(LONG* locked)
{
    if (!locked) return E_POINTER;
    if (!Board()->Plugged()) return hardware::kDeviceGone;
    std::optional<hardware::Signal> signal = Board()->Receiving();
    *locked = signal && signal->pictureLocked ? 1 : 0;
    return S_OK;
}

HRESULT CaptureBoxFilter::get_NumberOfLines(LONG* lines)
{
    if (!lines) return E_POINTER;
    *lines = DecoderFamily() == kNtscFamily ? 525 : 625;
    return S_OK;
}

HRESULT CaptureBoxFilter::GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                                   LONG* capsFlags)
{
    if (property < 0 || property >= kPictureControlCount) return E_PROP_ID_UNSUPPORTED;
    if (!minimum || !maximum || !step || !defaultValue || !capsFlags) return E_POINTER;
    const PictureControlRange& range = kPictureControlRanges[property];
    *minimum = range.minimum;
    *maximum = range.maximum;
    *step = 1;
    *defaultValue = range.neutral;
    *capsFlags = VideoProcAmp_Flags_Manual;
    return S_OK;
}

HRESULT CaptureBoxFilter::Set(LONG property, LONG value, LONG flags)
{
    Record("IAMVideoProcAmp::Set " + std::to_string(property) + " " + std::to_string(value) + " " +
           std::to_string(flags));
    if (property < 0 || property >= kPictureControlCount) return E_PROP_ID_UNSUPPORTED;
    if (!PictureControls::InRange(property, value)) return E_INVALIDARG;
    std::lock_guard lock(m_controlsLock);
    m_controls.values[property] = value;
    return S_OK;
}

HRESULT CaptureBoxFilter::Get(LONG property, LONG* value, LONG* flags)
{
    if (property < 0 || property >= kPictureControlCount) return E_PROP_ID_UNSUPPORTED;
    if (!value || !flags) return E_POINTER;
    std::lock_guard lock(m_controlsLock);
    *value = m_controls.values[property];
    *flags = VideoProcAmp_Flags_Manual;
    return S_OK;
}

DWORD CaptureBoxFilter::DecoderFamily() const
{
    LONG put = m_tvFormat;
    if (put) return (put & kSixtyHertzFormats) ? kNtscFamily : kPalFamily;
    return DecoderPicture(*Board()).height == kNtscPicture.height ? kNtscFamily : kPalFamily;
}

void CaptureBoxFilter::SelectInput(int input) { m_input = input; }

HRESULT CaptureBoxFilter::CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type)
{
    dshow::MediaType asked(type);
    if (pin.Direction() == PINDIR_INPUT) return asked.Major() == MEDIATYPE_AnalogVideo ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    bool sound = &pin == PinNamed("Audio Capture");
    bool encodable = sound ? SoundShapeOf(asked).has_value() : VideoSettingsOf(asked).has_value();
    return encodable ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CaptureBoxFilter::OnPause()
{
    // Pausing a running box keeps its encoders and their counts.
    if (m_streams) return S_OK;
    return BoxStreams::Open(Pins(), m_streams);
}

void CaptureBoxFilter::OnStop() { m_streams.reset(); }

void CaptureBoxFilter::Advance(REFERENCE_TIME now)
{
    if (!m_streams) return;
    int input = m_input;
    BoxInput source = input == 1 ? BoxInput::Composite : input == 2 ? BoxInput::SVideo : BoxInput::Tuner;
    PictureControls controls;
    {
        std::lock_guard lock(m_controlsLock);
        controls = m_controls;
    }
    m_streams->Advance(now, SceneOf(source, *Board()), controls);
}

void CaptureBoxFilter::OnFinish()
{
    if (m_streams) m_streams->Finish();
}

namespace {

// "<kind>:<friendly name>#<instance>": stable while the board stays plugged,
// so that a graph holding its filter notices when it goes.
std::string DevicePathOf(const hardware::Board& board, int instance)
{
    return "go7007:" + board.FriendlyName() + "#" + std::to_string(instance);
}

std::vector<dshow::Device> PluggedBoxes()
{
    hardware::RefreshHardware();
    std::vector<dshow::Device> devices;
    for (const auto& board : hardware::PluggedBoards()) {
        if (board->Kind() != hardware::BoardKind::Go7007) continue;
        int instance = 0;
        for (const auto& device : devices)
            if (device.friendlyName == board->FriendlyName()) ++instance;
        dshow::Device device;
        device.category = CLSID_VideoInputDeviceCategory;
        device.friendlyName = board->FriendlyName();
        device.clsid = CLSID_Go7007CaptureFilter;
        device.devicePath = DevicePathOf(*board, instance);
        device.bind = [board](REFIID iid, void** object) {
            auto* filter = new CaptureBoxFilter(board);
            HRESULT result = filter->QueryInterface(iid, object);
            filter->Release();
            return result;
        };
        devices.push_back(std::move(device));
        const hardware::Board* routed = board.get();
        devices.push_back(CrossbarDevice(kBoxCrossbarName, DevicePathOf(*board, instance) + "/crossbar",
                                         CLSID_Go7007Crossbar, [routed](LONG input) { RouteBoxes(routed, input); }));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_captureBoxes(&PluggedBoxes);

}  // namespace

}  // namespace platform::outside
