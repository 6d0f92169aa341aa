// The machine's mixer devices: first its own mixer (while the state file says
// it has one), then one per plugged sound card. Every call looks the devices
// up afresh, so that a card plugged or unplugged through hardware.ini comes
// and goes between calls; the machine mixer reads its state file afresh and
// a change writes it back whole, so programs sharing the machine agree.
#include <mmsystem.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "MasterLine.h"
#include "platform/hardware/Hardware.h"
#include "platform/hardware/SoundCard.h"
#include "platform/machine.h"

namespace {

// Answers the mixer API from a device list built anew for each query. DeviceOf turns the caller's
// handle or id into its own copy of a Device, whose lines and controls the entry points then
// search and describe. A control holds no value: its get and set functions reach through to the
// state file or the sound card, so a change outlasts the temporary device. The only state kept
// between calls is the table of open handles, guarded by g_lock.
const char kProductName[] = "Orvane Mixer";
// Source lines use their index as line id, so this high value keeps the destination apart from
// them. Each device uses the same value; a line id has meaning only together with its mixer.
const DWORD kDestinationLineId = 0xFFFF0000;
const DWORD kMasterMuteId = 1;
// A sound card's controls come in pairs, mute then volume at the next id:
// the recording destination's first, then each source line's.
const DWORD kRecordMuteId = 1;
// Source n gets ids 16 + 2n for mute and 17 + 2n for volume, so source 3 has 22 and 23. Ids 1 and
// 2 belong to the destination, and the start at 16 keeps the ranges from meeting.
const DWORD kFirstSourceControlId = 16;
const DWORD kComponentWaveIn = 7;  // MIXERLINE_COMPONENTTYPE_DST_WAVEIN

// The initial values are what a missing file or a missing key yields.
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
        // For a key of blanks only, the search gives npos, and npos + 1 wraps to 0, so the whole
        // key is erased and matches nothing below.
        key.erase(key.find_last_not_of(" \t") + 1);
        key.erase(0, key.find_first_not_of(" \t"));
        // A value is on when a digit from 1 to 9 follows the equals sign: "1" and "10" are on, "0"
        // and "yes" are off. A later line for the same key overrides an earlier one.
        bool on = line.find_first_of("123456789", equals) != std::string::npos;
        if (key == "present") state.present = on;
        else if (key == "mute_control") state.muteControl = on;
        else if (key == "mute") state.mute = on;
    }
    return state;
}

// Writes a sibling file and renames it over the real one, so a reader finds either the old state
// or the new one and not a half-written file. Returns false when writing or renaming fails, and
// the old state then stays in force.
bool WriteState(const MixerState& state)
{
    std::filesystem::path file = StateFile();
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        // The inner block closes the stream before the rename.
        std::ofstream out(partial, std::ios::trunc);
        out << "present = " << state.present << "\nmute_control = " << state.muteControl << "\nmute = " << state.mute
            << "\n";
        if (!out.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, file, error);
    return !error;
}

// `size` counts the terminator, so a 16-byte short name keeps at most 15 characters and longer
// text is cut. strncpy does not terminate cut text, hence the explicit zero.
void CopyName(CHAR* target, size_t size, const std::string& text)
{
    std::strncpy(target, text.c_str(), size - 1);
    target[size - 1] = '\0';
}

// One control: how it describes itself and its one value.
struct Control {
    DWORD id;
    DWORD type;
    std::string shortName;
    std::string name;
    std::function<DWORD()> get;
    // Returns false when the value is refused or can't be stored; mixerSetControlDetails reports
    // that as MMSYSERR_ERROR.
    std::function<bool(DWORD)> set;

    bool IsVolume() const { return type == MIXERCONTROL_CONTROLTYPE_VOLUME; }
    // Overwrites the whole structure, cbStruct included, so the caller need not prepare it. The
    // minimum stays 0 from the memset. The uniform flag says that one value serves all channels,
    // which is why the details calls move a single DWORD.
    void Describe(MIXERCONTROLA& control) const
    {
        std::memset(&control, 0, sizeof(control));
        control.cbStruct = sizeof(control);
        control.dwControlID = id;
        control.dwControlType = type;
        control.fdwControl = MIXERCONTROL_CONTROLF_UNIFORM;
        CopyName(control.szShortName, sizeof(control.szShortName), shortName);
        CopyName(control.szName, sizeof(control.szName), name);
        control.Bounds.dwMaximum = IsVolume() ? 0xFFFF : 1;
        if (IsVolume()) control.Metrics.cSteps = 0x10000;
    }
};

