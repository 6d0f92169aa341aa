// The audio capture filter of the USB 28xx bridge boxes, with the driver's
// audio control object, which must answer for the device to be valid.
#pragma once

#include "CaptureCard.h"

// {EAD744C9-6FF4-45D9-A111-4A235F616D2E}
inline constexpr CLSID CLSID_EmpAudioControl = {
    0xEAD744C9, 0x6FF4, 0x45D9, {0xA1, 0x11, 0x4A, 0x23, 0x5F, 0x61, 0x6D, 0x2E}};
// {AA63F0E8-BB2C-47DF-A7DA-2511C7C812A0}
inline constexpr IID IID_IEmpAudioControl = {
    0xAA63F0E8, 0xBB2C, 0x47DF, {0xA7, 0xDA, 0x25, 0x11, 0xC7, 0xC8, 0x12, 0xA0}};

struct IEmpAudioControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved1() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved2() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved3() = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved4() = 0;
    virtual HRESULT STDMETHODCALLTYPE Enable(int value) = 0;
};

class CUsbEmpAudioDevice : public CFilterCard<CUsbEmpAudioDevice, CFilterWrapper> {
public:
    using CFilterCard::CFilterCard;
    ~CUsbEmpAudioDevice() override;

    // The filter, then the control object, which must take EnableControl (1).
    BOOL Init() override;
    int EnableControl(int value);
    // put_Enable on an input pin's IAMAudioInputMixer; 1 on S_OK.
    int EnableInputByName(const char* pinName, int enable);
    // The index counts input pins only.
    int EnableInputByIndex(int index, int enable);

    static FilterDescriptor s_descriptor;

    IEmpAudioControl* m_pControl = nullptr;

private:
    static int EnableInput(CPinInfo* pin, int enable);
};
