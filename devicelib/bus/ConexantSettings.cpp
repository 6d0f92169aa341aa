/*
 * Moves the encoder's settings between a record in memory and the driver, one property call per
 * item, and also handles the driver's version, its firmware and a text dump of the record. The
 * Setting table ties a 4-byte property to a field of the record; audio data rate, format pair and
 * bitrate block have shapes of their own. Reads fill such a field only when the driver answers,
 * and writes pass over refused items and send Commit after the last one. The oldForm argument
 * picks the short or long bitrate block, and ConexantUseOldBitrateInterface looks that choice up
 * in the registry.
 */
#include "ConexantSettings.h"

#include <share.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ConexantAccess.h"
#include "InterfaceCall.h"

using namespace conexant;

namespace {

constexpr DWORD kBitrateProperty = 1;
constexpr DWORD kAudioDataRateProperty = 5;
constexpr DWORD kFormatPairProperty = 6;
constexpr DWORD kTVEncodeFormatProperty = 4;
constexpr DWORD kPreFilterProperty = 42;
constexpr DWORD kCommitProperty = 62;
constexpr DWORD kPortFlagsOn = 22;
constexpr DWORD kPortFlagsOff = 24;
constexpr DWORD kBitrateLength = 18;
constexpr DWORD kOldBitrateLength = 10;
constexpr DWORD kVersionLength = 20;
constexpr int kVersionField = 10;
constexpr int kVersionTries = 80;
constexpr DWORD kVersionPauseMs = 50;

// A setting carried by a 4-byte property, kept in the record as one byte or
// as four.
struct Setting {
    DWORD id;
    size_t offset;
    size_t width;
};

// The width must match the field in the record: 4 on a one-byte field would overwrite the three
// bytes after it. On the driver's side each of these is a DWORD, whatever the width.
constexpr Setting kVideoInMode = {2, offsetof(ConexantEncoderSettings, bVideoInMode), 1};
constexpr Setting kTVEncodeFormat = {4, offsetof(ConexantEncoderSettings, bTVEncodeFormat), 1};
constexpr Setting kTVDecodeFormat = {60, offsetof(ConexantEncoderSettings, bTVDecodeFormat), 1};
constexpr Setting kInverseTel = {50, offsetof(ConexantEncoderSettings, bInverseTel), 4};
constexpr Setting kStreamOutputMode = {0, offsetof(ConexantEncoderSettings, bStreamOutputMode), 1};
constexpr Setting kTransportOutputMode = {54, offsetof(ConexantEncoderSettings, bTransportOutputMode), 4};
constexpr Setting kVideoResolution = {3, offsetof(ConexantEncoderSettings, bVideoResolution), 1};
constexpr Setting kAudioSamplingRate = {11, offsetof(ConexantEncoderSettings, bAudioSamplingRate), 1};
constexpr Setting kAudioOutputMode = {12, offsetof(ConexantEncoderSettings, bAudioOutputMode), 1};
constexpr Setting kCRCState = {13, offsetof(ConexantEncoderSettings, bCRCState), 1};
constexpr Setting kClosedGOP = {7, offsetof(ConexantEncoderSettings, bClosedGOP), 4};

BYTE* At(ConexantEncoderSettings* settings, size_t offset) { return reinterpret_cast<BYTE*>(settings) + offset; }

void Store(ConexantEncoderSettings* settings, const Setting& setting, DWORD value)
{
    // Copies from the low end of the little-endian value, so a one-byte field keeps the low byte:
    // 0x0000010A is stored as 0x0A. Load does the reverse and leaves the upper bytes zero.
    std::memcpy(At(settings, setting.offset), &value, setting.width);
}

DWORD Load(ConexantEncoderSettings* settings, const Setting& setting)
{
    DWORD value = 0;
    std::memcpy(&value, At(settings, setting.offset), setting.width);
    return value;
}

bool HasProperties(IUnknown* filter)
{
    // Tested once at the start because the later calls drop their results; without this a filter
    // with no property set would look like a success.
    if (!filter) return false;
    IKsPropertySet* properties = nullptr;
    if (FAILED(filter->QueryInterface(IID_IKsPropertySet, reinterpret_cast<void**>(&properties)))) return false;
    ReleaseInterface(properties);
    return true;
}

// The bitrate block: byte 0 the mode, 4-5 the bitrate, 6-9 the variance,
// 10-13 the mux rate, 14-17 the padding (the old form ends after 10 bytes).
struct BitrateBlock {
    BYTE bytes[kBitrateLength] = {};

