#include "BoxStreams.h"

#include <algorithm>
#include <map>

#include "BoxFormats.h"
#include "platform/clock.h"
#include "uuids.h"

namespace platform::outside {
namespace {

// Sound leaves in blocks of this length.
constexpr REFERENCE_TIME kSoundBlock = 200000;

// Pictures an encoder may hold back to send later ones ahead of them, with
// room to spare.
constexpr REFERENCE_TIME kReorderSpan = 32;

}  // namespace

size_t FirstKeptPicture(size_t due)
{
    if (CurrentClockKind() != ClockKind::Real || due <= kLivePictureBuffers) return 0;
    return due - kLivePictureBuffers;
}

struct Timed {
    REFERENCE_TIME order;
    dshow::Pin* pin;
    com::Ref<IMediaSample> sample;
};

class VideoStream {
public:
    VideoStream(dshow::Pin& pin, std::unique_ptr<dshow::VideoEncoder> encoder)
        : m_pin(pin),
          m_encoder(std::move(encoder)),
          m_ticker(m_encoder->Settings().frameTime),
          m_picture(dshow::YuvPicture::Blank(m_encoder->Settings().width, m_encoder->Settings().height))
    {
    }

    void Produce(REFERENCE_TIME now, const Scene& scene, const PictureControls& controls, std::vector<Timed>& out)
    {
        const REFERENCE_TIME frameTime = m_encoder->Settings().frameTime;
        const std::vector<REFERENCE_TIME> due = m_ticker.Due(now);
        const size_t first = FirstKeptPicture(due.size());
        m_number += static_cast<int64_t>(first);
        for (size_t index = first; index < due.size(); ++index) {
            const REFERENCE_TIME start = due[index];
            DrawCard(scene, start, frameTime, m_number++, m_picture);
            AdjustPicture(controls, m_picture);
            // The encoder counts only the pictures it is given.
            m_captureOf[m_encoded++ * frameTime] = start;
            std::vector<dshow::CodedUnit> units;
            if (FAILED(m_encoder->Encode(m_picture, units))) continue;
            Stamp(units, start, out);
        }
    }

    void Flush(std::vector<Timed>& out)
    {
        std::vector<dshow::CodedUnit> units;
        m_encoder->Flush(units);
        Stamp(units, m_ticker.Period() * m_number, out);
    }

    dshow::Pin& Output() const { return m_pin; }

private:
    void Stamp(std::vector<dshow::CodedUnit>& units, REFERENCE_TIME order, std::vector<Timed>& out)
    {
        const REFERENCE_TIME frameTime = m_encoder->Settings().frameTime;
        for (dshow::CodedUnit& unit : units) {
            // A picture keeps the time of its capture, however many pictures
            // the box lost before it, and is shown one picture time after
            // it: the time the encoder holds it to send later pictures ahead.
            REFERENCE_TIME captured = unit.start;
            if (auto found = m_captureOf.find(unit.start); found != m_captureOf.end()) {
                captured = found->second;
                // Reordering keeps a picture back by a few at most; what a
                // failed encoding left behind goes with the older ones.
                m_captureOf.erase(m_captureOf.begin(), m_captureOf.lower_bound(unit.start - kReorderSpan * frameTime));
                m_captureOf.erase(unit.start);
            }
            REFERENCE_TIME shown = captured + frameTime;
            com::Ref<IMediaSample> sample = dshow::NewSample(unit.bytes, shown, shown + frameTime);
            sample->SetSyncPoint(unit.key ? TRUE : FALSE);
            out.push_back({order, &m_pin, std::move(sample)});
        }
    }

    dshow::Pin& m_pin;
    std::unique_ptr<dshow::VideoEncoder> m_encoder;
    dshow::Ticker m_ticker;
    dshow::YuvPicture m_picture;
    int64_t m_number = 0;
    // Capture times by the encoder's own picture time.
    std::map<REFERENCE_TIME, REFERENCE_TIME> m_captureOf;
    int64_t m_encoded = 0;
};

class SoundStream {
public:
    SoundStream(dshow::Pin& pin, const SoundShape& shape) : m_pin(pin), m_shape(shape), m_ticker(kSoundBlock) {}