// The control count inside info is not kept in step with the vector; Devices fills it in once the
// controls are complete.
struct Line {
    MIXERLINEA info{};
    std::vector<Control> controls;
};

// A mixer device as the calls see it.
struct Device {
    std::string productName;
    Line destination;
    std::vector<Line> sources;

    // The pointer refers into this Device, so the caller must keep the device alive while using
    // it. Null means no such line.
    const Line* LineById(DWORD id) const
    {
        if (destination.info.dwLineID == id) return &destination;
        for (const Line& source : sources)
            if (source.info.dwLineID == id) return &source;
        return nullptr;
    }
    // Searches the destination and then each source, so ids must be unique across the whole device
    // and not just within a line.
    const Control* ControlById(DWORD id) const
    {
        for (const Control& control : destination.controls)
            if (control.id == id) return &control;
        for (const Line& source : sources)
            for (const Control& control : source.controls)
                if (control.id == id) return &control;
        return nullptr;
    }
};

Line NewLine(DWORD lineId, DWORD componentType, const std::string& shortName, const std::string& name)
{
    Line line;
    // Fields not set here stay zero from the initialiser, among them dwDestination, which is right
    // because each mixer has just destination 0. Connection and control counts come later.
    line.info.cbStruct = sizeof(MIXERLINEA);
    line.info.dwLineID = lineId;
    line.info.fdwLine = MIXERLINE_LINEF_ACTIVE;
    line.info.dwComponentType = componentType;
    line.info.cChannels = 2;
    CopyName(line.info.szShortName, sizeof(line.info.szShortName), shortName);
    CopyName(line.info.szName, sizeof(line.info.szName), name);
    return line;
}

Device MachineMixer(const MixerState& state)
{
    Device device{kProductName, NewLine(kDestinationLineId, MIXERLINE_COMPONENTTYPE_DST_SPEAKERS, "Master", "Master Volume"),
                  {}};
    device.destination.info.Target.dwType = MIXERLINE_TARGETTYPE_WAVEOUT;
    CopyName(device.destination.info.Target.szPname, sizeof(device.destination.info.Target.szPname), kProductName);
    // `state` only decides whether the control exists. Its functions read the file again when
    // called, so they see changes that other programs made after this device was built.
    if (state.muteControl) {
        device.destination.controls.push_back(
            {kMasterMuteId, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", "Master Mute",
             [] { return static_cast<DWORD>(ReadState().mute ? 1 : 0); },
             [](DWORD value) {
                 // Reads the full state first, so that writing it back keeps `present` and
                 // `mute_control` as they are in the file.
                 MixerState changed = ReadState();
                 changed.mute = value != 0;
                 return WriteState(changed);
             }});
    }
    return device;
}

// The mute and volume of a line whose setting `get` and `put` reach.
void AddSettingControls(Line& line, DWORD firstId, const std::string& name,
                        std::function<platform::hardware::LineSetting()> get,
                        std::function<void(platform::hardware::LineSetting)> put)
{
    line.controls.push_back({firstId, MIXERCONTROL_CONTROLTYPE_MUTE, "Mute", name + " Mute",
                             [get] { return static_cast<DWORD>(get().mute ? 1 : 0); },
                             [get, put](DWORD value) {
                                 // Mute and volume share one setting, so it is fetched, changed in
                                 // one field and put back; building a new one would reset the
                                 // volume. The volume control below does the same for mute.
                                 auto setting = get();
                                 setting.mute = value != 0;
                                 put(setting);
                                 return true;
                             }});
    line.controls.push_back({firstId + 1, MIXERCONTROL_CONTROLTYPE_VOLUME, "Volume", name + " Volume",
                             [get] { return get().volume; },
                             [get, put](DWORD value) {
                                 // 65535 is the highest volume Describe announces; 65536 is
                                 // refused before the card is touched.
                                 if (value > 0xFFFF) return false;
                                 auto setting = get();
                                 setting.volume = value;
                                 put(setting);
                                 return true;
                             }});
}