    void From(const ConexantEncoderSettings& s)
    {
        bytes[0] = s.bEncodingMode;
        // The fields lie at fixed offsets with no regard to alignment, hence the copies: a
        // wVideoBitrate of 6000, 0x1770, goes out as 70 17.
        std::memcpy(bytes + 4, &s.wVideoBitrate, 2);
        std::memcpy(bytes + 6, &s.bVariance, 4);
        std::memcpy(bytes + 10, &s.dwMuxRate, 4);
        std::memcpy(bytes + 14, &s.dwVBRPadding, 4);
    }
    void To(ConexantEncoderSettings& s, bool oldForm) const
    {
        s.bEncodingMode = bytes[0];
        std::memcpy(&s.wVideoBitrate, bytes + 4, 2);
        std::memcpy(&s.bVariance, bytes + 6, 4);
        // Cleared before the old-form exit, so the record does not keep a mux rate or padding from
        // an earlier read that this form cannot carry.
        s.dwMuxRate = 0;
        s.dwVBRPadding = 0;
        if (oldForm) return;
        std::memcpy(&s.dwMuxRate, bytes + 10, 4);
        std::memcpy(&s.dwVBRPadding, bytes + 14, 4);
    }
};

// The driver's answers to the settings read, each kept only when the Get
// succeeded.
class SettingsReader {
public:
    SettingsReader(ConexantEncoderSettings* settings, IUnknown* filter) : m_settings(settings), m_filter(filter) {}

