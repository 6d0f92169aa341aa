#include "StreamHeaders.h"

#include <array>

namespace {

constexpr int kVolHeaderBytes = 18;
constexpr BYTE kSimpleObjectType = 1;

// MPEG-4 pixel aspect codes.
constexpr unsigned kSquare = 1;
constexpr unsigned kPal4By3 = 2;
constexpr unsigned kNtsc4By3 = 3;
constexpr unsigned kPal16By9 = 4;
constexpr unsigned kNtsc16By9 = 5;

unsigned PixelAspect(int aspectCode, int height)
{
    const bool pal = height > 480;
    switch (aspectCode) {
    case 2: return pal ? kPal4By3 : kNtsc4By3;
    case 3: return pal ? kPal16By9 : kNtsc16By9;
    default: return kSquare;
    }
}

class BitWriter {
public:
    explicit BitWriter(BYTE* bytes) : m_bytes(bytes) {}

    void Put(unsigned value, int bits)
    {
        for (int bit = bits - 1; bit >= 0; --bit) {
            if ((value >> bit) & 1) m_bytes[m_position / 8] |= static_cast<BYTE>(0x80 >> (m_position % 8));
            ++m_position;
        }
    }
    void Marker() { Put(1, 1); }
    // A zero bit, then ones up to the byte boundary.
    void Stuff()
    {
        Put(0, 1);
        while (m_position % 8) Put(1, 1);
    }
    int Bytes() const { return m_position / 8; }

private:
    BYTE* m_bytes;
    int m_position = 0;
};

}  // namespace

int BuildMpeg4VolHeader(int width, int height, int framesPer1001s, int aspectCode, const BYTE** header)
{
    // A zero time resolution or picture size has no valid header.
    if (width < 1 || width > 0x1FFF || height < 1 || height > 0x1FFF || framesPer1001s < 1 ||
        framesPer1001s > 0xFFFF)
        return 0;
    static std::array<BYTE, kVolHeaderBytes> buffer;
    buffer.fill(0);
    BitWriter out(buffer.data());
    out.Put(0x00000100, 32);  // video object 0
    out.Put(0x00000120, 32);  // video object layer 0
    out.Put(0, 1);            // not random accessible
    out.Put(kSimpleObjectType, 8);
    out.Put(0, 1);  // no layer identifier
    out.Put(PixelAspect(aspectCode, height), 4);
    out.Put(0, 1);  // no control parameters
    out.Put(0, 2);  // rectangular
    out.Marker();
    out.Put(static_cast<unsigned>(framesPer1001s), 16);
    out.Marker();
    out.Put(0, 1);  // the picture times come with each picture
    out.Marker();
    out.Put(static_cast<unsigned>(width), 13);
    out.Marker();
    out.Put(static_cast<unsigned>(height), 13);
    out.Marker();
    out.Put(0, 1);  // progressive
    out.Put(1, 1);  // no overlapped motion compensation
    out.Put(0, 1);  // no sprites
    out.Put(0, 1);  // 8-bit samples
    out.Put(0, 1);  // H.263 quantisation
    out.Put(1, 1);  // no complexity estimation
    out.Put(1, 1);  // no resync markers
    out.Put(0, 1);  // not partitioned
    out.Put(0, 1);  // no scalability
    out.Stuff();
    if (header) *header = buffer.data();
    return out.Bytes();
}
