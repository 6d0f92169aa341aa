// The audio capture filter of the USB 28xx bridge boxes, with the driver's
// audio control object, which must answer for the device to be valid.
#pragma once

#include "CaptureCard.h"
#include "platform/hardware/EmpAudioControlInterface.h"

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