    void Take(const Setting& setting, bool keep = true)
    {
        DWORD value = 0;
        // The Get comes before the test of keep, so the driver is asked even for a value that is
        // then dropped; that keeps its sequence of calls the same for both kinds of read. A
        // refused Get leaves the field as it was.
        if (ConexantGetProperty(m_filter, setting.id, &value, sizeof value) && keep) Store(m_settings, setting, value);
    }
    void TakeAudioDataRate(bool keep = true)
    {
        BYTE rate = 0;
        if (ConexantGetProperty(m_filter, kAudioDataRateProperty, &rate, 1) && keep) m_settings->bAudioDataRate = rate;
    }
    void TakeFormatPair(bool keep = true)
    {
        DWORD pair[2] = {};
        if (ConexantGetProperty(m_filter, kFormatPairProperty, pair, sizeof pair) && keep) {
            m_settings->wFormat1 = static_cast<WORD>(pair[0]);
            m_settings->wFormat2 = static_cast<WORD>(pair[1]);
        }
    }
    void TakeBitrate(bool oldForm)
    {
        BitrateBlock block;
        if (ConexantGetProperty(m_filter, kBitrateProperty, block.bytes, oldForm ? kOldBitrateLength : kBitrateLength))
            block.To(*m_settings, oldForm);
    }

private:
    ConexantEncoderSettings* m_settings;
    IUnknown* m_filter;
};

void SetSetting(IUnknown* filter, ConexantEncoderSettings* settings, const Setting& setting)
{
    DWORD value = Load(settings, setting);
    // The result is dropped, so a property the driver lacks does not keep the later ones from
    // being sent.
    ConexantSetProperty(filter, setting.id, &value, sizeof value);
}

void SetAudioDataRate(IUnknown* filter, ConexantEncoderSettings* settings)
{
    BYTE rate = settings->bAudioDataRate;
    ConexantSetProperty(filter, kAudioDataRateProperty, &rate, 1);
}

void SetFormatPair(IUnknown* filter, ConexantEncoderSettings* settings)
{
    DWORD pair[2] = {settings->wFormat1, settings->wFormat2};
    ConexantSetProperty(filter, kFormatPairProperty, pair, sizeof pair);
}

void SetBitrate(IUnknown* filter, ConexantEncoderSettings* settings, bool oldForm)
{
    BitrateBlock block;
    block.From(*settings);
    ConexantSetProperty(filter, kBitrateProperty, block.bytes, oldForm ? kOldBitrateLength : kBitrateLength);
}

void Commit(IUnknown* filter)
{
    BYTE zeros[8] = {};
    ConexantSetProperty(filter, kCommitProperty, zeros, sizeof zeros);
}

// The read of every setting the driver has, in the driver's order; `subset`
// keeps only those the Sablon device uses.
void ReadAll(ConexantEncoderSettings* settings, IUnknown* filter, bool oldForm, bool subset)
{
    SettingsReader reader(settings, filter);
    // With subset set, kVideoInMode, kTVEncodeFormat, kTVDecodeFormat, kInverseTel and
    // kTransportOutputMode are still read, but their fields keep what they held.
    const bool all = !subset;
    reader.Take(kVideoInMode, all);
    reader.Take(kTVEncodeFormat, all);
    reader.Take(kTVDecodeFormat, all);
    reader.Take(kInverseTel, all);
    reader.Take(kStreamOutputMode);
    reader.Take(kTransportOutputMode, all);
    reader.Take(kVideoResolution);
    reader.Take(kAudioSamplingRate);
    reader.Take(kAudioOutputMode);
    reader.TakeAudioDataRate();
    reader.Take(kCRCState);
    reader.Take(kClosedGOP);
    reader.TakeFormatPair();
    reader.TakeBitrate(oldForm);
}

void Defaults(ConexantEncoderSettings* settings)
{
    // Set before reading, these values survive wherever the driver refuses a Get. Fields not named
    // here start at 0; stream mode 10 is the one ModeName calls DVD.
    std::memset(settings, 0, sizeof *settings);
    settings->bStreamOutputMode = 10;
    settings->bTVEncodeFormat = 1;
    settings->bTVDecodeFormat = 1;
    settings->bAudioSamplingRate = 1;
    settings->bClosedGOP = 1;
    settings->bInverseTel = 1;
    settings->dwStorageCap = 2;
}

// The first number of "a.b.c" as a × 100000 + b × 1000 + c; parts missing
// count 0. The field need not end in a terminator.
int VersionValue(const char* field)
{
    // One byte longer than the field and zeroed, so that sscanf stops even when all ten characters
    // are used.
    char text[kVersionField + 1] = {};
    std::memcpy(text, field, kVersionField);
    int a = 0, b = 0, c = 0;
    char dot1 = 0, dot2 = 0;
    // The separators are read as single characters, whatever they are: "1.2.3" gives 100000 + 2000
    // + 3 = 102003, "1.5" gives 105000 and text without a number 0. Values sort as versions only
    // while b is below 100 and c below 1000.
    std::sscanf(text, "%d%c%d%c%d", &a, &dot1, &b, &dot2, &c);
    return a * 100000 + b * 1000 + c;
}

bool ReadVersion(IUnknown* filter, char* text)
{
    std::memset(text, 0, kVersionLength);
    return ConexantGetProperty(filter, kVersionProperty, text, kVersionLength) != 0;
}

}  // namespace

BOOL ConexantGetTVEncodeFormat(IUnknown* filter, DWORD* format)
{
    DWORD value = 0;
    if (!ConexantGetProperty(filter, kTVEncodeFormatProperty, &value, sizeof value)) return 0;
    if (format) *format = value;
    return 1;
}

BOOL ConexantSetTVEncodeFormat(IUnknown* filter, DWORD format)
{
    return ConexantSetProperty(filter, kTVEncodeFormatProperty, &format, sizeof format);
}

BOOL ConexantGetPreFilter(PreFilterInfo* info, IUnknown* filter)
{
    if (!info) return 0;
    return ConexantGetProperty(filter, kPreFilterProperty, info, sizeof *info);
}

BOOL ConexantSetPreFilter(IUnknown* filter, PreFilterInfo* info)
{
    if (!info) return 0;
    return ConexantSetProperty(filter, kPreFilterProperty, info, sizeof *info);
}

BOOL ConexantDefaultPreFilter(PreFilterInfo* info)
{
    std::memset(info, 0, sizeof *info);
    info->dwMedianCoringLumaLo = 255;
    info->dwMedianCoringChromaLo = 255;
    info->dwLumaSpatialFlt = 3;
    info->dwChromaSpatialFlt = 1;
    info->dwDNRSmoothFactor = 200;
    info->dwDNR_Ntlf_Max_Y = 15;
    info->dwDNR_Ntlf_Max_UV = 15;
    info->dwDNRTemporalMultFactor = 48;
    info->dwDNRTemporalAddFactor = 4;
    info->dwDNRSpatialMultFactor = 21;
    info->dwDNRSpatialSubFactor = 2;
    info->dwVIMZoneWidth = 16;
    info->dwVIMZoneHeight = 2;
    return 0;
}

