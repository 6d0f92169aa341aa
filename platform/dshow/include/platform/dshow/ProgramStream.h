// MPEG program streams as the stand-in multiplexers write them and the
// stand-in demultiplexers and splitters read them: pack headers (MPEG-1 or
// MPEG-2 syntax) each followed by the PES packets of one sample, the first
// pack of a stream also by the system header that lists its streams.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "strmif.h"

namespace platform::dshow {

inline constexpr BYTE kFirstVideoStreamId = 0xE0;
inline constexpr BYTE kFirstAudioStreamId = 0xC0;

enum class PackSyntax { Mpeg1, Mpeg2 };

// The times a pack carries: the presentation time of its payload, the
// decoding time where it comes earlier (pictures sent ahead of the ones they
// are shown after), and the system clock reference at which the pack's first
// byte arrives, which no decoding time in it may precede. 100-ns units.
struct PackTimes {
    std::optional<REFERENCE_TIME> pts;
    std::optional<REFERENCE_TIME> dts;
    REFERENCE_TIME clock = 0;
};

// The system header of a stream that carries `streamIds`: the multiplex
// rate bound, the counts of sound and video streams, and each stream's
// decoder buffer bound (224 KB for video, 4 KB for sound). The same in both
// syntaxes.
std::vector<BYTE> SystemHeader(std::span<const BYTE> streamIds);

// Appends a pack header, `systemHeader` when given, and the PES packets that
// carry `payload` for `streamId`; a payload too large for one packet goes in
// several, the times on the first.
void AppendPack(std::vector<BYTE>& out, PackSyntax syntax, BYTE streamId, std::span<const BYTE> payload,
                const PackTimes& times, std::span<const BYTE> systemHeader = {});
// The same for a payload that arrives at its own presentation time (0
// without one).
void AppendPack(std::vector<BYTE>& out, PackSyntax syntax, BYTE streamId, std::span<const BYTE> payload,
                std::optional<REFERENCE_TIME> pts);

// One PES packet in the MPEG-2 syntax, without a pack header, as a transport
// stream carries it: the whole payload in one packet, its length field 0 when
// it is too long for the field (allowed for video only).
void AppendPesPacket(std::vector<BYTE>& out, BYTE streamId, std::span<const BYTE> payload,
                     std::optional<REFERENCE_TIME> pts);

struct PesPacket {
    BYTE streamId;
    std::optional<REFERENCE_TIME> pts;
    // The whole packet from its start code, and the payload within it.
    std::span<const BYTE> packet;
    std::span<const BYTE> payload;
};

// Takes a program stream in pieces of any size and hands out each complete
// PES packet. Pack and system headers and the end code are skipped; bytes
// that start no known unit are skipped until the next start code.
class ProgramStreamReader {
public:
    using PacketHandler = std::function<void(const PesPacket&)>;

    void Feed(std::span<const BYTE> bytes, const PacketHandler& onPacket);
    void Reset() { m_pending.clear(); }

private:
    std::vector<BYTE> m_pending;
};

// Presentation times cross the stream in 90 kHz ticks.
inline int64_t ToMpegTicks(REFERENCE_TIME time) { return time * 9 / 1000; }
inline REFERENCE_TIME FromMpegTicks(int64_t ticks) { return ticks * 1000 / 9; }

}  // namespace platform::dshow
