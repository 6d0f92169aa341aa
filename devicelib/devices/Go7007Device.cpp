/*
 * Drives a video encoder box: it opens the bus, reads the encoder's capability tables, creates the
 * tuner and sets the formats of the filter's video and audio pins. Init comes first, because it
 * fills m_capabilities and m_profiles, in which the later calls look up their entries.
 * SelectEncoderConfig turns a request into one entry of each kind, with m_combinations telling
 * which streams and frame rates go together. SetPinFormats then writes these entries into a media
 * type offered by the pin and hands it back to the pin. Audio takes a shorter path that needs none
 * of the tables.
 */
#include "Go7007Device.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <mmreg.h>
#include <mtype.h>
#include <uuids.h>
#include <winuser.h>

#include "Go7007BusAccess.h"
#include "NamedMutex.h"
#include "PinInfo.h"
#include "Trace.h"
#include "Tuner.h"
#include "VideoProfiles.h"

namespace {

constexpr BYTE kDecoderAddress = 0x41;
constexpr DWORD kDecoderStatusRegister = 0x1F;
constexpr BYTE kSixtyHertzBit = 0x20;
constexpr BYTE kKeyAddress = 0xBB;
constexpr int kKeyStatusRegister = 0x30;
constexpr int kKeyRegister = 0x31;
constexpr BYTE kEepromAddress = 0xA0;
constexpr DWORD kRegisterFlags = 0x8000;
constexpr int kRegisterWidth = 8;
constexpr int kEepromSize = 256;
constexpr DWORD kEepromPauseMs = 50;
constexpr int kDefaultTunerType = 72;
// The helpers below treat any mode other than the first two as a plain VIDEOINFOHEADER format.
// SetPinFormats keeps modes outside these three away from them.
constexpr int kMpeg1 = 0;
constexpr int kMpeg2 = 1;
constexpr int kMpeg4 = 4;
// One second in 100 ns units times 1001, so a frame rate entry counts frames per 1001 seconds.
// 30000 gives 333666 units, about 29.97 frames a second, and 25025 gives 400000, exactly 25.
constexpr ULONGLONG kFrameTimeNumerator = 10'010'000'000ULL;

bool KnownMaker(int byte) { return byte == 'A' || byte == 'G' || byte == 'P' || byte == 'T' || byte == 'X'; }

// The four-character code an MPEG-4 mode asks for; 0 takes any.
DWORD Mpeg4Code(BYTE mode)
{
    switch (mode) {
    case 0: return 0x04504D57;
    case 1: return MAKEFOURCC('D', 'X', '5', '0');
    case 2: return MAKEFOURCC('M', 'P', '4', 'S');
    case 3: return MAKEFOURCC('D', 'I', 'V', 'X');
    default: return 0;
    }
}

// Where the configuration block goes inside a format of the compress mode,
// when the whole block fits inside the format; -1 otherwise. The sizes come
// from the driver's format, so none of them is trusted.
long long ConfigBlockOffset(int compressMode, const AM_MEDIA_TYPE& type)
{
    // The sums are made in 64 bits, so a header length close to 4 GB cannot wrap round and slip
    // past the size test at the end.
    const ULONGLONG size = type.cbFormat;
    ULONGLONG offset = 0;
    if (compressMode == kMpeg1) {
        if (size < sizeof(MPEG1VIDEOINFO)) return -1;
        // The block follows the sequence header's bytes: with cbSequenceHeader at 12 it starts 12
        // bytes after the start of bSequenceHeader.
        offset = offsetof(MPEG1VIDEOINFO, bSequenceHeader) +
                 ULONGLONG{reinterpret_cast<const MPEG1VIDEOINFO*>(type.pbFormat)->cbSequenceHeader};
    } else if (compressMode == kMpeg2) {
        if (size < sizeof(MPEG2VIDEOINFO)) return -1;
        offset = offsetof(MPEG2VIDEOINFO, dwSequenceHeader) +
                 ULONGLONG{reinterpret_cast<const MPEG2VIDEOINFO*>(type.pbFormat)->cbSequenceHeader};
    } else {
        if (size < sizeof(VIDEOINFOHEADER)) return -1;
        // Here biSize covers the plain 40-byte header and the block together. With biSize at 40
        // plus the block's size, the block starts right at the end of VIDEOINFOHEADER; with a bare
        // 40 there is no block and the result is -1.
        const ULONGLONG bitmapSize = reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader.biSize;
        const ULONGLONG end = offsetof(VIDEOINFOHEADER, bmiHeader) + bitmapSize;
        // The block is the tail of an extended bitmap header, after the plain one.
        if (end < sizeof(VIDEOINFOHEADER) + sizeof(EncoderConfigBlock)) return -1;
        offset = end - sizeof(EncoderConfigBlock);
    }
    if (offset + sizeof(EncoderConfigBlock) > size) return -1;
    return static_cast<long long>(offset);
}

// True when a capability the pin offers is the kind and size the
// configuration asks for.
bool OfferMatches(const AM_MEDIA_TYPE& type, const StreamEntry& stream, const ResolutionEntry& size)
{
    // Each branch checks the format kind and cbFormat before it reads pbFormat through the
    // matching structure. That order has to stay, or a short format would be read past its end.
    const BITMAPINFOHEADER* bitmap = nullptr;
    if (stream.compressMode == kMpeg1) {
        if (!IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG1Payload) || !IsEqualGUID(type.formattype, FORMAT_MPEGVideo) ||
            type.cbFormat < sizeof(MPEG1VIDEOINFO))
            return false;
        bitmap = &reinterpret_cast<const MPEG1VIDEOINFO*>(type.pbFormat)->hdr.bmiHeader;
    } else if (stream.compressMode == kMpeg2) {
        if (!IsEqualGUID(type.subtype, MEDIASUBTYPE_MPEG2_VIDEO) || !IsEqualGUID(type.formattype, FORMAT_MPEG2Video) ||
            type.cbFormat < sizeof(MPEG2VIDEOINFO))
            return false;
        bitmap = &reinterpret_cast<const MPEG2VIDEOINFO*>(type.pbFormat)->hdr.bmiHeader;
    } else {
        if (!IsEqualGUID(type.formattype, FORMAT_VideoInfo) || type.cbFormat < sizeof(VIDEOINFOHEADER)) return false;
        bitmap = &reinterpret_cast<const VIDEOINFOHEADER*>(type.pbFormat)->bmiHeader;
        const DWORD code = Mpeg4Code(stream.mpeg4Mode);
        if (code && bitmap->biCompression != code) return false;
    }
    // The height is compared with its sign, so an offer with a negative, top-down height does not
    // match a positive table entry.
    return bitmap->biWidth == size.width && bitmap->biHeight == size.height;
}

