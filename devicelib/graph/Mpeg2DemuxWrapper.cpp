/*
 * Wraps the MPEG-2 demultiplexer so that its output pins can be created, retyped, deleted and
 * mapped by name. Init binds the filter and then fetches IMpeg2Demultiplexer, through which pins
 * are made, changed and removed; MapStreamId asks the pin itself for its stream map instead.
 * Because MapStreamId looks the pin up in the wrapper's records, the pins must be refreshed
 * between CreateOutputPin and MapStreamId.
 */
#include "Mpeg2DemuxWrapper.h"

#include <array>
#include <cstring>

#include "InterfaceCall.h"
#include "TextConversion.h"
#include "dvdmedia.h"
#include "mmreg.h"

FilterDescriptor CMpeg2DemuxWrapper::s_descriptor{2, &CLSID_MPEG2Demultiplexer, nullptr, "MPEG-2 Demultiplexer",
                                                  CreateFilterWrapper<CMpeg2DemuxWrapper>};

namespace {

// An MPEG-2 sequence header (720 x 480, 4:3, 29.97 frames a second, 4
// Mbit/s, with its intra quantiser matrix) and a sequence extension (main
// profile at main level, progressive sequence off, 4:2:0).
constexpr std::array<BYTE, 86> kSequenceHeader = {
    0x00, 0x00, 0x01, 0xB3, 0x2D, 0x01, 0xE0, 0x24, 0x09, 0xC4, 0x23, 0x81, 0x10, 0x11, 0x11, 0x12, 0x12, 0x12,
    0x13, 0x13, 0x13, 0x13, 0x14, 0x14, 0x14, 0x14, 0x14, 0x15, 0x15, 0x15, 0x15, 0x15, 0x15, 0x16, 0x16, 0x16,
    0x16, 0x16, 0x16, 0x16, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x17, 0x18, 0x18, 0x18, 0x19, 0x18, 0x18,
    0x18, 0x19, 0x1A, 0x1A, 0x1A, 0x1A, 0x19, 0x1B, 0x1B, 0x1B, 0x1B, 0x1B, 0x1C, 0x1C, 0x1C, 0x1C, 0x1E, 0x1E,
    0x1E, 0x1F, 0x1F, 0x21, 0x00, 0x00, 0x01, 0xB5, 0x14, 0x82, 0x00, 0x01, 0x00, 0x00};

// The header bytes begin at the structure's trailing dwSequenceHeader array, not behind the whole
// structure: 132 bytes of fixed fields plus 86 of header make 218.
constexpr size_t kVideoFormatBytes = offsetof(MPEG2VIDEOINFO, dwSequenceHeader) + kSequenceHeader.size();
static_assert(kVideoFormatBytes == 218);

// The numbers depend on each other: 256000 bit/s is 32000 bytes a second, a Layer II frame at 48
// kHz takes 144 * 256000 / 48000 = 768 bytes, and cbSize 22 is what MPEG1WAVEFORMAT adds to
// WAVEFORMATEX. Change the bit rate and the other two must follow.
std::array<BYTE, sizeof(MPEG1WAVEFORMAT)> AudioFormat()
{
    MPEG1WAVEFORMAT format{};
    format.wfx.wFormatTag = WAVE_FORMAT_MPEG;
    format.wfx.nChannels = 2;
    format.wfx.nSamplesPerSec = 48000;
    format.wfx.nAvgBytesPerSec = 32000;
    format.wfx.nBlockAlign = 768;
    format.wfx.wBitsPerSample = 0;
    format.wfx.cbSize = 22;
    format.fwHeadLayer = ACM_MPEG_LAYER2;
    format.dwHeadBitrate = 256000;
    format.fwHeadMode = ACM_MPEG_STEREO;
    format.fwHeadModeExt = 1;
    format.wHeadEmphasis = 1;
    format.fwHeadFlags = ACM_MPEG_ORIGINALHOME | ACM_MPEG_PROTECTIONBIT | ACM_MPEG_ID_MPEG1;
    std::array<BYTE, sizeof format> bytes;
    std::memcpy(bytes.data(), &format, sizeof format);
    return bytes;
}

// AvgTimePerFrame counts 100 ns units: 10000000 / 333667 gives 29.97 frames a second. Size, aspect
// ratio and bit rate repeat what kSequenceHeader says, so the two must be changed together.
std::array<BYTE, kVideoFormatBytes> VideoFormat()
{
    MPEG2VIDEOINFO format{};
    format.hdr.rcSource = {0, 0, 720, 480};
    format.hdr.dwBitRate = 4000000;
    format.hdr.AvgTimePerFrame = 333667;
    format.hdr.dwPictAspectRatioX = 4;
    format.hdr.dwPictAspectRatioY = 3;
    format.hdr.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    format.hdr.bmiHeader.biWidth = 720;
    format.hdr.bmiHeader.biHeight = 480;
    format.hdr.bmiHeader.biXPelsPerMeter = 2000;
    format.hdr.bmiHeader.biYPelsPerMeter = 53031;
    format.dwStartTimeCode = 455832;
    format.cbSequenceHeader = kSequenceHeader.size();
    format.dwProfile = AM_MPEG2Profile_Main;
    format.dwLevel = AM_MPEG2Level_Main;
    std::array<BYTE, kVideoFormatBytes> bytes;
    // Copied in two parts, because the structure has room for only one DWORD of the header; its
    // fixed fields go first, then the 86 bytes from where that array starts.
    std::memcpy(bytes.data(), &format, offsetof(MPEG2VIDEOINFO, dwSequenceHeader));
    std::memcpy(bytes.data() + offsetof(MPEG2VIDEOINFO, dwSequenceHeader), kSequenceHeader.data(),
                kSequenceHeader.size());
    return bytes;
}

}  // namespace

