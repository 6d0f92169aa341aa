// What the settings pages ask of the control window while they change the
// engine at once. The control window installs itself at its start
// (SetSettingsControl); without one the pages leave the control window alone.
#pragma once

class ISettingsControl {
public:
    virtual ~ISettingsControl() = default;
    // The mute around an input or channel switch.
    virtual void MuteDuringSwitch() = 0;
    // The commands and texts that follow the input source.
    virtual void AfterSwitch() = 0;
};

void SetSettingsControl(ISettingsControl* pControl);
ISettingsControl* GetSettingsControl();
