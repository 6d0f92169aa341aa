// The capture filter that the GO7007SB encoder box's driver installs, one per
// plugged box of the machine's simulated hardware. The device enumerator
// lists each box among the video input devices under its board's friendly
// name; the filter hands out the driver's register and I2C access interface
// over that board.
#pragma once

#include <memory>

#include "platform/dshow.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Go7007BusControl.h"

namespace platform::outside {

// Our own class id for the box's capture filter; the filter is only ever
// made by binding the box's moniker.
DEFINE_GUID(CLSID_Go7007CaptureFilter, 0x5E3C2A41, 0x7B1D, 0x4C8E, 0x9A, 0x60, 0x2F, 0x14, 0xD3, 0x8B, 0x71, 0x0C);

class CaptureBoxFilter final : public dshow::Filter {
public:
    explicit CaptureBoxFilter(std::shared_ptr<hardware::Board> board);

    const std::shared_ptr<hardware::Board>& Board() const { return m_busControl->BoardBehind(); }
    hardware::Go7007BusControl& BusControl() { return *m_busControl.Get(); }

private:
    com::Ref<hardware::Go7007BusControl> m_busControl;
};

}  // namespace platform::outside
