// The stock AVI multiplexer: an input pin per stream ("Input 01", "Input 02"
// ..., a new one whenever the last free one is taken) and one output
// "AVI Out". A run's output starts with the RIFF headers (the main header,
// and a stream header and format per connected input) and the movie list's
// header; each sample then leaves as one chunk of the movie list: its
// stream's two digits and "dc" (video) or "wb" (sound), the payload's length
// and the payload, padded to an even length. When the run stops, the file
// is finished where the writer downstream put it (the name its
// IFileSinkFilter gives, once the writer has let it go): the index goes at
// its end and the headers are written again with the sizes and counts of
// the run. IConfigAviMux and IConfigInterleaving keep what they are given.
#include <mutex>

#include "../Text.h"
#include "AviFile.h"
#include "evcode.h"
#include "platform/dshow/Filter.h"
#include "uuids.h"

namespace platform::dshow {
namespace {

class AviMux final : public Implements<Filter, IConfigAviMux, IConfigInterleaving> {
public:
    AviMux() : Implements(CLSID_AviDest, "AVI Mux")
    {
        AddInput(InputName(1));
        AddOutput("AVI Out", {MediaType(MEDIATYPE_Stream, MEDIASUBTYPE_Avi, FORMAT_None)});
    }

    // IConfigAviMux
    HRESULT SetMasterStream(LONG stream) override
    {
        if (stream < -1) return E_INVALIDARG;
        std::lock_guard lock(m_settingsMutex);
        m_masterStream = stream;
        return S_OK;
    }
    HRESULT GetMasterStream(LONG* stream) override
    {
        if (!stream) return E_POINTER;
        std::lock_guard lock(m_settingsMutex);
        *stream = m_masterStream;
        return S_OK;
    }
    HRESULT SetOutputCompatibilityIndex(BOOL oldIndex) override
    {
        if (std::optional<HRESULT> refused = Faults().Check("SetOutputCompatibilityIndex")) return *refused;
        std::lock_guard lock(m_settingsMutex);
        m_oldIndex = oldIndex != FALSE;
        return S_OK;
    }
    HRESULT GetOutputCompatibilityIndex(BOOL* oldIndex) override
    {
        if (!oldIndex) return E_POINTER;
        std::lock_guard lock(m_settingsMutex);
        *oldIndex = m_oldIndex;
        return S_OK;
    }

    // IConfigInterleaving
    HRESULT put_Mode(InterleavingMode mode) override
    {
        if (mode < INTERLEAVE_NONE || mode > INTERLEAVE_NONE_BUFFERED) return E_INVALIDARG;
        std::lock_guard lock(m_settingsMutex);
        m_mode = mode;
        return S_OK;
    }
    HRESULT get_Mode(InterleavingMode* mode) override
    {
        if (!mode) return E_POINTER;
        std::lock_guard lock(m_settingsMutex);
        *mode = m_mode;
        return S_OK;
    }
    HRESULT put_Interleaving(const REFERENCE_TIME* interleave, const REFERENCE_TIME* preroll) override
    {
        if (!interleave || !preroll) return E_POINTER;
        std::lock_guard lock(m_settingsMutex);
        m_interleave = *interleave;
        m_preroll = *preroll;
        return S_OK;
    }
    HRESULT get_Interleaving(REFERENCE_TIME* interleave, REFERENCE_TIME* preroll) override
    {
        if (!interleave || !preroll) return E_POINTER;
        std::lock_guard lock(m_settingsMutex);
        *interleave = m_interleave;
        *preroll = m_preroll;
        return S_OK;
    }

protected:
    void OnConnected(Pin& pin) override
    {
        if (pin.Direction() != PINDIR_INPUT) return;
        int inputs = 0;
        for (Pin* candidate : Pins()) {
            if (candidate->Direction() != PINDIR_INPUT) continue;
            ++inputs;
            if (!candidate->IsConnected()) return;
        }
        AddInput(InputName(inputs + 1));
    }

