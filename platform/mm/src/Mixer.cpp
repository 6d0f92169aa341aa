// The machine's one mixer device. Every call reads the state file afresh and
// a change writes it back whole, so programs sharing the machine agree.
#include <mmsystem.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "platform/machine.h"

namespace {

const char kProductName[] = "Orvane Mixer";
const DWORD kMasterLineId = 0xFFFF0000;
const DWORD kMuteControlId = 1;

struct MixerState {
    bool present = true;
    bool muteControl = true;
    bool mute = false;
};

std::filesystem::path StateFile() { return platform::MachineRoot() / "mixer.ini"; }

// Lines "key = value"; unknown keys and malformed lines keep the defaults.
MixerState ReadState()
{
    MixerState state;
    std::ifstream in(StateFile());
    std::string line;
    while (std::getline(in, line)) {
        size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string key = line.substr(0, equals);
        key.erase(key.find_last_not_of(" \t") + 1);
        key.erase(0, key.find_first_not_of(" \t"));
        bool on = line.find_first_of("123456789", equals) != std::string::npos;
        if (key == "present") state.present = on;
        else if (key == "mute_control") state.muteControl = on;
        else if (key == "mute") state.mute = on;
    }
    return state;
}

bool WriteState(const MixerState& state)
{
    std::filesystem::path file = StateFile();
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::trunc);
        out << "present = " << state.present << "\nmute_control = " << state.muteControl << "\nmute = " << state.mute
            << "\n";
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

std::mutex g_lock;
std::set<HMIXER> g_open;  // under g_lock
uintptr_t g_nextHandle = 0x4D00;

// A handle given by mixerOpen, or device id 0 when the flags say so.
bool ValidObject(HMIXEROBJ object, DWORD flags)
{
    if ((flags & MIXER_OBJECTF_HANDLE) == 0) return object == nullptr && ReadState().present;
    std::lock_guard lock(g_lock);
    return g_open.count(reinterpret_cast<HMIXER>(object)) != 0;
}

void CopyName(CHAR* target, size_t size, const char* text)
{
    std::strncpy(target, text, size - 1);
    target[size - 1] = '\0';
}

void DescribeMute(MIXERCONTROLA& control)
{
    std::memset(&control, 0, sizeof(control));
    control.cbStruct = sizeof(control);
    control.dwControlID = kMuteControlId;
    control.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
    CopyName(control.szShortName, sizeof(control.szShortName), "Mute");
    CopyName(control.szName, sizeof(control.szName), "Master Mute");
    control.Bounds.dwMinimum = 0;
    control.Bounds.dwMaximum = 1;
}

}  // namespace

UINT WINAPI mixerGetNumDevs() { return ReadState().present ? 1 : 0; }

MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR uMxId, MIXERCAPSA* pmxcaps, UINT cbmxcaps)
{
    if (pmxcaps == nullptr || cbmxcaps < sizeof(MIXERCAPSA)) return MMSYSERR_INVALPARAM;
    if (uMxId != 0 || !ReadState().present) return MMSYSERR_BADDEVICEID;
    std::memset(pmxcaps, 0, sizeof(MIXERCAPSA));
    CopyName(pmxcaps->szPname, sizeof(pmxcaps->szPname), kProductName);
    pmxcaps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR, DWORD_PTR, DWORD)
{
    if (phmx == nullptr) return MMSYSERR_INVALPARAM;
    if (uMxId != 0 || !ReadState().present) return MMSYSERR_BADDEVICEID;
    std::lock_guard lock(g_lock);
    *phmx = reinterpret_cast<HMIXER>(g_nextHandle++);
    g_open.insert(*phmx);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerClose(HMIXER hmx)
{
    std::lock_guard lock(g_lock);
    return g_open.erase(hmx) != 0 ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ hmxobj, MIXERLINEA* pmxl, DWORD fdwInfo)
{
    if (pmxl == nullptr || pmxl->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
    if (!ValidObject(hmxobj, fdwInfo)) return MMSYSERR_INVALHANDLE;
    if ((fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_DESTINATION) return MMSYSERR_NOTSUPPORTED;
    if (pmxl->dwDestination != 0) return MIXERR_INVALLINE;
    DWORD cbStruct = pmxl->cbStruct;
    std::memset(pmxl, 0, sizeof(MIXERLINEA));
    pmxl->cbStruct = cbStruct;
    pmxl->dwLineID = kMasterLineId;
    pmxl->fdwLine = MIXERLINE_LINEF_ACTIVE;
    pmxl->dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    pmxl->cChannels = 2;
    pmxl->cControls = ReadState().muteControl ? 1 : 0;
    CopyName(pmxl->szShortName, sizeof(pmxl->szShortName), "Master");
    CopyName(pmxl->szName, sizeof(pmxl->szName), "Master Volume");
    pmxl->Target.dwType = MIXERLINE_TARGETTYPE_WAVEOUT;
    CopyName(pmxl->Target.szPname, sizeof(pmxl->Target.szPname), kProductName);
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ hmxobj, MIXERLINECONTROLSA* pmxlc, DWORD fdwControls)
{
    if (pmxlc == nullptr || pmxlc->pamxctrl == nullptr || pmxlc->cbmxctrl < sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    if (!ValidObject(hmxobj, fdwControls)) return MMSYSERR_INVALHANDLE;
    DWORD query = fdwControls & ~MIXER_OBJECTF_HMIXER;
    if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
        if (pmxlc->dwControlID != kMuteControlId || !ReadState().muteControl) return MIXERR_INVALCONTROL;
    } else {
        if (pmxlc->dwLineID != kMasterLineId) return MIXERR_INVALLINE;
        if (!ReadState().muteControl) return MIXERR_INVALCONTROL;
        if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE && pmxlc->dwControlType != MIXERCONTROL_CONTROLTYPE_MUTE)
            return MIXERR_INVALCONTROL;
        if (query != MIXER_GETLINECONTROLSF_ONEBYTYPE && query != MIXER_GETLINECONTROLSF_ALL)
            return MMSYSERR_INVALFLAG;
    }
    DescribeMute(*pmxlc->pamxctrl);
    pmxlc->cControls = 1;
    return MMSYSERR_NOERROR;
}

namespace {

// The mute control's one boolean, after the checks both directions share.
MMRESULT CheckMuteDetails(HMIXEROBJ hmxobj, const MIXERCONTROLDETAILS* pmxcd, DWORD flags)
{
    if (pmxcd == nullptr || pmxcd->paDetails == nullptr || pmxcd->cbDetails < sizeof(MIXERCONTROLDETAILS_BOOLEAN))
        return MMSYSERR_INVALPARAM;
    if (!ValidObject(hmxobj, flags)) return MMSYSERR_INVALHANDLE;
    if (pmxcd->dwControlID != kMuteControlId || !ReadState().muteControl) return MIXERR_INVALCONTROL;
    return MMSYSERR_NOERROR;
}

}  // namespace

MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails)
{
    if (MMRESULT result = CheckMuteDetails(hmxobj, pmxcd, fdwDetails)) return result;
    static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(pmxcd->paDetails)->fValue = ReadState().mute ? 1 : 0;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails)
{
    if (MMRESULT result = CheckMuteDetails(hmxobj, pmxcd, fdwDetails)) return result;
    MixerState state = ReadState();
    state.mute = static_cast<MIXERCONTROLDETAILS_BOOLEAN*>(pmxcd->paDetails)->fValue != 0;
    return WriteState(state) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}
