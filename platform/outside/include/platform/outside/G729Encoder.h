// The G.729 audio encoder filter and its private settings interface, reached
// by method number (0-2 IUnknown). One declaration serves the stand-in
// filter and its callers.
#pragma once

#include <objbase.h>

// {3C78B8E2-6C4D-11D1-ADE2-0000F8754BCC} "G729 Audio Enc"
DEFINE_GUID(CLSID_G729AudioEncoder, 0x3C78B8E2, 0x6C4D, 0x11D1, 0xAD, 0xE2, 0x00, 0x00, 0xF8, 0x75, 0x4B, 0xCC);
DEFINE_GUID(IID_IG729EncoderSettings, 0x86BF820B, 0x7612, 0x42B2, 0xA2, 0x49, 0xE5, 0x19, 0xBF, 0xCE, 0xB4, 0xE6);

struct IG729EncoderSettings : IUnknown {
    virtual HRESULT Reserved3() = 0;
    virtual HRESULT Reserved4() = 0;
    virtual HRESULT GetBitRate(int* rate) = 0;  // 5
    virtual HRESULT SetBitRate(int rate) = 0;   // 6
};
COM_INTERFACE_IDENTITY(IG729EncoderSettings, IUnknown, IID_IG729EncoderSettings)