// The picture fields of the chosen format, by kind.
void FillPictureFields(AM_MEDIA_TYPE& type, const CurrentEncoderConfig& config)
{
    // MPEG1VIDEOINFO begins with a VIDEOINFOHEADER, so these pointers serve both MPEG-1 and
    // MPEG-4. MPEG2VIDEOINFO begins with a VIDEOINFOHEADER2, whose bitmap header lies further on,
    // and needs the pointers set anew.
    VIDEOINFOHEADER* header = reinterpret_cast<VIDEOINFOHEADER*>(type.pbFormat);
    BITMAPINFOHEADER* bitmap = &header->bmiHeader;
    REFERENCE_TIME* frameTime = &header->AvgTimePerFrame;
    DWORD* bitRate = &header->dwBitRate;
    if (config.stream.compressMode == kMpeg2) {
        auto* info = reinterpret_cast<MPEG2VIDEOINFO*>(type.pbFormat);
        bitmap = &info->hdr.bmiHeader;
        frameTime = &info->hdr.AvgTimePerFrame;
        bitRate = &info->hdr.dwBitRate;
        info->hdr.dwPictAspectRatioX = static_cast<DWORD>(config.resolution.width);
        info->hdr.dwPictAspectRatioY = static_cast<DWORD>(config.resolution.height);
    }
    // A rate of 0 or below is replaced by 1 to keep the division valid.
    const ULONGLONG rate = config.frameRate.frameRate > 0 ? static_cast<ULONGLONG>(config.frameRate.frameRate) : 1;
    *frameTime = static_cast<REFERENCE_TIME>(kFrameTimeNumerator / rate);
    bitmap->biWidth = config.resolution.width;
    bitmap->biHeight = config.resolution.height;
    // The size is that of a picture with 12 bits per pixel: 720 by 480 gives 518400 bytes.
    bitmap->biSizeImage = static_cast<DWORD>(config.resolution.width * config.resolution.height * 3 / 2);
    *bitRate = static_cast<DWORD>(config.bitrate.targetBitrate);
}

