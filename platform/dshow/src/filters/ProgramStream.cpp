/*
 * Writes and reads MPEG-1 and MPEG-2 program streams. On the way out, AppendPack emits a pack
 * header, the system header bytes it is given and one or more PES packets, with BitWriter laying
 * out the bit fields; AppendPesPacket emits a packet without a pack. On the way in, Feed collects
 * bytes, finds start codes, measures each unit with UnitLength and hands the packets
 * ParsePesHeader accepts to the handler. Unfinished bytes wait in m_pending for the next call.
 */
#include "platform/dshow/ProgramStream.h"

#include <algorithm>

namespace platform::dshow {
namespace {

constexpr BYTE kPackStart = 0xBA;
constexpr BYTE kSystemHeader = 0xBB;
constexpr BYTE kEndCode = 0xB9;
constexpr BYTE kPadding = 0xBE;
// 10.08 Mbit/s in units of 50 bytes a second: above every rate the suite records at.
constexpr uint32_t kMuxRate = 25200;
constexpr size_t kMaxPacketLength = 0xFFFF;

// Appends bit fields to a byte vector, highest bit first. A partly filled byte reaches the vector
// only when the writer is destroyed, so code that appends to the same vector directly must do so
// at a byte boundary or after the writer is gone.
class BitWriter {
public:
    explicit BitWriter(std::vector<BYTE>& out) : m_out(out) {}
    ~BitWriter() { Flush(); }

    // Takes just the low bits of value, which lets callers pass a shifted time stamp without
    // masking it.
    void Put(uint64_t value, int bits)
    {
        for (int bit = bits - 1; bit >= 0; --bit) {
            m_byte = static_cast<BYTE>((m_byte << 1) | ((value >> bit) & 1));
            if (++m_filled == 8) Flush();
        }
    }

private:
    void Flush()
    {
        if (m_filled == 0) return;
        // A full byte shifts by 0; a partial one is padded with zeros at the low end, so the three
        // bits 101 become 0xA0.
        m_out.push_back(static_cast<BYTE>(m_byte << (8 - m_filled)));
        m_byte = 0;
        m_filled = 0;
    }

