// The vendor's MPEG multiplexer: an input pin per elementary stream ("Input
// 1", "Input 2" ..., a new one whenever the last free one is taken) and one
// output that carries a program stream. Each sample leaves as one pack: video
// inputs as streams 0xE0 on, sound inputs as 0xC0 on, stamped with the
// sample's time; the first pack of a run also carries the system header that
// lists the connected inputs' streams. The stream type decides the syntax: MPEG-1 packs for MPEG-1
// and VCD, MPEG-2 packs for MPEG-2, SVCD and DVD. With parameter 37 set,
// sound is held back until the first video sample has gone out. When every
// input has ended, the program end code closes the stream. The file
// name of IFileSinkFilter is only kept: the output pin carries the stream.
//
// Pictures arrive in decoding order stamped with their presentation times;
// a picture is decoded when the earliest one not yet decoded is due, one
// picture time ahead at the start, so each pack of video carries that
// decoding time beside the presentation time. The pack's clock reference
// trails the latest decoding time by the decoder buffer's lead and never runs
// backwards, so that every pack arrives before it must be decoded.
#include <algorithm>
#include <atomic>
#include <map>
#include <cstring>
#include <mutex>
#include <set>

#include "FilterSupport.h"
#include "McParameters.h"
#include "platform/dshow/ProgramStream.h"
#include "uuids.h"

namespace platform::outside {
namespace {

constexpr REFERENCE_TIME kDefaultPictureTime = 400000;
constexpr REFERENCE_TIME kClockLead = 2'000'000;

// The decoding times of one video input.
class DecodingOrder {
public:
    REFERENCE_TIME Next(REFERENCE_TIME pts, REFERENCE_TIME pictureTime)
    {
        REFERENCE_TIME latest = m_latest.value_or(pts - pictureTime);
        m_latest = std::max(latest, pts);
        return std::min(latest, pts);
    }

private:
    std::optional<REFERENCE_TIME> m_latest;
};

dshow::MediaType ProgramStreamType(LONG streamType)
{
    bool mpeg1 = streamType == MC_STREAM_MPEG1 || streamType == MC_STREAM_VCD;
    return dshow::MediaType(MEDIATYPE_Stream, mpeg1 ? MEDIASUBTYPE_MPEG1System : MEDIASUBTYPE_MPEG2_PROGRAM, FORMAT_None);
}

class McMultiplexer final : public dshow::Implements<dshow::Filter, IFileSinkFilter> {
public:
    McMultiplexer() : Implements(CLSID_MCMultiplexer, "MainConcept Demo MPEG Multiplexer")
    {
        AddInput("Input 1");
        m_output = &AddOutput("Output", {ProgramStreamType(m_streamType)});
        ServeSettings();
        m_parameters.Serve<IMCMuxParams>(*this, IID_IMCMuxParams, "IMCMuxParams");
    }

    // IFileSinkFilter
    HRESULT SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*) override
    {
        if (!file) return E_POINTER;
        std::lock_guard lock(m_mutex);
        m_fileName = file;
        return S_OK;
    }
    HRESULT GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type) override
    {
        if (!file) return E_POINTER;
        if (type) std::memset(type, 0, sizeof *type);
        std::lock_guard lock(m_mutex);
        *file = nullptr;
        if (m_fileName.empty()) return S_OK;
        size_t bytes = (m_fileName.size() + 1) * sizeof(WCHAR);
        *file = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!*file) return E_OUTOFMEMORY;
        std::memcpy(*file, m_fileName.c_str(), bytes);
        return S_OK;
    }

