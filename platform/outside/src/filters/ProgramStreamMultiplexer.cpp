/*
 * Joins the samples of several input pins into one run of packs on a single output. A sample goes
 * from OnReceive through Elementary and SendPacks to SendPack, which chooses its stream id and
 * times and delivers it; what Drain hands over when an input ends takes the same path before
 * EndsStream decides whether to close the output. The inputs share the clock, header flag,
 * decoding orders and set of ended pins, which OnPause resets. SendPack releases m_mutex before it
 * delivers.
 */
#include "ProgramStreamMultiplexer.h"

#include <algorithm>
#include <cstring>

#include "FilterSupport.h"
#include "uuids.h"

namespace platform::outside {
namespace {

// In units of 100 ns: 40 ms stands in when a picture's sample gives no usable length, and the
// clock runs 200 ms behind the decoding time.
constexpr REFERENCE_TIME kDefaultPictureTime = 400000;
constexpr REFERENCE_TIME kClockLead = 2'000'000;

dshow::MediaType ProgramStreamType(dshow::PackSyntax syntax)
{
    return dshow::MediaType(MEDIATYPE_Stream,
                            syntax == dshow::PackSyntax::Mpeg1 ? MEDIASUBTYPE_MPEG1System : MEDIASUBTYPE_MPEG2_PROGRAM,
                            FORMAT_None);
}

bool IsVideo(const dshow::Pin& pin) { return IsEqualGUID(pin.ConnectionType().Major(), MEDIATYPE_Video); }

}  // namespace

// The latest time seen is held back as the decoding time of the next picture that passes it, while
// an earlier picture is decoded at its own time. With 400000 a picture, times 0, 1200000, 400000,
// 800000, 2400000 give -400000, 0, 400000, 800000, 1200000.
REFERENCE_TIME ProgramStreamMultiplexer::DecodingOrder::Next(REFERENCE_TIME pts, REFERENCE_TIME pictureTime)
{
    REFERENCE_TIME latest = m_latest.value_or(pts - pictureTime);
    m_latest = std::max(latest, pts);
    return std::min(latest, pts);
}

ProgramStreamMultiplexer::ProgramStreamMultiplexer(REFCLSID clsid, std::string className, dshow::PackSyntax syntax)
    : Implements(clsid, std::move(className)), m_syntax(syntax)
{
    AddInput("Input 1");
    m_output = &AddOutput("Output", {ProgramStreamType(syntax)});
}

HRESULT ProgramStreamMultiplexer::SetFileName(LPCOLESTR file, const AM_MEDIA_TYPE*)
{
    if (!file) return E_POINTER;
    std::lock_guard lock(m_mutex);
    m_fileName = file;
    return S_OK;
}

HRESULT ProgramStreamMultiplexer::GetCurFile(LPOLESTR* file, AM_MEDIA_TYPE* type)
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

void ProgramStreamMultiplexer::SetSyntax(dshow::PackSyntax syntax)
{
    {
        std::lock_guard lock(m_mutex);
        m_syntax = syntax;
    }
    m_output->SetTypes({ProgramStreamType(syntax)});
}

dshow::PackSyntax ProgramStreamMultiplexer::Syntax() const
{
    std::lock_guard lock(m_mutex);
    return m_syntax;
}

bool ProgramStreamMultiplexer::AcceptsInput(const AM_MEDIA_TYPE& type) const
{
    return IsEqualGUID(type.majortype, MEDIATYPE_Video) || IsEqualGUID(type.majortype, MEDIATYPE_Audio);
}

HRESULT ProgramStreamMultiplexer::Elementary(dshow::Pin&, IMediaSample* sample,
                                             std::vector<com::Ref<IMediaSample>>& out)
{
    out.push_back(com::Ref<IMediaSample>::Share(sample));
    return S_OK;
}

HRESULT ProgramStreamMultiplexer::Drain(dshow::Pin&, std::vector<com::Ref<IMediaSample>>&) { return S_OK; }

HRESULT ProgramStreamMultiplexer::CheckMediaType(const dshow::Pin& pin, const AM_MEDIA_TYPE& type)
{
    if (pin.Direction() == PINDIR_INPUT && !AcceptsInput(type)) return VFW_E_TYPE_NOT_ACCEPTED;
    return Filter::CheckMediaType(pin, type);
}

void ProgramStreamMultiplexer::OnConnected(dshow::Pin& pin)
{
    if (pin.Direction() != PINDIR_INPUT) return;
    // A free input ends the walk, so a connection adds at most one pin, numbered after all that
    // exist: once Input 1 is taken, Input 2 appears.
    int inputs = 0;
    for (dshow::Pin* candidate : Pins()) {
        if (candidate->Direction() != PINDIR_INPUT) continue;
        ++inputs;
        if (!candidate->IsConnected()) return;
    }
    AddInput("Input " + std::to_string(inputs + 1));
}

HRESULT ProgramStreamMultiplexer::OnPause()
{
    std::lock_guard lock(m_mutex);
    // Without this reset a second run would send no system header, and an input that had ended
    // before could not end again.
    m_videoSent = false;
    m_decodingOrders.clear();
    m_clock = 0;
    m_headerSent = false;
    m_ended.clear();
    return S_OK;
}

HRESULT ProgramStreamMultiplexer::OnReceive(dshow::Pin& input, IMediaSample* sample)
{
    std::vector<com::Ref<IMediaSample>> elementary;
    if (HRESULT result = Elementary(input, sample, elementary); FAILED(result)) return result;
    return SendPacks(input, elementary);
}

void ProgramStreamMultiplexer::OnEndOfStream(dshow::Pin& input)
{
    std::vector<com::Ref<IMediaSample>> held;
    // Held data goes out ahead of the end code, and a failure here does not stop the input from
    // counting as ended.
    if (SUCCEEDED(Drain(input, held))) SendPacks(input, held);
    if (!EndsStream(input)) return;
    static constexpr BYTE kEndCode[] = {0x00, 0x00, 0x01, 0xB9};
    com::Ref<IMediaSample> end = dshow::NewSample(kEndCode, 0, 0);
    end->SetTime(nullptr, nullptr);
    m_output->Deliver(end.Get());
    m_output->DeliverEndOfStream();
}

HRESULT ProgramStreamMultiplexer::SendPacks(dshow::Pin& input, const std::vector<com::Ref<IMediaSample>>& elementary)
{
    bool video = IsVideo(input);
    for (const com::Ref<IMediaSample>& piece : elementary) {
        if (HRESULT result = SendPack(input, video, piece.Get()); FAILED(result)) return result;
    }
    return S_OK;
}

bool ProgramStreamMultiplexer::EndsStream(const dshow::Pin& input)
{
    std::lock_guard lock(m_mutex);
    // An input that ends twice is not counted again, so a repeat cannot send the end code once
    // more. Unconnected pins, such as the spare one, are passed over.
    if (!m_ended.insert(&input).second) return false;
    for (dshow::Pin* pin : Pins()) {
        if (pin->Direction() == PINDIR_INPUT && pin->IsConnected() && !m_ended.contains(pin)) return false;
    }
    return true;
}

HRESULT ProgramStreamMultiplexer::SendPack(dshow::Pin& input, bool video, IMediaSample* sample)
{
    BYTE streamId = static_cast<BYTE>((video ? dshow::kFirstVideoStreamId : dshow::kFirstAudioStreamId) +
                                      StreamIndex(input, video));
    REFERENCE_TIME start = 0, stop = 0;
    bool timed = sample->GetTime(&start, &stop) == S_OK;
    dshow::PackTimes times;
    std::vector<BYTE> systemHeader;
    dshow::PackSyntax syntax;
    {
        std::lock_guard lock(m_mutex);
        syntax = m_syntax;
        // SoundWaitsForPicture runs with m_mutex held, so an override must not call Syntax(),
        // which locks it again. Sound dropped here reports success and leaves the clock and the
        // system header untouched for the first picture.
        if (video) {
            m_videoSent = true;
        } else if (!m_videoSent && SoundWaitsForPicture()) {
            return S_OK;
        }
        if (timed) {
            times.pts = start;
            times.dts = video ? m_decodingOrders[&input].Next(start, stop > start ? stop - start : kDefaultPictureTime)
                              : start;
            // From 0, a decoding time of 3000000 moves the clock to 1000000; a later one of
            // 1500000, from an input lagging behind, leaves it there.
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

std::vector<BYTE> ProgramStreamMultiplexer::ConnectedStreamIds() const
{
    std::vector<BYTE> ids;
    for (dshow::Pin* pin : Pins()) {
        if (pin->Direction() != PINDIR_INPUT || !pin->IsConnected()) continue;
        bool video = IsVideo(*pin);
        ids.push_back(static_cast<BYTE>((video ? dshow::kFirstVideoStreamId : dshow::kFirstAudioStreamId) +
                                        StreamIndex(*pin, video)));
    }
    return ids;
}

// Counts the connected inputs of the same kind ahead of this one: with video, sound, sound
// connected in that order the last gets 1, thus id 0xC1. Disconnecting an earlier pin of that kind
// shifts the numbers.
int ProgramStreamMultiplexer::StreamIndex(const dshow::Pin& input, bool video) const
{
    int index = 0;
    for (dshow::Pin* candidate : Pins()) {
        if (candidate == &input) break;
        if (candidate->Direction() == PINDIR_INPUT && candidate->IsConnected() && IsVideo(*candidate) == video &&
            IsEqualGUID(candidate->ConnectionType().Major(), video ? MEDIATYPE_Video : MEDIATYPE_Audio)) {
            ++index;
        }
    }
    return index;
}

}  // namespace platform::outside
