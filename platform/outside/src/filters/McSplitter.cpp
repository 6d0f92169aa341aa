// The vendor's MPEG splitter, fed a program stream on "Input": once the input
// is connected it shows two outputs, "Video" (the first MPEG video stream,
// 0xE0) and "Audio" (the first MPEG audio stream, 0xC0), and hands each the
// payload of its PES packets, stamped with their presentation times.
#include <mutex>

#include "FilterSupport.h"
#include "McParameters.h"
#include "platform/dshow/ProgramStream.h"
#include "uuids.h"

namespace platform::outside {
namespace {

dshow::MediaType VideoType(bool mpeg1)
{
    return dshow::MediaType(MEDIATYPE_Video, mpeg1 ? MEDIASUBTYPE_MPEG1Payload : MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_None);
}

dshow::MediaType AudioType()
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = 48000;
    format.wfx.nAvgBytesPerSec = 28000;
    format.wfx.cbSize = sizeof(MPEG1WAVEFORMAT) - sizeof(WAVEFORMATEX);
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    format.dwHeadBitrate = 224000;
    format.fwHeadMode = ACM_MPEG_STEREO;
    format.fwHeadFlags = ACM_MPEG_ID_MPEG1;
    return dshow::MediaType::WithFormat(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_WaveFormatEx, format);
}

class McSplitter final : public dshow::Filter {
public:
    McSplitter() : Filter(CLSID_MCSplitter, "MainConcept Demo MPEG Splitter")
    {
        AddInput("Input");
        m_parameters.Serve<IMCSplitterParams>(*this, IID_IMCSplitterParams, "IMCSplitterParams");
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT) {
            return IsEqualGUID(type.majortype, MEDIATYPE_Stream) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT || PinNamed("Video")) return;
        bool mpeg1 = IsEqualGUID(pin.ConnectionType().Sub(), MEDIASUBTYPE_MPEG1System);
        m_video = &AddOutput("Video", {VideoType(mpeg1)});
        m_audio = &AddOutput("Audio", {AudioType()});
    }

    HRESULT OnReceive(dshow::Pin&, IMediaSample* sample) override
    {
        std::lock_guard lock(m_mutex);
        m_reader.Feed(dshow::PayloadOf(sample), [this](const dshow::PesPacket& packet) {
            dshow::Pin* output = packet.streamId == dshow::kFirstVideoStreamId   ? m_video
                                 : packet.streamId == dshow::kFirstAudioStreamId ? m_audio
                                                                                 : nullptr;
            if (!output || !output->IsConnected()) return;
            com::Ref<IMediaSample> piece = dshow::NewSample(packet.payload, packet.pts.value_or(0), packet.pts.value_or(0));
            if (!packet.pts) piece->SetTime(nullptr, nullptr);
            output->Deliver(piece.Get());
        });
        return S_OK;
    }

    void OnStop() override
    {
        std::lock_guard lock(m_mutex);
        m_reader.Reset();
    }

private:
    McParameters m_parameters;
    std::mutex m_mutex;
    dshow::ProgramStreamReader m_reader;
    dshow::Pin* m_video = nullptr;
    dshow::Pin* m_audio = nullptr;
};

com::ClassRegistrar s_splitterClass{{.clsid = CLSID_MCSplitter,
                                     .name = "MainConcept Demo MPEG Splitter",
                                     .origin = com::ClassOrigin::Vendor,
                                     .moduleFile = "mcspmpeg.ax",
                                     .create = com::CreateInstance<McSplitter>}};

}  // namespace
}  // namespace platform::outside