CMpeg2DemuxWrapper::~CMpeg2DemuxWrapper() { ReleaseInterface(m_pDemux); }

BOOL CMpeg2DemuxWrapper::Init()
{
    // Init may run again, so the interface of an earlier binding goes first.
    ReleaseInterface(m_pDemux);
    // The demultiplexer's output pins come and go on request.
    m_bRefreshPins = 1;
    // The base Init has to succeed before m_pFilter may be used below.
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pDemux))) && m_pDemux;
}

BOOL CMpeg2DemuxWrapper::CreateOutputPin(const std::string& name, BOOL audio)
{
    if (!m_pDemux) return 0;
    static const std::array<BYTE, sizeof(MPEG1WAVEFORMAT)> audioFormat = AudioFormat();
    static const std::array<BYTE, kVideoFormatBytes> videoFormat = VideoFormat();
    // A writable copy for this call, sized for the larger video block; cbFormat tells how much of
    // it counts, so the shorter audio format leaves the rest zero.
    std::array<BYTE, kVideoFormatBytes> format{};
    AM_MEDIA_TYPE type{};
    type.majortype = audio ? MEDIATYPE_Audio : MEDIATYPE_Video;
    type.subtype = audio ? MEDIASUBTYPE_MPEG2_AUDIO : MEDIASUBTYPE_MPEG2_VIDEO;
    type.bFixedSizeSamples = TRUE;
    type.bTemporalCompression = FALSE;
    type.lSampleSize = 0;
    type.formattype = audio ? FORMAT_WaveFormatEx : FORMAT_MPEG2Video;
    type.pUnk = nullptr;
    type.cbFormat = audio ? audioFormat.size() : videoFormat.size();
    std::memcpy(format.data(), audio ? audioFormat.data() : videoFormat.data(), type.cbFormat);
    type.pbFormat = format.data();
    std::u16string wide = AnsiToWide(name.c_str());
    IPin* pin = nullptr;
    HRESULT result = m_pDemux->CreateOutputPin(&type, wide.data(), &pin);
    // The caller gets no pin, so the reference handed out is given back at once, whatever the
    // result.
    if (pin) pin->Release();
    return SUCCEEDED(result);
}

BOOL CMpeg2DemuxWrapper::DeleteOutputPin(const std::string& name)
{
    std::u16string wide = AnsiToWide(name.c_str());
    return CallSucceeded(m_pDemux, &IMpeg2Demultiplexer::DeleteOutputPin, wide.data());
}

BOOL CMpeg2DemuxWrapper::SetOutputPinMediaType(const std::string& name, AM_MEDIA_TYPE* type)
{
    std::u16string wide = AnsiToWide(name.c_str());
    return CallSucceeded(m_pDemux, &IMpeg2Demultiplexer::SetOutputPinMediaType, wide.data(), type);
}

BOOL CMpeg2DemuxWrapper::MapStreamId(const std::string& pinName, BOOL audio)
{
    if (!m_pDemux) return 0;
    CPinInfo* record = FindPin(pinName.c_str());
    if (!record) return 0;
    IMPEG2StreamIdMap* map = nullptr;
    // The stream map is an interface of the pin, not of the filter; a pin without one gives 0.
    if (FAILED(record->m_pPin->QueryInterface(IID_PPV_ARGS(&map))) || !map) return 0;
    HRESULT result = map->MapStreamId(audio ? 0xC0 : 0xE0, MPEG2_PROGRAM_ELEMENTARY_STREAM, 0, 0);
    map->Release();
    return SUCCEEDED(result);
}