    std::vector<BYTE>& m_out;
    BYTE m_byte = 0;
    int m_filled = 0;
};

void PutStartCode(std::vector<BYTE>& out, BYTE id) { out.insert(out.end(), {0x00, 0x00, 0x01, id}); }

// A 33-bit time stamp split by marker bits, behind a 4-bit prefix.
void PutTimeStamp(BitWriter& bits, uint64_t prefix, uint64_t ticks)
{
    // Fills exactly five bytes. With prefix 0x2 and 90000 ticks, the three parts are 0, 2 and
    // 24464, giving 21 00 05 BF 21 in hexadecimal.
    bits.Put(prefix, 4);
    bits.Put(ticks >> 30, 3);
    bits.Put(1, 1);
    bits.Put(ticks >> 15, 15);
    bits.Put(1, 1);
    bits.Put(ticks, 15);
    bits.Put(1, 1);
}

void PutPackHeader(std::vector<BYTE>& out, PackSyntax syntax, uint64_t clock)
{
    PutStartCode(out, kPackStart);
    BitWriter bits(out);
    // The MPEG-1 header comes to 12 bytes with its start code and the MPEG-2 one to 14, the sizes
    // UnitLength expects when reading.
    if (syntax == PackSyntax::Mpeg1) {
        PutTimeStamp(bits, 0x2, clock);
        bits.Put(1, 1);
        bits.Put(kMuxRate, 22);
        bits.Put(1, 1);
        return;
    }
    bits.Put(0x1, 2);
    bits.Put(clock >> 30, 3);
    bits.Put(1, 1);
    bits.Put(clock >> 15, 15);
    bits.Put(1, 1);
    bits.Put(clock, 15);
    bits.Put(1, 1);
    bits.Put(0, 9);  // clock extension
    bits.Put(1, 1);
    bits.Put(kMuxRate, 22);
    bits.Put(0x3, 2);
    bits.Put(0x1F, 5);  // reserved
    bits.Put(0, 3);     // no stuffing
}

struct Ticks {
    std::optional<uint64_t> pts;
    std::optional<uint64_t> dts;
};

void PutPesPacket(std::vector<BYTE>& out, PackSyntax syntax, BYTE streamId, std::span<const BYTE> payload,
                  const Ticks& ticks)
{
    // Built apart from the output because the length field stands before the header yet counts it.
    // The inner scope ends the writer before the size is taken.
    std::vector<BYTE> header;
    {
        BitWriter bits(header);
        // A decoding time without a presentation time is dropped.
        bool both = ticks.pts && ticks.dts;
        if (syntax == PackSyntax::Mpeg2) {
            bits.Put(0x80, 8);
            // The two top bits announce which time stamps follow, and the next byte gives their
            // size: 10 for two stamps of five bytes, 5 for one, 0 for none.
            bits.Put(both ? 0xC0 : ticks.pts ? 0x80 : 0x00, 8);
            bits.Put(both ? 10 : ticks.pts ? 5 : 0, 8);
        }
        if (ticks.pts) {
            PutTimeStamp(bits, both ? 0x3 : 0x2, *ticks.pts);
            if (both) PutTimeStamp(bits, 0x1, *ticks.dts);
        } else if (syntax == PackSyntax::Mpeg1) {
            // In MPEG-1 syntax this single byte stands where the time stamps would be.
            bits.Put(0x0F, 8);
        }
    }
    size_t length = header.size() + payload.size();
    // Too long for the field: 0, "unbounded", which only a transport
    // stream's video packets may say.
    if (length > kMaxPacketLength) length = 0;
    PutStartCode(out, streamId);
    out.push_back(static_cast<BYTE>(length >> 8));
    out.push_back(static_cast<BYTE>(length));
    out.insert(out.end(), header.begin(), header.end());
    out.insert(out.end(), payload.begin(), payload.end());
}

// Negative times become 0, and larger counts wrap at the 33 bits the field can hold.
uint64_t TicksOf(REFERENCE_TIME time) { return static_cast<uint64_t>(std::max<int64_t>(ToMpegTicks(time), 0)) & 0x1FFFFFFFFull; }

// Packets with these ids have no flags or time stamps: their data starts right after the length
// field.
bool CarriesPesHeader(BYTE streamId)
{
    switch (streamId) {
    case 0xBC: case 0xBE: case 0xBF: case 0xF0: case 0xF1: case 0xF2: case 0xF8: case 0xFF:
        return false;
    default:
        return true;
    }
}

// Undoes PutTimeStamp by masking out the prefix and marker bits. For 21 00 05 BF 21 the sum is
// 65536 + 24448 + 16, which is 90000 again. The caller must make sure five bytes are there.
uint64_t ReadTimeStamp(const BYTE* field)
{
    return (static_cast<uint64_t>(field[0] & 0x0E) << 29) | (static_cast<uint64_t>(field[1]) << 22) |
           (static_cast<uint64_t>(field[2] & 0xFE) << 14) | (static_cast<uint64_t>(field[3]) << 7) |
           (static_cast<uint64_t>(field[4]) >> 1);
}

// Where the payload starts and the presentation time; nullopt for a
// malformed header.
struct PesHeader {
    // Counted from the first byte of the start code.
    size_t payloadOffset;
    std::optional<REFERENCE_TIME> pts;
};

// Expects at least the six bytes of start code and length, which UnitLength guarantees for the ids
// Feed passes on.
std::optional<PesHeader> ParsePesHeader(std::span<const BYTE> packet)
{
    if (!CarriesPesHeader(packet[3])) return PesHeader{6, std::nullopt};
    if (packet.size() < 7) return std::nullopt;
    // The top bits 10 mark the MPEG-2 header; anything else is read as MPEG-1 below.
    if ((packet[6] & 0xC0) == 0x80) {
        if (packet.size() < 9) return std::nullopt;
        // Byte 8 counts the optional header bytes, so adding it also skips stuffing and fields not
        // read here. With 5 there, the payload starts at offset 14.
        size_t offset = 9 + size_t{packet[8]};
        if (offset > packet.size()) return std::nullopt;
        std::optional<REFERENCE_TIME> pts;
        // If the flag is set but fewer than five bytes are declared, the packet goes on without a
        // time instead of having payload read as one.
        if ((packet[7] & 0x80) && packet[8] >= 5) pts = FromMpegTicks(static_cast<int64_t>(ReadTimeStamp(&packet[9])));
        return PesHeader{offset, pts};
    }
    // An MPEG-1 header may open with up to 16 stuffing bytes, then a two-byte buffer size field
    // whose top bits are 01, before the time stamps.
    size_t offset = 6;
    while (offset < packet.size() && packet[offset] == 0xFF && offset < 6 + 16) ++offset;
    if (offset < packet.size() && (packet[offset] & 0xC0) == 0x40) offset += 2;
    if (offset >= packet.size()) return std::nullopt;
    BYTE flags = packet[offset] & 0xF0;
    if (flags == 0x20 || flags == 0x30) {
        // 0x30 announces a decoding time as well; its five bytes are skipped unread.
        size_t fieldLength = flags == 0x20 ? 5 : 10;
        if (offset + fieldLength > packet.size()) return std::nullopt;
        REFERENCE_TIME pts = FromMpegTicks(static_cast<int64_t>(ReadTimeStamp(&packet[offset])));
        return PesHeader{offset + fieldLength, pts};
    }
    if (packet[offset] != 0x0F) return std::nullopt;
    return PesHeader{offset + 1, std::nullopt};
}

// The length of the unit starting at `unit` (a start code), 0 when more
// bytes are needed to tell, 1 to skip a code that starts no known unit.
size_t UnitLength(std::span<const BYTE> unit)
{
    if (unit.size() < 4) return 0;
    BYTE id = unit[3];
    if (id == kEndCode) return 4;
    if (id == kPackStart) {
        if (unit.size() < 5) return 0;
        // The bits after the pack start code tell the syntaxes apart: 0010 for MPEG-1, 01 for
        // MPEG-2.
        if ((unit[4] & 0xF0) == 0x20) return 12;
        if ((unit[4] & 0xC0) != 0x40) return 1;
        if (unit.size() < 14) return 0;
        // The low three bits of the last fixed byte count the stuffing after it, so a pack header
        // takes 14 to 21 bytes.
        return 14 + (unit[13] & 0x07);
    }
    if (id < kSystemHeader) return 1;
    if (unit.size() < 6) return 0;
    // The length field does not count the six bytes up to and including itself.
    return 6 + ((size_t{unit[4]} << 8) | unit[5]);
}

}  // namespace

std::vector<BYTE> SystemHeader(std::span<const BYTE> streamIds)
{
    auto isVideo = [](BYTE id) { return (id & 0xF0) == kFirstVideoStreamId; };
    auto videoCount = static_cast<uint64_t>(std::count_if(streamIds.begin(), streamIds.end(), isVideo));
    std::vector<BYTE> out;
    PutStartCode(out, kSystemHeader);
    // Six bytes of fixed fields follow the length, then three for each stream. One video and one
    // audio stream give a length of 12 and 18 bytes in all.
    size_t length = 6 + 3 * streamIds.size();
    out.push_back(static_cast<BYTE>(length >> 8));
    out.push_back(static_cast<BYTE>(length));
    BitWriter bits(out);
    bits.Put(1, 1);
    bits.Put(kMuxRate, 22);
    bits.Put(1, 1);
    // Every id outside the video range counts as audio here.
    bits.Put(streamIds.size() - videoCount, 6);  // audio bound
    bits.Put(0, 4);                              // variable rate, no constrained or locked clocks
    bits.Put(1, 1);
    bits.Put(videoCount, 5);
    bits.Put(0, 1);
    bits.Put(0x7F, 7);
    for (BYTE id : streamIds) {
        bits.Put(id, 8);
        bits.Put(0x3, 2);
        // Video in units of 1024 bytes, sound in units of 128.
        bits.Put(isVideo(id) ? 1 : 0, 1);
        // In the units above, 224 means 229376 bytes for video and 32 means 4096 for sound.
        bits.Put(isVideo(id) ? 224 : 32, 13);
    }
    return out;
}

void AppendPack(std::vector<BYTE>& out, PackSyntax syntax, BYTE streamId, std::span<const BYTE> payload,
                const PackTimes& times, std::span<const BYTE> systemHeader)
{
    Ticks ticks;
    if (times.pts) ticks.pts = TicksOf(*times.pts);
    // A decoding time equal to the presentation time is not written.
    if (times.pts && times.dts && *times.dts != *times.pts) ticks.dts = TicksOf(*times.dts);
    PutPackHeader(out, syntax, TicksOf(times.clock));
    out.insert(out.end(), systemHeader.begin(), systemHeader.end());
    // Room is set aside for the largest header, two time stamps, even though later packets have
    // shorter ones. In MPEG-2 that leaves 65522 bytes of payload, so 70000 bytes are split into
    // 65522 and 4478.
    size_t headerBytes = syntax == PackSyntax::Mpeg2 ? 3 + 10 : 10;
    size_t room = kMaxPacketLength - headerBytes;
    // Runs at least once, so an empty payload still yields a packet, which can carry the times.
    do {
        size_t take = std::min(room, payload.size());
        PutPesPacket(out, syntax, streamId, payload.first(take), ticks);
        payload = payload.subspan(take);
        // The times belong to the start of the payload, so the packets that continue it carry
        // none.
        ticks = {};
    } while (!payload.empty());
}

void AppendPack(std::vector<BYTE>& out, PackSyntax syntax, BYTE streamId, std::span<const BYTE> payload,
                std::optional<REFERENCE_TIME> pts)
{
    // The pack's clock follows the presentation time, or is 0 when there is none.
    AppendPack(out, syntax, streamId, payload, PackTimes{pts, std::nullopt, pts.value_or(0)});
}

// Does not split the payload. With a time stamp the header takes 8 bytes, so more than 65527 bytes
// of payload are written with a length of 0.
void AppendPesPacket(std::vector<BYTE>& out, BYTE streamId, std::span<const BYTE> payload,
                     std::optional<REFERENCE_TIME> pts)
{
    Ticks ticks;
    if (pts) ticks.pts = TicksOf(*pts);
    PutPesPacket(out, PackSyntax::Mpeg2, streamId, payload, ticks);
}

// Buffers may cut the stream anywhere. The spans given to onPacket point into m_pending, so the
// handler must copy what it wants to keep and must not feed the same reader again.
void ProgramStreamReader::Feed(std::span<const BYTE> bytes, const PacketHandler& onPacket)
{
    m_pending.insert(m_pending.end(), bytes.begin(), bytes.end());
    std::span<const BYTE> data(m_pending);
    size_t position = 0;
    while (true) {
        static constexpr BYTE kPrefix[] = {0x00, 0x00, 0x01};
        auto found = std::search(data.begin() + static_cast<ptrdiff_t>(position), data.end(), std::begin(kPrefix),
                                 std::end(kPrefix));
        // Taking the larger of the two positions keeps the scan from stepping back into a unit
        // already consumed.
        if (found == data.end()) {
            // Up to two zero bytes may begin the next start code.
            position = std::max(position, data.size() >= 2 ? data.size() - 2 : size_t{0});
            break;
        }
        position = static_cast<size_t>(found - data.begin());
        std::span<const BYTE> unit = data.subspan(position);
        size_t length = UnitLength(unit);
        // The unit is not complete yet, so its bytes stay from the start code on and are measured
        // again after the next call.
        if (length == 0 || length > unit.size()) break;
        // Pack headers, system headers, end codes and padding are stepped over without a callback.
        if (length > 1 && unit[3] >= 0xBC && unit[3] != kPadding) {
            std::span<const BYTE> packet = unit.first(length);
            // A packet with a malformed header is dropped whole, and the scan goes on behind it.
            if (auto header = ParsePesHeader(packet)) {
                onPacket({packet[3], header->pts, packet, packet.subspan(header->payloadOffset)});
            }
        }
        // Jumping the full length keeps start codes inside a payload from being taken for units of
        // the program stream.
        position += length;
    }
    // Erased once, after the loop, because data and the packet spans refer to this buffer until
    // then.
    m_pending.erase(m_pending.begin(), m_pending.begin() + static_cast<ptrdiff_t>(position));
}

}  // namespace platform::dshow