// Each text takes four ints in the same order, so SetPinFormats can pass one argument list
// whatever the mode.
const char* FormatTraceText(int compressMode)
{
    if (compressMode == kMpeg1) return "MPEG1 width: %d height: %d fps: %d bps: %d";
    if (compressMode == kMpeg2) return "MPEG2 width: %d height: %d fps: %d bps: %d";
    return "videoinfo width: %d height: %d fps: %d bps: %d";
}

// GetFormat allocates the media type for its caller, who must free it. Nothing is kept from it
// here, and the pin's format stays as it is.
void FreeFormatOf(IAMStreamConfig* config)
{
    AM_MEDIA_TYPE* type = nullptr;
    if (SUCCEEDED(config->GetFormat(&type)) && type) DeleteMediaType(type);
}

}  // namespace

CGo7007Device::~CGo7007Device()
{
    // The key thread reads through the bus: it stops before anything goes.
    StopRemoteKeyThread();
    m_combinations = {};
    if (m_pEncoder) m_pEncoder->Release();
    m_pEncoder = nullptr;
}

void CGo7007Device::SetDefaults() { m_strName = "WIS GO7007SB A/V Capture"; }

BOOL CGo7007Device::Init()
{
    m_pBus = nullptr;
    m_pTuner = nullptr;
    m_pCapturePin = nullptr;
    m_pPreviewPin = nullptr;
    m_hNotifyWnd = nullptr;
    m_pRemoteThread = nullptr;
    m_pfnEventCallback = nullptr;
    m_pEventWorker = nullptr;
    m_hDeviceEvent = nullptr;
    m_nTunerMaker = 'N';
    m_nTunerType = 0;
    // ReadTunerInfo takes its two EEPROM addresses from these members, the maker at 17 and the
    // type at 16.
    m_byMakerOffset = 17;
    m_byTypeOffset = 16;
    m_combinations = {};
    if (!CFilterWrapper::Init()) return 0;
    if (!OpenGo7007Bus()) return 0;
    CNamedMutex opening("Mutex_Remote_Control", FALSE);
    if (!opening.Lock()) {
        MessageBoxA(nullptr, "Initfilter lock failed", nullptr, MB_OK);
        return 0;
    }
    // While the mutex is held a failure only leaves the result at 0. An early return in this
    // stretch would miss the Unlock below.
    BOOL result = 0;
    if (m_pEncoder) m_pEncoder->Release();
    m_pEncoder = nullptr;
    // The order of the tests matters: the profiles are parsed from the capabilities that the
    // encoder has just filled in, and a tuner is made only when both steps succeed.
    if (SUCCEEDED(m_pFilter->QueryInterface(IID_IEncoderControl, reinterpret_cast<void**>(&m_pEncoder))) &&
        m_pEncoder && SUCCEEDED(m_pEncoder->GetCapabilities(&m_capabilities)) &&
        ParseVideoProfiles(&m_capabilities, &m_profiles)) {
        LoadTunerInfo();
        result = CreateSavedTuner();
    }
    opening.Unlock();
    return result;
}

int CGo7007Device::OpenGo7007Bus()
{
    m_pBus = nullptr;
    m_nBusKind = kBusEncoderBox;
    CGo7007BusAccess* bus = new (std::nothrow) CGo7007BusAccess;
    if (!bus) return 0;
    m_pBus = bus;
    // The bus is already in m_pBus at this point, so one whose Attach fails stays there although 0
    // is returned.
    return bus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this)) >= 0 ? 1 : 0;
}

int CGo7007Device::SetVideoInput(int, int) { return 0; }

int CGo7007Device::ReadRemoteKey(BYTE* key)
{
    if (!m_pBus || !key) return 0;
    BYTE status = 0;
    // Only a status of exactly 1 counts as a waiting key. The caller's byte is written after both
    // reads succeed and is otherwise left alone.
    if (m_pBus->I2C_ReadByte(kKeyAddress, kKeyStatusRegister, &status) != S_OK || status != 1) return 0;
    BYTE value = 0;
    if (m_pBus->I2C_ReadByte(kKeyAddress, kKeyRegister, &value) != S_OK) return 0;
    *key = value;
    return 1;
}

