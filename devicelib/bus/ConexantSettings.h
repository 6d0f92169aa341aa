// The encoder settings of Conexant's MPEG-2 encoder driver, read and written
// as one record through the driver's encoder property set, dumped to a text
// file; the driver version check, the firmware download and the registry flag
// that selects the old form of the bitrate block.
//
// Every function asks the driver whether the property supports the call
// before making it; an unsupported property is skipped and keeps the
// record's value.
#pragma once

#include <windows.h>

#include <ksproxy.h>

#include <cstddef>

#pragma pack(push, 1)
struct PreFilterInfo {
    DWORD dwDisableFilter;
    DWORD dwMedianFilter;
    DWORD dwMedianCoringLumaHi;
    DWORD dwMedianCoringLumaLo;
    DWORD dwMedianCoringChromaHi;
    DWORD dwMedianCoringChromaLo;
    DWORD dwLumaSpatialFlt;
    DWORD dwChromaSpatialFlt;
    DWORD dwDNRMode;
    DWORD dwDNRSpatialFltLevel;
    DWORD dwDNRTemporalFltLevel;
    DWORD dwDNRSmoothFactor;
    DWORD dwDNR_Ntlf_Max_Y;
    DWORD dwDNR_Ntlf_Max_UV;
    DWORD dwDNRTemporalMultFactor;
    DWORD dwDNRTemporalAddFactor;
    DWORD dwDNRSpatialMultFactor;
    DWORD dwDNRSpatialSubFactor;
    DWORD dwLumaNLTFLevel;
    DWORD dwLumaNLTFCoEffIndex;
    DWORD dwLumaNLTFCoEffValue;
    DWORD dwVIMZoneWidth;
    DWORD dwVIMZoneHeight;
    DWORD dwReserved1;
    DWORD dwReserved2;
    DWORD dwReserved3;
    DWORD dwReserved4;
};
static_assert(sizeof(PreFilterInfo) == 108);

struct ConexantEncoderSettings {
    BYTE bStreamOutputMode;  // 2 MPEG1, 10 DVD, 11 VCD, 12 SVCD
    BYTE bVideoResolution;
    BYTE bEncodingMode;
    BYTE reserved3;
    WORD wVideoBitrate;
    WORD reserved6;
    DWORD bVariance;
    DWORD dwMuxRate;
    DWORD dwVBRPadding;
    WORD wFormat1;  // the two values of property 6
    WORD wFormat2;
    BYTE bMPEGAudLayer;
    BYTE bAudioSamplingRate;
    BYTE bAudioDataRate;
    BYTE bAudioOutputMode;
    BYTE bCRCState;
    BYTE bGOPStructure;
    BYTE bAudioEncodingMode;
    BYTE reserved31;
    DWORD bClosedGOP;
    DWORD dwStorageCap;
    BYTE reserved40[28];
    PreFilterInfo preFilter;
    BYTE bVideoInMode;
    BYTE bTVEncodeFormat;
    BYTE bTVDecodeFormat;
    BYTE reserved179;
    int nSharpness;
    int nBrightness;
    int nContrast;
    int nSaturation;
    int nHue;
    int bInverseTel;
    int bTransportOutputMode;
    int nCleared;  // cleared by the full read
};
#pragma pack(pop)
static_assert(offsetof(ConexantEncoderSettings, wFormat1) == 20);
static_assert(offsetof(ConexantEncoderSettings, bClosedGOP) == 32);
static_assert(offsetof(ConexantEncoderSettings, preFilter) == 68);
static_assert(offsetof(ConexantEncoderSettings, bVideoInMode) == 176);
static_assert(offsetof(ConexantEncoderSettings, nSharpness) == 180);
static_assert(offsetof(ConexantEncoderSettings, nCleared) == 208);

// The storage capability of the encoder's storage source.
// {43705740-5EF5-11D2-BE8A-001061B07491}
inline constexpr GUID IID_IConexantStorage = {
    0x43705740, 0x5EF5, 0x11D2, {0xBE, 0x8A, 0x00, 0x10, 0x61, 0xB0, 0x74, 0x91}};
struct IConexantStorage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual DWORD STDMETHODCALLTYPE GetStorageCap() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetStorageCap(DWORD storageCap) = 0;
};

// The firmware download's property set.
// {EE6C0342-E3A9-11D2-A53E-00A0C9EF506A}
inline constexpr GUID PROPSETID_ConexantFirmware = {
    0xEE6C0342, 0xE3A9, 0x11D2, {0xA5, 0x3E, 0x00, 0xA0, 0xC9, 0xEF, 0x50, 0x6A}};

namespace conexant {
inline constexpr size_t kFirmwareImageLength = 262144;
// The image, then the trailer: 2 at +0, 6 at +4, 1 at +8.
inline constexpr size_t kFirmwareBufferLength = kFirmwareImageLength + 12;
inline constexpr DWORD kFirmwareProperty = 5;
inline constexpr DWORD kVersionProperty = 27;
// Versions are a × 100000 + b × 1000 + c for "a.b.c".
inline constexpr int kWaitingVersion = 200052;
inline constexpr int kReadyVersion = 204020;
}  // namespace conexant

BOOL ConexantGetTVEncodeFormat(IUnknown* filter, DWORD* format);
BOOL ConexantSetTVEncodeFormat(IUnknown* filter, DWORD format);
BOOL ConexantGetPreFilter(PreFilterInfo* info, IUnknown* filter);
BOOL ConexantSetPreFilter(IUnknown* filter, PreFilterInfo* info);
// Zero, then the driver's defaults; returns 0.
BOOL ConexantDefaultPreFilter(PreFilterInfo* info);
BOOL ConexantSetPortFlags(IUnknown* filter);
BOOL ConexantClearProperty63(IUnknown* filter);
BOOL ConexantClearProperty64(IUnknown* filter);

// The whole record; `storage` (may be null) supplies dwStorageCap. `oldForm`
// selects the 10-byte bitrate block. 0 without IKsPropertySet.
BOOL ConexantReadEncoderSettings(ConexantEncoderSettings* settings, IUnknown* filter, IUnknown* storage,
                                 BOOL oldForm);
BOOL ConexantWriteEncoderSettings(ConexantEncoderSettings* settings, IUnknown* filter, IUnknown* storage,
                                  BOOL oldForm);
// The subsets the Sablon device uses.
BOOL ConexantReadEncoderSettings2(ConexantEncoderSettings* settings, IUnknown* filter, BOOL oldForm);
BOOL ConexantWriteEncoderSettings2(ConexantEncoderSettings* settings, IUnknown* filter, BOOL oldForm);

// 1 when the driver's version is new enough, waiting up to 80 × 50 ms for a
// driver of version 2.0.52 to report its firmware.
BOOL ConexantCheckVersion(IUnknown* filter);
// A 256 KiB firmware image with its trailer, in one Set; 0 for a file that
// is missing or shorter than the image.
BOOL ConexantLoadFirmware(IUnknown* filter, const char* path);
// 1 unless the driver's registry value says 0.
BOOL ConexantUseOldBitrateInterface();
BOOL ConexantDumpSettings(const ConexantEncoderSettings* settings, const char* path);
