/*
 * Drives one filter that encodes pictures and sound and multiplexes them. Init must succeed first,
 * as it obtains the six interfaces that the inherited forwarders and the methods here call
 * through. ApplyPreset then sets up video, sound and multiplexer in that order, starting from the
 * filter's own defaults and overwriting the fields a preset covers. The video record is edited in
 * one layout and sent in another, with RepackTail between the two.
 */
#include "MCEncoderWrapper.h"

#include <cstring>

#include "InterfaceCall.h"
#include "SinkFileName.h"

FilterDescriptor CMCEncoderWrapper::s_descriptor{70, &CLSID_MCEncoder, nullptr, "MainConcept Demo MPEG Encoder",
                                                 CreateFilterWrapper<CMCEncoderWrapper>};

namespace {

constexpr LONG kVideoParam96 = 96;
constexpr LONG kVideoParam97 = 97;
constexpr LONG kAudioParam1 = 1;
// Where the wrapper's form of the record keeps the average bit rate again;
// the filter's form has it three bytes earlier.
constexpr size_t kAverageBitRateAgain = 824;
constexpr size_t kTailFrom = 816;
constexpr size_t kTailTo = 813;
constexpr size_t kTailBytes = 64;

// The number of bytes written is the size of T, so the argument's type must match the field: 4
// bytes for a LONG, 8 for a double. Copying bytes also works at offsets that are not aligned for
// T.
template <typename T>
void Put(MCVideoSettingsRecord& record, size_t offset, T value)
{
    std::memcpy(record.bytes + offset, &value, sizeof value);
}

}  // namespace

CMCEncoderWrapper::~CMCEncoderWrapper() { ReleaseInterfaces(); }

void CMCEncoderWrapper::ReleaseInterfaces()
{
    ReleaseInterface(m_pAudioSettings);
    ReleaseInterface(m_pAudioParams);
    ReleaseInterface(m_pMuxSettings);
    ReleaseInterface(m_pVideoParams);
    ReleaseInterface(m_pVideoSettings);
    ReleaseInterface(m_pFileSink);
}

BOOL CMCEncoderWrapper::Init()
{
    m_bRefreshPins = 1;
    // Interfaces from an earlier Init are given back first, since the queries below overwrite the
    // pointers and would lose those references.
    ReleaseInterfaces();
    if (!CFilterWrapper::Init()) return 0;
    // All six are asked for, whichever is missing; a wrapper that fails
    // keeps none, so that nothing reaches a filter it could not set up.
    bool found[] = {
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioSettings))),
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pAudioParams))),
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pMuxSettings))),
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pFileSink))),
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pVideoSettings))),
        SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pVideoParams))),
    };
    for (bool each : found) {
        if (!each) {
            ReleaseInterfaces();
            return 0;
        }
    }
    return 1;
}

BOOL CMCEncoderWrapper::AudioSettings14(LONG value)
{
    return CallSucceeded(m_pAudioSettings, &IMCAudioSettings::SetStreamType, value);
}
BOOL CMCEncoderWrapper::MuxSettings8(LONG value)
{
    return CallSucceeded(m_pMuxSettings, &IMCMuxSettings::SetStreamType, value);
}
BOOL CMCEncoderWrapper::SetFileName(const char* name) { return SetSinkFileName(m_pFileSink, name); }
BOOL CMCEncoderWrapper::GetFileName(char* out) { return GetSinkFileName(m_pFileSink, out); }
// The parameter shortcuts fix the id and go through the inherited forwarders, so a missing
// interface gives 0 here as well.
BOOL CMCEncoderWrapper::SetAudioParam1(LONG value) { return AudioParams4(kAudioParam1, value); }
BOOL CMCEncoderWrapper::SetVideoParam96(LONG value) { return VideoParams4(kVideoParam96, value); }
BOOL CMCEncoderWrapper::SetVideoParam97(LONG value) { return VideoParams4(kVideoParam97, value); }
BOOL CMCEncoderWrapper::GetVideoParam96(LONG* value) { return VideoParams3(kVideoParam96, value); }
BOOL CMCEncoderWrapper::GetVideoParam97(LONG* value) { return VideoParams3(kVideoParam97, value); }

// Copies from the untouched argument into a second record. The average rate at 824-831 lands at
// 821-828, while bytes 877-879 lie past the moved block and keep their old values.
MCVideoSettingsRecord CMCEncoderWrapper::RepackTail(const MCVideoSettingsRecord& record)
{
    MCVideoSettingsRecord repacked = record;
    std::memmove(repacked.bytes + kTailTo, record.bytes + kTailFrom, kTailBytes);
    return repacked;
}

BOOL CMCEncoderWrapper::ApplyPreset(const MCEncoderPreset* preset)
{
    // Checked up front so that a missing interface stops the preset before anything is written.
    // The file sink and the audio parameters are not used here and so are not tested.
    if (!preset || !m_pVideoSettings || !m_pVideoParams || !m_pAudioSettings || !m_pMuxSettings) return 0;
    MCVideoSettingsRecord video{};
    // Any nonzero line flag is passed on as 1.
    if (!VideoSettings14(preset->streamType, preset->pal ? 1 : 0, &video)) return 0;
    if (preset->streamType == MC_STREAM_VCD) Put<LONG>(video, MC_VIDEO_VCD_FLAG, 1);
    Put(video, MC_VIDEO_AVERAGE_BIT_RATE, preset->averageBitRate);
    // The rate is held in two places in the record, and both must agree with the preset.
    Put(video, kAverageBitRateAgain, preset->averageBitRate);
    Put(video, MC_VIDEO_PEAK_BIT_RATE, preset->peakBitRate);
    Put(video, MC_VIDEO_WIDTH, preset->width);
    Put(video, MC_VIDEO_HEIGHT, preset->height);
    // Only bits 1-4 of the default byte change: bits 2 turns a byte of 0x01 into 0x05.
    video.bytes[MC_VIDEO_BITS] = WithVideoBits(video.bytes[MC_VIDEO_BITS], preset->bits & 0xFF);
    // The repacking comes after the last change, because the offset 824 used above holds only for
    // the layout before the move.
    if (!VideoSettings13(RepackTail(video))) return 0;
    if (!SetVideoParam97(1)) return 0;

    MCAudioSettingsRecord audio{};
    if (!AudioSettings13(preset->streamType, &audio)) return 0;
    // These two words replace bytes 0-7 and the preset's audio word bytes 12-15; bytes 8-11 keep
    // the filter's default.
    const LONG words[] = {0, 2};
    std::memcpy(audio.bytes, words, sizeof words);
    std::memcpy(audio.bytes + 12, &preset->audioWord, sizeof preset->audioWord);
    if (!AudioSettings12(audio)) return 0;
    return MuxSettings8(preset->streamType);
}
