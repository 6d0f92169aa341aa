#include "GoMotionSettings.h"

#include <array>
#include <cstring>

namespace {

// The 32-bit fields that the blocks set, by offset; every block also holds
// 30.0 as a float at offset 156.
constexpr std::array<size_t, 32> kOffsets = {0,  4,  8,  12, 16, 20, 24,  28,  32,  44,  48,  52,  56,  60,  64,  68,
                                             72, 76, 80, 84, 88, 92, 96, 100, 104, 108, 120, 124, 128, 148, 152, 172};
using Fields = std::array<LONG, kOffsets.size()>;

// Columns of the table by block; offset 0 of blocks 4 and 5 and offset 36
// of all but block 1 come from the value.
constexpr Fields kBlocks[8] = {
    {1, 1, 6, 3, 2'520'000, 3, 4, 8, 2, 1, 3, 44100, 0, 1, 1, 6, 2, 1, 2, 1,
     999'999'999, 1, 32, 32, 16, 16, 1, 720, 512, 0, 1, 5},
    {12, 3, 1, 4, 4'000'000, 8, 4, 8, 1, 1, 3, 44100, 0, 1, 1, 3, 8'000'000, 4'500'000, 6'000'000, 2'000'000,
     999'999'999, 0, 32, 32, 16, 16, 1, 720, 480, 1, 1, 5},
    {15, 3, 0, 4, 2'000'000, 8, 4, 8, 2, 1, 6, 44100, 0, 2, 5, 3, 8'000'000, 6'500'000, 4'000'000, 2'000'000,
     999'999'999, 0, 32, 32, 16, 16, 0, 720, 576, 1, 1, 5},
    {12, 3, 2, 3, 1'120'000, 8, 4, 8, 8, 1, 6, 44100, 0, 1, 1, 3, 8'000'000, 4'500'000, 6'000'000, 2'000'000,
     999'999'999, 0, 32, 32, 16, 16, 1, 720, 480, 1, 1, 5},
    {12, 3, 4, 3, 220'000, 8, 4, 8, 2, 1, 6, 44100, 0, 2, 5, 3, 2'520'000, 1'500'000, 2'000'000, 1'000'000,
     999'999'999, 1, 32, 32, 8, 8, 1, 720, 480, 0, 1, 5},
    {15, 3, 7, 0, 3'000'000, 16, 4, 5, 3, 1, 128, 44100, 0, 1, 4, 6, 8'000'000, 4'000'000, 0, 0,
     999'999'999, 0, 32, 32, 16, 16, 0, 0, 0, 1, 1, 0},
    {6, 3, 3, 3, 4'500'000, 8, 4, 8, 2, 1, 9, 48000, 1, 2, 5, 3, 8'000'000, 7'000'000, 7'000'000, 3'000'000,
     999'999'999, 1, 48, 48, 32, 32, 1, 720, 480, 0, 1, 5},
    {15, 3, 3, 3, 7'200'000, 8, 4, 8, 2, 1, 9, 48000, 1, 2, 5, 3, 8'000'000, 7'000'000, 7'000'000, 3'000'000,
     999'999'999, 1, 48, 48, 32, 32, 1, 720, 480, 0, 1, 5},
};
constexpr LONG kSecondValue[8] = {1, 2, 2, 0, 2, 2, 2, 2};

HRESULT Fill(GoMotionSettings* block, int number, LONG value)
{
    if (!block) return E_POINTER;
    std::memset(block, 0, sizeof *block);
    const Fields& fields = kBlocks[number - 1];
    for (size_t i = 0; i < kOffsets.size(); ++i) std::memcpy(block->settings + kOffsets[i], &fields[i], 4);
    const float frameRate = 30.0f;
    std::memcpy(block->settings + GOMOTION_FRAME_RATE, &frameRate, 4);
    // Block 1 has 1 at offset 36 whatever the value.
    LONG at36 = number == 1 ? 1 : value;
    std::memcpy(block->settings + 36, &at36, 4);
    if (number == 4 || number == 5) {
        LONG first = value == 1 ? 12 : 15;
        std::memcpy(block->settings, &first, 4);
    }
    block->second = kSecondValue[number - 1];
    return S_OK;
}

}  // namespace

HRESULT GoMotionDefaults::GoMotionDefaults1(GoMotionSettings* block, LONG value) { return Fill(block, 1, value); }
HRESULT GoMotionDefaults::GoMotionDefaults2(GoMotionSettings* block, LONG value) { return Fill(block, 2, value); }
HRESULT GoMotionDefaults::GoMotionDefaults3(GoMotionSettings* block, LONG value) { return Fill(block, 3, value); }
HRESULT GoMotionDefaults::GoMotionDefaults4(GoMotionSettings* block, LONG value) { return Fill(block, 4, value); }
HRESULT GoMotionDefaults::GoMotionDefaults5(GoMotionSettings* block, LONG value) { return Fill(block, 5, value); }
HRESULT GoMotionDefaults::GoMotionDefaults6(GoMotionSettings* block, LONG value) { return Fill(block, 6, value); }
HRESULT GoMotionDefaults::GoMotionDefaults7(GoMotionSettings* block, LONG value) { return Fill(block, 7, value); }
HRESULT GoMotionDefaults::GoMotionDefaults8(GoMotionSettings* block, LONG value) { return Fill(block, 8, value); }
