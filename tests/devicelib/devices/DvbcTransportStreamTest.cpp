// The DVB-C card's transport stream end to end: the card opened by name on
// its board, tuned through its control interface, its capture pin written to
// a .ts file by the stock file writer, and the file read as a receiver and a
// user's player would: every packet whole, every length it carries within
// its packet, the service named after the tuned station, and MPEG-2 video of
// the station's picture size. An empty channel gives no stream.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "CardMachine.h"
#include "DvbcCard.h"
#include "MediaProbe.h"
#include "TestClock.h"
#include "uuids.h"

namespace dvbc_stream_test {

using platform::hardware::BoardKind;
using testing_support::MediaProbe;

constexpr char kCardName[] = "DVBC TS Capture";
constexpr int kSymbolRate = 6875;
constexpr int kValeTwoKHz = 471250;
constexpr int kHarbourNewsKHz = 519250;
constexpr int kCanyonThreeKHz = 61250;
constexpr int kEmptyChannelKHz = 300000;
constexpr int kLongNameKHz = 855250;
// MPEG transport packets have this fixed length, so the reader steps from packet to packet without
// searching for sync bytes.
constexpr size_t kPacket = 188;

// What a receiver finds in a transport stream, read packet by packet. Every
// length the stream states is held against the packet that carries it; a
// length that runs past it is a fault, not something to read.
struct TransportReading {
    std::vector<std::string> faults;
    size_t packets = 0;
    // Zero means that no PAT has been read yet. PID 0 belongs to the PAT itself, so the value
    // cannot be mistaken for a real PMT.
    uint16_t pmtPid = 0;
    uint16_t videoPid = 0;
    // Stays at -1 until a PMT has been read, so a stream without one fails the type check.
    int videoStreamType = -1;
    size_t videoUnits = 0;
    size_t clocks = 0;
    // The service names of the SDTs, each change once, in order.
    std::vector<std::string> serviceNames;
};

// Learns the stream in the order a receiver does: the PAT gives the PMT's PID, the PMT gives the
// video PID, and only then are video units counted. Packets that come earlier on those PIDs are
// still checked for framing and continuity. The results add up in one reading, so each file needs
// a reader of its own.
class TransportReader {
public:
    TransportReading Read(const std::vector<BYTE>& bytes)
    {
        // A ragged end is noted but does not stop the reading. With 400 bytes the packets at 0 and
        // 188 are read and the last 24 bytes are left out.
        if (bytes.size() % kPacket != 0) Fault("the stream is not whole packets");
        for (size_t at = 0; at + kPacket <= bytes.size(); at += kPacket) Packet(&bytes[at]);
        return m_reading;
    }

private:
    // Returns nothing, so "return Fault(...)" notes the fault and leaves the current packet;
    // reading goes on with the next one.
    void Fault(std::string text) { m_reading.faults.push_back(std::move(text)); }

