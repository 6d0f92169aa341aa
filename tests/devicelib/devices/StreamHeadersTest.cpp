// The MPEG-4 header as a decoder reads it: the fields of the visual object
// layer in the order and widths the MPEG-4 visual standard gives them.
#include <gtest/gtest.h>

#include <windows.h>

#include "StreamHeaders.h"

namespace stream_headers_test {

// Checks the 18-byte MPEG-4 header from BuildMpeg4VolHeader bit by bit. The reader takes the
// highest bit of each byte first and keeps one running position, so every Get depends on the reads
// before it: a field of the wrong width shifts all that follow. The parameterised test reads the
// fields in stream order and compares the varying ones with its row. A separate test passes values
// that do not fit and expects no header at all.
class BitReader {
public:
    BitReader(const BYTE* bytes, int length) : m_bytes(bytes), m_bits(length * 8) {}

    unsigned Get(int bits)
    {
        unsigned value = 0;
        for (int bit = 0; bit < bits; ++bit, ++m_position) {
            EXPECT_LT(m_position, m_bits) << "read past the header";
            // EXPECT_LT only records a failure and lets the code run on, so this return is what
            // keeps the next line inside the buffer. The position then stays at the end and Left
            // gives 0.
            if (m_position >= m_bits) return value;
            value = value << 1 | ((m_bytes[m_position / 8] >> (7 - m_position % 8)) & 1);
        }
        return value;
    }
    int Left() const { return m_bits - m_position; }

private:
    const BYTE* m_bytes;
    int m_bits;
    int m_position = 0;
};

struct VolCase {
    const char* name;
    int width, height, rate, aspectCode;
    unsigned pixelAspect;
};
void PrintTo(const VolCase& value, std::ostream* out) { *out << value.name; }

class Mpeg4VolHeader : public testing::TestWithParam<VolCase> {};

TEST_P(Mpeg4VolHeader, CarriesTheSizeRateAndPixelShapeOfASimpleProgressiveLayer)
{
    const VolCase& row = GetParam();
    const BYTE* header = nullptr;
    ASSERT_EQ(18, BuildMpeg4VolHeader(row.width, row.height, row.rate, row.aspectCode, &header));
    BitReader in(header, 18);
    EXPECT_EQ(0x00000100u, in.Get(32)) << "video object start code";
    EXPECT_EQ(0x00000120u, in.Get(32)) << "video object layer start code";
    EXPECT_EQ(0u, in.Get(1)) << "random_accessible_vol";
    EXPECT_EQ(1u, in.Get(8)) << "simple object type";
    EXPECT_EQ(0u, in.Get(1)) << "is_object_layer_identifier";
    EXPECT_EQ(row.pixelAspect, in.Get(4)) << "aspect_ratio_info";
    EXPECT_EQ(0u, in.Get(1)) << "vol_control_parameters";
    EXPECT_EQ(0u, in.Get(2)) << "rectangular shape";
    EXPECT_EQ(1u, in.Get(1)) << "marker";
    EXPECT_EQ(static_cast<unsigned>(row.rate), in.Get(16)) << "vop_time_increment_resolution";
    EXPECT_EQ(1u, in.Get(1)) << "marker";
    EXPECT_EQ(0u, in.Get(1)) << "fixed_vop_rate";
    EXPECT_EQ(1u, in.Get(1)) << "marker";
    EXPECT_EQ(static_cast<unsigned>(row.width), in.Get(13));
    EXPECT_EQ(1u, in.Get(1)) << "marker";
    EXPECT_EQ(static_cast<unsigned>(row.height), in.Get(13));
    EXPECT_EQ(1u, in.Get(1)) << "marker";
    EXPECT_EQ(0u, in.Get(1)) << "interlaced";
    EXPECT_EQ(1u, in.Get(1)) << "obmc_disable";
    EXPECT_EQ(0u, in.Get(1)) << "sprite_enable";
    EXPECT_EQ(0u, in.Get(1)) << "not_8_bit";
    EXPECT_EQ(0u, in.Get(1)) << "quant_type";
    EXPECT_EQ(1u, in.Get(1)) << "complexity_estimation_disable";
    EXPECT_EQ(1u, in.Get(1)) << "resync_marker_disable";
    EXPECT_EQ(0u, in.Get(1)) << "data_partitioned";
    EXPECT_EQ(0u, in.Get(1)) << "scalability";
    // The fields above take 138 of the 144 bits, so 6 remain here and the expected value is (1 <<
    // 5) - 1 = 31, binary 011111.
    const int stuffing = in.Left();
    ASSERT_GT(stuffing, 0);
    EXPECT_EQ((1u << (stuffing - 1)) - 1, in.Get(stuffing)) << "a zero, then ones to the byte boundary";
}

// The aspect code alone does not settle the result: code 3 gives 5 in the 720x480 row and 4 in the
// 704x576 one. The unknown code 7 gives 1, the same as the square-pixel row.
INSTANTIATE_TEST_SUITE_P(Configurations, Mpeg4VolHeader,
                         testing::Values(VolCase{"PalFourByThree", 720, 576, 25025, 2, 2},
                                         VolCase{"NtscWide", 720, 480, 30000, 3, 5},
                                         VolCase{"PalWide", 704, 576, 25025, 3, 4},
                                         VolCase{"CifSquare", 352, 288, 25025, 1, 1},
                                         VolCase{"UnknownAspectIsSquare", 320, 240, 15015, 7, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mpeg4VolHeader, RefusesWhatTheHeaderCannotCarry)
{
    const BYTE* header = nullptr;
    EXPECT_EQ(0, BuildMpeg4VolHeader(720, 576, 0, 2, &header)) << "a zero time resolution is forbidden";
    // 70000 is above 65535, the most the 16-bit resolution field holds.
    EXPECT_EQ(0, BuildMpeg4VolHeader(720, 576, 70000, 2, &header));
    EXPECT_EQ(0, BuildMpeg4VolHeader(0, 576, 25025, 2, &header));
    // 9000 is above 8191, the most a 13-bit size field holds.
    EXPECT_EQ(0, BuildMpeg4VolHeader(720, 9000, 25025, 2, &header));
    // A refusal leaves the caller's pointer as it was.
    EXPECT_EQ(nullptr, header);
}

}  // namespace stream_headers_test