// A sound card's mixer: destination 0 is its recording destination, whose
// sources are the card's lines.
Device CardMixer(const std::string& name, const std::shared_ptr<platform::hardware::SoundCard>& card)
{
    Device device{name, NewLine(kDestinationLineId, kComponentWaveIn, "Recording", "Recording Control"), {}};
    device.destination.info.Target.dwType = MIXERLINE_TARGETTYPE_WAVEIN;
    CopyName(device.destination.info.Target.szPname, sizeof(device.destination.info.Target.szPname), name);
    // The functions hold the shared pointer by value, so the card object lives as long as the
    // controls do, even if its board is unplugged meanwhile.
    AddSettingControls(device.destination, kRecordMuteId, "Recording", [card] { return card->Destination(); },
                       [card](platform::hardware::LineSetting setting) { card->SetDestination(setting); });
    const auto& lines = card->Lines();
    // The index serves as line id, as dwSource and as the number handed back to the card, so the
    // order of Lines must match what Line and SetLine expect.
    for (size_t index = 0; index < lines.size(); ++index) {
        Line source = NewLine(static_cast<DWORD>(index), lines[index].componentType, lines[index].shortName,
                              lines[index].name);
        source.info.dwSource = static_cast<DWORD>(index);
        AddSettingControls(source, kFirstSourceControlId + 2 * static_cast<DWORD>(index), lines[index].name,
                           [card, index] { return card->Line(index); },
                           [card, index](platform::hardware::LineSetting setting) { card->SetLine(index, setting); });
        device.sources.push_back(std::move(source));
    }
    device.destination.info.cConnections = static_cast<DWORD>(device.sources.size());
    return device;
}

// The order of this vector defines the device ids. With the machine's mixer present the first card
// is id 1; without it the first card is id 0.
std::vector<Device> Devices()
{
    std::vector<Device> devices;
    MixerState state = ReadState();
    if (state.present) devices.push_back(MachineMixer(state));
    // Must come before PluggedBoards is read, so that the list reflects the present hardware.
    platform::hardware::RefreshHardware();
    for (const auto& board : platform::hardware::PluggedBoards()) {
        // A board without a sound mixer adds no device and so uses up no id.
        if (const auto& card = board->SoundMixer()) devices.push_back(CardMixer(board->FriendlyName(), card));
    }
    for (Device& device : devices) {
        device.destination.info.cControls = static_cast<DWORD>(device.destination.controls.size());
        for (Line& source : device.sources) source.info.cControls = static_cast<DWORD>(source.controls.size());
    }
    return devices;
}

std::mutex g_lock;
// A handle remembers a device id, not a device. After a card goes, the handle refers to whatever
// device now has that id, or fails if the list has become too short.
std::map<HMIXER, UINT> g_open;  // handle -> device id, under g_lock
// Guarded by g_lock as well. It starts above zero and counts up, so a fresh handle is not null and
// a closed one is not handed out again.
uintptr_t g_nextHandle = 0x4D00;

// The bits of a call's flags that say what kind of object names the mixer:
// a mixer (0) or a wave-out device (MIXER_OBJECTF_WAVEOUT), by id or, with
// MIXER_OBJECTF_HANDLE, by open handle.
constexpr DWORD kObjectKindBits = 0x70000000;
// Clearing these bits from a call's flags leaves the query, which is how mixerGetLineControlsA
// uses it.
constexpr DWORD kObjectBits = MIXER_OBJECTF_HANDLE | kObjectKindBits;

// The id of the mixer of wave-out device `waveOut`: the machine's wave-out
// devices are the mixers whose destination plays to wave-out, in order (the
// machine's own mixer; a sound card's mixer only records).
std::optional<UINT> MixerOfWaveOut(const std::vector<Device>& devices, UINT waveOut)
{
    for (UINT id = 0; id < devices.size(); ++id) {
        if (devices[id].destination.info.Target.dwType != MIXERLINE_TARGETTYPE_WAVEOUT) continue;
        // Counts down over the matching mixers. With the machine's mixer present, wave-out 0 gives
        // id 0, while wave-out 1 finds no second match and gives nothing.
        if (waveOut-- == 0) return id;
    }
    return std::nullopt;
}

// The device that a mixer handle (MIXER_OBJECTF_HANDLE), a mixer id or a
// wave-out id (MIXER_OBJECTF_WAVEOUT) names.
std::optional<Device> DeviceOf(HMIXEROBJ object, DWORD flags, UINT* idOut = nullptr)
{
    const DWORD kind = flags & kObjectKindBits;
    const auto number = static_cast<UINT>(reinterpret_cast<uintptr_t>(object));
    std::vector<Device> devices = Devices();
    std::optional<UINT> id;
    // Query bits in the low part of flags are ignored here, so entry points can pass their flags
    // unmasked. A combination with no branch, such as a handle to a wave-out device, leaves id
    // empty and fails below.
    if (kind == MIXER_OBJECTF_MIXER && (flags & MIXER_OBJECTF_HANDLE)) {
        // Taken after Devices has run, so the file and hardware work is not done under the lock.
        std::lock_guard lock(g_lock);
        auto found = g_open.find(reinterpret_cast<HMIXER>(object));
        if (found != g_open.end()) id = found->second;
    } else if (kind == MIXER_OBJECTF_MIXER) {
        id = number;
    } else if (kind == MIXER_OBJECTF_WAVEOUT && !(flags & MIXER_OBJECTF_HANDLE)) {
        id = MixerOfWaveOut(devices, number);
    }
    // Also catches an open handle whose id no longer exists: id 2 with two devices left gives
    // nothing.
    if (!id || *id >= devices.size()) return std::nullopt;
    if (idOut) *idOut = *id;
    return std::move(devices[*id]);
}

}  // namespace