BOOL ConexantSetPortFlags(IUnknown* filter)
{
    const struct {
        DWORD id;
        BYTE port;
        DWORD on;
    } flags[] = {{kPortFlagsOn, 3, 1}, {kPortFlagsOn, 13, 1}, {kPortFlagsOff, 3, 0}, {kPortFlagsOff, 13, 0}};
    for (const auto& flag : flags) {
        // Five bytes, the port followed at once by the DWORD: the first call sends 03 01 00 00 00
        // to property 22. A struct of BYTE and DWORD would normally be padded to eight. The
        // driver's answers are not looked at, so the result is 1 in every case.
        BYTE buffer[5] = {flag.port};
        std::memcpy(buffer + 1, &flag.on, 4);
        ConexantSetProperty(filter, flag.id, buffer, sizeof buffer);
    }
    return 1;
}

namespace {

BOOL ClearProperty(IUnknown* filter, DWORD id)
{
    if (!HasProperties(filter)) return 0;
    BYTE zero = 0;
    ConexantSetProperty(filter, id, &zero, 1);
    return 1;
}

}  // namespace

BOOL ConexantClearProperty63(IUnknown* filter) { return ClearProperty(filter, 63); }

BOOL ConexantClearProperty64(IUnknown* filter) { return ClearProperty(filter, 64); }

BOOL ConexantReadEncoderSettings(ConexantEncoderSettings* settings, IUnknown* filter, IUnknown* storage,
                                 BOOL oldForm)
{
    if (!settings || !HasProperties(filter)) return 0;
    Defaults(settings);
    ReadAll(settings, filter, oldForm != 0, false);
    settings->nCleared = 0;
    ConexantGetProperty(filter, kPreFilterProperty, &settings->preFilter, sizeof settings->preFilter);
    // Storage is optional: without it dwStorageCap keeps the default of 2. One that lacks the
    // interface makes the result 0, although the record has been filled by then.
    if (!storage) return 1;
    IConexantStorage* source = nullptr;
    if (FAILED(storage->QueryInterface(IID_IConexantStorage, reinterpret_cast<void**>(&source))) || !source)
        return 0;
    settings->dwStorageCap = source->GetStorageCap();
    source->Release();
    return 1;
}

BOOL ConexantWriteEncoderSettings(ConexantEncoderSettings* settings, IUnknown* filter, IUnknown* storage,
                                  BOOL oldForm)
{
    if (!settings || !HasProperties(filter)) return 0;
    // bVideoInMode, bTVEncodeFormat, bTVDecodeFormat and the pre-filter are read into the record
    // but not sent here; ConexantSetTVEncodeFormat and ConexantSetPreFilter cover two of them. The
    // result is 1 even when the driver refuses settings.
    SetSetting(filter, settings, kStreamOutputMode);
    SetSetting(filter, settings, kVideoResolution);
    SetSetting(filter, settings, kTransportOutputMode);
    SetFormatPair(filter, settings);
    SetSetting(filter, settings, kAudioSamplingRate);
    SetSetting(filter, settings, kAudioOutputMode);
    SetAudioDataRate(filter, settings);
    SetSetting(filter, settings, kCRCState);
    SetSetting(filter, settings, kClosedGOP);
    SetBitrate(filter, settings, oldForm != 0);
    SetSetting(filter, settings, kInverseTel);
    Commit(filter);
    IConexantStorage* source = nullptr;
    // Here a storage without the interface is passed over and does not change the result, unlike
    // in the read.
    if (storage && SUCCEEDED(storage->QueryInterface(IID_IConexantStorage, reinterpret_cast<void**>(&source))) &&
        source) {
        source->SetStorageCap(settings->dwStorageCap);
        source->Release();
    }
    return 1;
}

