// The InterVideo filters installed with the suite, the module file that
// serves each, and their private interfaces, reached by method number (0-2
// IUnknown). One declaration serves both sides, the stand-in filters and
// their callers.
#pragma once

#include <objbase.h>
#include <oleauto.h>

// "IVAudioEx.ax"
DEFINE_GUID(CLSID_IVAudioExEncoder, 0x0CD2E140, 0x8D60, 0x11D3, 0x9C, 0x32, 0x00, 0x10, 0x4B, 0x38, 0x01, 0xF6);
// "IVVideoMux.ax"
DEFINE_GUID(CLSID_IVVideoMux, 0x317DDB63, 0x870E, 0x11D3, 0x9C, 0x32, 0x00, 0x10, 0x4B, 0x38, 0x01, 0xF7);
// "IVOrvane.ax" serves the six filters "for Orvane".
DEFINE_GUID(CLSID_IVAudioEncoder, 0x55F19296, 0x06C0, 0x4A21, 0x8D, 0xEF, 0x59, 0x74, 0x25, 0x44, 0x00, 0x63);
DEFINE_GUID(CLSID_IVVideoEncoder, 0x31864FE3, 0xA10C, 0x45AF, 0xB7, 0x23, 0xE5, 0xE4, 0x90, 0x5F, 0xB6, 0xA7);
DEFINE_GUID(CLSID_IVMultiplexer, 0x31FDD5E8, 0x68AD, 0x4D29, 0xA2, 0xA5, 0xA4, 0x29, 0x0C, 0x37, 0x21, 0xA1);
DEFINE_GUID(CLSID_IVFileWriter, 0xA5258D74, 0x8ED8, 0x4606, 0x87, 0x68, 0xDC, 0x53, 0x60, 0xE5, 0xFC, 0x8E);
DEFINE_GUID(CLSID_IVStillCapture, 0x14DCDA2E, 0xE2AC, 0x498C, 0xA6, 0xCF, 0xB5, 0x94, 0x33, 0x2F, 0x9A, 0xB7);
DEFINE_GUID(CLSID_IVDownScale, 0x89E60B61, 0xB893, 0x4EEC, 0x92, 0x2F, 0xA2, 0x31, 0xF0, 0xE1, 0x5C, 0xC0);
// "IVTimeShift.ax"
DEFINE_GUID(CLSID_IVTimeShift, 0x113BAC79, 0xBF89, 0x4693, 0x8B, 0x66, 0x39, 0x21, 0x2C, 0xA6, 0x56, 0x8B);
// "ivivideo.ax"
DEFINE_GUID(CLSID_IVVideoDecoder, 0x0246CA20, 0x776D, 0x11D2, 0x80, 0x10, 0x00, 0x10, 0x4B, 0x9B, 0x85, 0x92);

DEFINE_GUID(IID_IIVAudioParams, 0x0CD2E142, 0x8D60, 0x11D3, 0x9C, 0x32, 0x00, 0x10, 0x4B, 0x38, 0x01, 0xF6);
DEFINE_GUID(IID_IIVMuxParams, 0x317DDB64, 0x870E, 0x11D3, 0x9C, 0x32, 0x00, 0x10, 0x4B, 0x38, 0x01, 0xF7);
DEFINE_GUID(IID_IIVVideoParams, 0x317DDB63, 0x870E, 0x11D3, 0x9C, 0x32, 0x00, 0x10, 0x4B, 0x38, 0x01, 0xF6);
DEFINE_GUID(IID_IIVFileWriter, 0x173DAD40, 0xA0D3, 0x43E2, 0xB1, 0xD5, 0x2E, 0x46, 0x25, 0xD7, 0xF1, 0xF0);
DEFINE_GUID(IID_IIVStillCapture, 0xB4ABF4A0, 0x01BA, 0x11D4, 0x89, 0x8C, 0x00, 0xA0, 0xCC, 0x52, 0x11, 0xEF);
DEFINE_GUID(IID_IIVDownScale, 0x50359D21, 0xEB57, 0x4980, 0x92, 0x2F, 0xB1, 0x97, 0x31, 0x10, 0x17, 0xAA);
DEFINE_GUID(IID_IIVTimeShift, 0xBD7EA3E2, 0x2666, 0x11D4, 0xB2, 0x69, 0x00, 0xA0, 0xD2, 0x18, 0x25, 0xFB);

