// The MainConcept combined encoder: one filter that encodes pictures and
// sound and multiplexes them, driven through its six interfaces (Init needs
// all of them; the pin list is refreshed as its inputs grow), and the
// presets that set it up in one step.
#pragma once

#include "FilterDescriptor.h"
#include "MCAudioForwarders.h"
#include "MCEncoderPresets.h"
#include "MCMuxForwarders.h"
#include "MCVideoForwarders.h"

class CMCEncoderWrapper : public CFilterWrapper,
                          public MCAudioForwarders,
                          public MCMuxForwarders,
                          public MCVideoForwarders,
                          public MCEncoderPresets {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCEncoderWrapper() override;
    BOOL Init() override;

    BOOL AudioSettings14(LONG value);
    BOOL MuxSettings8(LONG value);
    BOOL SetFileName(const char* name);
    BOOL GetFileName(char* out);
    BOOL SetAudioParam1(LONG value);
    BOOL SetVideoParam96(LONG value);
    BOOL SetVideoParam97(LONG value);
    BOOL GetVideoParam96(LONG* value);
    BOOL GetVideoParam97(LONG* value);

    // Sets the filter up as the preset says: video defaults for its stream
    // type and lines with the preset's rates, size and bits, parameter 97 on,
    // sound defaults with the preset's audio word, the multiplexer's stream
    // type. Stops at the first step that fails (giving 0); what was written
    // stays.
    BOOL ApplyPreset(const MCEncoderPreset* preset);
    // The record with the 64 bytes at 816-879 moved to 813-876: the filter
    // keeps no spare bytes after the byte at 812.
    static MCVideoSettingsRecord RepackTail(const MCVideoSettingsRecord& record);

    static FilterDescriptor s_descriptor;

private:
    void ReleaseInterfaces();

    IFileSinkFilter* m_pFileSink = nullptr;
};
