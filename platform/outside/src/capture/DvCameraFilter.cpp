// The DV capture filter of a simulated DV camcorder on the 1394 bus, listed
// in the video input category under the camcorder's name ("Microsoft DV
// Camera and VCR"). It controls the camcorder's deck (see DvDeck):
// - IAMExtDevice reports the device type (ED_DEVCAP_DEVICE_TYPE): the
//   recorder type, a camera type, or 0 while the camcorder does not tell;
// - IAMExtTransport sets and reports the transport mode (play, stop, pause
//   and resume, wind forwards and backwards, record and pause recording) and
//   the playback rate; a mode the deck does not know is refused;
// - IAMTimecodeReader reads the tape position: the timecode as packed BCD
//   (ED_DEVCAP_TIMECODE_READ) or the absolute track number, the frames from
//   the tape's start (ED_DEVCAP_ATN_READ).
// A camcorder that is gone answers every call with the device-gone error.
#include <map>
#include <memory>

#include "platform/dshow.h"
#include "platform/hardware/Hardware.h"
#include "uuids.h"

// {8B7E44A1-5C2D-4F3A-9E61-0D4C2B7A9F10}, the stand-in's own class.
DEFINE_GUID(CLSID_DvCameraFilter, 0x8B7E44A1, 0x5C2D, 0x4F3A, 0x9E, 0x61, 0x0D, 0x4C, 0x2B, 0x7A, 0x9F, 0x10);

