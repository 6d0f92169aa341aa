// The MainConcept MPEG filters as their modules register them, and the
// private interfaces through which callers drive them by method number
// (0-2 IUnknown). One declaration serves both sides: the stand-in filters
// answer these types and the system calls through them, so that the
// sanitizer's dynamic-type check sees the caller's own type.
#pragma once

#include <objbase.h>

// The classes, and the module file that serves each.
// {2BE4D180-6F2E-4B3A-B0BD-E880917238DC} "mcmuxmpeg.ax"
DEFINE_GUID(CLSID_MCMultiplexer, 0x2BE4D180, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
// {2BE4D170-6F2E-4B3A-B0BD-E880917238DC} "mceampeg.ax"
DEFINE_GUID(CLSID_MCAudioEncoder, 0x2BE4D170, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
// {2BE4D130-6F2E-4B3A-B0BD-E880917238DC} "mcdsmpeg.ax"
DEFINE_GUID(CLSID_MCAudioDecoder, 0x2BE4D130, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
// {2BE4D140-6F2E-4B3A-B0BD-E880917238DC} "mcdsmpeg.ax"
DEFINE_GUID(CLSID_MCVideoDecoder, 0x2BE4D140, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
// {2BE4D120-6F2E-4B3A-B0BD-E880917238DC} "mcspmpeg.ax"
DEFINE_GUID(CLSID_MCSplitter, 0x2BE4D120, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);

DEFINE_GUID(IID_IMCAudioSettings, 0x2BE4D152, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCMuxSettings, 0x2BE4D153, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCAudioParams, 0x2BE4D155, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCMuxParams, 0x2BE4D156, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCSplitterParams, 0x2BE4D121, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCDecoderFormats, 0x2BE4D141, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCDecoderParams, 0x2BE4D142, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);

// Stream types of the multiplexer and the audio encoder.
enum MCStreamType : LONG {
    MC_STREAM_MPEG1 = 0,
    MC_STREAM_VCD = 1,
    MC_STREAM_MPEG2 = 2,
    MC_STREAM_SVCD = 3,
    MC_STREAM_DVD = 4,
};

// Multiplexer parameter: audio waits for the first video sample.
#define MC_MUX_PARAM_AUDIO_SYNC_ON_FIRST_VIDEO 37

// The settings records handed over by address; their layouts are the vendor's.
#define MC_MUX_SETTINGS_RECORD_SIZE 108
#define MC_AUDIO_SETTINGS_RECORD_SIZE 36
#define MC_DECODER_FORMAT_RECORD_SIZE 40

// Index 3 reads a numbered parameter, index 4 writes one.
struct IMCParameters : IUnknown {
    virtual HRESULT GetParameter(LONG id, LONG* value) = 0;
    virtual HRESULT SetParameter(LONG id, LONG value) = 0;
};

struct IMCMuxParams : IMCParameters {};
COM_INTERFACE_IDENTITY(IMCMuxParams, IUnknown, IID_IMCMuxParams)
struct IMCAudioParams : IMCParameters {};
COM_INTERFACE_IDENTITY(IMCAudioParams, IUnknown, IID_IMCAudioParams)
struct IMCSplitterParams : IMCParameters {};
COM_INTERFACE_IDENTITY(IMCSplitterParams, IUnknown, IID_IMCSplitterParams)
struct IMCDecoderParams : IMCParameters {};
COM_INTERFACE_IDENTITY(IMCDecoderParams, IUnknown, IID_IMCDecoderParams)

struct IMCMuxSettings : IUnknown {
    virtual HRESULT GetStreamType(LONG* type) = 0;  // 3
    virtual HRESULT Setting4(LONG value) = 0;
    virtual HRESULT Setting5(LONG value) = 0;
    virtual HRESULT Setting6(void* record) = 0;  // MC_MUX_SETTINGS_RECORD_SIZE bytes
    virtual HRESULT Setting7(LONG first, LONG second) = 0;
    virtual HRESULT SetStreamType(LONG type) = 0;  // 8
};
COM_INTERFACE_IDENTITY(IMCMuxSettings, IUnknown, IID_IMCMuxSettings)

struct IMCAudioSettings : IUnknown {
    virtual HRESULT Setting3(LONG value) = 0;
    virtual HRESULT Setting4(LONG value) = 0;
    virtual HRESULT Setting5(LONG value) = 0;
    virtual HRESULT Setting6(LONG value) = 0;
    virtual HRESULT Setting7(LONG value) = 0;
    virtual HRESULT Setting8(LONG value) = 0;
    virtual HRESULT Setting9(LONG value) = 0;
    virtual HRESULT Setting10(LONG value) = 0;
    virtual HRESULT Setting11(LONG value) = 0;
    virtual HRESULT Setting12(void* record) = 0;  // MC_AUDIO_SETTINGS_RECORD_SIZE bytes
    // Fills a MC_AUDIO_SETTINGS_RECORD_SIZE record with the defaults of a stream type.
    virtual HRESULT Setting13(LONG streamType, void* record) = 0;
    virtual HRESULT SetStreamType(LONG type) = 0;  // 14
};
COM_INTERFACE_IDENTITY(IMCAudioSettings, IUnknown, IID_IMCAudioSettings)

struct IMCDecoderFormats : IUnknown {
    virtual HRESULT Format3(LONG first, LONG second) = 0;
    virtual HRESULT Format4(LONG first, LONG second) = 0;
    // Offers (TRUE) or withholds (FALSE) an output format, named by its FourCC.
    virtual HRESULT EnableOutputFormat(DWORD fourCC, BOOL enable) = 0;  // 5
    virtual HRESULT Format6(LONG value) = 0;
    virtual HRESULT Format7(void* record) = 0;  // MC_DECODER_FORMAT_RECORD_SIZE bytes
};
COM_INTERFACE_IDENTITY(IMCDecoderFormats, IUnknown, IID_IMCDecoderFormats)

// The records, as callers hold them.
struct MCMuxSettingsRecord {
    BYTE bytes[MC_MUX_SETTINGS_RECORD_SIZE];
};
struct MCAudioSettingsRecord {
    BYTE bytes[MC_AUDIO_SETTINGS_RECORD_SIZE];
};
struct MCDecoderFormatRecord {
    BYTE bytes[MC_DECODER_FORMAT_RECORD_SIZE];
};

// The encoders. {2BE4D150-...} "mcenmpeg.ax", {2BE4D160-...} "mcvempeg.ax"
DEFINE_GUID(CLSID_MCEncoder, 0x2BE4D150, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(CLSID_MCVideoEncoder, 0x2BE4D160, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCVideoSettings, 0x2BE4D151, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);
DEFINE_GUID(IID_IMCVideoParams, 0x2BE4D154, 0x6F2E, 0x4B3A, 0xB0, 0xBD, 0xE8, 0x80, 0x91, 0x72, 0x38, 0xDC);

// The video settings record; the offsets the encoders read from it.
#define MC_VIDEO_SETTINGS_RECORD_SIZE 880
#define MC_VIDEO_VCD_FLAG 48
#define MC_VIDEO_AVERAGE_BIT_RATE 64  // double, bit/s
#define MC_VIDEO_PEAK_BIT_RATE 72     // double, bit/s
#define MC_VIDEO_WIDTH 408
#define MC_VIDEO_HEIGHT 412
#define MC_VIDEO_BITS 812
// Where the encoder keeps the average bit rate again (after the byte at 812).
#define MC_VIDEO_AVERAGE_BIT_RATE_AGAIN 821

struct MCVideoSettingsRecord {
    BYTE bytes[MC_VIDEO_SETTINGS_RECORD_SIZE];
};

struct IMCVideoParams : IMCParameters {};
COM_INTERFACE_IDENTITY(IMCVideoParams, IUnknown, IID_IMCVideoParams)

struct IMCVideoSettings : IUnknown {
    virtual HRESULT Setting3(LONG value) = 0;
    virtual HRESULT Setting4(LONG value) = 0;
    virtual HRESULT Setting5(LONG value) = 0;
    virtual HRESULT Setting6(LONG value) = 0;
    virtual HRESULT Setting7(LONG first, LONG second, LONG third) = 0;
    virtual HRESULT Setting8(LONG first, LONG second, LONG third) = 0;
    virtual HRESULT Setting9(LONG value) = 0;
    virtual HRESULT Setting10(LONG value) = 0;
    virtual HRESULT Setting11(LONG first, LONG second, LONG third, LONG fourth) = 0;
    virtual HRESULT GetSettings(void* record) = 0;                      // 12: MC_VIDEO_SETTINGS_RECORD_SIZE bytes
    virtual HRESULT SetSettings(const void* record) = 0;                // 13
    virtual HRESULT GetDefaults(LONG streamType, LONG pal, void* record) = 0;  // 14
    virtual HRESULT Setting15(LONG first, LONG second) = 0;
};
COM_INTERFACE_IDENTITY(IMCVideoSettings, IUnknown, IID_IMCVideoSettings)
