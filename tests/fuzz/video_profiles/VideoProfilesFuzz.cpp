// A video_profiles.txt of any content, read against a driver that offers one
// MPEG-1 stream, an NTSC frame rate and an NTSC resolution, as the encoder
// box reads it when it opens.
#include <memory>

#include "FuzzMachine.h"
#include "VideoProfiles.h"
#include "platform/outside/EncoderEntries.h"

namespace {

constexpr DWORD kNtsc = 0x807;

std::unique_ptr<CapabilityBlock> DriverOffer()
{
    auto caps = std::make_unique<CapabilityBlock>();
    caps->streamCount = 1;
    caps->streams[0].compressMode = 1;
    caps->streams[0].head.flags = 0x1;
    caps->frameRateCount = 1;
    caps->frameRates[0].frameRate = 30000;
    caps->frameRates[0].standardMask = kNtsc;
    caps->frameRates[0].head.flags = 0x1;
    caps->resolutionCount = 1;
    caps->resolutions[0].width = 720;
    caps->resolutions[0].height = 480;
    caps->resolutions[0].standardMask = kNtsc;
    caps->resolutions[0].head.flags = 0x1;
    caps->resolutions[0].maxBitrate = 8000000;
    caps->resolutions[0].minBitrate = 1000000;
    return caps;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile("C:\\Windows\\video_profiles.txt");
    fuzzing::ReplaceWithInput(file, data, size);
    auto caps = DriverOffer();
    auto profiles = std::make_unique<ProfileBlock>();
    ParseVideoProfiles(caps.get(), profiles.get());
    return 0;
}
