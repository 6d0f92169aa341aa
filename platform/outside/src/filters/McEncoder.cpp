// The vendor's combined MPEG encoder: uncompressed pictures and PCM in, one
// program stream out (see ProgramStreamMultiplexer). Pictures are encoded as
// its video record asks (see McSettings), sound as Layer II at the rate and
// bit rate of its sound record; the stream type of its multiplexer settings
// (index 8) chooses MPEG-1 packs for MPEG-1 and VCD, MPEG-2 packs for the
// others, and the sound record's defaults (index 13).
#include <atomic>
#include <cstring>
#include <mutex>

#include "McParameters.h"
#include "McSettings.h"
#include "ProgramStreamMultiplexer.h"
#include "SoundEncodingStage.h"
#include "VideoEncodingStage.h"
#include "uuids.h"

namespace platform::outside {
namespace {

dshow::PackSyntax SyntaxOf(LONG streamType)
{
    return streamType == MC_STREAM_MPEG1 || streamType == MC_STREAM_VCD ? dshow::PackSyntax::Mpeg1
                                                                        : dshow::PackSyntax::Mpeg2;
}

class McEncoder final : public ProgramStreamMultiplexer {
public:
    McEncoder() : ProgramStreamMultiplexer(CLSID_MCEncoder, "MainConcept Demo MPEG Encoder", SyntaxOf(MC_STREAM_MPEG2))
    {
        FillMcAudioDefaults(MC_STREAM_MPEG2, m_audioRecord.bytes);
        ServeAudioSettings();
        ServeMuxSettings();
        m_video.Serve(*this);
        m_audioParameters.Serve<IMCAudioParams>(*this, IID_IMCAudioParams, "IMCAudioParams");
        m_videoParameters.Serve<IMCVideoParams>(*this, IID_IMCVideoParams, "IMCVideoParams");
    }

protected:
    bool AcceptsInput(const AM_MEDIA_TYPE& type) const override
    {
        return IsPcm(type) || IsUncompressedVideo(dshow::MediaType(type));
    }

    HRESULT OnPause() override
    {
        if (HRESULT result = ProgramStreamMultiplexer::OnPause(); FAILED(result)) return result;
        DWORD rate = 0, bitRate = 0;
        {
            std::lock_guard lock(m_mutex);
            McAudioShape(m_audioRecord, m_streamType, rate, bitRate);
        }
        if (HRESULT result = m_sound.Start(rate, bitRate); FAILED(result)) return result;
        return m_pictures.Start(m_video.Settings());
    }
    void OnStop() override
    {
        m_sound.Stop();
        m_pictures.Stop();
    }

    HRESULT Elementary(dshow::Pin& input, IMediaSample* sample, std::vector<com::Ref<IMediaSample>>& out) override
    {
        dshow::MediaType type = input.ConnectionType();
        if (IsEqualGUID(type.Major(), MEDIATYPE_Video)) return m_pictures.Encode(type, sample, out);
        const WAVEFORMATEX* format = type.FormatAs<WAVEFORMATEX>();
        if (!format) return VFW_E_NOT_CONNECTED;
        com::Ref<IMediaSample> frames;
        if (HRESULT result = m_sound.Encode(*format, sample, frames); FAILED(result) || !frames) return result;
        out.push_back(std::move(frames));
        return S_OK;
    }

    HRESULT Drain(dshow::Pin& input, std::vector<com::Ref<IMediaSample>>& out) override
    {
        if (IsEqualGUID(input.ConnectionType().Major(), MEDIATYPE_Video)) return m_pictures.Flush(out);
        com::Ref<IMediaSample> last;
        if (HRESULT result = m_sound.Flush(last); FAILED(result) || !last) return result;
        out.push_back(std::move(last));
        return S_OK;
    }

private:
    void ServeAudioSettings()
    {
        dshow::ScriptedInterface& face = Script<IMCAudioSettings>(IID_IMCAudioSettings, "IMCAudioSettings");
        for (size_t slot = com::SlotOf(&IMCAudioSettings::Setting3); slot <= com::SlotOf(&IMCAudioSettings::Setting11);
             ++slot) {
            face.LogArguments(slot, 1);
        }
        face.LogArguments(com::SlotOf(&IMCAudioSettings::Setting13), 1);
        face.LogArguments(com::SlotOf(&IMCAudioSettings::SetStreamType), 1);
        face.Script(com::SlotOf(&IMCAudioSettings::Setting12), [this](const dshow::SlotCall& call) {
            const auto* record = call.Argument<const BYTE*>(0);
            if (!record) return E_POINTER;
            std::lock_guard lock(m_mutex);
            std::memcpy(m_audioRecord.bytes, record, sizeof m_audioRecord.bytes);
            return S_OK;
        });
        face.Script(com::SlotOf(&IMCAudioSettings::Setting13), [](const dshow::SlotCall& call) {
            return FillMcAudioDefaults(call.Argument<LONG>(0), call.Argument<void*>(1));
        });
    }

    void ServeMuxSettings()
    {
        dshow::ScriptedInterface& face = Script<IMCMuxSettings>(IID_IMCMuxSettings, "IMCMuxSettings");
        face.LogArguments(com::SlotOf(&IMCMuxSettings::Setting4), 1);
        face.LogArguments(com::SlotOf(&IMCMuxSettings::Setting5), 1);
        face.LogArguments(com::SlotOf(&IMCMuxSettings::Setting7), 2);
        face.LogArguments(com::SlotOf(&IMCMuxSettings::SetStreamType), 1);
        face.Script(com::SlotOf(&IMCMuxSettings::GetStreamType), [this](const dshow::SlotCall& call) {
            auto* type = call.Argument<LONG*>(0);
            if (!type) return E_POINTER;
            *type = m_streamType;
            return S_OK;
        });
        face.Script(com::SlotOf(&IMCMuxSettings::SetStreamType), [this](const dshow::SlotCall& call) {
            LONG type = call.Argument<LONG>(0);
            if (type < MC_STREAM_MPEG1 || type > MC_STREAM_DVD) return E_INVALIDARG;
            m_streamType = type;
            SetSyntax(SyntaxOf(type));
            return S_OK;
        });
    }

    std::mutex m_mutex;
    MCAudioSettingsRecord m_audioRecord{};
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
    McVideoSettings m_video;
    McParameters m_audioParameters;
    McParameters m_videoParameters;
    LayerTwoStage m_sound;
    VideoEncodingStage m_pictures;
};

com::ClassRegistrar s_encoderClass{{.clsid = CLSID_MCEncoder,
                                    .name = "MainConcept Demo MPEG Encoder",
                                    .origin = com::ClassOrigin::Vendor,
                                    .moduleFile = "mcenmpeg.ax",
                                    .create = com::CreateInstance<McEncoder>}};

}  // namespace
}  // namespace platform::outside
