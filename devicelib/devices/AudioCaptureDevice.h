// Any audio input device (a sound card's wave-in capture filter), found by
// name in the audio input category, with the multimedia mixer that belongs to
// it: mute and volume of the mixer's recording destination and of each of its
// source lines, the capture pin's wave format, and the enable flag and mix
// level of the filter's input pins. Every operation answers 1 for success and
// 0 for failure; nothing is shown or traced.
#pragma once

#include <dshow.h>
#include <mmsystem.h>

#include <vector>

#include "FilterDescriptor.h"

class CAudioCaptureDevice : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CAudioCaptureDevice() override;

    // "Capture" is the capture pin; other names as the base finds them.
    CPinInfo* FindPin(const char* name) override;
    // Finds the capture pin and its stream configuration, chooses the mixer
    // whose product name is the filter's friendly name (else mixer 0) and
    // loads the controls of its destination 0 (at most 100) and its source
    // lines. 0 when the mixer or its tables cannot be had.
    BOOL Init() override;

    // The recording destination's first mute and volume controls.
    int SetMute(BOOL mute);
    int GetMute(int* mute);
    int SetVolume(int volume);
    // *volume is -1 unless the read succeeds.
    int GetVolume(int* volume);
    // The named source line's first mute and volume controls.
    int SetLineMute(const char* line, BOOL mute);
    int GetLineMute(const char* line, int* mute);
    int SetLineVolume(const char* line, int volume);
    // *volume is 0 unless the read succeeds.
    int GetLineVolume(const char* line, int* volume);
    // The first source line whose full name is exactly `name`; -1 when none.
    int FindLine(const char* name);
    const MIXERLINE* GetLines(int* count);

    int GetCaptureFormat(WAVEFORMATEX* format);
    int SetCaptureFormat(const WAVEFORMATEX* format);
    // The stream configuration's format, else the capture pin's first type;
    // the caller frees it with DeleteMediaType.
    int GetCurrentMediaType(AM_MEDIA_TYPE** type);

    // Through the IAMAudioInputMixer of the named input pin.
    int SetInputEnable(const char* pin, BOOL enable);
    int GetInputEnable(const char* pin, BOOL* enable);
    int GetInputMixLevel(const char* pin, double* level);
    int SetInputMixLevel(const char* pin, double level);

    static FilterDescriptor s_descriptor;

private:
    static constexpr DWORD kMaxControls = 100;

    void FindCaptureStreamConfig();
    bool ChooseMixer();
    bool LoadMixerTables();
    // The first control of that type in `controls`, or null.
    static const MIXERCONTROL* FirstControl(const std::vector<MIXERCONTROL>& controls, DWORD type);
    // The named line's controls; empty when it has none or is unknown.
    std::vector<MIXERCONTROL> LineControls(const char* line);
    // Where a control's value call goes: the mute operations address the
    // handle of the chosen mixer they open, the volume operations the mixer
    // of wave-out device 0 (with the chosen mixer open around the call).
    enum class ControlPath { OpenedMixer, WaveOutZero };
    // One value of a control, along `path`.
    int ControlValue(const MIXERCONTROL* control, DWORD* value, bool set, ControlPath path);
    int WriteControl(const MIXERCONTROL* control, DWORD value, ControlPath path);
    int ReadControl(const MIXERCONTROL* control, int* value, ControlPath path);
    // The input pin's mixer interface, or null.
    IAMAudioInputMixer* InputMixer(const char* pin);
    // One call on the input pin's mixer interface; 1 only on S_OK.
    template <typename... Parameters, typename... Arguments>
    int CallInputMixer(const char* pin, HRESULT (IAMAudioInputMixer::*method)(Parameters...), Arguments... arguments)
    {
        IAMAudioInputMixer* mixer = InputMixer(pin);
        if (!mixer) return 0;
        int result = (mixer->*method)(arguments...) == S_OK ? 1 : 0;
        mixer->Release();
        return result;
    }

    UINT m_nMixerId = 0;
    std::vector<MIXERCONTROL> m_controls;
    IAMStreamConfig* m_pStreamConfig = nullptr;
    CPinInfo* m_pCapturePin = nullptr;
    std::vector<MIXERLINE> m_lines;
    int m_nMixerIndex = 0;
};
