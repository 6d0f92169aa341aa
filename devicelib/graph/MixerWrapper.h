// What the mixing renderer's and the overlay mixer's wrappers share: the
// mixer settings of the filter's video input pin (IMixerPinConfig2) and the
// overlay colour controls set through them, one control per call.
//
// Colour control types: 0 brightness, 1 contrast, 2 hue, 3 saturation,
// 4 sharpness; any other type gives 0 and calls nothing.
#pragma once

#include <memory>

#include <mpconfig.h>

#include "FilterWrapper.h"

class CMixerWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMixerWrapper() override;

    // Sets that one control of the overlay surface to `value`.
    BOOL SetColorControl(int type, int value);
    BOOL GetColorControl(int type, int* value);
    // The control's range and default; null pointers are skipped.
    BOOL GetColorControlRange(int type, int* min, int* max, int* def);

    IMixerPinConfig2* m_pMixerPinConfig = nullptr;
    // The colour block every control call goes through; there exactly while
    // the pin's settings interface is held.
    std::unique_ptr<DDCOLORCONTROL> m_pColorControl;

protected:
    // Init of both classes: 1 whenever a filter is bound, also when it has
    // no input pin of that name or the pin no mixer settings.
    BOOL InitMixer(const char* inputPin);
};
