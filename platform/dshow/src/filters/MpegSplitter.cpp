// The MPEG splitters, "Mpeg1 Splitter" (CLSID_MPEG1Splitter) for MPEG-1
// system streams and "Mpeg2 Splitter" for MPEG-2 program streams: once the
// input is connected they offer the outputs "Video" and "Audio", and while
// they run they take the stream apart at its packets and pass the payload of
// the first video stream and of the first audio stream they meet to those
// outputs, stamped with the packets' presentation times.
//
// The outputs exist before any byte of the stream was seen, so their types
// name the kind of stream only (no format block).
#include <vector>

#include "platform/dshow/Filter.h"
#include "platform/dshow/ProgramStream.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

// {3AE86B20-7BE8-11D1-ABE6-00A0C905F375}
DEFINE_GUID(CLSID_Mpeg2Splitter, 0x3AE86B20, 0x7BE8, 0x11D1, 0xAB, 0xE6, 0x00, 0xA0, 0xC9, 0x05, 0xF3, 0x75);

bool IsVideoStream(BYTE id) { return id >= 0xE0 && id <= 0xEF; }
bool IsAudioStream(BYTE id) { return id >= 0xC0 && id <= 0xDF; }

class MpegSplitter final : public Filter {
public:
    MpegSplitter(REFCLSID clsid, std::string className, std::vector<MediaType> inputTypes, MediaType video,
                 MediaType audio)
        : Filter(clsid, std::move(className)), m_video(std::move(video)), m_audio(std::move(audio))
    {
        m_input = &AddInput("Input", std::move(inputTypes));
    }

protected:
    void OnConnected(Pin& pin) override
    {
        if (&pin != m_input || m_videoOut) return;
        m_videoOut = &AddOutput("Video", {m_video});
        m_audioOut = &AddOutput("Audio", {m_audio});
    }

    void OnDisconnected(Pin& pin) override
    {
        if (&pin != m_input || !m_videoOut) return;
        RemovePin(*m_videoOut);
        RemovePin(*m_audioOut);
        m_videoOut = m_audioOut = nullptr;
    }

    HRESULT OnReceive(Pin&, IMediaSample* sample) override
    {
        m_reader.Feed(PayloadOf(sample), [this](const PesPacket& packet) { Route(packet); });
        return S_OK;
    }

    void OnStop() override
    {
        m_reader.Reset();
        m_videoId = m_audioId = 0;
    }

private:
    void Route(const PesPacket& packet)
    {
        if (!IsVideoStream(packet.streamId) && !IsAudioStream(packet.streamId)) return;
        BYTE& chosen = IsVideoStream(packet.streamId) ? m_videoId : m_audioId;
        if (!chosen) chosen = packet.streamId;
        if (chosen != packet.streamId || packet.payload.empty()) return;
        Pin* output = IsVideoStream(packet.streamId) ? m_videoOut : m_audioOut;
        REFERENCE_TIME start = packet.pts.value_or(0);
        com::Ref<IMediaSample> piece = NewSample(packet.payload, start, start + 1);
        if (!packet.pts) piece->SetTime(nullptr, nullptr);
        if (output && output->IsConnected()) output->Deliver(piece.Get());
    }

    MediaType m_video;
    MediaType m_audio;
    Pin* m_input = nullptr;
    Pin* m_videoOut = nullptr;
    Pin* m_audioOut = nullptr;
    ProgramStreamReader m_reader;
    BYTE m_videoId = 0;
    BYTE m_audioId = 0;
};

com::CreateFunction SplitterFactory(CLSID clsid, std::string className, std::vector<MediaType> inputTypes,
                                    MediaType video, MediaType audio)
{
    return [=](REFIID iid, void** object) {
        auto* filter = new MpegSplitter(clsid, className, inputTypes, video, audio);
        HRESULT result = filter->QueryInterface(iid, object);
        filter->Release();
        return result;
    };
}

const com::ClassRegistrar s_mpeg1Splitter{
    {.clsid = CLSID_MPEG1Splitter,
     .name = "Mpeg1 Splitter",
     .create =
         SplitterFactory(CLSID_MPEG1Splitter, "Mpeg1 Splitter",
                         std::vector<MediaType>{MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System, GUID_NULL),
                                                MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1VideoCD, GUID_NULL)},
                         MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Payload, FORMAT_None),
                         MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1AudioPayload, FORMAT_None))}};

const com::ClassRegistrar s_mpeg2Splitter{
    {.clsid = CLSID_Mpeg2Splitter,
     .name = "Mpeg2 Splitter",
     .create =
         SplitterFactory(CLSID_Mpeg2Splitter, "Mpeg2 Splitter",
                         std::vector<MediaType>{MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_PROGRAM, GUID_NULL)},
                         MediaType(MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO, FORMAT_None),
                         MediaType(MEDIATYPE_Audio, MEDIASUBTYPE_MPEG2_AUDIO, FORMAT_None))}};

}  // namespace
}  // namespace platform::dshow
