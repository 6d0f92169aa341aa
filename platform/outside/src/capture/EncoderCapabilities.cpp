#include "EncoderCapabilities.h"

#include <cstring>
#include <iterator>

namespace platform::outside {
namespace {

// A capability entry's flags name the fields that constrain a match; the
// encoder takes any value of the others (a lone flag outside every field's
// bit leaves only the kind's key fields: compress mode, rate, size).
constexpr DWORD kKeyFieldsOnly = 0x1;

struct BoxStream {
    const char* name;
    INT compressMode;
};
constexpr BoxStream kStreams[] = {{"MPEG1", 0}, {"MPEG2", 1}, {"MPEG4", 4}};

struct BoxFrameRate {
    const char* name;
    DWORD family;
    INT frameRate;  // per 1001 seconds
};
constexpr BoxFrameRate kFrameRates[] = {{"NTSC 29.97", kNtscFamily, 30000}, {"PAL 25", kPalFamily, 25025}};

constexpr BoxResolution kResolutions[] = {
    {"D1 NTSC", kNtscFamily, 720, 480, 500'000, 8'000'000},    {"Half D1 NTSC", kNtscFamily, 352, 480, 256'000, 6'000'000},
    {"SIF NTSC", kNtscFamily, 352, 240, 256'000, 6'000'000},   {"QVGA NTSC", kNtscFamily, 320, 240, 128'000, 4'000'000},
    {"D1 PAL", kPalFamily, 720, 576, 500'000, 8'000'000},      {"Half D1 PAL", kPalFamily, 352, 576, 256'000, 6'000'000},
    {"CIF PAL", kPalFamily, 352, 288, 256'000, 6'000'000},     {"QVGA PAL", kPalFamily, 320, 288, 128'000, 4'000'000},
};

constexpr DWORD kBoardFamilies = kNtscFamily | kPalFamily;
constexpr INT kStartBitrate = 6'000'000;

void Name(EntryHead& head, const char* name)
{
    std::strncpy(head.name, name, sizeof head.name - 1);
    head.flags = kKeyFieldsOnly;
}

StreamEntry StreamOf(const BoxStream& stream)
{
    StreamEntry entry{};
    Name(entry.head, stream.name);
    entry.compressMode = stream.compressMode;
    entry.sequenceMode = 1;
    return entry;
}

FrameRateEntry FrameRateOf(const BoxFrameRate& rate)
{
    FrameRateEntry entry{};
    Name(entry.head, rate.name);
    entry.standardMask = rate.family;
    entry.frameRate = rate.frameRate;
    return entry;
}

ResolutionEntry ResolutionOf(const BoxResolution& size)
{
    ResolutionEntry entry{};
    Name(entry.head, size.name);
    entry.standardMask = size.family;
    entry.width = size.width;
    entry.height = size.height;
    entry.hSubWindow = 1;
    entry.maxBitrate = size.maxBitrate;
    entry.minBitrate = size.minBitrate;
    return entry;
}

// The encoder cannot run one family's frame rate at the other's sizes.
void AddFamilyLinks(CapabilityBlock& block)
{
    for (DWORD j = 0; j < std::size(kFrameRates); ++j) {
        for (DWORD k = 0; k < std::size(kResolutions); ++k) {
            if (kFrameRates[j].family == kResolutions[k].family) continue;
            block.links[block.linkCount++] = {kEntryFrameRate, static_cast<INT>(j), kEntryResolution,
                                              static_cast<INT>(k), 1};
        }
    }
}

}  // namespace

std::span<const BoxResolution> BoxResolutions() { return kResolutions; }

REFERENCE_TIME FrameTimeOf(DWORD family) { return family == kNtscFamily ? 333'667 : 400'000; }

void FillCapabilities(CapabilityBlock& block)
{
    std::memset(&block, 0, sizeof block);
    block.boardCount = 1;
    std::strncpy(block.boards[0].name, kBoxBoardName, sizeof block.boards[0].name - 1);
    block.boards[0].standardMask = kBoardFamilies;
    for (const BoxStream& stream : kStreams) block.streams[block.streamCount++] = StreamOf(stream);
    for (const BoxResolution& size : kResolutions) block.resolutions[block.resolutionCount++] = ResolutionOf(size);
    for (const BoxFrameRate& rate : kFrameRates) block.frameRates[block.frameRateCount++] = FrameRateOf(rate);
    AddFamilyLinks(block);
}

void FillCurrentConfig(CurrentEncoderConfig& config, DWORD family)
{
    std::memset(&config, 0, sizeof config);
    std::strncpy(config.board.name, kBoxBoardName, sizeof config.board.name - 1);
    config.board.standardMask = family;
    config.stream = StreamOf(kStreams[1]);
    for (const BoxFrameRate& rate : kFrameRates)
        if (rate.family == family) config.frameRate = FrameRateOf(rate);
    for (const BoxResolution& size : kResolutions) {
        if (size.family == family) {
            config.resolution = ResolutionOf(size);
            break;
        }
    }
    std::strncpy(config.bitrate.head.name, "CBR", sizeof config.bitrate.head.name - 1);
    config.bitrate.targetBitrate = kStartBitrate;
    config.bitrate.peakBitrate = kStartBitrate;
}

}  // namespace platform::outside
