// The Ligos GoMotion filters installed with the suite ("GoMotion.ax") and
// their private interfaces, reached by method number (0-2 IUnknown). One
// declaration serves both sides, the stand-in filters and their callers.
#pragma once

#include <objbase.h>

DEFINE_GUID(CLSID_GoMotionEncoder, 0xD3E07D43, 0xE73C, 0x4476, 0xBE, 0x94, 0x63, 0x7C, 0x67, 0x53, 0xCF, 0x23);
DEFINE_GUID(CLSID_GoMotionTranscode, 0xFF12DF2D, 0x9702, 0x4438, 0x9B, 0x45, 0xF6, 0x4D, 0x19, 0x1D, 0xCE, 0x69);

DEFINE_GUID(IID_IGoMotionSettings, 0x55A4D441, 0x6429, 0x11D5, 0x87, 0x37, 0x00, 0x10, 0xA4, 0xE9, 0xFF, 0x94);
DEFINE_GUID(IID_IGoMotionTranscode, 0xFF12DF30, 0x9702, 0x4438, 0x9B, 0x45, 0xF6, 0x4D, 0x19, 0x1D, 0xCE, 0x69);
DEFINE_GUID(IID_IGoMotionTranscodeAux, 0x3A75AC56, 0x95CA, 0x4CA2, 0xB9, 0x6A, 0xA8, 0x4C, 0x4F, 0x3E, 0x08, 0x66);

// The encoder settings the calls pass by address; the two values that
// follow them in a settings block go by pointers of their own.
#define GOMOTION_ENCODER_SETTINGS_SIZE 220
// Offsets in the encoder settings that the stand-in encodes with.
#define GOMOTION_VIDEO_BIT_RATE 16  // bit/s
#define GOMOTION_SOUND_RATE 52      // Hz
#define GOMOTION_PICTURE_WIDTH 124  // 0: the input's
#define GOMOTION_PICTURE_HEIGHT 128
#define GOMOTION_FRAME_RATE 156  // float, pictures a second

struct IGoMotionSettings : IUnknown {
    virtual HRESULT SetSettings(const void* settings, const LONG* first, const LONG* second) = 0;  // 3
    virtual HRESULT GetSettings(void* settings, LONG* first, LONG* second) = 0;              // 4
    virtual HRESULT Method5(LONG first, LONG second) = 0;
    virtual HRESULT Method6(LONG value) = 0;
    virtual HRESULT Method7(LONG first, LONG second, LONG third) = 0;
    virtual HRESULT Method8(LONG value) = 0;
};
COM_INTERFACE_IDENTITY(IGoMotionSettings, IUnknown, IID_IGoMotionSettings)

struct IGoMotionTranscode : IUnknown {
    virtual HRESULT SetSettings(const void* settings, LONG zero, const LONG* first, const LONG* second) = 0;  // 3
    virtual HRESULT GetSettings(void* settings, LONG zero, LONG* first, LONG* second) = 0;              // 4
    virtual HRESULT Method5() = 0;
    virtual HRESULT Method6(LONG value) = 0;  // 6
};
COM_INTERFACE_IDENTITY(IGoMotionTranscode, IUnknown, IID_IGoMotionTranscode)

struct IGoMotionTranscodeAux : IUnknown {
    virtual HRESULT GetValues(LONG* first, LONG* second) = 0;  // 3
    virtual HRESULT SetValue(LONG value) = 0;                  // 4
};
COM_INTERFACE_IDENTITY(IGoMotionTranscodeAux, IUnknown, IID_IGoMotionTranscodeAux)
