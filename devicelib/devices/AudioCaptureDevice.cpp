/*
 * Wraps an audio capture filter together with the Windows mixer device that bears its name. Init
 * finds the capture pin and its stream configuration, picks the mixer and loads the tables of
 * lines and controls that the mute, volume and line methods search, so it must run before them and
 * before the format methods. Each mixer access opens the mixer anew; only its id and the tables
 * persist. The input methods bypass the mixer device and ask a named input pin for
 * IAMAudioInputMixer.
 */
#include "AudioCaptureDevice.h"

#include <cstring>

#include "InterfaceCall.h"
#include "RootGraph.h"
#include "mtype.h"

FilterDescriptor CAudioCaptureDevice::s_descriptor{115, nullptr, &CLSID_AudioInputDeviceCategory, "CLASS_FILTER",
                                                   CreateFilterWrapper<CAudioCaptureDevice>};

namespace {

// The mixer opened for one call, closed when it ends.
class OpenMixer {
public:
    explicit OpenMixer(UINT id) { m_ok = mixerOpen(&m_handle, id, 0, 0, MIXER_OBJECTF_HANDLE) == MMSYSERR_NOERROR; }
    ~OpenMixer()
    {
        // Closes only a handle that was really opened.
        if (m_ok) mixerClose(m_handle);
    }
    // A copy would close the same handle a second time.
    OpenMixer(const OpenMixer&) = delete;
    OpenMixer& operator=(const OpenMixer&) = delete;
    bool Ok() const { return m_ok; }
    HMIXEROBJ Object() const { return reinterpret_cast<HMIXEROBJ>(m_handle); }

private:
    HMIXER m_handle = nullptr;
    bool m_ok = false;
};

// Has to accompany every handle from OpenMixer::Object: it tells the mixer functions that the
// object is an open mixer handle and not a device number.
constexpr DWORD kHandleFlag = MIXER_OBJECTF_HMIXER;

}  // namespace

CAudioCaptureDevice::~CAudioCaptureDevice() { ReleaseInterface(m_pStreamConfig); }

// "Capture" stands for the pin that Init found by category, whatever that pin is really called.
// Other names, null, and "Capture" when no such pin was found go to the base class.
CPinInfo* CAudioCaptureDevice::FindPin(const char* name)
{
    if (name && std::strcmp(name, "Capture") == 0 && m_pCapturePin) return m_pCapturePin;
    return CFilterWrapper::FindPin(name);
}

// Starts from an empty state, so a repeated call does not mix old tables with new ones. Only the
// mixer steps decide the result: a filter without a stream configuration or capture pin can still
// give 1, and then the format methods return 0.
BOOL CAudioCaptureDevice::Init()
{
    ReleaseInterface(m_pStreamConfig);
    // The pin record is only forgotten, not released, as this class holds no reference of its own
    // on it.
    m_pCapturePin = nullptr;
    m_lines.clear();
    m_controls.clear();
    FindCaptureStreamConfig();
    if (!ChooseMixer()) return 0;
    if (LoadMixerTables()) return 1;
    // Loading can fail after the lines are already filled, so both tables are emptied rather than
    // left half loaded.
    m_lines.clear();
    m_controls.clear();
    return 0;
}

void CAudioCaptureDevice::FindCaptureStreamConfig()
{
    if (!m_pFilter || !m_pGraph || !m_pGraph->m_pBuilder) return;
    ICaptureGraphBuilder2* builder = m_pGraph->m_pBuilder;
    if (FAILED(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_pFilter, IID_IAMStreamConfig,
                                      reinterpret_cast<void**>(&m_pStreamConfig)))) {
        m_pStreamConfig = nullptr;
        return;
    }
    IPin* pin = nullptr;
    // The same category search, now asking for the pin itself. The pin's reference is needed only
    // until its record has been looked up, and is then given back.
    if (SUCCEEDED(builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio, m_pFilter, IID_IPin,
                                         reinterpret_cast<void**>(&pin))) &&
        pin) {
        m_pCapturePin = FindPinRecord(pin);
        pin->Release();
    }
}