BOOL ConexantReadEncoderSettings2(ConexantEncoderSettings* settings, IUnknown* filter, BOOL oldForm)
{
    if (!settings || !HasProperties(filter)) return 0;
    // No defaults are set first, so the caller must hand in an initialised record: refused and
    // dropped items keep its values, and the pre-filter is not read.
    ReadAll(settings, filter, oldForm != 0, true);
    settings->dwStorageCap = 2;
    return 1;
}

BOOL ConexantWriteEncoderSettings2(ConexantEncoderSettings* settings, IUnknown* filter, BOOL oldForm)
{
    if (!settings || !HasProperties(filter)) return 0;
    // Differs from ConexantWriteEncoderSettings in leaving out kTransportOutputMode and
    // kInverseTel, whose values the subset read does not keep, and the storage cap.
    SetSetting(filter, settings, kStreamOutputMode);
    SetSetting(filter, settings, kVideoResolution);
    SetFormatPair(filter, settings);
    SetSetting(filter, settings, kAudioSamplingRate);
    SetSetting(filter, settings, kAudioOutputMode);
    SetAudioDataRate(filter, settings);
    SetSetting(filter, settings, kCRCState);
    SetSetting(filter, settings, kClosedGOP);
    SetBitrate(filter, settings, oldForm != 0);
    Commit(filter);
    return 1;
}

BOOL ConexantCheckVersion(IUnknown* filter)
{
    char text[kVersionLength];
    if (!ReadVersion(filter, text)) return 0;
    const int version = VersionValue(text);
    // The first field decides alone unless it equals kWaitingVersion: lower is refused, higher
    // accepted at once.
    if (version < kWaitingVersion) return 0;
    if (version > kWaitingVersion) return 1;
    // At that one version the second field is polled every 50 ms, so the caller can be held for
    // about 4 seconds. A value of 1, as from "0.0.1", means keep waiting; the first other value
    // settles it, and a failed read ends the wait with 0.
    for (int attempt = 0; attempt < kVersionTries; ++attempt) {
        Sleep(kVersionPauseMs);
        if (!ReadVersion(filter, text)) return 0;
        const int firmware = VersionValue(text + kVersionField);
        if (firmware != 1) return firmware > kReadyVersion ? 1 : 0;
    }
    return 0;
}

BOOL ConexantLoadFirmware(IUnknown* filter, const char* path)
{
    if (!path) return 0;
    FILE* file = _fsopen(path, "rb", _SH_DENYNO);
    if (!file) return 0;
    // Zeroed and larger than the image: the trailer written below reaches 12 bytes past it, so
    // kFirmwareBufferLength must allow for that, and bytes not set there go out as 0.
    std::vector<BYTE> buffer(kFirmwareBufferLength, 0);
    // A shorter file is refused before the driver sees anything; of a longer one only the first
    // kFirmwareImageLength bytes are used.
    const size_t read = std::fread(buffer.data(), 1, kFirmwareImageLength, file);
    std::fclose(file);
    if (read != kFirmwareImageLength) return 0;
    const DWORD format = 2;
    const DWORD last = 1;
    std::memcpy(&buffer[kFirmwareImageLength], &format, 4);
    buffer[kFirmwareImageLength + 4] = 6;
    std::memcpy(&buffer[kFirmwareImageLength + 8], &last, 4);
    return ConexantSetSetProperty(filter, PROPSETID_ConexantFirmware, kFirmwareProperty, buffer.data(),
                                  static_cast<DWORD>(buffer.size()));
}

