// The GO7007SB driver's encoder interfaces, as the box's capture filter hands
// them out: the capability block and the current configuration, and the
// format extension that prepares an MPEG-4 pin format. A configuration
// travels to the driver inside a pin's format block, as the four entries of
// an EncoderConfigBlock one after the other.
#pragma once

#include <objbase.h>

#include "platform/outside/EncoderEntries.h"

// {55F1E004-76CD-412E-9413-68AF75304D73}
DEFINE_GUID(IID_IEncoderControl, 0x55F1E004, 0x76CD, 0x412E, 0x94, 0x13, 0x68, 0xAF, 0x75, 0x30, 0x4D, 0x73);
// {E4557E5C-BB64-4186-905E-8FC119DBA5E2}
DEFINE_GUID(IID_IEncoderFormatExtension, 0xE4557E5C, 0xBB64, 0x4186, 0x90, 0x5E, 0x8F, 0xC1, 0x19, 0xDB, 0xA5,
            0xE2);

struct EncoderConfigBlock {
    StreamEntry stream;
    FrameRateEntry frameRate;
    ResolutionEntry resolution;
    BitrateEntry bitrate;
};

// What the driver reports of the board in use and its configuration.
struct CurrentEncoderConfig {
    BoardRecord board;
    BYTE driverState[352];
    StreamEntry stream;
    ResolutionEntry resolution;
    FrameRateEntry frameRate;
    BitrateEntry bitrate;
};

static_assert(sizeof(EncoderConfigBlock) == 1428 && offsetof(EncoderConfigBlock, frameRate) == 356 &&
              offsetof(EncoderConfigBlock, resolution) == 704 && offsetof(EncoderConfigBlock, bitrate) == 1072);
static_assert(sizeof(CurrentEncoderConfig) == 2140 && offsetof(CurrentEncoderConfig, stream) == 712 &&
              offsetof(CurrentEncoderConfig, resolution) == 1068 &&
              offsetof(CurrentEncoderConfig, frameRate) == 1436 && offsetof(CurrentEncoderConfig, bitrate) == 1784);

// The standard masks of the two families the encoder knows.
constexpr DWORD kNtscFamily = 0x807;
constexpr DWORD kPalFamily = 0x7F0;

struct IEncoderControl : IUnknown {
    virtual HRESULT GetCurrentConfig(CurrentEncoderConfig* config) = 0;
    virtual HRESULT DriverMethod4() = 0;
    virtual HRESULT DriverMethod5() = 0;
    virtual HRESULT GetCapabilities(CapabilityBlock* capabilities) = 0;
};
COM_INTERFACE_IDENTITY(IEncoderControl, IUnknown, IID_IEncoderControl)

struct IEncoderFormatExtension : IUnknown {
    // Prepares the MPEG-4 configuration inside a pin format; `headerLength`
    // receives the length of the stream header the encoder will send first.
    virtual HRESULT ExtendFormat(EncoderConfigBlock* block, DWORD* headerLength) = 0;
};
COM_INTERFACE_IDENTITY(IEncoderFormatExtension, IUnknown, IID_IEncoderFormatExtension)