    void Produce(REFERENCE_TIME now, const Scene& scene, std::vector<Timed>& out)
    {
        for (REFERENCE_TIME start : m_ticker.Due(now)) {
            // Sample counts from the block's end time, so that blocks add up exactly.
            int64_t end = (start + kSoundBlock) * m_shape.rate / 10'000'000;
            std::vector<int16_t> pcm(static_cast<size_t>((end - m_samples) * m_shape.channels));
            FillSound(scene, m_shape.rate, m_shape.channels, m_samples, pcm);
            m_samples = end;
            out.push_back({start, &m_pin, dshow::NewSample(Bytes(pcm), start, start + kSoundBlock)});
        }
    }

    dshow::Pin& Output() const { return m_pin; }

private:
    std::vector<BYTE> Bytes(const std::vector<int16_t>& pcm) const
    {
        if (m_shape.bits == 8) {
            std::vector<BYTE> bytes(pcm.size());
            std::transform(pcm.begin(), pcm.end(), bytes.begin(),
                           [](int16_t value) { return static_cast<BYTE>((value >> 8) + 128); });
            return bytes;
        }
        const auto* first = reinterpret_cast<const BYTE*>(pcm.data());
        return {first, first + pcm.size() * sizeof(int16_t)};
    }

    dshow::Pin& m_pin;
    SoundShape m_shape;
    dshow::Ticker m_ticker;
    int64_t m_samples = 0;
};

BoxStreams::BoxStreams() = default;

BoxStreams::~BoxStreams() = default;

HRESULT BoxStreams::Open(const std::vector<dshow::Pin*>& pins, std::unique_ptr<BoxStreams>& streams)
{
    std::unique_ptr<BoxStreams> opened(new BoxStreams());
    for (dshow::Pin* pin : pins) {
        // The analog input only links the crossbar; the board feeds the picture.
        if (!pin->IsConnected() || pin->Direction() == PINDIR_INPUT) continue;
        dshow::MediaType type = pin->ConnectionType();
        if (IsEqualGUID(type.Major(), MEDIATYPE_Audio)) {
            std::optional<SoundShape> shape = SoundShapeOf(type);
            if (!shape) return VFW_E_TYPE_NOT_ACCEPTED;
            opened->m_sound.push_back(std::make_unique<SoundStream>(*pin, *shape));
            continue;
        }
        std::optional<dshow::VideoSettings> settings = VideoSettingsOf(type);
        if (!settings) return VFW_E_TYPE_NOT_ACCEPTED;
        std::unique_ptr<dshow::VideoEncoder> encoder = dshow::VideoEncoder::Open(*settings);
        if (!encoder) return E_FAIL;
        opened->m_video.push_back(std::make_unique<VideoStream>(*pin, std::move(encoder)));
    }
    streams = std::move(opened);
    return S_OK;
}

void BoxStreams::Advance(REFERENCE_TIME now, const Scene& scene, const PictureControls& controls)
{
    std::vector<Timed> due;
    for (auto& stream : m_video) stream->Produce(now, scene, controls, due);
    for (auto& stream : m_sound) stream->Produce(now, scene, due);
    DeliverInOrder(due);
}

void BoxStreams::Finish()
{
    std::vector<Timed> held;
    for (auto& stream : m_video) stream->Flush(held);
    DeliverInOrder(held);
    for (auto& stream : m_video) stream->Output().DeliverEndOfStream();
    for (auto& stream : m_sound) stream->Output().DeliverEndOfStream();
}

void BoxStreams::DeliverInOrder(std::vector<Timed>& due)
{
    std::stable_sort(due.begin(), due.end(), [](const Timed& a, const Timed& b) { return a.order < b.order; });
    for (Timed& timed : due) timed.pin->Deliver(timed.sample.Get());
}

}  // namespace platform::outside
