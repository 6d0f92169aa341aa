#include "platform/outside/CaptureBox.h"

#include <string>
#include <vector>

#include "platform/hardware/Hardware.h"
#include "uuids.h"

namespace platform::outside {

CaptureBoxFilter::CaptureBoxFilter(std::shared_ptr<hardware::Board> board)
    : Filter(CLSID_Go7007CaptureFilter, board->FriendlyName()),
      m_busControl(com::Ref<hardware::Go7007BusControl>::Adopt(new hardware::Go7007BusControl(std::move(board))))
{
    // The box encodes in hardware: its one output carries the encoder's
    // program stream.
    AddOutput("Capture", {dshow::MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None)})
        .SetCategory(PIN_CATEGORY_CAPTURE);
    Serve(IID_IDriverBusControl, m_busControl.Get());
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