    void Packet(const BYTE* packet)
    {
        ++m_reading.packets;
        if (packet[0] != 0x47) return Fault("no sync byte");
        const bool unitStart = packet[1] & 0x40;
        // The PID is 13 bits: the low five of the second byte and all of the third. Bytes 40 11
        // give PID 0x11 with the unit start flag set.
        const auto pid = static_cast<uint16_t>(((packet[1] & 0x1F) << 8) | packet[2]);
        // Bit 0 says that a payload is present and bit 1 that an adaptation field is; neither
        // being set is a reserved value.
        const int control = (packet[3] >> 4) & 3;
        const int continuity = packet[3] & 0x0F;
        if (control == 0) return Fault("a packet without payload or adaptation");
        // The counter has four bits, so 15 is followed by 0, and it advances only on packets with
        // a payload. A PID's first packet may carry any value. A break does not end the packet's
        // reading, and the new count is adopted below, so one lost packet gives one fault instead
        // of a run of them.
        if (auto last = m_continuity.find(pid); last != m_continuity.end() && (control & 1) &&
                                                   continuity != ((last->second + 1) & 0x0F))
            Fault("continuity broken on PID " + std::to_string(pid));
        if (control & 1) m_continuity[pid] = continuity;
        size_t payload = 4;
        if (control & 2) {
            const size_t length = packet[4];
            // With a payload the field leaves at least one byte of it.
            if (5 + length > kPacket - ((control & 1) ? 1 : 0)) return Fault("adaptation field past the packet");
            if (length > 0 && (packet[5] & 0x10)) {
                // A clock needs the flag byte and six clock bytes, seven in all.
                if (length < 7) return Fault("clock flagged in a field too short for it");
                ++m_reading.clocks;
            }
            payload = 5 + length;
        }
        if (!(control & 1)) return;
        const BYTE* data = packet + payload;
        const size_t size = kPacket - payload;
        // The check for a known PMT PID keeps the unset value 0 out of the comparison. Sections
        // are read only where one starts, and they are not joined across packets: one that runs on
        // into the next packet is reported as a fault.
        if (pid == 0 || pid == 0x11 || (m_reading.pmtPid && pid == m_reading.pmtPid)) {
            if (unitStart) Section(pid, data, size);
        } else if (pid == m_reading.videoPid && unitStart) {
            // A PES packet opens with 00 00 01 and a stream id, E0 to EF for video. Nine bytes are
            // needed before the header length at data[8] can be read.
            if (size < 9 || data[0] != 0 || data[1] != 0 || data[2] != 1 || (data[3] & 0xF0) != 0xE0)
                return Fault("a video unit that does not start a PES packet");
            // The header's optional part must fit as well: in a payload of 184 bytes it may take
            // up to 175.
            if (9 + size_t{data[8]} > size) return Fault("PES header past the packet");
            ++m_reading.videoUnits;
        }
    }

    void Section(uint16_t pid, const BYTE* data, size_t size)
    {
        // The first payload byte says how many bytes to skip before the section; 0 puts the
        // section right behind it.
        const size_t pointer = data[0];
        if (1 + pointer + 3 > size) return Fault("section pointer past the packet");
        const BYTE* section = data + 1 + pointer;
        const size_t room = size - 1 - pointer;
        // This 12-bit length counts what follows the section's first three bytes, so the whole
        // section is 3 + length bytes.
        const size_t length = ((section[1] & 0x0F) << 8) | section[2];
        // Nine is the least a section can hold here: five more header bytes and the four of the
        // CRC. The check also keeps the unsigned subtraction for bodyLength from wrapping round.
        if (3 + length > room || length < 9) return Fault("section length past the packet");
        if (Crc(section, 3 + length) != 0) return Fault("section CRC wrong on PID " + std::to_string(pid));
        const BYTE* body = section + 8;
        const size_t bodyLength = length - 9;
        // Takes the first programme entry of the PAT: two bytes of programme number, then the PID.
        // A body of 00 01 E1 00 gives PID 0x0100.
        if (pid == 0 && section[0] == 0x00 && bodyLength >= 4)
            m_reading.pmtPid = static_cast<uint16_t>(((body[2] & 0x1F) << 8) | body[3]);
        // The PMT body starts with the clock PID and the length of the programme info, and the
        // first stream entry follows that info. That entry is taken as the video; later ones are
        // not looked at. With no info the least body is 4 + 5 = 9 bytes.
        if (pid == m_reading.pmtPid && section[0] == 0x02 && bodyLength >= 9) {
            const size_t info = ((body[2] & 0x0F) << 8) | body[3];
            if (4 + info + 5 > bodyLength) return Fault("programme info past the PMT");
            const BYTE* stream = body + 4 + info;
            m_reading.videoStreamType = stream[0];
            m_reading.videoPid = static_cast<uint16_t>(((stream[1] & 0x1F) << 8) | stream[2]);
        }
        if (pid == 0x11 && section[0] == 0x42) ServiceName(body, bodyLength);
    }