HRESULT CGo7007Device::ReadEeprom(BYTE* buffer, BYTE offset, int* count)
{
    if (!buffer || !EepromRangeFits(offset, count)) return E_INVALIDARG;
    // The flagged register calls are made on the concrete bus class. A null bus or a bus of
    // another kind makes the cast give null, and the call ends with E_FAIL.
    auto* bus = dynamic_cast<CGo7007BusAccess*>(m_pBus);
    if (!bus) return E_FAIL;
    HRESULT last = S_OK;
    int read = 0;
    for (int index = 0; index < *count; ++index) {
        BYTE value = 0;
        last = bus->ReadDeviceRegister(kEepromAddress, kRegisterWidth, static_cast<DWORD>(offset + index), &value,
                                       kRegisterFlags);
        // The pause follows each byte, failed ones too, so reading all 256 bytes blocks the caller
        // for at least 12.8 seconds.
        Sleep(kEepromPauseMs);
        // Bytes that were read are packed together. If the second of three fails, the first and
        // third land in places 0 and 1 and the count becomes 2, so a place in the buffer no longer
        // tells the address.
        if (last == S_OK) buffer[read++] = value;
    }
    *count = read;
    // One good byte is enough for S_OK, so the caller has to compare the count with what it asked
    // for. With none read, the last error comes back.
    return read > 0 ? S_OK : last;
}

// The bytes go out singly, each followed by the caller's pause. Unlike in ReadEeprom, the count is
// left as it came.
HRESULT CGo7007Device::WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs)
{
    if (!data || !EepromRangeFits(offset, count)) return E_INVALIDARG;
    auto* bus = dynamic_cast<CGo7007BusAccess*>(m_pBus);
    if (!bus) return E_FAIL;
    HRESULT last = S_OK;
    for (int index = 0; index < *count; ++index) {
        last = bus->WriteDeviceRegister(kEepromAddress, kRegisterWidth, static_cast<DWORD>(offset + index),
                                        data[index], kRegisterFlags);
        Sleep(static_cast<DWORD>(std::max(pauseMs, 0)));
    }
    return last;
}

HRESULT CGo7007Device::WriteBlock(const BYTE* buffer, int length)
{
    if (!buffer) return E_INVALIDARG;
    if (length < 2 || length > kEepromSize) return E_FAIL;
    // The write starts at address 0. The count passed on is the local copy of the length, and a
    // full 256 bytes take at least 12.8 seconds in pauses alone.
    return WriteEeprom(buffer, 0, &length, static_cast<int>(kEepromPauseMs));
}

// A failed maker read leaves the caller's maker as it was, while a failed type read, or a type
// byte of 0, yields 72. The result speaks for the type read alone. A maker byte outside the known
// letters, such as 'Q', is reported as 'L'.
HRESULT CGo7007Device::ReadTunerInfo(int* maker, int* type)
{
    BYTE byte = 0;
    int one = 1;
    if (ReadEeprom(&byte, m_byMakerOffset, &one) >= 0 && maker) *maker = KnownMaker(byte) ? byte : 'L';
    Sleep(kEepromPauseMs);
    // ReadEeprom overwrites its count, with 0 when nothing could be read, so it is set again
    // before the second call.
    one = 1;
    HRESULT result = ReadEeprom(&byte, m_byTypeOffset, &one);
    if (type) *type = result == S_OK && byte != 0 ? byte : kDefaultTunerType;
    return result;
}

// When no tuner can be made for the saved type, the default type 72 is tried and the maker becomes
// 'L'. m_nTunerType keeps the saved value, so it may differ from the tuner in use.
int CGo7007Device::CreateSavedTuner()
{
    m_pTuner = CreateTuner(m_nTunerType);
    if (!m_pTuner) {
        m_pTuner = CreateTuner(kDefaultTunerType);
        m_nTunerMaker = 'L';
    }
    return m_pTuner ? 1 : 0;
}

int CGo7007Device::TuneTVFrequency(float kHz)
{
    if (!m_pTuner) return 0;
    // For tuners with this flag the current standard is sent again before the new frequency goes
    // out.
    if (m_pTuner->Parameters().standardAfterTune) m_pTuner->SetVideoStandard(m_pTuner->GetCurrentStandard());
    return m_pTuner->SetTVFrequency(kHz);
}

// Only one bit is looked at: a status of 0x21 gives NTSC_M, and 0x01 gives PAL_D. These are the
// only two answers, and after a failure the caller's value is unchanged.
int CGo7007Device::DetectVideoStandard(long* standard)
{
    auto* bus = dynamic_cast<CGo7007BusAccess*>(m_pBus);
    BYTE status = 0;
    if (!bus || !standard || bus->ReadDeviceRegister(kDecoderAddress, kRegisterWidth, kDecoderStatusRegister, &status,
                                        kRegisterFlags) < 0)
        return 0;
    *standard = (status & kSixtyHertzBit) ? AnalogVideo_NTSC_M : AnalogVideo_PAL_D;
    return 1;
}

