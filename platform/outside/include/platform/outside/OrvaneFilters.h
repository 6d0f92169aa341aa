// The private filters installed with the suite: the deinterlace filter that
// also takes still pictures, the audio and video switch, and the time-shift
// filter; and their private interfaces, reached by method number (0-2
// IUnknown). One declaration serves both sides, the stand-in filters and
// their callers.
#pragma once

#include <objbase.h>
#include <oleauto.h>

// {C5683497-12D5-4ED1-BF8D-E53B349B0981} "Orvane Deinterlace Filter"
DEFINE_GUID(CLSID_OrvaneDeinterlace, 0xC5683497, 0x12D5, 0x4ED1, 0xBF, 0x8D, 0xE5, 0x3B, 0x34, 0x9B, 0x09, 0x81);
// {15D81FE9-49E4-436B-A52E-7274E3EB4140} "Orvane AV Switch"
DEFINE_GUID(CLSID_OrvaneAVSwitch, 0x15D81FE9, 0x49E4, 0x436B, 0xA5, 0x2E, 0x72, 0x74, 0xE3, 0xEB, 0x41, 0x40);
// {C234F3EE-E66E-4519-8339-C99EFAD354E0} "TimeShift"
DEFINE_GUID(CLSID_OrvaneTimeShift, 0xC234F3EE, 0xE66E, 0x4519, 0x83, 0x39, 0xC9, 0x9E, 0xFA, 0xD3, 0x54, 0xE0);

DEFINE_GUID(IID_IDeinterlaceSettings, 0x52B164A9, 0x4F2D, 0x4851, 0xB8, 0xC6, 0x02, 0xC4, 0x4F, 0x9E, 0x40, 0xCD);
DEFINE_GUID(IID_IAVSwitchControl, 0xA4E9C28B, 0xBE58, 0x44E1, 0x9C, 0xF8, 0xC9, 0xCA, 0x20, 0xF3, 0xC0, 0xC9);
DEFINE_GUID(IID_ITimeShiftControl, 0xFD5010A2, 0x8EBE, 0x11CE, 0x81, 0x83, 0x00, 0xAA, 0x00, 0x57, 0x7D, 0xA1);

// The deinterlace modes are numbered from this base.
#define DEINTERLACE_MODE_BASE 1022
#define DEINTERLACE_LEVEL_MAX 10
// Picture formats of SnapPicture.
#define SNAP_FORMAT_BMP 1
#define SNAP_FORMAT_JPEG 2

struct IDeinterlaceSettings : IUnknown {
    virtual HRESULT GetMode(int* mode) = 0;  // 3
    virtual HRESULT SetMode(int mode) = 0;
    virtual HRESULT GetEnabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT SetEnabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT GetSecondSwitch(VARIANT_BOOL* on) = 0;
    virtual HRESULT SetSecondSwitch(VARIANT_BOOL on) = 0;
    virtual HRESULT GetLevel(int* level) = 0;
    virtual HRESULT SetLevel(int level) = 0;  // 10
    // Writes the last picture the filter passed to `file`.
    virtual HRESULT SnapPicture(LPCWSTR file, int format, int quality) = 0;  // 11
    virtual HRESULT GetOption(VARIANT_BOOL* on) = 0;
    virtual HRESULT SetOption(VARIANT_BOOL on) = 0;  // 13
};
COM_INTERFACE_IDENTITY(IDeinterlaceSettings, IUnknown, IID_IDeinterlaceSettings)

struct IAVSwitchControl : IUnknown {
    virtual HRESULT GetSwitch(VARIANT_BOOL* on) = 0;  // 3
    virtual HRESULT SetSwitch(VARIANT_BOOL on) = 0;   // 4
};
COM_INTERFACE_IDENTITY(IAVSwitchControl, IUnknown, IID_IAVSwitchControl)

// Positions are byte offsets into the held stream: playback, held, capacity.
struct ITimeShiftControl : IUnknown {
    virtual HRESULT Seek(const LONGLONG* position) = 0;  // 3
    virtual HRESULT GetPositions(LONGLONG* playback, LONGLONG* held, LONGLONG* capacity) = 0;
    // `keep` set: the buffer fills once and the files stay; clear: it wraps
    // and the files go at Stop.
    virtual HRESULT SetBuffer(const LONGLONG* bytes, LONG keep) = 0;  // 5
    virtual HRESULT Reserved6() = 0;
    virtual HRESULT TogglePause() = 0;  // 7
    // Names in the system code page.
    virtual HRESULT SetFiles(const char* dataFile, const char* indexFile) = 0;  // 8
};
COM_INTERFACE_IDENTITY(ITimeShiftControl, IUnknown, IID_ITimeShiftControl)

// {CCEE5929-126A-4AF0-8535-8FA02225C4A6} "Orvane Snap Picture Filter"
DEFINE_GUID(CLSID_OrvaneSnapPicture, 0xCCEE5929, 0x126A, 0x4AF0, 0x85, 0x35, 0x8F, 0xA0, 0x22, 0x25, 0xC4, 0xA6);
DEFINE_GUID(IID_ISnapPictureControl, 0x8CDD8EAE, 0xECCF, 0x49E2, 0x9E, 0x4F, 0x86, 0x9C, 0xE9, 0x6C, 0x42, 0xC6);

// What the snapshot filter is asked to save: 272 bytes, little-endian.
struct SnapPictureRequest {
    DWORD size;  // 272
    DWORD type;  // SNAP_FORMAT_BMP, SNAP_FORMAT_JPEG, or 0 for the filter's own choice (BMP)
    char path[260];
    LONG quality;  // 0..100
};
static_assert(sizeof(SnapPictureRequest) == 272);
#define SNAP_COMMAND_SAVE 1

struct ISnapPictureControl : IUnknown {
    virtual HRESULT Method3() = 0;
    virtual HRESULT Command(LONG command, void* request) = 0;  // 4
};
COM_INTERFACE_IDENTITY(ISnapPictureControl, IUnknown, IID_ISnapPictureControl)