    void ServiceName(const BYTE* body, size_t length)
    {
        // Network id and a reserved byte, then service id, flags, status and
        // the descriptor loop's length.
        if (length < 8) return Fault("SDT too short");
        const size_t loop = ((body[6] & 0x0F) << 8) | body[7];
        if (8 + loop > length) return Fault("SDT descriptors past the section");
        const BYTE* descriptor = body + 8;
        // The loop length is tested first, so that the tag and length bytes are read only when
        // they exist. The service descriptor, tag 0x48, must come first in the loop.
        if (loop < 2 || descriptor[0] != 0x48 || 2 + size_t{descriptor[1]} > loop)
            return Fault("no service descriptor within the SDT");
        const size_t provider = descriptor[3];
        // One byte beyond the provider name is required, because it holds the length of the
        // service name. A provider of 3 letters puts that length at descriptor[7] and the name at
        // descriptor[8].
        if (4 + provider + 1 > 2 + size_t{descriptor[1]}) return Fault("provider name past the descriptor");
        const size_t nameLength = descriptor[4 + provider];
        if (5 + provider + nameLength > 2 + size_t{descriptor[1]}) return Fault("service name past the descriptor");
        std::string name(reinterpret_cast<const char*>(descriptor + 5 + provider), nameLength);
        // The table is repeated through the stream, so a name is added only when it differs from
        // the last one. Going back to an earlier station would list it again.
        if (m_reading.serviceNames.empty() || m_reading.serviceNames.back() != name)
            m_reading.serviceNames.push_back(name);
    }

    // The MPEG-2 CRC run over a section with its CRC: 0 when it is right.
    static uint32_t Crc(const BYTE* bytes, size_t length)
    {
        uint32_t crc = 0xFFFFFFFF;
        for (size_t i = 0; i < length; ++i) {
            // Each byte enters at the top and is shifted out highest bit first, from a register of
            // all ones. Running on through the stored CRC cancels the remainder, which is why a
            // good section ends at 0.
            crc ^= static_cast<uint32_t>(bytes[i]) << 24;
            for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000) ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
        }
        return crc;
    }

    TransportReading m_reading;
    // The last counter seen on each PID, from packets with a payload.
    std::map<uint16_t, int> m_continuity;
};

