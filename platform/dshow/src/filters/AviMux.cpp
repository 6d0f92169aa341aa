// The stock AVI multiplexer: an input pin per stream ("Input 01", "Input 02"
// ..., a new one whenever the last free one is taken) and one output
// "AVI Out". Each sample leaves as one chunk of the AVI movie list: its
// stream's two digits and "dc" (video) or "wb" (sound), the payload's length
// and the payload, padded to an even length. The RIFF headers and the index
// that close a finished file are not written. IConfigAviMux and
// IConfigInterleaving keep what they are given.
#include <mutex>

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

    HRESULT OnReceive(Pin& input, IMediaSample* sample) override
    {
        std::span<const BYTE> payload = PayloadOf(sample);
        std::vector<BYTE> chunk = ChunkHeader(StreamNumber(input), input.ConnectionType().Major(), payload.size());
        chunk.insert(chunk.end(), payload.begin(), payload.end());
        if (chunk.size() % 2) chunk.push_back(0);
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

    static std::vector<BYTE> ChunkHeader(int stream, const GUID& major, size_t length)
    {
        const char* kind = IsEqualGUID(major, MEDIATYPE_Video) ? "dc" : IsEqualGUID(major, MEDIATYPE_Audio) ? "wb" : "tx";
        std::vector<BYTE> header = {static_cast<BYTE>('0' + stream / 10 % 10), static_cast<BYTE>('0' + stream % 10),
                                    static_cast<BYTE>(kind[0]), static_cast<BYTE>(kind[1])};
        for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<BYTE>(length >> shift));
        return header;
    }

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
