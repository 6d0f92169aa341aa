// The audio and video switch, through its private interface; 1 exactly when
// the filter answers S_OK.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/OrvaneFilters.h"

class CAVSwitchWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CAVSwitchWrapper() override;
    BOOL Init() override;

    BOOL SetSwitch(BOOL on);
    // *out (1 on, 0 off) is written only when the filter answered S_OK.
    BOOL GetSwitch(int* out);

    static FilterDescriptor s_descriptor;

private:
    IAVSwitchControl* m_pSwitch = nullptr;
};