std::vector<BYTE> FileBytes(const std::filesystem::path& file)
{
    // A file that cannot be opened gives an empty result, just as an empty file does.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The service names ffprobe gives the file's programmes.
std::string ProbedServiceName(const std::filesystem::path& file)
{
    // Stays empty when ffprobe reports no service name; with several programmes the last one wins.
    std::string name;
    testing_support::ForEachFlatValue(
        testing_support::RunCommand("ffprobe -v error -show_entries program_tags=service_name -of flat=s=. " +
                                    testing_support::Quoted(file) + " 2>/dev/null")
            .out,
        [&name](const std::string& key, const std::string& value) {
            if (key.find("service_name") != std::string::npos) name = value;
        });
    return name;
}

// A name far longer than any service name a receiver shows, in letters of two bytes each.
std::string LongName()
{
    std::string name;
    // Each letter takes two bytes, so the name is 300 bytes long, more than a one-byte length
    // field can state.
    for (int i = 0; i < 150; ++i) name += "\xC3\xA9";
    return name;
}

class DvbcTransportStream : public device_test::CardTest {
protected:
    void SetUp() override
    {
        CardTest::SetUp();
        platform::hardware::HardwareDescription hardware = platform::hardware::DefaultHardware();
        // A 525-line station beside the default air's 625-line ones, and one
        // whose name a user wrote far too long.
        hardware.stations.push_back({kCanyonThreeKHz, 0x1, false, "Canyon Three"});
        hardware.stations.push_back({kLongNameKHz, 0x10, false, LongName()});
        hardware.boards = {platform::hardware::StandardBoard(BoardKind::DvbC, "card", kCardName, 0)};
        // The order matters: the description is written to the file, the hardware is read again,
        // and only then can the card be found by its name.
        ASSERT_TRUE(platform::hardware::WriteHardwareFile(platform::HardwareFile(), hardware));
        platform::hardware::RefreshHardware();
        m_card = Open<CDvbcCapture>(kCardName);
        ASSERT_TRUE(m_card);
    }

    // The card's capture pin into the file writer, writing to `cable.ts`.
    std::filesystem::path WriteStream()
    {
        std::filesystem::path file = m_machine.Root() / "cable.ts";
        // Failures are noted with EXPECT because ASSERT returns without a value and cannot be used
        // in a function that returns a path. The graph is connected here but not started; the
        // caller runs it.
        CFilterWrapper* writer = m_graph.AddByClsid(&CLSID_FileWriter, "Writer");
        EXPECT_TRUE(writer);
        if (!writer) return file;
        IFileSinkFilter* sink = nullptr;
        EXPECT_EQ(writer->m_pFilter->QueryInterface(IID_PPV_ARGS(&sink)), S_OK);
        if (sink) {
            const std::u16string name = file.u16string();
            EXPECT_EQ(sink->SetFileName(name.c_str(), nullptr), S_OK);
            // Gives back the reference taken by QueryInterface.
            sink->Release();
        }
        EXPECT_TRUE(m_graph.ConnectPins(m_card->FindPin("Capture"), writer->FindFreePin(PINDIR_INPUT, TRUE)));
        return file;
    }

    testing_support::VirtualClock m_clock;
    CDvbcCapture* m_card = nullptr;
};

// One station and what a player must report for it. The name becomes part of the test's name, so
// it may hold only letters, digits and underscores.
struct StationCase {
    const char* name;
    int frequencyKHz;
    const char* station;
    int width;
    int height;
    const char* frameRate;
};

void PrintTo(const StationCase& row, std::ostream* out) { *out << row.name; }

class DvbcStationStream : public DvbcTransportStream, public ::testing::WithParamInterface<StationCase> {};

TEST_P(DvbcStationStream, ATunedStationGivesWholePacketsOfItsServiceThatAPlayerOpens)
{
    const StationCase& row = GetParam();
    // The card is tuned before the graph runs, so the file holds this station alone and one
    // service name is expected.
    ASSERT_EQ(1, m_card->CallFilterMethod3(row.frequencyKHz, kSymbolRate));
    EXPECT_EQ(1, m_card->CallFilterMethod5()) << "the front end reports lock";
    const std::filesystem::path file = WriteStream();
    ASSERT_TRUE(m_graph.Run());
    platform::AdvanceClock(2000);
    ASSERT_TRUE(m_graph.Stop());

    const TransportReading reading = TransportReader().Read(FileBytes(file));
    EXPECT_EQ(std::vector<std::string>{}, reading.faults);
    EXPECT_EQ(0x02, reading.videoStreamType) << "MPEG-2 video in the PMT";
    EXPECT_EQ(std::vector<std::string>{row.station}, reading.serviceNames);
    // Two seconds hold 50 pictures at 25 a second and nearly 60 at 30000/1001; 45 leaves room for
    // an incomplete start or end.
    EXPECT_GE(reading.videoUnits, 45u);
    EXPECT_GE(reading.clocks, reading.videoUnits) << "the programme clock rides on every picture";

    // ffprobe reads the same file independently, so a mistake shared by the card's stream and the
    // reader above would still show.
    MediaProbe probe(file);
    ASSERT_TRUE(probe.Opened());
    EXPECT_EQ("mpegts", probe.Text("format.format_name"));
    const int video = probe.StreamOf("video");
    ASSERT_GE(video, 0);
    const std::string v = "stream." + std::to_string(video) + ".";
    EXPECT_EQ("mpeg2video", probe.Text(v + "codec_name"));
    EXPECT_EQ(row.width, probe.Number(v + "width"));
    EXPECT_EQ(row.height, probe.Number(v + "height"));
    EXPECT_EQ(row.frameRate, probe.Text(v + "r_frame_rate"));
    EXPECT_EQ(row.station, ProbedServiceName(file));
    EXPECT_EQ("", testing_support::DecodingErrors(file));
}

INSTANTIATE_TEST_SUITE_P(
    Stations, DvbcStationStream,
    ::testing::Values(StationCase{"SixHundredTwentyFiveLines", kValeTwoKHz, "Vale Two", 720, 576, "25/1"},
                      StationCase{"FiveHundredTwentyFiveLines", kCanyonThreeKHz, "Canyon Three", 720, 480,
                                  "30000/1001"}),
    [](const ::testing::TestParamInfo<StationCase>& info) { return info.param.name; });

TEST_F(DvbcTransportStream, AnEmptyChannelGivesNothingUntilAStationIsTuned)
{
    // Tuning succeeds although nothing is on the channel; only the lock query tells whether a
    // signal is there.
    ASSERT_EQ(1, m_card->CallFilterMethod3(kEmptyChannelKHz, kSymbolRate));
    EXPECT_EQ(0, m_card->CallFilterMethod5()) << "no lock on an empty channel";
    const std::filesystem::path file = WriteStream();
    ASSERT_TRUE(m_graph.Run());
    platform::AdvanceClock(1000);
    EXPECT_TRUE(FileBytes(file).empty()) << "no signal, no packets";

    ASSERT_EQ(1, m_card->CallFilterMethod3(kValeTwoKHz, kSymbolRate));
    platform::AdvanceClock(1000);
    // The station changes while the graph runs and the file goes on, so the reader also checks
    // that the packet counters carry across the change.
    ASSERT_EQ(1, m_card->CallFilterMethod3(kHarbourNewsKHz, kSymbolRate));
    platform::AdvanceClock(1000);
    ASSERT_TRUE(m_graph.Stop());

    const TransportReading reading = TransportReader().Read(FileBytes(file));
    EXPECT_EQ(std::vector<std::string>{}, reading.faults);
    EXPECT_EQ((std::vector<std::string>{"Vale Two", "Harbour News"}), reading.serviceNames)
        << "the service follows the tuned station";
    EXPECT_EQ("", testing_support::DecodingErrors(file));
}

TEST_F(DvbcTransportStream, AServiceNameTooLongForItsTableIsCutAtALetter)
{
    ASSERT_EQ(1, m_card->CallFilterMethod3(kLongNameKHz, kSymbolRate));
    const std::filesystem::path file = WriteStream();
    ASSERT_TRUE(m_graph.Run());
    platform::AdvanceClock(500);
    ASSERT_TRUE(m_graph.Stop());

    const TransportReading reading = TransportReader().Read(FileBytes(file));
    EXPECT_EQ(std::vector<std::string>{}, reading.faults);
    ASSERT_EQ(1u, reading.serviceNames.size());
    const std::string& name = reading.serviceNames.front();
    // The least useful result is the marker byte and one letter of two bytes.
    ASSERT_GE(name.size(), 3u);
    // In DVB text a first byte of 0x15 selects UTF-8. It is removed before the comparison because
    // the station's own name does not have it.
    EXPECT_EQ('\x15', name.front()) << "marked as UTF-8 text";
    const std::string text = name.substr(1);
    // An odd length would mean that the cut fell between the two bytes of a letter.
    EXPECT_EQ(0u, text.size() % 2) << "whole letters only";
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // text is a prefix of the name.
    EXPECT_EQ(0u, LongName().rfind(text, 0)) << "the start of the station's name";
    EXPECT_GE(reading.videoUnits, 10u);
}

TEST_F(DvbcTransportStream, TuningRefusesWhatNoFrontEndTakesAndAnUnpluggedCardFails)
{
    // Each zero is paired with a good value, so either one alone must be refused. The good tuning
    // that follows shows that the card still works, and the later failures therefore come from the
    // unplugging.
    EXPECT_EQ(0, m_card->CallFilterMethod3(0, kSymbolRate));
    EXPECT_EQ(0, m_card->CallFilterMethod3(kValeTwoKHz, 0));
    ASSERT_EQ(1, m_card->CallFilterMethod3(kValeTwoKHz, kSymbolRate));
    EXPECT_EQ(1, m_card->CallFilterMethod5());
    platform::hardware::FindBoard(kCardName)->Unplug();
    EXPECT_EQ(0, m_card->CallFilterMethod5());
    EXPECT_EQ(0, m_card->CallFilterMethod3(kValeTwoKHz, kSymbolRate));
}

}  // namespace dvbc_stream_test
