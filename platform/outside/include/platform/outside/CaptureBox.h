// The capture filter that the GO7007SB encoder box's driver installs, one per
// plugged box of the machine's simulated hardware. The device enumerator
// lists each box among the video input devices under its board's friendly
// name; the filter hands out the driver's register and I2C access interface
// over that board.
//
// Its pins carry what the box's encoder makes of what it receives:
// "Video Capture" and "Video Preview" elementary MPEG-1, MPEG-2 or MPEG-4
// video, "Audio Capture" PCM, each in the format of its connection (the
// first one a pin offers unless one was set on it), stamped on the media
// clock from picture and sample counts.
#pragma once

#include <atomic>
#include <memory>

#include "platform/dshow.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Go7007BusControl.h"

namespace platform::outside {

// Our own class id for the box's capture filter; the filter is only ever
// made by binding the box's moniker.
DEFINE_GUID(CLSID_Go7007CaptureFilter, 0x5E3C2A41, 0x7B1D, 0x4C8E, 0x9A, 0x60, 0x2F, 0x14, 0xD3, 0x8B, 0x71, 0x0C);

class BoxStreams;

class CaptureBoxFilter final : public dshow::Filter {
public:
    explicit CaptureBoxFilter(std::shared_ptr<hardware::Board> board);
    ~CaptureBoxFilter() override;

    const std::shared_ptr<hardware::Board>& Board() const { return m_busControl->BoardBehind(); }
    hardware::Go7007BusControl& BusControl() { return *m_busControl.Get(); }

    // Which of the box's inputs the encoder takes: the tuner (0), composite
    // (1) or S-video (2), as the crossbar routes them.
    void SelectInput(int input);

protected:
    // A pin takes any format its encoder can make, not only those it offers.
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override;
    HRESULT OnPause() override;
    void OnStop() override;
    void Advance(REFERENCE_TIME now) override;

private:
    com::Ref<hardware::Go7007BusControl> m_busControl;
    std::atomic<int> m_input{0};
    std::unique_ptr<BoxStreams> m_streams;
};

}  // namespace platform::outside