    HRESULT OnPause() override
    {
        std::lock_guard lock(m_fileMutex);
        if (!m_layout) m_layout.emplace(ConnectedStreams());
        return S_OK;
    }

    void OnStop() override
    {
        std::optional<AviLayout> finished;
        {
            std::lock_guard lock(m_fileMutex);
            finished.swap(m_layout);
            m_headerSent = false;
        }
        if (finished && finished->MovieBytes() > 0) FinishFile(*finished);
    }

    HRESULT OnReceive(Pin& input, IMediaSample* sample) override
    {
        std::span<const BYTE> payload = PayloadOf(sample);
        int stream = StreamNumber(input);
        std::vector<BYTE> chunk;
        {
            std::lock_guard lock(m_fileMutex);
            if (!m_layout) return VFW_E_WRONG_STATE;
            if (!m_headerSent) {
                com::Ref<IMediaSample> header = NewSample(m_layout->Headers(0), 0, 0);
                header->SetTime(nullptr, nullptr);
                if (HRESULT sent = DeliverToOutputs(header.Get()); FAILED(sent)) return sent;
                m_headerSent = true;
            }
            chunk = m_layout->AddChunk(stream, payload, sample->IsSyncPoint() == S_OK);
        }
        REFERENCE_TIME start = 0, stop = 0;
        HRESULT timed = sample->GetTime(&start, &stop);
        com::Ref<IMediaSample> out = NewSample(chunk, start, stop);
        if (timed != S_OK) out->SetTime(nullptr, nullptr);
        return DeliverToOutputs(out.Get());
    }

private:
    static std::string InputName(int number)
    {
        std::string digits = std::to_string(number);
        return "Input " + (digits.size() < 2 ? "0" + digits : digits);
    }

    int StreamNumber(const Pin& input) const
    {
        int number = 0;
        for (Pin* candidate : Pins()) {
            if (candidate == &input) break;
            if (candidate->Direction() == PINDIR_INPUT) ++number;
        }
        return number;
    }

    std::vector<MediaType> ConnectedStreams() const
    {
        std::vector<MediaType> streams;
        for (Pin* pin : Pins()) {
            if (pin->Direction() == PINDIR_INPUT && pin->IsConnected()) streams.push_back(pin->ConnectionType());
        }
        return streams;
    }

    // The file the writer downstream names, when it names one.
    std::string DownstreamFile() const
    {
        Pin* output = PinNamed("AVI Out");
        IPin* peer = output ? output->Peer() : nullptr;
        PIN_INFO info{};
        if (!peer || FAILED(peer->QueryPinInfo(&info)) || !info.pFilter) return {};
        com::Ref<IBaseFilter> writer = com::Ref<IBaseFilter>::Adopt(info.pFilter);
        com::Ref<IFileSinkFilter> sink;
        LPOLESTR name = nullptr;
        if (FAILED(writer->QueryInterface(IID_PPV_ARGS(sink.Put()))) || FAILED(sink->GetCurFile(&name, nullptr)) ||
            !name) {
            return {};
        }
        std::string file = Narrow(reinterpret_cast<const char16_t*>(name));
        CoTaskMemFree(name);
        return file;
    }

    void FinishFile(const AviLayout& layout)
    {
        std::string file = DownstreamFile();
        if (file.empty()) return;
        if (HRESULT result = FinishAviFile(file, layout); FAILED(result)) NotifyEvent(EC_ERRORABORT, result, 0);
    }

    std::mutex m_fileMutex;
    std::optional<AviLayout> m_layout;
    bool m_headerSent = false;
    std::mutex m_settingsMutex;
    LONG m_masterStream = -1;
    BOOL m_oldIndex = FALSE;
    InterleavingMode m_mode = INTERLEAVE_CAPTURE;
    REFERENCE_TIME m_interleave = 10'000'000;
    REFERENCE_TIME m_preroll = 0;
};

com::ClassRegistrar s_aviMuxClass{{.clsid = CLSID_AviDest, .name = "AVI Mux", .create = com::CreateInstance<AviMux>}};

}  // namespace
}  // namespace platform::dshow
