// The wave-in capture filter of a simulated sound card, listed in the audio
// input category under the card's name. It has an input pin per source line
// of the card, named after the line, whose IAMAudioInputMixer enables the
// line for recording and sets its mix level (the first line is enabled to
// begin with, every level 1), and a "Capture" output pin whose
// IAMStreamConfig offers PCM from 8 to 48 kHz, 8 or 16 bits, mono or stereo
// (44.1 kHz 16-bit stereo to begin with).
//
// While the graph runs the pin delivers 20 ms blocks of what the card
// records: the tone of each enabled line, scaled by the line's mix level and
// by its mixer volume unless the mixer mutes it, the sum scaled by the
// recording destination's volume unless that is muted. A card that is gone
// records silence.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

#include "../filters/FilterSupport.h"
#include "AudioLinePin.h"
#include "mmreg.h"
#include "platform/dshow.h"
#include "platform/hardware/Hardware.h"
#include "uuids.h"

namespace platform::outside {
namespace {

using hardware::Board;

constexpr REFERENCE_TIME kBlock = 200000;
// One line at full level and volume reaches a quarter of the full scale, so
// that every line together never clips.
constexpr double kToneAmplitude = 0.25;

bool Supported(const WAVEFORMATEX& format)
{
    return format.wFormatTag == WAVE_FORMAT_PCM && (format.nChannels == 1 || format.nChannels == 2) &&
           (format.wBitsPerSample == 8 || format.wBitsPerSample == 16) && format.nSamplesPerSec >= 8000 &&
           format.nSamplesPerSec <= 48000 && format.nBlockAlign == format.nChannels * format.wBitsPerSample / 8;
}

class CapturePin final : public dshow::Implements<dshow::Pin, IAMStreamConfig> {
public:
    explicit CapturePin(dshow::Filter& owner)
        : Implements(owner, PINDIR_OUTPUT, "Capture", {PcmType(44100, 16, 2)})
    {
        SetCategory(PIN_CATEGORY_CAPTURE);
    }

    HRESULT SetFormat(AM_MEDIA_TYPE* type) override
    {
        if (!type) return E_POINTER;
        dshow::MediaType asked(*type);
        const auto* format = asked.FormatAs<WAVEFORMATEX>();
        if (!IsEqualGUID(type->majortype, MEDIATYPE_Audio) || !format || !Supported(*format))
            return VFW_E_INVALIDMEDIATYPE;
        if (IsConnected()) return VFW_E_ALREADY_CONNECTED;
        SetTypes({PcmType(format->nSamplesPerSec, format->wBitsPerSample, format->nChannels)});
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
        *size = sizeof(AUDIO_STREAM_CONFIG_CAPS);
        return S_OK;
    }
    HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* capabilities) override
    {
        if (!type || !capabilities) return E_POINTER;
        if (index != 0) return S_FALSE;
        *type = Types().front().CreateCopy();
        AUDIO_STREAM_CONFIG_CAPS caps{};
        caps.guid = MEDIATYPE_Audio;
        caps.MinimumChannels = 1;
        caps.MaximumChannels = 2;
        caps.ChannelsGranularity = 1;
        caps.MinimumBitsPerSample = 8;
        caps.MaximumBitsPerSample = 16;
        caps.BitsPerSampleGranularity = 8;
        caps.MinimumSampleFrequency = 8000;
        caps.MaximumSampleFrequency = 48000;
        caps.SampleFrequencyGranularity = 1;
        std::memcpy(capabilities, &caps, sizeof caps);
        return S_OK;
    }
};

class SoundCardFilter final : public dshow::Filter {
public:
    explicit SoundCardFilter(std::shared_ptr<Board> board) : Filter(CLSID_AudioRecord, board->FriendlyName()), m_board(board)
    {
        bool first = true;
        for (const hardware::SoundLine& line : board->SoundMixer()->Lines()) {
            m_lines.push_back(&AddPin<LinePin>(line.name, first));
            first = false;
        }
        m_capture = &AddPin<CapturePin>();
    }

protected:
    HRESULT OnPause() override
    {
        m_ticker.Reset();
        m_samples = 0;
        return S_OK;
    }