// Audio encoder properties.
#define IV_AUDIO_CHANNEL_MODE 257
#define IV_AUDIO_BIT_RATE 258  // kbit/s
#define IV_AUDIO_EMPHASIS 259
#define IV_AUDIO_QUALITY 260
#define IV_AUDIO_SAMPLE_RATE 261  // Hz
#define IV_AUDIO_LAYER 264
// Multiplexer properties.
#define IV_MUX_PACK_SIZE 513
#define IV_MUX_TYPE 515
// Multiplexer types: the first two carry MPEG-2 packs, VCD and MPEG-1 MPEG-1 packs.
#define IV_MUX_TYPE_MPEG2 0
#define IV_MUX_TYPE_MPEG1 1
#define IV_MUX_TYPE_VCD 2
#define IV_MUX_TYPE_SVCD 3
#define IV_MUX_TYPE_DVD 4
// Video encoder properties.
#define IV_VIDEO_WIDTH 3
#define IV_VIDEO_HEIGHT 4
#define IV_VIDEO_LINE_STANDARD 7  // 1: 625 lines, 2: 525 lines
#define IV_VIDEO_MPEG2 8          // 0: MPEG-1 video, 1: MPEG-2 video
#define IV_VIDEO_BIT_RATE 9       // kbit/s
#define IV_VIDEO_APPLY 20
// File writer: the largest file in bytes (0: no limit).
#define IV_FILE_WRITER_LIMIT 1280
// Still capture: the size of the current picture, then the picture itself
// (a BITMAPINFOHEADER and the bottom-up 24-bit rows).
#define IV_STILL_PICTURE_SIZE 1543
#define IV_STILL_PICTURE 1544
// Down scale: halve the width, halve the height.
#define IV_DOWN_SCALE_WIDTH 1792
#define IV_DOWN_SCALE_HEIGHT 1793

// Index 3 reads a numbered property, index 4 writes one.
struct IIVProperties : IUnknown {
    virtual HRESULT GetProperty(LONG id, LONG* value) = 0;
    virtual HRESULT SetProperty(LONG id, LONG value) = 0;
};
struct IIVAudioParams : IIVProperties {};
COM_INTERFACE_IDENTITY(IIVAudioParams, IUnknown, IID_IIVAudioParams)
struct IIVMuxParams : IIVProperties {};
COM_INTERFACE_IDENTITY(IIVMuxParams, IUnknown, IID_IIVMuxParams)
struct IIVVideoParams : IIVProperties {};
COM_INTERFACE_IDENTITY(IIVVideoParams, IUnknown, IID_IIVVideoParams)
struct IIVDownScale : IIVProperties {};
COM_INTERFACE_IDENTITY(IIVDownScale, IUnknown, IID_IIVDownScale)

// Property 1544 is read into the caller's buffer, so reads take an address.
struct IIVStillCapture : IUnknown {
    virtual HRESULT GetProperty(LONG id, void* value) = 0;  // 3
    virtual HRESULT SetProperty(LONG id, LONG value) = 0;   // 4
};
COM_INTERFACE_IDENTITY(IIVStillCapture, IUnknown, IID_IIVStillCapture)

// Its one property is 64 bits wide, passed by address both ways.
struct IIVFileWriter : IUnknown {
    virtual HRESULT GetProperty(LONG id, LONGLONG* value) = 0;        // 3
    virtual HRESULT SetProperty(LONG id, const LONGLONG* value) = 0;  // 4
};
COM_INTERFACE_IDENTITY(IIVFileWriter, IUnknown, IID_IIVFileWriter)

// The time-shift buffer: its folder and file name, size and wrap setting.
struct IVTimeShiftBuffer {
    BSTR directory;
    BSTR fileName;
    LONG sizeKilobytes;
    LONG fourth;
    LONG sizeBytes;
    LONG last;
};

struct IIVTimeShift : IUnknown {
    virtual HRESULT GetBuffer(IVTimeShiftBuffer* buffer) = 0;  // 3: the strings are the caller's to free
    virtual HRESULT SetBuffer(IVTimeShiftBuffer buffer) = 0;   // 4
    virtual HRESULT Method5() = 0;
    virtual HRESULT Method6() = 0;
    virtual HRESULT Method7() = 0;
    virtual HRESULT Method8() = 0;
    virtual HRESULT SetValue9(LONG value) = 0;  // 9
    virtual HRESULT Method10() = 0;
    virtual HRESULT Method11() = 0;
    virtual HRESULT Method12() = 0;
    virtual HRESULT SetValue13(LONG value) = 0;                       // 13
    virtual HRESULT SetValue14(LONG low, LONG high, LONG flag) = 0;   // 14
    virtual HRESULT SetValue15(LONG value) = 0;                       // 15
    virtual HRESULT SetValue16(LONG value) = 0;
    virtual HRESULT SetValue17(LONG value) = 0;
    virtual HRESULT Method18() = 0;
    virtual HRESULT Call19() = 0;  // 19
    virtual HRESULT Call20() = 0;  // 20
    virtual HRESULT SetText21(const char* text) = 0;  // 21: a 260-byte buffer
};
COM_INTERFACE_IDENTITY(IIVTimeShift, IUnknown, IID_IIVTimeShift)