BOOL ConexantUseOldBitrateInterface()
{
    HKEY key = nullptr;
    // Full access is requested, so a process without write rights to the key fails here too and
    // gets the old form.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Services\\Conexant\\Parameters\\iVac15\\Driver",
                      0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 1;
    DWORD value = 1;
    DWORD type = 0;
    DWORD size = sizeof value;
    LSTATUS status =
        RegQueryValueExA(key, "OldEncoderBitrateInterface", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
    RegCloseKey(key);
    // The old form is the default; only a value that exists, is four bytes long and is zero
    // selects the long block. The registry type is not checked.
    return (status == ERROR_SUCCESS && size == sizeof value && value == 0) ? 0 : 1;
}

namespace {

const char* ModeName(BYTE mode)
{
    switch (mode) {
    case 2: return "MPEG1";
    case 10: return "DVD";
    case 11: return "VCD";
    case 12: return "SVCD";
    default: return "other";
    }
}

}  // namespace

BOOL ConexantDumpSettings(const ConexantEncoderSettings* settings, const char* path)
{
    if (!settings || !path) return 0;
    FILE* file = _fsopen(path, "w", _SH_DENYNO);
    if (!file) return 0;
    const ConexantEncoderSettings& s = *settings;
    std::fprintf(file, "Mode = %s\n", ModeName(s.bStreamOutputMode));
    const struct {
        const char* format;
        // Wide enough to take a DWORD in the braces without a narrowing error. The cast to int
        // when printing matches %d, so a DWORD from 0x80000000 up is shown as negative.
        long long value;
    } lines[] = {
        {"bVideoInMode = %d\n", s.bVideoInMode},
        {"bTVEncodeFormat = %d\n", s.bTVEncodeFormat},
        {"bTVDecodeFormat = %d\n", s.bTVDecodeFormat},
        {"dwStorageCap = %d\n", s.dwStorageCap},
        {"wVideoBitrate =%d\n", s.wVideoBitrate},
        {"bEncodingMode= %d\n", s.bEncodingMode},
        {"bVariance = %d\n", s.bVariance},
        {"dwMuxRate = %d\n", s.dwMuxRate},
        {"dwVBRPadding =%d\n", s.dwVBRPadding},
        {"bVideoResolution= %d\n", s.bVideoResolution},
        {"bStreamOutputMode= %d\n", s.bStreamOutputMode},
        {"bMPEGAudLayer =%d\n", s.bMPEGAudLayer},
        {"bAudioSamplingRate= %d\n", s.bAudioSamplingRate},
        {"bAudioDataRate =%d\n", s.bAudioDataRate},
        {"bAudioOutputMode= %d\n", s.bAudioOutputMode},
        {"bCRCState =%d\n", s.bCRCState},
        {"bGOPStructure= %d\n", s.bGOPStructure},
        {"bAudioEncodingMode =%d\n", s.bAudioEncodingMode},
        {"bClosedGOP= %d\n", s.bClosedGOP},
        {"bInverseTel =%d\n", s.bInverseTel},
        {"bTransportOutputMode= %d\n", s.bTransportOutputMode},
        {"nSharpness =%d\n", s.nSharpness},
        {"nBrightness= %d\n", s.nBrightness},
        {"nContrast =%d\n", s.nContrast},
        {"nSaturation= %d\n", s.nSaturation},
        {"nHue =%d\n", s.nHue},
    };
    for (const auto& line : lines) std::fprintf(file, line.format, static_cast<int>(line.value));
    // The names must follow the field order of PreFilterInfo, as they are paired by position. The
    // assertion below catches a missing or extra name but not two swapped ones.
    static const char* const kPreFilterNames[] = {
        "dwDisableFilter", "dwMedianFilter", "dwMedianCoringLumaHi", "dwMedianCoringLumaLo", "dwMedianCoringChromaHi",
        "dwMedianCoringChromaLo", "dwLumaSpatialFlt", "dwChromaSpatialFlt", "dwDNRMode", "dwDNRSpatialFltLevel",
        "dwDNRTemporalFltLevel", "dwDNRSmoothFactor", "dwDNR_Ntlf_Max_Y", "dwDNR_Ntlf_Max_UV",
        "dwDNRTemporalMultFactor", "dwDNRTemporalAddFactor", "dwDNRSpatialMultFactor", "dwDNRSpatialSubFactor",
        "dwLumaNLTFLevel", "dwLumaNLTFCoEffIndex", "dwLumaNLTFCoEffValue", "dwVIMZoneWidth", "dwVIMZoneHeight",
        "dwReserved1", "dwReserved2", "dwReserved3", "dwReserved4"};
    static_assert(std::size(kPreFilterNames) * sizeof(DWORD) == sizeof(PreFilterInfo));
    DWORD fields[std::size(kPreFilterNames)];
    std::memcpy(fields, &s.preFilter, sizeof fields);
    for (size_t i = 0; i < std::size(kPreFilterNames); ++i)
        std::fprintf(file, "PreFilterInfo.%s = %d\n", kPreFilterNames[i], static_cast<int>(fields[i]));
    std::fclose(file);
    return 1;
}