int CGo7007Device::GetFrameRateNames(DWORD standardMask, std::vector<std::string>& names)
{
    names.clear();
    // The count comes from the driver and is cut to the array's size before it bounds the loop.
    const DWORD count = std::min<DWORD>(m_capabilities.frameRateCount, kMaxEntriesPerKind);
    for (DWORD index = 0; index < count; ++index) {
        const FrameRateEntry& entry = m_capabilities.frameRates[index];
        // The mask must be equal here, while SelectEncoderConfig accepts a frame rate on any
        // shared bit. An entry with mask 3 is not listed for mask 1, yet it can be selected with
        // it.
        if (entry.standardMask == standardMask)
            names.emplace_back(entry.head.name, strnlen(entry.head.name, sizeof entry.head.name));
    }
    return names.empty() ? 0 : 1;
}

// Fills the caller's config with the encoder's current settings and rebuilds m_combinations for
// the board named there. If that query fails the old combinations stay; if the board is unknown
// they are left empty.
int CGo7007Device::LoadCombinations(CurrentEncoderConfig& config)
{
    if (!m_pEncoder || FAILED(m_pEncoder->GetCurrentConfig(&config))) return 0;
    m_combinations = {};
    int board = -1;
    const DWORD boards = std::min<DWORD>(m_capabilities.boardCount, kMaxBoards);
    // Names are compared over at most kEntryNameSize characters, so an unterminated one is not
    // overrun. When two boards share a name, the later one is taken.
    for (DWORD index = 0; index < boards; ++index)
        if (strncmp(m_capabilities.boards[index].name, config.board.name, kEntryNameSize) == 0)
            board = static_cast<int>(index);
    if (board < 0) return 0;
    BuildCombinations(&m_capabilities, board, config.board.standardMask, m_combinations);
    return m_combinations.count != 0 ? 1 : 0;
}

// The arguments index m_profiles, while the triples hold positions in the capability tables, so
// the match arrays translate between the two. The indexes are not checked here; the caller keeps
// them in range.
bool CGo7007Device::HasStreamRateCombo(int stream, int frameRate) const
{
    for (DWORD index = 0; index < m_combinations.count; ++index) {
        const CombinationTriple& triple = m_combinations.items[index];
        if (triple.stream == m_profiles.streamMatch[stream] && triple.frameRate == m_profiles.frameRateMatch[frameRate])
            return true;
    }
    return false;
}

// All three parts have to meet in one triple. A stream and rate found in one, with the size found
// only in another, do not count.
bool CGo7007Device::HasFullCombo(int stream, int frameRate, int resolution) const
{
    for (DWORD index = 0; index < m_combinations.count; ++index) {
        const CombinationTriple& triple = m_combinations.items[index];
        if (triple.stream == m_profiles.streamMatch[stream] &&
            triple.frameRate == m_profiles.frameRateMatch[frameRate] &&
            triple.resolution == m_profiles.resolutionMatch[resolution])
            return true;
    }
    return false;
}

bool CGo7007Device::BitrateFitsResolution(int resolution, int bitrate) const
{
    // The profile's size is translated to its capability entry, which holds the limits. A match
    // value outside the table means there is no such entry, and no bitrate fits.
    const DWORD match = m_profiles.resolutionMatch[resolution];
    if (match >= kMaxEntriesPerKind) return false;
    const ResolutionEntry& limits = m_capabilities.resolutions[match];
    const INT target = m_profiles.bitrates[bitrate].targetBitrate;
    // Both limits are inclusive, and a target of 0 fits any size.
    return target == 0 || (target >= limits.minBitrate && target <= limits.maxBitrate);
}