// Reads only the state file and doesn't list the sound cards, which keeps it light for playback. A
// mute left on in the file has no effect while the mixer or its mute control is absent.
bool platform::mm::MasterMuted()
{
    const MixerState state = ReadState();
    return state.present && state.muteControl && state.mute;
}

UINT WINAPI mixerGetNumDevs() { return static_cast<UINT>(Devices().size()); }

MMRESULT WINAPI mixerGetID(HMIXEROBJ hmxobj, UINT* puMxId, DWORD fdwId)
{
    if (puMxId == nullptr) return MMSYSERR_INVALPARAM;
    UINT id = 0;
    // The error depends on how the caller named the mixer, by handle or by id. The output is
    // written only on success.
    if (!DeviceOf(hmxobj, fdwId, &id)) return (fdwId & MIXER_OBJECTF_HANDLE) ? MMSYSERR_INVALHANDLE : MMSYSERR_BADDEVICEID;
    *puMxId = id;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetDevCapsA(UINT_PTR uMxId, MIXERCAPSA* pmxcaps, UINT cbmxcaps)
{
    if (pmxcaps == nullptr || cbmxcaps < sizeof(MIXERCAPSA)) return MMSYSERR_INVALPARAM;
    std::optional<Device> device = DeviceOf(reinterpret_cast<HMIXEROBJ>(uMxId), MIXER_OBJECTF_MIXER);
    if (!device) return MMSYSERR_BADDEVICEID;
    std::memset(pmxcaps, 0, sizeof(MIXERCAPSA));
    CopyName(pmxcaps->szPname, sizeof(pmxcaps->szPname), device->productName);
    pmxcaps->cDestinations = 1;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerOpen(HMIXER* phmx, UINT uMxId, DWORD_PTR, DWORD_PTR, DWORD)
{
    if (phmx == nullptr) return MMSYSERR_INVALPARAM;
    if (uMxId >= Devices().size()) return MMSYSERR_BADDEVICEID;
    // Locked only after the device check. Opening the same id twice gives two handles, and each
    // needs its own mixerClose.
    std::lock_guard lock(g_lock);
    *phmx = reinterpret_cast<HMIXER>(g_nextHandle++);
    g_open[*phmx] = uMxId;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerClose(HMIXER hmx)
{
    std::lock_guard lock(g_lock);
    // erase returns how many entries went, so closing an unknown or already closed handle reports
    // an invalid handle.
    return g_open.erase(hmx) != 0 ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT WINAPI mixerGetLineInfoA(HMIXEROBJ hmxobj, MIXERLINEA* pmxl, DWORD fdwInfo)
{
    if (pmxl == nullptr || pmxl->cbStruct < sizeof(MIXERLINEA)) return MMSYSERR_INVALPARAM;
    std::optional<Device> device = DeviceOf(hmxobj, fdwInfo);
    if (!device) return MMSYSERR_INVALHANDLE;
    const Line* line = nullptr;
    switch (fdwInfo & MIXER_GETLINEINFOF_QUERYMASK) {
    case MIXER_GETLINEINFOF_DESTINATION: line = pmxl->dwDestination == 0 ? &device->destination : nullptr; break;
    case MIXER_GETLINEINFOF_SOURCE:
        // The index is checked before use; the machine's own mixer has no sources, so a source
        // query on it gives MIXERR_INVALLINE.
        line = pmxl->dwDestination == 0 && pmxl->dwSource < device->sources.size() ? &device->sources[pmxl->dwSource]
                                                                                     : nullptr;
        break;
    case MIXER_GETLINEINFOF_LINEID: line = device->LineById(pmxl->dwLineID); break;
    default: return MMSYSERR_NOTSUPPORTED;
    }
    if (!line) return MIXERR_INVALLINE;
    // The caller may have passed a larger structure, so its own size is put back after the copy.
    DWORD cbStruct = pmxl->cbStruct;
    *pmxl = line->info;
    pmxl->cbStruct = cbStruct;
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerGetLineControlsA(HMIXEROBJ hmxobj, MIXERLINECONTROLSA* pmxlc, DWORD fdwControls)
{
    if (pmxlc == nullptr || pmxlc->pamxctrl == nullptr || pmxlc->cbmxctrl < sizeof(MIXERCONTROLA))
        return MMSYSERR_INVALPARAM;
    std::optional<Device> device = DeviceOf(hmxobj, fdwControls);
    if (!device) return MMSYSERR_INVALHANDLE;
    DWORD query = fdwControls & ~kObjectBits;
    // A lookup by id covers the whole device and ignores dwLineID. It has to come first, since the
    // remaining queries need a valid line.
    if (query == MIXER_GETLINECONTROLSF_ONEBYID) {
        const Control* control = device->ControlById(pmxlc->dwControlID);
        if (!control) return MIXERR_INVALCONTROL;
        control->Describe(*pmxlc->pamxctrl);
        pmxlc->cControls = 1;
        return MMSYSERR_NOERROR;
    }
    const Line* line = device->LineById(pmxlc->dwLineID);
    if (!line) return MIXERR_INVALLINE;
    if (query == MIXER_GETLINECONTROLSF_ONEBYTYPE) {
        for (const Control& control : line->controls) {
            // dwControlType shares its storage with dwControlID, so the query flag alone tells
            // which one the caller meant.
            if (control.type != pmxlc->dwControlType) continue;
            control.Describe(*pmxlc->pamxctrl);
            pmxlc->cControls = 1;
            return MMSYSERR_NOERROR;
        }
        return MIXERR_INVALCONTROL;
    }
    // Checked after the line, so a call with both a bad line and an unknown query reports the
    // line.
    if (query != MIXER_GETLINECONTROLSF_ALL) return MMSYSERR_INVALFLAG;
    if (line->controls.empty()) return MIXERR_INVALCONTROL;
    // The caller's table holds cControls entries of cbmxctrl bytes each.
    if (pmxlc->cControls < line->controls.size()) return MMSYSERR_INVALPARAM;
    auto* entry = reinterpret_cast<BYTE*>(pmxlc->pamxctrl);
    for (const Control& control : line->controls) {
        control.Describe(*reinterpret_cast<MIXERCONTROLA*>(entry));
        // Steps by the caller's entry size, which may exceed sizeof(MIXERCONTROLA): with 160 bytes
        // the second control is written at offset 160.
        entry += pmxlc->cbmxctrl;
    }
    pmxlc->cControls = static_cast<DWORD>(line->controls.size());
    return MMSYSERR_NOERROR;
}

namespace {

// The control that one value of the details goes to or comes from.
MMRESULT FindDetailsControl(HMIXEROBJ hmxobj, const MIXERCONTROLDETAILS* pmxcd, DWORD flags,
                            std::optional<Device>& device, const Control*& control)
{
    // One DWORD is enough for either kind of value, since the boolean and the unsigned details
    // structures are both four bytes.
    if (pmxcd == nullptr || pmxcd->paDetails == nullptr || pmxcd->cbDetails < sizeof(DWORD))
        return MMSYSERR_INVALPARAM;
    // The device goes out to the caller along with the control because `control` points into it; a
    // local device would leave that pointer dangling on return.
    device = DeviceOf(hmxobj, flags);
    if (!device) return MMSYSERR_INVALHANDLE;
    control = device->ControlById(pmxcd->dwControlID);
    return control ? MMSYSERR_NOERROR : MIXERR_INVALCONTROL;
}

}  // namespace

MMRESULT WINAPI mixerGetControlDetailsA(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails)
{
    std::optional<Device> device;
    const Control* control = nullptr;
    // MMSYSERR_NOERROR is 0, so the branch is taken only on failure and `control` is set whenever
    // execution passes it.
    if (MMRESULT result = FindDetailsControl(hmxobj, pmxcd, fdwDetails, device, control)) return result;
    *static_cast<DWORD*>(pmxcd->paDetails) = control->get();
    return MMSYSERR_NOERROR;
}

MMRESULT WINAPI mixerSetControlDetails(HMIXEROBJ hmxobj, MIXERCONTROLDETAILS* pmxcd, DWORD fdwDetails)
{
    std::optional<Device> device;
    const Control* control = nullptr;
    if (MMRESULT result = FindDetailsControl(hmxobj, pmxcd, fdwDetails, device, control)) return result;
    // For a mute, any nonzero value counts as on and reads back as 1.
    return control->set(*static_cast<const DWORD*>(pmxcd->paDetails)) ? MMSYSERR_NOERROR : MMSYSERR_ERROR;
}
