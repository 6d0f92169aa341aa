// The two stock sound renderers, "Direct Sound Filter" (CLSID_DSoundRender)
// and "Audio Render" (CLSID_AudioRender): one PCM input, a volume and balance
// through IBasicAudio, and a reference clock of their own that a graph can
// take as its sync source.
//
// What arrives while the graph runs is played on the machine's loudspeaker
// (the desktop's sound server, behind the mixer's master mute) at the
// volume, and counted. The volume is in hundredths of a decibel from -10000
// (silent) to 0 (full); values outside that range are refused with
// E_INVALIDARG and change nothing, as the balance is outside -10000..10000.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "control.h"
#include "platform/dshow/Filter.h"
#include "platform/mm/DesktopSound.h"

namespace platform::dshow {

class SoundRenderer final : public Implements<Filter, IBasicAudio> {
public:
    SoundRenderer(REFCLSID clsid, std::string className);

    // IBasicAudio
    HRESULT put_Volume(LONG volume) override;
    HRESULT get_Volume(LONG* volume) override;
    HRESULT put_Balance(LONG balance) override;
    HRESULT get_Balance(LONG* balance) override;

    // The bytes played since the filter was made.
    uint64_t RenderedBytes() const;

protected:
    HRESULT OnReceive(Pin& input, IMediaSample* sample) override;
    void OnStop() override;

private:
    // The loudspeaker for the connection's format, opened by the first
    // sample after the graph starts and closed when it stops.
    mm::DesktopSound& Speaker(const Pin& input);

    mutable std::mutex m_mutex;
    LONG m_volume = 0;
    LONG m_balance = 0;
    uint64_t m_renderedBytes = 0;
    std::unique_ptr<mm::DesktopSound> m_speaker;
    com::Ref<IReferenceClock> m_clock;
};

}  // namespace platform::dshow