// Looks up frame rate, size and bitrate in turn and gives 0 as soon as one is not found, before
// any pin is touched. The stream is an index into the profiles, while the other values are
// compared with the entries' contents. The peak bitrate and q count only with vbr.
int CGo7007Device::SelectEncoderConfig(DWORD standardMask, int stream, int frameRate, int width, int height,
                                       int bitrate, int highest, int vbr, int peakBitrate, int q)
{
    CurrentEncoderConfig config;
    // The config begins as the encoder's current one, so its board entry is kept while the four
    // chosen entries are replaced further down.
    if (!LoadCombinations(config)) return 0;
    const int streams = static_cast<int>(std::min<DWORD>(m_profiles.streamCount, kMaxEntriesPerKind));
    if (stream < 0 || stream >= streams) return 0;
    int rate = -1;
    const int rates = static_cast<int>(std::min<DWORD>(m_profiles.frameRateCount, kMaxEntriesPerKind));
    for (int j = 0; j < rates && rate < 0; ++j) {
        const FrameRateEntry& entry = m_profiles.frameRates[j];
        if (entry.frameRate == frameRate && (entry.standardMask & standardMask) != 0 && HasStreamRateCombo(stream, j))
            rate = j;
    }
    if (rate < 0) return 0;
    int size = -1;
    const int sizes = static_cast<int>(std::min<DWORD>(m_profiles.resolutionCount, kMaxEntriesPerKind));
    for (int k = 0; k < sizes && size < 0; ++k) {
        const ResolutionEntry& entry = m_profiles.resolutions[k];
        // The size needs exactly the asked standard mask, where the frame rate above needs only a
        // shared bit.
        if (entry.standardMask == standardMask && entry.width == width && entry.height == height) size = k;
    }
    if (size < 0) return 0;
    int chosen = -1;
    const int bitrates = static_cast<int>(std::min<DWORD>(m_profiles.bitrateCount, kMaxEntriesPerKind));
    for (int l = 0; l < bitrates; ++l) {
        if (!BitrateFitsResolution(size, l)) continue;
        const INT target = m_profiles.bitrates[l].targetBitrate;
        // With `highest` the asked bitrate is ignored and the largest positive target that fits
        // the size wins: of 2000000, 4000000 and 6000000 under a limit of 5000000 it is 4000000.
        // Otherwise the first target equal to the asked one is taken.
        if (highest) {
            if (target > 0 && (chosen < 0 || target > m_profiles.bitrates[chosen].targetBitrate)) chosen = l;
        } else if (target == bitrate) {
            chosen = l;
            break;
        }
    }
    if (chosen < 0) return 0;
    config.stream = m_profiles.streams[stream];
    config.resolution = m_profiles.resolutions[size];
    config.frameRate = m_profiles.frameRates[rate];
    config.bitrate = m_profiles.bitrates[chosen];
    // Variable bitrate applies to the first two streams alone. The changes go into the config's
    // own copy, so the profile table keeps its values for the next call. With the target at 0 the
    // format's bit rate field becomes 0 too, and q is cut to a byte, so 260 would become 4.
    if ((stream == 0 || stream == 1) && vbr) {
        BitrateEntry& entry = config.bitrate;
        entry.targetBitrate = 0;
        entry.peakBitrate = peakBitrate;
        entry.initialQ = 0;
        entry.lambda = 100;
        entry.iQ = entry.pQ = entry.bQ = static_cast<BYTE>(q);
    }
    // Both pins must exist before either is changed, so a missing preview pin does not leave the
    // capture pin with a new format.
    if (!FindPin("Video Capture") || !FindPin("Video Preview")) return 0;
    IAMStreamConfig* capture = PinStreamConfig("Video Capture");
    IAMStreamConfig* preview = PinStreamConfig("Video Preview");
    int result = capture ? SetPinFormats(capture, config) : 0;
    // The call stands to the left of the &&, so the preview pin is set even when the capture pin
    // has failed. A preview pin without the configuration interface is passed over and does not
    // spoil the result.
    if (preview) result = SetPinFormats(preview, config) && result;
    if (capture) capture->Release();
    if (preview) preview->Release();
    return result;
}

// The caller owns the reference that comes back and must release it. Null stands for a missing pin
// as well as for a pin without the interface.
IAMStreamConfig* CGo7007Device::PinStreamConfig(const char* pinName)
{
    CPinInfo* pin = FindPin(pinName);
    IAMStreamConfig* config = nullptr;
    if (!pin || !pin->m_pPin ||
        FAILED(pin->m_pPin->QueryInterface(IID_IAMStreamConfig, reinterpret_cast<void**>(&config))))
        return nullptr;
    return config;
}