// Walks from the last mixer down to 0 and stores each one's id and index on the way, so that
// without a match the values of mixer 0 are left. A query that fails ends the search with false,
// even if a lower mixer would have matched.
bool CAudioCaptureDevice::ChooseMixer()
{
    UINT devices = mixerGetNumDevs();
    m_nMixerId = 0;
    m_nMixerIndex = 0;
    // The index is signed so that no mixers at all gives -1 and skips the loop; id 0 is then kept,
    // and it is the opening in LoadMixerTables that fails.
    for (int index = static_cast<int>(devices) - 1; index >= 0; --index) {
        UINT id = 0;
        MIXERCAPS caps{};
        if (mixerGetID(reinterpret_cast<HMIXEROBJ>(static_cast<uintptr_t>(index)), &id, MIXER_OBJECTF_MIXER) !=
                MMSYSERR_NOERROR ||
            mixerGetDevCaps(static_cast<UINT_PTR>(index), &caps, sizeof caps) != MMSYSERR_NOERROR) {
            return false;
        }
        m_nMixerId = id;
        m_nMixerIndex = index;
        // The whole name has to match, not just a prefix. The bound keeps the comparison inside
        // szPname, and a friendly name that does not fit there with its terminator is never a
        // match.
        if (std::strncmp(caps.szPname, m_szFriendlyName, sizeof caps.szPname) == 0 &&
            std::strlen(m_szFriendlyName) < sizeof caps.szPname) {
            return true;
        }
    }
    // No mixer of that name: the first one (its id as mixerGetID gave it).
    return true;
}

