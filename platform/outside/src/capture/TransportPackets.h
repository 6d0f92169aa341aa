// The MPEG transport stream of one cable service as a DVB-C card's
// demodulator hands it out: 188-byte packets, each starting with the sync
// byte, carrying the programme tables (PAT, PMT, and the SDT that names the
// service) and the service's MPEG-2 video in PES packets, with the programme
// clock on the video packets.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "strmif.h"

namespace platform::outside {

inline constexpr size_t kTransportPacketBytes = 188;
inline constexpr BYTE kTransportSyncByte = 0x47;

inline constexpr uint16_t kServiceId = 1;
inline constexpr uint16_t kPmtPid = 0x100;
inline constexpr uint16_t kVideoPid = 0x101;

class TransportPackets {
public:
    // The PAT, the PMT of the one service and the SDT that gives its name,
    // one packet each. A changed name is a new version of the SDT.
    void AppendTables(std::vector<BYTE>& out, std::string_view serviceName);
    // One coded picture, shown at `pts`, as a PES packet cut into packets on
    // the video PID; the first carries the programme clock `clock` (both in
    // 100-ns units of stream time).
    void AppendPicture(std::vector<BYTE>& out, std::span<const BYTE> picture, REFERENCE_TIME pts,
                       REFERENCE_TIME clock);

private:
    void AppendSection(std::vector<BYTE>& out, uint16_t pid, std::vector<BYTE> section);
    // One packet: `payload` (at most what fits beside the clock) and
    // adaptation-field stuffing to fill the packet.
    void AppendPacket(std::vector<BYTE>& out, uint16_t pid, bool unitStart, const uint64_t* clockTicks,
                      std::span<const BYTE> payload);

    std::map<uint16_t, BYTE> m_continuity;
    std::string m_sdtName;
    BYTE m_sdtVersion = 0;
    bool m_sdtWritten = false;
};

// A longer service name is cut, at a character, so that its SDT fits one packet.
inline constexpr size_t kMaxServiceNameBytes = 120;

}  // namespace platform::outside