// Finds the first offered media type that fits, fills in the picture fields, adds the
// configuration block where there is room and sets the result on the pin.
int CGo7007Device::SetPinFormats(IAMStreamConfig* config, const CurrentEncoderConfig& current)
{
    if (!config) return 0;
    const int mode = current.stream.compressMode;
    if (mode != kMpeg1 && mode != kMpeg2 && mode != kMpeg4) return 0;
    int count = 0;
    int size = 0;
    if (FAILED(config->GetNumberOfCapabilities(&count, &size))) return 0;
    // The buffer has at least the size of the video structure, even if the driver reports a size
    // of 0 or less.
    std::vector<BYTE> caps(static_cast<size_t>(std::max(size, 0)) + sizeof(VIDEO_STREAM_CONFIG_CAPS));
    AM_MEDIA_TYPE* chosen = nullptr;
    for (int index = 0; index < count; ++index) {
        AM_MEDIA_TYPE* type = nullptr;
        // The test is for S_OK and not merely for success, because GetStreamCaps answers S_FALSE
        // for an index past the end.
        if (config->GetStreamCaps(index, &type, caps.data()) != S_OK || !type) {
            TraceMessage("[wisproxy]: GetSteamCaps Failed!");
            continue;
        }
        // The first match is kept and freed at the end of the method. Each other type is freed at
        // once, since GetStreamCaps allocates a new one per call.
        if (!chosen && OfferMatches(*type, current.stream, current.resolution)) {
            chosen = type;
        } else {
            DeleteMediaType(type);
        }
    }
    if (!chosen) return 0;
    FillPictureFields(*chosen, current);
    // This has to follow the choice of a format, because the block's place depends on header
    // lengths in that format. With no room for the block the format is still set, only without it.
    const long long offset = ConfigBlockOffset(mode, *chosen);
    if (offset >= 0) {
        EncoderConfigBlock block = {current.stream, current.frameRate, current.resolution, current.bitrate};
        // A sequence header of odd length can leave the block unaligned, so it is copied as bytes
        // and not assigned through a pointer.
        std::memcpy(chosen->pbFormat + offset, &block, sizeof block);
        if (mode == kMpeg4) {
            IEncoderFormatExtension* extension = nullptr;
            if (m_pEncoder && SUCCEEDED(m_pEncoder->QueryInterface(IID_IEncoderFormatExtension,
                                                                   reinterpret_cast<void**>(&extension))) &&
                extension) {
                DWORD headerLength = 0;
                extension->ExtendFormat(reinterpret_cast<EncoderConfigBlock*>(chosen->pbFormat + offset),
                                        &headerLength);
                extension->Release();
            }
        }
    }
    const auto* header = reinterpret_cast<const VIDEOINFOHEADER*>(chosen->pbFormat);
    const bool mpeg2 = mode == kMpeg2;
    // The low 32 bits are cast to int below because the trace text takes plain ints, and a 64-bit
    // argument would upset the reading of those after it.
    const REFERENCE_TIME frameTime =
        mpeg2 ? reinterpret_cast<const MPEG2VIDEOINFO*>(chosen->pbFormat)->hdr.AvgTimePerFrame : header->AvgTimePerFrame;
    const DWORD bitRate = mpeg2 ? reinterpret_cast<const MPEG2VIDEOINFO*>(chosen->pbFormat)->hdr.dwBitRate
                                : header->dwBitRate;
    TraceMessage(FormatTraceText(mode), current.resolution.width, current.resolution.height,
                 static_cast<int>(frameTime & 0xFFFFFFFF), static_cast<int>(bitRate));
    FreeFormatOf(config);
    int result = 1;
    // A refusal only changes the result, so the chosen type is still freed below.
    if (FAILED(config->SetFormat(chosen))) {
        TraceMessage("wisproxy: set pin format failed");
        result = 0;
    }
    DeleteMediaType(chosen);
    FreeFormatOf(config);
    return result;
}

int CGo7007Device::GetBitrateRange(DWORD standardMask, int width, int height, DWORD* minimum, DWORD* maximum)
{
    if (!minimum || !maximum) return 0;
    CurrentEncoderConfig config;
    // Combinations left by an earlier call are reused. The config serves only as somewhere for
    // LoadCombinations to write and is not read afterwards.
    if ((!m_combinations.items || m_combinations.count == 0) && !LoadCombinations(config)) return 0;
    const int sizes = static_cast<int>(std::min<DWORD>(m_profiles.resolutionCount, kMaxEntriesPerKind));
    for (int k = 0; k < sizes; ++k) {
        const ResolutionEntry& entry = m_profiles.resolutions[k];
        // A shared bit in the standard mask is enough here, and the first entry of the right size
        // decides. The limits come from its capability entry, and both outputs stay untouched
        // whenever 0 is returned.
        if ((entry.standardMask & standardMask) == 0 || entry.width != width || entry.height != height) continue;
        const DWORD match = m_profiles.resolutionMatch[k];
        if (match >= kMaxEntriesPerKind) return 0;
        *minimum = static_cast<DWORD>(m_capabilities.resolutions[match].minBitrate);
        *maximum = static_cast<DWORD>(m_capabilities.resolutions[match].maxBitrate);
        return 1;
    }
    return 0;
}

