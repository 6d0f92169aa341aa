#include <mmsystem.h>

#include "TVManager.h"

void SetSystemMute(BOOL bMute)
{
    HMIXER hMixer = nullptr;
    if (mixerOpen(&hMixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return;
    HMIXEROBJ hObject = reinterpret_cast<HMIXEROBJ>(hMixer);
    MIXERLINE line = {};
    line.cbStruct = sizeof(line);
    line.dwDestination = 0;  // the main output line
    MIXERCONTROL control = {};
    MIXERLINECONTROLS controls = {};
    controls.cbStruct = sizeof(controls);
    controls.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    controls.cControls = 1;
    controls.cbmxctrl = sizeof(control);
    controls.pamxctrl = &control;
    if (mixerGetLineInfo(hObject, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_DESTINATION) ==
        MMSYSERR_NOERROR) {
        controls.dwLineID = line.dwLineID;
        if (mixerGetLineControls(hObject, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) ==
            MMSYSERR_NOERROR) {
            MIXERCONTROLDETAILS_BOOLEAN value = {bMute ? 1 : 0};
            MIXERCONTROLDETAILS details = {};
            details.cbStruct = sizeof(details);
            details.dwControlID = control.dwControlID;
            details.cChannels = 1;
            details.cbDetails = sizeof(value);
            details.paDetails = &value;
            mixerSetControlDetails(hObject, &details, MIXER_OBJECTF_HMIXER | MIXER_SETCONTROLDETAILSF_VALUE);
        }
    }
    mixerClose(hMixer);
}
