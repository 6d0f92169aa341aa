// The audio side of the USB 28xx bridge boxes: the bridge's audio capture
// filter, whose recording lines stand on either side of its output pin, and
// the driver's audio control object, which answers while a box is plugged.
#include <map>
#include <memory>
#include <string>

#include "AudioLinePin.h"
#include "ksmedia.h"
#include "platform/com.h"
#include "platform/dshow.h"
#include "platform/hardware/EmpAudioControlInterface.h"
#include "platform/hardware/Hardware.h"
#include "uuids.h"

namespace platform::outside {

namespace {

using hardware::Board;
using hardware::BoardKind;

constexpr char kAudioName[] = "USB EMP Audio Device";

bool AnyBridgePlugged()
{
    for (const std::shared_ptr<Board>& board : hardware::PluggedBoards())
        if (board->Kind() == BoardKind::Usb28xx) return true;
    return false;
}

class EmpAudioControl final : public com::Object<IEmpAudioControl> {
public:
    HRESULT Reserved1() override { return E_NOTIMPL; }
    HRESULT Reserved2() override { return E_NOTIMPL; }
    HRESULT Reserved3() override { return E_NOTIMPL; }
    HRESULT Reserved4() override { return E_NOTIMPL; }
    HRESULT Enable(int value) override { return AnyBridgePlugged() ? S_OK : E_FAIL; }
};

class EmpAudioFilter final : public dshow::Filter {
public:
    EmpAudioFilter() : Filter(CLSID_AudioRecord, kAudioName)
    {
        AddPin<LinePin>("Video Audio", true);
        AddOutput("Capture", {});
        AddPin<LinePin>("Line In", false);
    }
};

std::vector<dshow::Device> PluggedBridgeAudio()
{
    hardware::RefreshHardware();
    std::vector<dshow::Device> devices;
    int instance = 0;
    for (const std::shared_ptr<Board>& board : hardware::PluggedBoards()) {
        if (board->Kind() != BoardKind::Usb28xx) continue;
        dshow::Device device;
        device.category = CLSID_AudioInputDeviceCategory;
        device.friendlyName = kAudioName;
        device.clsid = CLSID_AudioRecord;
        device.devicePath = "emp:" + board->Description().id + "#" + std::to_string(instance++);
        device.bind = [](REFIID iid, void** object) {
            auto* filter = new EmpAudioFilter;
            HRESULT result = filter->QueryInterface(iid, object);
            filter->Release();
            return result;
        };
        devices.push_back(device);
        // The driver's kernel audio filter goes by the same name.
        device.category = KSCATEGORY_AUDIO;
        device.devicePath += "/ks";
        devices.push_back(std::move(device));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_bridgeAudio(&PluggedBridgeAudio);

const com::ClassRegistrar g_audioControl({CLSID_EmpAudioControl, "EMP Audio Control", com::ClassOrigin::Stock, "",
                                          [](REFIID iid, void** object) {
                                              return com::CreateInstance<EmpAudioControl>(iid, object);
                                          }});

}  // namespace

}  // namespace platform::outside