    void Advance(REFERENCE_TIME now) override
    {
        if (!m_capture->IsConnected()) return;
        dshow::MediaType type = m_capture->ConnectionType();
        const auto* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return;
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            // Sample counts from the block's end time, so that blocks add up exactly.
            int64_t end = (start + kBlock) * format->nSamplesPerSec / 10'000'000;
            std::vector<BYTE> bytes = Record(*format, m_samples, end);
            m_samples = end;
            m_capture->Deliver(dshow::NewSample(bytes, start, start + kBlock).Get());
        }
    }

private:
    // The PCM of samples [from, to) of the stream.
    std::vector<BYTE> Record(const WAVEFORMATEX& format, int64_t from, int64_t to) const
    {
        const hardware::SoundCard& card = *m_board->SoundMixer();
        struct Voice {
            double hz;
            double gain;
        };
        std::vector<Voice> voices;
        hardware::LineSetting destination = card.Destination();
        if (m_board->Plugged() && !destination.mute) {
            double master = destination.volume / 65535.0;
            for (size_t index = 0; index < m_lines.size(); ++index) {
                hardware::LineSetting setting = card.Line(index);
                if (!m_lines[index]->Enabled() || setting.mute) continue;
                voices.push_back({card.Lines()[index].toneHz,
                                  kToneAmplitude * m_lines[index]->Level() * setting.volume / 65535.0 * master});
            }
        }
        size_t count = static_cast<size_t>(to - from);
        std::vector<BYTE> bytes(count * format.nBlockAlign);
        for (size_t i = 0; i < count; ++i) {
            double t = static_cast<double>(from + static_cast<int64_t>(i)) / format.nSamplesPerSec;
            double value = 0;
            for (const Voice& voice : voices) value += voice.gain * std::sin(2 * std::numbers::pi * voice.hz * t);
            for (int channel = 0; channel < format.nChannels; ++channel) {
                BYTE* at = &bytes[i * format.nBlockAlign + static_cast<size_t>(channel) * format.wBitsPerSample / 8];
                if (format.wBitsPerSample == 8) {
                    *at = static_cast<BYTE>(std::lround(128 + 127 * value));
                } else {
                    auto sample = static_cast<int16_t>(std::lround(32767 * value));
                    std::memcpy(at, &sample, sizeof sample);
                }
            }
        }
        return bytes;
    }

    std::shared_ptr<Board> m_board;
    std::vector<LinePin*> m_lines;
    CapturePin* m_capture = nullptr;
    dshow::Ticker m_ticker{kBlock};
    int64_t m_samples = 0;
};

// One filter per plugged sound card, its device path stable while it stays plugged.
std::vector<dshow::Device> PluggedSoundCards()
{
    hardware::RefreshHardware();
    std::vector<dshow::Device> devices;
    std::map<std::string, int> instances;
    for (const auto& board : hardware::PluggedBoards()) {
        if (!board->SoundMixer()) continue;
        dshow::Device device;
        device.category = CLSID_AudioInputDeviceCategory;
        device.friendlyName = board->FriendlyName();
        device.clsid = CLSID_AudioRecord;
        device.devicePath = "wavein:" + board->FriendlyName() + "#" + std::to_string(instances[board->FriendlyName()]++);
        device.bind = [board](REFIID iid, void** object) {
            auto* filter = new SoundCardFilter(board);
            HRESULT result = filter->QueryInterface(iid, object);
            filter->Release();
            return result;
        };
        devices.push_back(std::move(device));
    }
    return devices;
}

const dshow::DeviceSourceRegistration g_soundCards(&PluggedSoundCards);

}  // namespace
}  // namespace platform::outside
