// The audio control object of the USB 28xx bridge boxes' driver, which must
// answer for the box's audio device to be valid. One declaration for the
// driver's stand-in and for the card code that calls it.
#pragma once

#include <objbase.h>

// {EAD744C9-6FF4-45D9-A111-4A235F616D2E}
DEFINE_GUID(CLSID_EmpAudioControl, 0xEAD744C9, 0x6FF4, 0x45D9, 0xA1, 0x11, 0x4A, 0x23, 0x5F, 0x61, 0x6D, 0x2E);
// {AA63F0E8-BB2C-47DF-A7DA-2511C7C812A0}
DEFINE_GUID(IID_IEmpAudioControl, 0xAA63F0E8, 0xBB2C, 0x47DF, 0xA7, 0xDA, 0x25, 0x11, 0xC7, 0xC8, 0x12, 0xA0);

struct IEmpAudioControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Enable(int value) = 0;
};
COM_INTERFACE_IDENTITY(IEmpAudioControl, IUnknown, IID_IEmpAudioControl)