protected:
    HRESULT CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type) override
    {
        if (pin.Direction() == PINDIR_INPUT && !IsEqualGUID(type.majortype, MEDIATYPE_Video) &&
            !IsEqualGUID(type.majortype, MEDIATYPE_Audio)) {
            return VFW_E_TYPE_NOT_ACCEPTED;
        }
        return Filter::CheckMediaType(pin, type);
    }

    void OnConnected(dshow::Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        int inputs = 0;
        for (dshow::Pin* candidate : Pins()) {
            if (candidate->Direction() != PINDIR_INPUT) continue;
            ++inputs;
            if (!candidate->IsConnected()) return;
        }
        AddInput("Input " + std::to_string(inputs + 1));
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_mutex);
        m_videoSent = false;
        m_decodingOrders.clear();
        m_clock = 0;
        m_headerSent = false;
        m_ended.clear();
        return S_OK;
    }

    // The stream ends with the program end code once every connected input has ended.
    void OnEndOfStream(dshow::Pin& input) override
    {
        {
            std::lock_guard lock(m_mutex);
            m_ended.insert(&input);
            for (dshow::Pin* pin : Pins()) {
                if (pin->Direction() == PINDIR_INPUT && pin->IsConnected() && !m_ended.contains(pin)) return;
            }
        }
        static constexpr BYTE kEndCode[] = {0x00, 0x00, 0x01, 0xB9};
        com::Ref<IMediaSample> end = dshow::NewSample(kEndCode, 0, 0);
        end->SetTime(nullptr, nullptr);
        m_output->Deliver(end.Get());
        m_output->DeliverEndOfStream();
    }

    HRESULT OnReceive(dshow::Pin& input, IMediaSample* sample) override
    {
        bool video = IsEqualGUID(input.ConnectionType().Major(), MEDIATYPE_Video);
        BYTE streamId = static_cast<BYTE>((video ? dshow::kFirstVideoStreamId : dshow::kFirstAudioStreamId) +
                                          StreamIndex(input, video));
        REFERENCE_TIME start = 0, stop = 0;
        bool timed = sample->GetTime(&start, &stop) == S_OK;
        dshow::PackSyntax syntax = m_streamType == MC_STREAM_MPEG1 || m_streamType == MC_STREAM_VCD
                                       ? dshow::PackSyntax::Mpeg1
                                       : dshow::PackSyntax::Mpeg2;
        dshow::PackTimes times;
        std::vector<BYTE> systemHeader;
        {
            std::lock_guard lock(m_mutex);
            if (video) {
                m_videoSent = true;
            } else if (!m_videoSent && m_parameters.Value(MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO)) {
                return S_OK;
            }
            if (timed) {
                times.pts = start;
                times.dts = video ? m_decodingOrders[&input].Next(start, stop > start ? stop - start : kDefaultPictureTime)
                                  : start;
                m_clock = std::max(m_clock, *times.dts - kClockLead);
            }
            times.clock = m_clock;
            if (!m_headerSent) systemHeader = dshow::SystemHeader(ConnectedStreamIds());
            m_headerSent = true;
        }
        std::vector<BYTE> pack;
        dshow::AppendPack(pack, syntax, streamId, dshow::PayloadOf(sample), times, systemHeader);
        return m_output->Deliver(SampleLike(sample, pack).Get());
    }

private:
    void ServeSettings()
    {
        dshow::ScriptedInterface& settings = Script<IMCMuxSettings>(IID_IMCMuxSettings, "IMCMuxSettings");
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting4), 1);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting5), 1);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::Setting7), 2);
        settings.LogArguments(com::SlotOf(&IMCMuxSettings::SetStreamType), 1);
        settings.Script(com::SlotOf(&IMCMuxSettings::GetStreamType), [this](const dshow::SlotCall& call) {
            auto* type = call.Argument<LONG*>(0);
            if (!type) return E_POINTER;
            *type = m_streamType;
            return S_OK;
        });
        settings.Script(com::SlotOf(&IMCMuxSettings::SetStreamType), [this](const dshow::SlotCall& call) {
            LONG type = call.Argument<LONG>(0);
            if (type < MC_STREAM_MPEG1 || type > MC_STREAM_DVD) return E_INVALIDARG;
            m_streamType = type;
            m_output->SetTypes({ProgramStreamType(type)});
            return S_OK;
        });
    }

    std::vector<BYTE> ConnectedStreamIds() const
    {
        std::vector<BYTE> ids;
        for (dshow::Pin* pin : Pins()) {
            if (pin->Direction() != PINDIR_INPUT || !pin->IsConnected()) continue;
            bool video = IsEqualGUID(pin->ConnectionType().Major(), MEDIATYPE_Video);
            ids.push_back(static_cast<BYTE>((video ? dshow::kFirstVideoStreamId : dshow::kFirstAudioStreamId) +
                                            StreamIndex(*pin, video)));
        }
        return ids;
    }

    // The input's place among the inputs of its kind.
    int StreamIndex(const dshow::Pin& input, bool video) const
    {
        int index = 0;
        for (dshow::Pin* candidate : Pins()) {
            if (candidate == &input) break;
            if (candidate->Direction() == PINDIR_INPUT && candidate->IsConnected() &&
                IsEqualGUID(candidate->ConnectionType().Major(), video ? MEDIATYPE_Video : MEDIATYPE_Audio)) {
                ++index;
            }
        }
        return index;
    }

    dshow::Pin* m_output = nullptr;
    McParameters m_parameters;
    std::atomic<LONG> m_streamType{MC_STREAM_MPEG2};
    std::mutex m_mutex;
    std::u16string m_fileName;
    bool m_videoSent = false;
    std::map<const dshow::Pin*, DecodingOrder> m_decodingOrders;
    REFERENCE_TIME m_clock = 0;
    bool m_headerSent = false;
    std::set<const dshow::Pin*> m_ended;
};

com::ClassRegistrar s_multiplexerClass{{.clsid = CLSID_MCMultiplexer,
                                        .name = "MainConcept Demo MPEG Multiplexer",
                                        .origin = com::ClassOrigin::Vendor,
                                        .moduleFile = "mcmuxmpeg.ax",
                                        .create = com::CreateInstance<McMultiplexer>}};

}  // namespace
}  // namespace platform::outside
