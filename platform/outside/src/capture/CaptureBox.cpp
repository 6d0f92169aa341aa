#include "platform/outside/CaptureBox.h"

#include <string>
#include <vector>

#include "BoxFormats.h"
#include "BoxStreams.h"
#include "TestCard.h"
#include "../filters/FilterSupport.h"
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

}  // namespace

CaptureBoxFilter::CaptureBoxFilter(std::shared_ptr<hardware::Board> board)
    : Filter(CLSID_Go7007CaptureFilter, board->FriendlyName()),
      m_busControl(com::Ref<hardware::Go7007BusControl>::Adopt(new hardware::Go7007BusControl(std::move(board))))
{
    using dshow::VideoCodec;
    StandardPicture picture = DecoderPicture(*Board());
    AddOutput("Video Capture", VideoTypes({VideoCodec::Mpeg2, VideoCodec::Mpeg1, VideoCodec::Mpeg4}, picture))
        .SetCategory(PIN_CATEGORY_CAPTURE);
    AddOutput("Video Preview", VideoTypes({VideoCodec::Mpeg2, VideoCodec::Mpeg4, VideoCodec::Mpeg1}, picture))
        .SetCategory(PIN_CATEGORY_PREVIEW);
    AddOutput("Audio Capture", {PcmType(kDefaultSound.rate, kDefaultSound.bits, kDefaultSound.channels),
                                PcmType(44100, 16, 2), PcmType(32000, 16, 2)})
        .SetCategory(PIN_CATEGORY_CAPTURE);
    Serve(IID_IDriverBusControl, m_busControl.Get());
}

CaptureBoxFilter::~CaptureBoxFilter() = default;

void CaptureBoxFilter::SelectInput(int input) { m_input = input; }

HRESULT CaptureBoxFilter::CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type)
{
    dshow::MediaType asked(type);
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
    m_streams->Advance(now, SceneOf(source, *Board()));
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
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_captureBoxes(&PluggedBoxes);

}  // namespace

}  // namespace platform::outside
