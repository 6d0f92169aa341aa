// The hardware-encoder box both programs open: a USB box on the GO7007SB
// MPEG encoder. Its bus is the driver's register interface; its encoder is
// configured from the driver's capability block and the profiles file
// "video_profiles.txt" before every graph (SelectEncoderConfig): one stream,
// frame-rate, resolution and bit-rate entry of the file, which travel to the
// driver inside the video pins' formats.
#pragma once

#include <string>
#include <vector>

#include <dshow.h>

#include "CaptureCard.h"
#include "Combinations.h"
#include "platform/outside/EncoderControl.h"

// The audio format the TV engine exchanges with the box.
struct AudioFormatRecord {
    DWORD formatTag;
    DWORD samplesPerSec;
    DWORD channels;
    DWORD bitsPerSample;
    DWORD blockAlign;
    DWORD avgBytesPerSec;
    WORD reserved;
    WORD extraSize;
};

class CGo7007Device : public CCaptureDevice {
public:
    using CCaptureDevice::CCaptureDevice;
    ~CGo7007Device() override;

    void SetDefaults() override;
    BOOL Init() override;
    // The crossbar switches the box's inputs.
    int SetVideoInput(int kind, int enable) override;
    int ReadRemoteKey(BYTE* key) override;
    // The EEPROM block from offset 0 (2-256 bytes).
    HRESULT WriteBlock(const BYTE* buffer, int length) override;
    HRESULT WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs) override;
    HRESULT ReadEeprom(BYTE* buffer, BYTE offset, int* count) override;
    int CreateSavedTuner() override;
    HRESULT ReadTunerInfo(int* maker, int* type) override;
    // The tuner's standard first when the model asks for it, then the frequency.
    virtual int TuneTVFrequency(float kHz);
    int TuneTV(float kHz) override { return TuneTVFrequency(kHz); }
    virtual int OpenGo7007Bus();

    // 1 when both video pins took the configuration chosen from the profiles.
    int SelectEncoderConfig(DWORD standardMask, int stream, int frameRate, int width, int height, int bitrate,
                            int highest, int vbr, int peakBitrate, int q);
    int GetBitrateRange(DWORD standardMask, int width, int height, DWORD* minimum, DWORD* maximum);
    int DetectVideoStandard(long* standard);
    // A second entry to the same detection; nothing in the system calls it.
    int DetectVideoStandardAlt(long* standard) { return DetectVideoStandard(standard); }
    int GetFrameRateNames(DWORD standardMask, std::vector<std::string>& names);
    int SetAudioFormat(const AudioFormatRecord* record);
    int GetAudioFormat(AudioFormatRecord* record);

    // The profile pairs the combination list holds.
    bool HasStreamRateCombo(int stream, int frameRate) const;
    bool HasFullCombo(int stream, int frameRate, int resolution) const;

    IEncoderControl* m_pEncoder = nullptr;
    CapabilityBlock m_capabilities{};
    CombinationList m_combinations;
    ProfileBlock m_profiles{};

protected:
    // Fills `config` with the driver's current configuration and rebuilds the
    // combination list for its board; 0 when either fails.
    int LoadCombinations(CurrentEncoderConfig& config);
    int SetPinFormats(IAMStreamConfig* config, const CurrentEncoderConfig& current);
    int SetAudioPinFormat(IAMStreamConfig* config, const AudioFormatRecord& record);
    bool BitrateFitsResolution(int resolution, int bitrate) const;
    IAMStreamConfig* PinStreamConfig(const char* pinName);
};

class CTavrinCapture : public CCaptureCard<CTavrinCapture, CGo7007Device> {
public:
    using CCaptureCard::CCaptureCard;
    static FilterDescriptor s_descriptor;
};

class CTavrinCrossbar final : public CCrossbarCard<CTavrinCrossbar, CCrossbarWrapper> {
public:
    CTavrinCrossbar(CRootGraph* graph, const GUID* category, const char* name, int mode);
    CTavrinCrossbar(CRootGraph* graph, const CLSID* clsid);
    static FilterDescriptor s_descriptor;
};