int CGo7007Device::SetAudioFormat(const AudioFormatRecord* record)
{
    if (!record) return 0;
    IAMStreamConfig* config = PinStreamConfig("Audio Capture");
    if (!config) return 0;
    int result = SetAudioPinFormat(config, *record);
    config->Release();
    return result;
}

// Uses the first offered format with the record's format tag as a carrier and overwrites its other
// wave fields.
int CGo7007Device::SetAudioPinFormat(IAMStreamConfig* config, const AudioFormatRecord& record)
{
    int count = 0;
    int size = 0;
    if (FAILED(config->GetNumberOfCapabilities(&count, &size)) || count <= 0) return 0;
    std::vector<BYTE> caps(static_cast<size_t>(std::max(size, 0)) + sizeof(AUDIO_STREAM_CONFIG_CAPS));
    for (int index = 0; index < count; ++index) {
        AM_MEDIA_TYPE* type = nullptr;
        if (config->GetStreamCaps(index, &type, caps.data()) != S_OK || !type) continue;
        auto* wave = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
        // The kind and length are tested before the tag is read, so a short or foreign format is
        // never read as a WAVEFORMATEX.
        if (IsEqualGUID(type->formattype, FORMAT_WaveFormatEx) && type->cbFormat >= sizeof(WAVEFORMATEX) &&
            wave->wFormatTag == record.formatTag) {
            wave->nChannels = static_cast<WORD>(record.channels);
            wave->nSamplesPerSec = record.samplesPerSec;
            wave->wBitsPerSample = static_cast<WORD>(record.bitsPerSample);
            // Block alignment and byte rate are taken as given, not worked out. The caller keeps
            // them consistent: two channels of 16 bits at 48000 Hz need 4 and 192000.
            wave->nBlockAlign = static_cast<WORD>(record.blockAlign);
            wave->nAvgBytesPerSec = record.avgBytesPerSec;
            FreeFormatOf(config);
            config->SetFormat(type);
            DeleteMediaType(type);
            FreeFormatOf(config);
            return 1;
        }
        DeleteMediaType(type);
    }
    return 0;
}

int CGo7007Device::GetAudioFormat(AudioFormatRecord* record)
{
    if (!record) return 0;
    IAMStreamConfig* config = PinStreamConfig("Audio Capture");
    if (!config) return 0;
    AM_MEDIA_TYPE* type = nullptr;
    int result = 0;
    if (SUCCEEDED(config->GetFormat(&type)) && type) {
        const auto* wave = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        // The record is filled only from a complete wave format and otherwise keeps its old
        // contents. Its extraSize is set to 0 whatever the format's cbSize says.
        if (IsEqualGUID(type->formattype, FORMAT_WaveFormatEx) && type->cbFormat >= sizeof(WAVEFORMATEX)) {
            record->formatTag = wave->wFormatTag;
            record->samplesPerSec = wave->nSamplesPerSec;
            record->channels = wave->nChannels;
            record->bitsPerSample = wave->wBitsPerSample;
            record->blockAlign = wave->nBlockAlign;
            record->avgBytesPerSec = wave->nAvgBytesPerSec;
            record->extraSize = 0;
            result = 1;
        }
        DeleteMediaType(type);
    }
    config->Release();
    return result;
}

CTavrinCrossbar::CTavrinCrossbar(CRootGraph* graph, const GUID* category, const char* name, int mode)
    : CCrossbarCard(graph, category, name, mode)
{
    // Video kinds on inputs 0-2, the tuner's sound on 3, both external sounds on 4.
    CCrossbarWrapper::MapInputPins();
}

CTavrinCrossbar::CTavrinCrossbar(CRootGraph* graph, const CLSID* clsid) : CCrossbarCard(graph, clsid)
{
    // Both constructors apply the same input mapping. The qualified name calls the wrapper's own
    // version directly, without virtual dispatch.
    CCrossbarWrapper::MapInputPins();
}

CAPTURE_CARD(CTavrinCapture, 310, "Tavrin A/V Capture");
CROSSBAR_CARD(CTavrinCrossbar, 311, "Tavrin CrossBar");
