#include "TransportPackets.h"

#include <algorithm>

#include "platform/dshow/ProgramStream.h"

namespace platform::outside {
namespace {

constexpr size_t kPacketPayloadBytes = kTransportPacketBytes - 4;
// The adaptation field that carries the clock: its length, its flags and the six clock bytes.
constexpr size_t kClockFieldBytes = 8;

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kSdtPid = 0x0011;
constexpr BYTE kPatTable = 0x00;
constexpr BYTE kPmtTable = 0x02;
constexpr BYTE kSdtTable = 0x42;
constexpr uint16_t kTransportStreamId = 1;
constexpr uint16_t kOriginalNetworkId = 1;
constexpr BYTE kMpeg2VideoStreamType = 0x02;
constexpr BYTE kServiceDescriptor = 0x48;
constexpr BYTE kDigitalTelevisionService = 0x01;
constexpr BYTE kRunning = 4;
// The prefix that marks a DVB text as UTF-8.
constexpr BYTE kUtf8Text = 0x15;
constexpr char kProviderName[] = "Cable";

uint32_t SectionCrc(std::span<const BYTE> bytes)
{
    uint32_t crc = 0xFFFFFFFF;
    for (BYTE byte : bytes) {
        crc ^= static_cast<uint32_t>(byte) << 24;
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
    return crc;
}

void PutWord(std::vector<BYTE>& out, uint16_t value)
{
    out.push_back(static_cast<BYTE>(value >> 8));
    out.push_back(static_cast<BYTE>(value));
}

// A 13-bit PID or a 12-bit length behind the reserved bits that lead it.
void PutField(std::vector<BYTE>& out, BYTE reserved, uint16_t value)
{
    out.push_back(static_cast<BYTE>(reserved | (value >> 8)));
    out.push_back(static_cast<BYTE>(value));
}

// A long-form section: its header, `body` and the CRC over both. The SDT
// sets the bit that the PAT and PMT keep clear.
std::vector<BYTE> Section(BYTE table, bool dvbTable, uint16_t idExtension, BYTE version, std::span<const BYTE> body)
{
    const auto length = static_cast<uint16_t>(5 + body.size() + 4);
    std::vector<BYTE> section = {table};
    PutField(section, static_cast<BYTE>(0xB0 | (dvbTable ? 0x40 : 0x00)), length);
    PutWord(section, idExtension);
    section.push_back(static_cast<BYTE>(0xC1 | ((version & 0x1F) << 1)));
    section.push_back(0);  // section number
    section.push_back(0);  // last section number
    section.insert(section.end(), body.begin(), body.end());
    const uint32_t crc = SectionCrc(section);
    for (int shift = 24; shift >= 0; shift -= 8) section.push_back(static_cast<BYTE>(crc >> shift));
    return section;
}

// The name as a DVB text, cut at a character so that it fits the limit.
std::vector<BYTE> ServiceText(std::string_view name)
{
    const bool plain = std::all_of(name.begin(), name.end(), [](char c) { return static_cast<BYTE>(c) < 0x80; });
    size_t room = kMaxServiceNameBytes - (plain ? 0 : 1);
    size_t cut = std::min(name.size(), room);
    while (cut > 0 && cut < name.size() && (static_cast<BYTE>(name[cut]) & 0xC0) == 0x80) --cut;
    std::vector<BYTE> text;
    if (!plain) text.push_back(kUtf8Text);
    text.insert(text.end(), name.begin(), name.begin() + static_cast<ptrdiff_t>(cut));
    return text;
}

std::vector<BYTE> SdtBody(std::string_view serviceName)
{
    const std::vector<BYTE> name = ServiceText(serviceName);
    const size_t providerLength = sizeof kProviderName - 1;
    std::vector<BYTE> descriptor = {kServiceDescriptor, static_cast<BYTE>(3 + providerLength + name.size()),
                                    kDigitalTelevisionService, static_cast<BYTE>(providerLength)};
    descriptor.insert(descriptor.end(), kProviderName, kProviderName + providerLength);
    descriptor.push_back(static_cast<BYTE>(name.size()));
    descriptor.insert(descriptor.end(), name.begin(), name.end());

    std::vector<BYTE> body;
    PutWord(body, kOriginalNetworkId);
    body.push_back(0xFF);
    PutWord(body, kServiceId);
    body.push_back(0xFC);  // no event information
    PutField(body, static_cast<BYTE>(kRunning << 5), static_cast<uint16_t>(descriptor.size()));
    body.insert(body.end(), descriptor.begin(), descriptor.end());
    return body;
}

}  // namespace

void TransportPackets::AppendTables(std::vector<BYTE>& out, std::string_view serviceName)
{
    std::vector<BYTE> pat;
    PutWord(pat, kServiceId);
    PutField(pat, 0xE0, kPmtPid);
    AppendSection(out, kPatPid, Section(kPatTable, false, kTransportStreamId, 0, pat));

    std::vector<BYTE> pmt;
    PutField(pmt, 0xE0, kVideoPid);  // the clock rides on the video
    PutField(pmt, 0xF0, 0);          // no programme descriptors
    pmt.push_back(kMpeg2VideoStreamType);
    PutField(pmt, 0xE0, kVideoPid);
    PutField(pmt, 0xF0, 0);
    AppendSection(out, kPmtPid, Section(kPmtTable, false, kServiceId, 0, pmt));

    if (m_sdtWritten && serviceName != m_sdtName) m_sdtVersion = static_cast<BYTE>((m_sdtVersion + 1) & 0x1F);
    m_sdtName = serviceName;
    m_sdtWritten = true;
    AppendSection(out, kSdtPid, Section(kSdtTable, true, kTransportStreamId, m_sdtVersion, SdtBody(serviceName)));
}

void TransportPackets::AppendPicture(std::vector<BYTE>& out, std::span<const BYTE> picture, REFERENCE_TIME pts,
                                     REFERENCE_TIME clock)
{
    std::vector<BYTE> pes;
    dshow::AppendPesPacket(pes, dshow::kFirstVideoStreamId, picture, pts);
    const uint64_t clockTicks = static_cast<uint64_t>(std::max<int64_t>(dshow::ToMpegTicks(clock), 0)) & 0x1FFFFFFFFull;
    std::span<const BYTE> rest(pes);
    bool first = true;
    while (!rest.empty()) {
        const size_t room = kPacketPayloadBytes - (first ? kClockFieldBytes : 0);
        const size_t take = std::min(room, rest.size());
        AppendPacket(out, kVideoPid, first, first ? &clockTicks : nullptr, rest.first(take));
        rest = rest.subspan(take);
        first = false;
    }
}

void TransportPackets::AppendSection(std::vector<BYTE>& out, uint16_t pid, std::vector<BYTE> section)
{
    // A pointer field of 0, the section, and stuffing bytes to the packet's end.
    section.insert(section.begin(), 0);
    section.resize(kPacketPayloadBytes, 0xFF);
    AppendPacket(out, pid, true, nullptr, section);
}

void TransportPackets::AppendPacket(std::vector<BYTE>& out, uint16_t pid, bool unitStart, const uint64_t* clockTicks,
                                    std::span<const BYTE> payload)
{
    const size_t adaptation = kPacketPayloadBytes - payload.size();
    BYTE& continuity = m_continuity[pid];
    out.push_back(kTransportSyncByte);
    out.push_back(static_cast<BYTE>((unitStart ? 0x40 : 0x00) | ((pid >> 8) & 0x1F)));
    out.push_back(static_cast<BYTE>(pid));
    out.push_back(static_cast<BYTE>((adaptation ? 0x30 : 0x10) | continuity));
    continuity = static_cast<BYTE>((continuity + 1) & 0x0F);
    if (adaptation) {
        // The field's length byte counts what follows it.
        out.push_back(static_cast<BYTE>(adaptation - 1));
        size_t filled = 1;
        if (adaptation > 1) {
            out.push_back(clockTicks ? 0x10 : 0x00);
            ++filled;
        }
        if (clockTicks) {
            const uint64_t base = *clockTicks;
            out.insert(out.end(), {static_cast<BYTE>(base >> 25), static_cast<BYTE>(base >> 17),
                                   static_cast<BYTE>(base >> 9), static_cast<BYTE>(base >> 1),
                                   static_cast<BYTE>(((base & 1) << 7) | 0x7E), 0x00});
            filled += 6;
        }
        out.insert(out.end(), adaptation - filled, 0xFF);
    }
    out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace platform::outside
