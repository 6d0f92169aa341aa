// A program stream of any content, as a demultiplexer takes it from a file
// or a capture pin: fed whole or in pieces, it must give the same packets,
// each lying within what was fed. The first byte of the input chooses the
// size of the pieces.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "platform/dshow/ProgramStream.h"

namespace {

using platform::dshow::PesPacket;
using platform::dshow::ProgramStreamReader;

struct Packet {
    BYTE streamId;
    std::optional<REFERENCE_TIME> pts;
    std::vector<BYTE> bytes;
    size_t payloadOffset;
    size_t payloadSize;

    bool operator==(const Packet&) const = default;
};

Packet Copy(const PesPacket& packet)
{
    const BYTE* start = packet.packet.data();
    const BYTE* end = start + packet.packet.size();
    if (packet.payload.data() < start || packet.payload.data() + packet.payload.size() > end) std::abort();
    return {packet.streamId, packet.pts, {start, end}, static_cast<size_t>(packet.payload.data() - start),
            packet.payload.size()};
}

std::vector<Packet> Read(std::span<const BYTE> stream, size_t pieceSize)
{
    std::vector<Packet> packets;
    ProgramStreamReader reader;
    for (size_t offset = 0; offset < stream.size(); offset += pieceSize) {
        reader.Feed(stream.subspan(offset, std::min(pieceSize, stream.size() - offset)),
                    [&](const PesPacket& packet) { packets.push_back(Copy(packet)); });
    }
    return packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t pieceSize = data[0] + 1u;
    const std::span<const BYTE> stream(data + 1, size - 1);
    if (Read(stream, stream.size() + 1) != Read(stream, pieceSize)) std::abort();
    return 0;
}