namespace platform::outside {
namespace {

using hardware::Board;
using hardware::DvDeck;

// What a camcorder in camera mode reports as its device type.
constexpr LONG kCameraDeviceType = ED_BASE + 1014L;
using hardware::kDeviceGone;
// The device did not accept the command.
const HRESULT kRefused = HRESULT_FROM_WIN32(71);

struct ModeName {
    LONG mode;
    DvDeck::Mode deck;
};
constexpr ModeName kModes[] = {
    {ED_MODE_PLAY, DvDeck::Mode::Play},         {ED_MODE_STOP, DvDeck::Mode::Stop},
    {ED_MODE_FREEZE, DvDeck::Mode::Pause},      {ED_MODE_FF, DvDeck::Mode::FastForward},
    {ED_MODE_REW, DvDeck::Mode::Rewind},        {ED_MODE_RECORD, DvDeck::Mode::Record},
    {ED_MODE_RECORD_FREEZE, DvDeck::Mode::RecordPause},
};

dshow::MediaType DvType()
{
    return dshow::MediaType(MEDIATYPE_Interleaved, MEDIASUBTYPE_dvsd, FORMAT_None);
}

class DvCameraFilter final
    : public dshow::Implements<dshow::Filter, IAMExtDevice, IAMExtTransport, IAMTimecodeReader> {
public:
    explicit DvCameraFilter(std::shared_ptr<Board> board)
        : Implements(CLSID_DvCameraFilter, board->FriendlyName()), m_board(std::move(board))
    {
        AddOutput("DV A/V Out", {DvType()});
    }

    // IAMExtDevice
    HRESULT GetCapability(LONG capability, LONG* value, double*) override
    {
        if (!value) return E_POINTER;
        if (capability != ED_DEVCAP_DEVICE_TYPE) return E_NOTIMPL;
        if (!m_board->Plugged()) return kDeviceGone;
        switch (Deck().DeviceKind()) {
        case DvDeck::Kind::Recorder: *value = ED_DEVTYPE_VCR; break;
        case DvDeck::Kind::Camera: *value = kCameraDeviceType; break;
        case DvDeck::Kind::Unknown: *value = 0; break;
        }
        return S_OK;
    }
    HRESULT get_ExternalDeviceID(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT get_ExternalDeviceVersion(LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT put_DevicePower(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePower(LONG*) override { return E_NOTIMPL; }
    HRESULT Calibrate(HEVENT, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT put_DevicePort(LONG) override { return E_NOTIMPL; }
    HRESULT get_DevicePort(LONG*) override { return E_NOTIMPL; }

    // IAMExtTransport: the capability query shares IAMExtDevice's.
    HRESULT put_MediaState(LONG) override { return E_NOTIMPL; }
    HRESULT get_MediaState(LONG*) override { return E_NOTIMPL; }
    HRESULT put_LocalControl(LONG) override { return E_NOTIMPL; }
    HRESULT get_LocalControl(LONG*) override { return E_NOTIMPL; }
    HRESULT GetStatus(LONG item, LONG* value) override
    {
        if (!value) return E_POINTER;
        if (item != ED_MODE) return E_NOTIMPL;
        return get_Mode(value);
    }
    HRESULT GetTransportBasicParameters(LONG, LONG*, LPOLESTR*) override { return E_NOTIMPL; }
    HRESULT SetTransportBasicParameters(LONG, LONG, LPCOLESTR) override { return E_NOTIMPL; }
    HRESULT GetTransportVideoParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportVideoParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT GetTransportAudioParameters(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTransportAudioParameters(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT put_Mode(LONG mode) override
    {
        if (!m_board->Plugged()) return kDeviceGone;
        if (mode == ED_MODE_THAW) mode = ED_MODE_PLAY;
        for (const ModeName& known : kModes) {
            if (known.mode != mode) continue;
            Deck().SetTransportMode(known.deck);
            Record("put_Mode(" + std::to_string(mode) + ")");
            return S_OK;
        }
        return kRefused;
    }
    HRESULT get_Mode(LONG* mode) override
    {
        if (!mode) return E_POINTER;
        if (!m_board->Plugged()) return kDeviceGone;
        DvDeck::Mode current = Deck().TransportMode();
        for (const ModeName& known : kModes)
            if (known.deck == current) *mode = known.mode;
        return S_OK;
    }
    HRESULT put_Rate(double) override { return E_NOTIMPL; }
    HRESULT get_Rate(double* rate) override
    {
        if (!rate) return E_POINTER;
        if (!m_board->Plugged()) return kDeviceGone;
        *rate = Deck().Rate();
        return S_OK;
    }
    HRESULT GetChase(LONG*, LONG*, HEVENT*) override { return E_NOTIMPL; }
    HRESULT SetChase(LONG, LONG, HEVENT) override { return E_NOTIMPL; }
    HRESULT GetBump(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT SetBump(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_AntiClogControl(LONG*) override { return E_NOTIMPL; }
    HRESULT put_AntiClogControl(LONG) override { return E_NOTIMPL; }
    HRESULT GetEditPropertySet(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetEditPropertySet(LONG*, LONG) override { return E_NOTIMPL; }
    HRESULT GetEditProperty(LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetEditProperty(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_EditStart(LONG*) override { return E_NOTIMPL; }
    HRESULT put_EditStart(LONG) override { return E_NOTIMPL; }

    // IAMTimecodeReader
    HRESULT GetTCRMode(LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT SetTCRMode(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT put_VITCLine(LONG) override { return E_NOTIMPL; }
    HRESULT get_VITCLine(LONG*) override { return E_NOTIMPL; }
    HRESULT GetTimecode(PTIMECODE_SAMPLE sample) override
    {
        if (!sample) return E_POINTER;
        if (!m_board->Plugged()) return kDeviceGone;
        if (sample->dwFlags == ED_DEVCAP_TIMECODE_READ) {
            sample->timecode.dwFrames = Deck().Timecode();
        } else if (sample->dwFlags == ED_DEVCAP_ATN_READ) {
            sample->timecode.dwFrames = static_cast<DWORD>(Deck().Frame());
        } else {
            return E_INVALIDARG;
        }
        sample->timecode.wFrameRate = DvDeck::kFramesPerSecond;
        sample->dwUser = 0;
        return S_OK;
    }

private:
    DvDeck& Deck() const { return *m_board->Deck(); }

    std::shared_ptr<Board> m_board;
};

// One filter per plugged camcorder, its device path stable while it stays plugged.
std::vector<dshow::Device> PluggedCamcorders()
{
    hardware::RefreshHardware();
    std::vector<dshow::Device> devices;
    std::map<std::string, int> instances;
    for (const auto& board : hardware::PluggedBoards()) {
        if (!board->Deck()) continue;
        dshow::Device device;
        device.category = CLSID_VideoInputDeviceCategory;
        device.friendlyName = board->FriendlyName();
        device.clsid = CLSID_DvCameraFilter;
        device.devicePath = "1394:" + board->FriendlyName() + "#" + std::to_string(instances[board->FriendlyName()]++);
        device.bind = [board](REFIID iid, void** object) {
            auto* filter = new DvCameraFilter(board);
            HRESULT result = filter->QueryInterface(iid, object);
            filter->Release();
            return result;
        };
        devices.push_back(std::move(device));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_camcorders(&PluggedCamcorders);

}  // namespace
}  // namespace platform::outside
