#include "DvbcStream.h"

#include <utility>

#include "BoxStreams.h"
#include "uuids.h"

namespace platform::outside {
namespace {

// A picture is shown this long after its first packet arrives, the time a
// receiver's buffer holds it.
constexpr REFERENCE_TIME kPresentationDelay = 2'000'000;

}  // namespace

std::optional<hardware::Station> LockedStation(const hardware::Board& board)
{
    std::optional<hardware::Signal> signal = board.Receiving();
    if (!board.Plugged() || !signal || !signal->pictureLocked || signal->station.radio) return std::nullopt;
    return signal->station;
}

dshow::MediaType TransportStreamType()
{
    dshow::MediaType type(MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT, FORMAT_None);
    type.fixedSizeSamples = false;
    return type;
}

DvbcTransportStream::DvbcTransportStream(dshow::Pin& output, std::shared_ptr<hardware::Board> board)
    : m_output(output), m_board(std::move(board))
{
}

std::optional<DvbcTransportStream::Service> DvbcTransportStream::Heard(const hardware::Board& board)
{
    std::optional<hardware::Station> station = LockedStation(board);
    if (!station) return std::nullopt;
    return Service{station->name, hardware::IsSixtyHertz(station->standard) ? kNtscPicture : kPalPicture};
}

void DvbcTransportStream::Advance(REFERENCE_TIME now)
{
    std::optional<Service> heard = Heard(*m_board);
    const bool same = heard && m_service && heard->name == m_service->name &&
                      heard->picture.height == m_service->picture.height;
    if (!heard || (!same && !Start(*heard))) {
        m_service.reset();
        m_encoder.reset();
        m_next = now;
        return;
    }
    const REFERENCE_TIME frameTime = m_service->picture.frameTime;
    std::vector<REFERENCE_TIME> due;
    for (; m_next + frameTime <= now; m_next += frameTime) due.push_back(m_next);
    for (size_t index = FirstKeptPicture(due.size()); index < due.size(); ++index) Capture(due[index]);
}

void DvbcTransportStream::Finish()
{
    if (m_encoder) {
        std::vector<dshow::CodedUnit> units;
        if (SUCCEEDED(m_encoder->Flush(units))) Send(units);
    }
    m_output.DeliverEndOfStream();
}

bool DvbcTransportStream::Start(const Service& service)
{
    dshow::VideoSettings settings;
    settings.codec = dshow::VideoCodec::Mpeg2;
    settings.width = service.picture.width;
    settings.height = service.picture.height;
    settings.frameTime = service.picture.frameTime;
    settings.bitRate = DefaultBitRate(dshow::VideoCodec::Mpeg2);
    // Pictures leave in the order they were taken, so each goes out at once.
    settings.bPictures = 0;
    m_encoder = dshow::VideoEncoder::Open(settings);
    if (!m_encoder) return false;
    m_service = service;
    m_picture = dshow::YuvPicture::Blank(settings.width, settings.height);
    m_number = 0;
    m_encoded = 0;
    m_captureOf.clear();
    return true;
}

void DvbcTransportStream::Capture(REFERENCE_TIME start)
{
    const REFERENCE_TIME frameTime = m_service->picture.frameTime;
    const Scene scene{Scene::Kind::Station, m_service->name, 0.0};
    DrawCard(scene, start, frameTime, m_number++, m_picture);
    // The encoder counts only the pictures it is given.
    m_captureOf[m_encoded++ * frameTime] = start;
    std::vector<dshow::CodedUnit> units;
    if (SUCCEEDED(m_encoder->Encode(m_picture, units))) Send(units);
}

void DvbcTransportStream::Send(std::vector<dshow::CodedUnit>& units)
{
    const REFERENCE_TIME frameTime = m_service->picture.frameTime;
    for (const dshow::CodedUnit& unit : units) {
        REFERENCE_TIME captured = unit.start;
        if (auto found = m_captureOf.find(unit.start); found != m_captureOf.end()) {
            captured = found->second;
            m_captureOf.erase(m_captureOf.begin(), std::next(found));
        }
        // The picture's packets leave once it is taken whole.
        const REFERENCE_TIME arrival = captured + frameTime;
        std::vector<BYTE> packets;
        m_packets.AppendTables(packets, m_service->name);
        m_packets.AppendPicture(packets, unit.bytes, arrival + kPresentationDelay, arrival);
        m_output.Deliver(dshow::NewSample(packets, arrival, arrival + frameTime).Get());
    }
}

}  // namespace platform::outside
