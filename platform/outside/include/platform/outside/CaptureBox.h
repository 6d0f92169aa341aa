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
// clock from picture and sample counts. Each pin offers, through its stream
// configuration, every format the encoder makes (kind, size of either TV
// family); a format set on it becomes the one it connects with.
//
// The driver's encoder interfaces report the capability block and the
// current configuration, whose board runs at the family of the decoder's TV
// format (what it receives until a format is put). "Tavrin CrossBar", listed
// beside each box, switches the encoder between tuner, composite and S-video.
// The decoder's picture controls (IAMVideoProcAmp) act on every picture
// before the encoder takes it, so they show in the preview, in stills and in
// recordings alike.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/dshow.h"
#include "platform/hardware/Board.h"
#include "platform/hardware/Go7007BusControl.h"
#include "platform/outside/EncoderControl.h"
#include "platform/outside/PictureControls.h"

namespace platform::outside {

// Our own class id for the box's capture filter; the filter is only ever
// made by binding the box's moniker.
DEFINE_GUID(CLSID_Go7007CaptureFilter, 0x5E3C2A41, 0x7B1D, 0x4C8E, 0x9A, 0x60, 0x2F, 0x14, 0xD3, 0x8B, 0x71, 0x0C);

DEFINE_GUID(CLSID_Go7007Crossbar, 0x5E3C2A42, 0x7B1D, 0x4C8E, 0x9A, 0x60, 0x2F, 0x14, 0xD3, 0x8B, 0x71, 0x0C);

class BoxStreams;

inline constexpr char kBoxCrossbarName[] = "Tavrin CrossBar";

class CaptureBoxFilter final
    : public dshow::Implements<dshow::Filter, IEncoderControl, IEncoderFormatExtension, IAMAnalogVideoDecoder,
                               IAMVideoProcAmp> {
public:
    explicit CaptureBoxFilter(std::shared_ptr<hardware::Board> board);
    ~CaptureBoxFilter() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return Implements::QueryInterface(iid, object); }
    ULONG AddRef() override { return Implements::AddRef(); }
    ULONG Release() override { return Implements::Release(); }

    // IEncoderControl
    HRESULT GetCurrentConfig(CurrentEncoderConfig* config) override;
    HRESULT DriverMethod4() override { return E_NOTIMPL; }
    HRESULT DriverMethod5() override { return E_NOTIMPL; }
    HRESULT GetCapabilities(CapabilityBlock* capabilities) override;
    // IEncoderFormatExtension: the MPEG-4 stream starts with an 18-byte VOL header.
    HRESULT ExtendFormat(EncoderConfigBlock* block, DWORD* headerLength) override;
    // IAMAnalogVideoDecoder
    HRESULT get_AvailableTVFormats(LONG* standards) override;
    HRESULT put_TVFormat(LONG standard) override;
    HRESULT get_TVFormat(LONG* standard) override;
    HRESULT get_HorizontalLocked(LONG* locked) override;
    HRESULT put_VCRHorizontalLocking(LONG) override { return E_NOTIMPL; }
    HRESULT get_VCRHorizontalLocking(LONG*) override { return E_NOTIMPL; }
    HRESULT get_NumberOfLines(LONG* lines) override;
    HRESULT put_OutputEnable(LONG) override { return E_NOTIMPL; }
    HRESULT get_OutputEnable(LONG*) override { return E_NOTIMPL; }
    // IAMVideoProcAmp: the decoder's five picture controls, set by hand only.
    HRESULT GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step, LONG* defaultValue,
                     LONG* capsFlags) override;
    HRESULT Set(LONG property, LONG value, LONG flags) override;
    HRESULT Get(LONG property, LONG* value, LONG* flags) override;

    const std::shared_ptr<hardware::Board>& Board() const { return m_busControl->BoardBehind(); }
    hardware::Go7007BusControl& BusControl() { return *m_busControl.Get(); }

    // Which of the box's inputs the encoder takes: the tuner (0), composite
    // (1) or S-video (2), as the crossbar routes them.
    void SelectInput(int input);
    int SelectedInput() const { return m_input; }

protected:
    // A pin takes any format its encoder can make, not only those it offers.
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override;
    HRESULT OnPause() override;
    void OnStop() override;
    void Advance(REFERENCE_TIME now) override;
    void OnFinish() override;

private:
    // The family the decoder runs at: NTSC (0x807) or PAL (0x7F0).
    DWORD DecoderFamily() const;

    com::Ref<hardware::Go7007BusControl> m_busControl;
    std::atomic<LONG> m_tvFormat{0};  // 0 until one is put
    std::atomic<int> m_input{0};
    // Set on the program's thread, read for each span of pictures on the
    // graph's streaming thread.
    std::mutex m_controlsLock;
    PictureControls m_controls;
    std::unique_ptr<BoxStreams> m_streams;
};

}  // namespace platform::outside