// Fills m_lines with the source lines feeding destination 0, and m_controls with the controls of
// destination 0 itself. The two tables are thus about different lines: SetMute and SetVolume act
// on the destination, the SetLine methods on a source.
bool CAudioCaptureDevice::LoadMixerTables()
{
    OpenMixer mixer(m_nMixerId);
    if (!mixer.Ok()) return false;
    MIXERLINE destination{};
    destination.cbStruct = sizeof destination;
    destination.dwDestination = 0;
    if (mixerGetLineInfo(mixer.Object(), &destination, kHandleFlag | MIXER_GETLINEINFOF_DESTINATION) ==
        MMSYSERR_NOERROR) {
        m_lines.assign(destination.cConnections, MIXERLINE{});
        for (DWORD source = 0; source < destination.cConnections; ++source) {
            MIXERLINE& line = m_lines[source];
            line.cbStruct = sizeof line;
            line.dwDestination = 0;
            line.dwSource = source;
            // The result is not checked: an entry whose query fails stays in the table, so an
            // index in m_lines remains equal to the source number.
            mixerGetLineInfo(mixer.Object(), &line, kHandleFlag | MIXER_GETLINEINFOF_SOURCE);
        }
    }
    MIXERLINE byId{};
    byId.cbStruct = sizeof byId;
    byId.dwDestination = 0;
    if (mixerGetLineInfo(mixer.Object(), &byId, kHandleFlag | MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR)
        return false;
    // Looks the line up again by the id that the query before it stored in the same structure, so
    // the two cannot change places.
    if (mixerGetLineInfo(mixer.Object(), &byId, kHandleFlag | MIXER_GETLINEINFOF_LINEID) != MMSYSERR_NOERROR)
        return false;
    // A destination without controls is the mixer's to refuse.
    if (byId.cControls > kMaxControls) return false;
    // The table gets its full size before its address goes into pamxctrl, because the mixer writes
    // cControls entries there.
    m_controls.assign(byId.cControls, MIXERCONTROL{});
    MIXERLINECONTROLS controls{};
    controls.cbStruct = sizeof controls;
    controls.dwLineID = byId.dwLineID;
    controls.cControls = byId.cControls;
    controls.cbmxctrl = sizeof(MIXERCONTROL);
    controls.pamxctrl = m_controls.data();
    return mixerGetLineControls(mixer.Object(), &controls, kHandleFlag | MIXER_GETLINECONTROLSF_ALL) ==
           MMSYSERR_NOERROR;
}

// The pointer leads into the vector passed in, so it lasts no longer than that vector: for
// m_controls, until the next Init. With several controls of one type the first wins.
const MIXERCONTROL* CAudioCaptureDevice::FirstControl(const std::vector<MIXERCONTROL>& controls, DWORD type)
{
    for (const MIXERCONTROL& control : controls)
        if (control.dwControlType == type) return &control;
    return nullptr;
}

// Reads or writes one DWORD of a control. A null control, which is FirstControl's answer when the
// type is missing, gives 0, so callers pass that answer on unchecked. The mixer is opened for both
// paths, and both fail if it cannot be.
int CAudioCaptureDevice::ControlValue(const MIXERCONTROL* control, DWORD* value, bool set, ControlPath path)
{
    if (!control) return 0;
    OpenMixer mixer(m_nMixerId);
    if (!mixer.Ok()) return 0;
    MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = control->dwControlID;
    // With one channel the mixer treats all channels of the control alike, so a single DWORD is
    // enough.
    details.cChannels = 1;
    details.cbDetails = sizeof(DWORD);
    details.paDetails = value;
    const bool opened = path == ControlPath::OpenedMixer;
    // With MIXER_OBJECTF_WAVEOUT the object is a device number, so the null here selects the mixer
    // of wave output device 0.
    HMIXEROBJ object = opened ? mixer.Object() : nullptr;
    const DWORD flags = opened ? kHandleFlag : MIXER_OBJECTF_WAVEOUT;
    MMRESULT result =
        set ? mixerSetControlDetails(object, &details, flags) : mixerGetControlDetails(object, &details, flags);
    return result == MMSYSERR_NOERROR ? 1 : 0;
}

int CAudioCaptureDevice::WriteControl(const MIXERCONTROL* control, DWORD value, ControlPath path)
{
    return ControlValue(control, &value, true, path);
}

// The caller's value changes only on success, so what GetVolume and GetLineVolume store beforehand
// survives a failure.
int CAudioCaptureDevice::ReadControl(const MIXERCONTROL* control, int* value, ControlPath path)
{
    DWORD read = 0;
    if (!value || !ControlValue(control, &read, false, path)) return 0;
    *value = static_cast<int>(read);
    return 1;
}

int CAudioCaptureDevice::SetMute(BOOL mute)
{
    return WriteControl(FirstControl(m_controls, MIXERCONTROL_CONTROLTYPE_MUTE), mute ? 1 : 0, ControlPath::OpenedMixer);
}

int CAudioCaptureDevice::GetMute(int* mute)
{
    return ReadControl(FirstControl(m_controls, MIXERCONTROL_CONTROLTYPE_MUTE), mute, ControlPath::OpenedMixer);
}

// The level is passed on unscaled and unchecked, in the units of the control itself; GetVolume
// reports the same units.
int CAudioCaptureDevice::SetVolume(int volume)
{
    return WriteControl(FirstControl(m_controls, MIXERCONTROL_CONTROLTYPE_VOLUME), static_cast<DWORD>(volume),
                        ControlPath::WaveOutZero);
}

int CAudioCaptureDevice::GetVolume(int* volume)
{
    if (!volume) return 0;
    *volume = -1;
    return ReadControl(FirstControl(m_controls, MIXERCONTROL_CONTROLTYPE_VOLUME), volume, ControlPath::WaveOutZero);
}

// Asks the mixer on every call, as only the controls of the destination are kept in a table. An
// unknown line, a line without controls and a failed query all give an empty vector, in which
// FirstControl finds nothing, so the calling method returns 0.
std::vector<MIXERCONTROL> CAudioCaptureDevice::LineControls(const char* line)
{
    int index = FindLine(line);
    if (index < 0 || m_lines[static_cast<size_t>(index)].cControls == 0) return {};
    const MIXERLINE& found = m_lines[static_cast<size_t>(index)];
    OpenMixer mixer(m_nMixerId);
    if (!mixer.Ok()) return {};
    std::vector<MIXERCONTROL> controls(found.cControls);
    MIXERLINECONTROLS request{};
    request.cbStruct = sizeof request;
    request.dwLineID = found.dwLineID;
    request.cControls = found.cControls;
    request.cbmxctrl = sizeof(MIXERCONTROL);
    request.pamxctrl = controls.data();
    if (mixerGetLineControls(mixer.Object(), &request, kHandleFlag | MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR)
        return {};
    return controls;
}

int CAudioCaptureDevice::SetLineMute(const char* line, BOOL mute)
{
    // The temporary vector lives until the end of the full statement, so the control pointer is
    // still valid inside WriteControl. Keeping that pointer in a local variable first would leave
    // it dangling.
    return WriteControl(FirstControl(LineControls(line), MIXERCONTROL_CONTROLTYPE_MUTE), mute ? 1 : 0,
                        ControlPath::OpenedMixer);
}

int CAudioCaptureDevice::GetLineMute(const char* line, int* mute)
{
    return ReadControl(FirstControl(LineControls(line), MIXERCONTROL_CONTROLTYPE_MUTE), mute, ControlPath::OpenedMixer);
}

int CAudioCaptureDevice::SetLineVolume(const char* line, int volume)
{
    return WriteControl(FirstControl(LineControls(line), MIXERCONTROL_CONTROLTYPE_VOLUME), static_cast<DWORD>(volume),
                        ControlPath::WaveOutZero);
}

int CAudioCaptureDevice::GetLineVolume(const char* line, int* volume)
{
    if (!volume) return 0;
    *volume = 0;
    return ReadControl(FirstControl(LineControls(line), MIXERCONTROL_CONTROLTYPE_VOLUME), volume,
                       ControlPath::WaveOutZero);
}

// Compares whole names, case included, and returns the first match; a null or unknown name gives
// -1, which LineControls tests before indexing.
int CAudioCaptureDevice::FindLine(const char* name)
{
    if (!name) return -1;
    for (size_t index = 0; index < m_lines.size(); ++index) {
        if (std::strncmp(m_lines[index].szName, name, sizeof m_lines[index].szName) == 0 &&
            std::strlen(name) < sizeof m_lines[index].szName) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// The table stays the property of this object, and the pointer is good until the next Init. An
// empty table gives null and a count of 0.
const MIXERLINE* CAudioCaptureDevice::GetLines(int* count)
{
    if (count) *count = static_cast<int>(m_lines.size());
    return m_lines.empty() ? nullptr : m_lines.data();
}

// Prefers the format set on the stream configuration and falls back to the first type the pin
// offers. After a 1 the caller owns the media type and must free it with DeleteMediaType, as both
// format methods below do.
int CAudioCaptureDevice::GetCurrentMediaType(AM_MEDIA_TYPE** type)
{
    if (!type || !m_pCapturePin || !m_pStreamConfig) return 0;
    *type = nullptr;
    if (m_pStreamConfig->GetFormat(type) == S_OK && *type) return 1;
    IEnumMediaTypes* types = nullptr;
    if (FAILED(m_pCapturePin->EnumMediaTypes(&types)) || !types) return 0;
    types->Reset();
    ULONG fetched = 0;
    HRESULT result = types->Next(1, type, &fetched);
    types->Release();
    return result == S_OK && fetched == 1 ? 1 : 0;
}

int CAudioCaptureDevice::GetCaptureFormat(WAVEFORMATEX* format)
{
    AM_MEDIA_TYPE* type = nullptr;
    if (!format || !GetCurrentMediaType(&type)) return 0;
    // Both the format GUID and the block size are checked before pbFormat is read as a
    // WAVEFORMATEX.
    bool wave = IsEqualGUID(type->formattype, FORMAT_WaveFormatEx) && type->cbFormat >= sizeof(WAVEFORMATEX);
    if (wave) {
        const auto* current = reinterpret_cast<const WAVEFORMATEX*>(type->pbFormat);
        format->wFormatTag = current->wFormatTag;
        format->nChannels = current->nChannels;
        format->nSamplesPerSec = current->nSamplesPerSec;
        format->nAvgBytesPerSec = current->nAvgBytesPerSec;
        format->nBlockAlign = current->nBlockAlign;
        format->wBitsPerSample = current->wBitsPerSample;
        // cbSize is reported as it stands, but the extra bytes it counts are not copied to the
        // caller.
        format->cbSize = current->cbSize;
    }
    DeleteMediaType(type);
    return wave ? 1 : 0;
}

// Edits the current media type instead of building one, so its subtype and any extra format bytes
// stay as they were. In a 40-byte block the 18-byte structure leaves 22, so a larger cbSize is cut
// to 22. Only S_OK from SetFormat counts as success.
int CAudioCaptureDevice::SetCaptureFormat(const WAVEFORMATEX* format)
{
    AM_MEDIA_TYPE* type = nullptr;
    if (!format || !GetCurrentMediaType(&type)) return 0;
    int result = 0;
    if (IsEqualGUID(type->formattype, FORMAT_WaveFormatEx) && type->cbFormat >= sizeof(WAVEFORMATEX)) {
        auto* wanted = reinterpret_cast<WAVEFORMATEX*>(type->pbFormat);
        wanted->wFormatTag = format->wFormatTag;
        wanted->nChannels = format->nChannels;
        wanted->nSamplesPerSec = format->nSamplesPerSec;
        wanted->nAvgBytesPerSec = format->nAvgBytesPerSec;
        wanted->nBlockAlign = format->nBlockAlign;
        wanted->wBitsPerSample = format->wBitsPerSample;
        // The extra bytes stay those of the type: only what the block holds may be claimed.
        wanted->cbSize = static_cast<WORD>(std::min<size_t>(format->cbSize, type->cbFormat - sizeof(WAVEFORMATEX)));
        result = m_pStreamConfig->SetFormat(type) == S_OK ? 1 : 0;
    }
    DeleteMediaType(type);
    return result;
}

// Gives null for an unknown pin, an output pin or a pin without the interface. A non-null result
// carries a reference that has to be released after use.
IAMAudioInputMixer* CAudioCaptureDevice::InputMixer(const char* pin)
{
    CPinInfo* record = FindPin(pin);
    PIN_DIRECTION direction = PINDIR_OUTPUT;
    if (!record || !record->QueryDirection(&direction) || direction != PINDIR_INPUT) return nullptr;
    IAMAudioInputMixer* mixer = nullptr;
    if (FAILED(record->m_pPin->QueryInterface(IID_PPV_ARGS(&mixer)))) ReleaseInterface(mixer);
    return mixer;
}

int CAudioCaptureDevice::SetInputEnable(const char* pin, BOOL enable)
{
    return CallInputMixer(pin, &IAMAudioInputMixer::put_Enable, enable);
}

int CAudioCaptureDevice::GetInputEnable(const char* pin, BOOL* enable)
{
    return CallInputMixer(pin, &IAMAudioInputMixer::get_Enable, enable);
}

int CAudioCaptureDevice::GetInputMixLevel(const char* pin, double* level)
{
    return CallInputMixer(pin, &IAMAudioInputMixer::get_MixLevel, level);
}

// The level goes to put_MixLevel unchanged, where 0 is off and 1 is full volume.
int CAudioCaptureDevice::SetInputMixLevel(const char* pin, double level)
{
    return CallInputMixer(pin, &IAMAudioInputMixer::put_MixLevel, level);
}
