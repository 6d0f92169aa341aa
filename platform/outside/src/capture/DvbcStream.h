// The transport stream on the DVB-C card's capture pin. While the card's
// front end is locked on a station it carries one cable service named after
// the station: the station's test card as MPEG-2 video at the picture size
// of the station's standard, the programme tables ahead of every picture so
// that a reader joining anywhere finds the service at once. An unlocked
// front end delivers nothing, as a demodulator without a signal does; a new
// station starts a new picture sequence.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "BoxFormats.h"
#include "TestCard.h"
#include "TransportPackets.h"
#include "platform/dshow/Filter.h"
#include "platform/dshow/MediaCodecs.h"
#include "platform/hardware/Board.h"

namespace platform::outside {

// The station the card's demodulator is locked on; nullopt when none.
std::optional<hardware::Station> LockedStation(const hardware::Board& board);

// What the pin offers: an MPEG-2 transport stream.
dshow::MediaType TransportStreamType();

class DvbcTransportStream {
public:
    DvbcTransportStream(dshow::Pin& output, std::shared_ptr<hardware::Board> board);

    // The pictures that fall due up to stream time `now`, each as one sample
    // of whole packets.
    void Advance(REFERENCE_TIME now);
    // What the encoder still holds, then the end of the stream.
    void Finish();

private:
    struct Service {
        std::string name;
        StandardPicture picture;
    };

    static std::optional<Service> Heard(const hardware::Board& board);
    bool Start(const Service& service);
    void Capture(REFERENCE_TIME start);
    void Send(std::vector<dshow::CodedUnit>& units);

    dshow::Pin& m_output;
    const std::shared_ptr<hardware::Board> m_board;
    std::optional<Service> m_service;
    std::unique_ptr<dshow::VideoEncoder> m_encoder;
    dshow::YuvPicture m_picture;
    TransportPackets m_packets;
    REFERENCE_TIME m_next = 0;
    int64_t m_number = 0;
    int64_t m_encoded = 0;
    // Capture times by the encoder's own picture time.
    std::map<REFERENCE_TIME, REFERENCE_TIME> m_captureOf;
};

}  // namespace platform::outside
