// Program streams as the stand-in multiplexers write them and its
// demultiplexers read them: the bytes of a pack in both syntaxes, payloads
// too large for one packet, and a reader fed in pieces of any size.
#include <gmock/gmock.h>

#include "platform/dshow/ProgramStream.h"

namespace dshow_test {
namespace {

using platform::dshow::AppendPack;
using platform::dshow::PackSyntax;
using platform::dshow::PesPacket;
using platform::dshow::ProgramStreamReader;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

constexpr REFERENCE_TIME kOneSecond = 10'000'000;  // 90000 ticks of 90 kHz

struct Seen {
    BYTE streamId;
    std::optional<REFERENCE_TIME> pts;
    std::vector<BYTE> payload;
};

std::vector<Seen> ReadAll(std::span<const BYTE> stream, size_t piece)
{
    std::vector<Seen> seen;
    ProgramStreamReader reader;
    for (size_t at = 0; at < stream.size(); at += piece) {
        reader.Feed(stream.subspan(at, std::min(piece, stream.size() - at)), [&](const PesPacket& packet) {
            seen.push_back({packet.streamId, packet.pts, {packet.payload.begin(), packet.payload.end()}});
        });
    }
    return seen;
}

TEST(ProgramStream, AnMpeg2PackCarriesItsClockAndTheSamplesTime)
{
    std::vector<BYTE> stream;
    AppendPack(stream, PackSyntax::Mpeg2, 0xE0, std::vector<BYTE>{0xAA, 0xBB}, kOneSecond);
    EXPECT_THAT(stream, ElementsAreArray<BYTE>({
                            0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x16, 0xFC, 0x84, 0x01, 0x01, 0x89, 0xC3, 0xF8,  // pack
                            0x00, 0x00, 0x01, 0xE0, 0x00, 0x0A, 0x80, 0x80, 0x05,  // PES header, PTS follows
                            0x21, 0x00, 0x05, 0xBF, 0x21, 0xAA, 0xBB}));
}

TEST(ProgramStream, AnMpeg1PackUsesTheOlderSyntax)
{
    std::vector<BYTE> stream;
    AppendPack(stream, PackSyntax::Mpeg1, 0xC0, std::vector<BYTE>{0x55}, kOneSecond);
    EXPECT_THAT(stream, ElementsAreArray<BYTE>({0x00, 0x00, 0x01, 0xBA, 0x21, 0x00, 0x05, 0xBF, 0x21, 0x80, 0xC4, 0xE1,
                                                0x00, 0x00, 0x01, 0xC0, 0x00, 0x06, 0x21, 0x00, 0x05, 0xBF, 0x21, 0x55}));
    std::vector<BYTE> untimed;
    AppendPack(untimed, PackSyntax::Mpeg1, 0xC0, std::vector<BYTE>{0x55}, std::nullopt);
    EXPECT_THAT(std::vector<BYTE>(untimed.begin() + 12, untimed.end()),
                ElementsAre(0x00, 0x00, 0x01, 0xC0, 0x00, 0x02, 0x0F, 0x55));
}

TEST(ProgramStream, WhatIsWrittenReadsBackWhateverThePiecesTheStreamArrivesIn)
{
    std::vector<BYTE> big(150'000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7);
    std::vector<BYTE> stream = {0x12, 0x00, 0x00};  // noise before the first start code
    AppendPack(stream, PackSyntax::Mpeg2, 0xE0, big, 3 * kOneSecond);
    AppendPack(stream, PackSyntax::Mpeg2, 0xBE, std::vector<BYTE>(10, 0xFF), std::nullopt);  // padding
    AppendPack(stream, PackSyntax::Mpeg1, 0xC0, std::vector<BYTE>{1, 2, 3}, std::nullopt);
    for (size_t piece : {size_t{1}, size_t{5}, size_t{4096}, stream.size()}) {
        std::vector<Seen> seen = ReadAll(stream, piece);
        // The big payload took three packets, the time on the first only.
        ASSERT_EQ(seen.size(), 4u) << "in pieces of " << piece;
        std::vector<BYTE> joined;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(seen[i].streamId, 0xE0);
            EXPECT_EQ(seen[i].pts.has_value(), i == 0);
            joined.insert(joined.end(), seen[i].payload.begin(), seen[i].payload.end());
        }
        EXPECT_EQ(seen[0].pts, 3 * kOneSecond);
        EXPECT_EQ(joined, big);
        EXPECT_EQ(seen[3].streamId, 0xC0);
        EXPECT_THAT(seen[3].payload, ElementsAre(1, 2, 3));
    }
}

}  // namespace
}  // namespace dshow_test
