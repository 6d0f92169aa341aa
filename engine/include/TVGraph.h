// The capture graph controller: owns the one DirectShow graph of the program
// and every filter of it, carries what the graphs need (input, standard,
// sizes, picture, sound), the fixed tables of record formats, standards,
// frame sizes and bit rates, and the record presets. UI thread only.
//
// Standard masks are AnalogVideoStandard bit sets: 0x7F0 the PAL family,
// 0x807 the NTSC family, 0xFF000 the SECAM family.
#pragma once

#include <afx.h>
#include <atltypes.h>

#include <string>
#include <vector>

#include "RootGraph.h"

class CCaptureDevice;
class CCrossbarWrapper;
class CDSoundRendererWrapper;
class CDeinterlaceWrapper;
class CTimeShiftWrapper;
class CVMRRendererWrapper;
struct ProcAmpRecord;

inline constexpr int kPalStandards = 0x7F0;
inline constexpr int kNtscStandards = 0x807;
inline constexpr int kSecamStandards = 0xFF000;
inline constexpr int kMaxPresets = 10;
inline constexpr int kBuiltInPresets = 4;
inline constexpr int kTFTimeMin = 600;
inline constexpr int kTFTimeMax = 3600;

class CTVGraph;
typedef BOOL (CTVGraph::*GraphStep)();

// One connection of a graph build: an empty pin name takes the first free pin
// of that direction.
struct GraphLink {
    CFilterWrapper* from;
    const char* output;
    CFilterWrapper* to;
    const char* input = "";
};

struct FormatHandlerEntry {
    int m_nId;
    GraphStep Create;
    GraphStep PreSetFilter;
    GraphStep BuildGraph;
    GraphStep SetFilter;
};

struct RecordFormatEntry {
    int m_nId;
    int m_emWSFFormat;  // encoder stream setting handed to the device
    int m_bIPB;
    CString m_strName;
};

struct VideoStandardEntry {
    int m_emStandard;
    int m_nFrameRate;  // frames per 1001 seconds
    CString m_strName;
};

struct BitrateEntry {
    LONG m_lRate;  // bit/s
    CString m_strName;
};

struct VideoSizeEntry {
    VideoSizeEntry(int nWidth, int nHeight, int emStandard, LPCTSTR lpszName = "");
    int m_nWidth;
    int m_nHeight;
    int m_emStandard;
    CString m_strName;
};

class CRecordPreset {
public:
    CRecordPreset(int nFormatInd, int nReserved, int nSizeInd, int nBitrateInd, LPCTSTR lpszName, BOOL bBuiltIn,
                  BOOL bMpeg4VBR, int nMpeg4PeakBitrate, BYTE byMpeg4Q, BOOL bAdpcm);
    CRecordPreset(const CRecordPreset&) = default;
    CRecordPreset& operator=(const CRecordPreset&) = default;
    virtual ~CRecordPreset() = default;

    int m_nFormatInd;
    int m_nReserved;
    int m_nSizeInd;
    int m_nBitrateInd;
    BOOL m_bMpeg4VBR;
    BOOL m_bAdpcm;
    int m_nMpeg4PeakBitrate;
    BYTE m_byMpeg4Q;
    CString m_strName;
    BOOL m_bBuiltIn;
};

class CTVGraph {
public:
    CTVGraph();
    virtual ~CTVGraph();
    CTVGraph(const CTVGraph&) = delete;
    CTVGraph& operator=(const CTVGraph&) = delete;

    // Presets and tables.
    void GetPresets(std::vector<CRecordPreset>& presets) const;
    void SetPresets(const std::vector<CRecordPreset>& presets);
    BOOL SetCurrentPreset(int nIndex);
    int GetCurrentPreset() const { return m_nPresetInd; }
    CString GetCurrentPresetName() const;
    int GetCurrentFormatId() const;
    CString GetRecordFormatName(int nIndex) const;
    CString GetVideoSizeName(int nIndex) const;
    CString GetBitrateName(int nIndex) const;
    int SetAdpcmAudio(int bAdpcm);
    int GetAdpcmAudio() const { return m_bAdpcmAudio; }

    // Plain member access.
    void SetVideoWindow(HWND hWnd) { m_hVideoWnd = hWnd; }
    int GetDisplayQuality() const { return m_emDisplayQuality; }
    int GetVideoStandard() const { return m_emVideoStandard; }
    BOOL IsTimeShifting() const { return m_bTimeShifting; }
    BOOL IsTFPaused() const { return m_bTFPaused; }
    BOOL GetUseOverlay() const { return m_bUseOverlay; }
    void SetRecordDisplayQuality(int nQuality) { m_nRecordDisplayQuality = nQuality; }
    void StoreUseOverlay(BOOL bUse) { m_bUseOverlay = bUse; }
    BOOL SetUseOverlayFlag(BOOL bUse);
    BOOL SetHighQuality(BOOL bOn);
    BOOL SetHalfRate(BOOL bOn);
    BOOL SetNoiseReduce(BOOL bOn);
    BOOL SetReduceValue(int nValue);
    void SetTFTime(int nSeconds);
    void SetSnapshotFlag(BOOL) {}

    // Device and preview graph.
    BOOL FindDeviceFilters(void* pUnused = nullptr);
    BOOL OpenDevice();
    BOOL RefreshStandard();
    BOOL CreatePreviewFilters(BOOL bUnused = FALSE);
    BOOL BuildPreviewGraph();
    int RunPreview(BOOL bRefresh);
    int ReopenPreview();
    BOOL SetCardPreviewSize(int nWidth, int nHeight, BOOL bTimeShiftRate);
    // The preview bit rate within the device's range [dwMin, dwMax]: by the
    // display quality (2 the highest allowed, 1 the second, 0 the third), or
    // the time-shift rate; 0 when there is no such rate.
    LONG PickPreviewRate(DWORD dwMin, DWORD dwMax, BOOL bTimeShiftRate) const;
    BOOL SetAudioConfig(int nUnused = 0);
    void SetDisplayQuality(int nQuality, BOOL bApply);
    BOOL SetVideoSize(CSize size);
    void SetAudioChannel(int nMode, BOOL bApply);
    int SetUseOverlay(BOOL bUse);
    BOOL GetBitrateRange(int nSizeIndex, DWORD& dwMin, DWORD& dwMax);
    int ChangeVideoSource(int nSource);
    BOOL ConnectFilters(CFilterWrapper* pSrc, CFilterWrapper* pDest, LPCTSTR lpszSrcPin, LPCTSTR lpszDestPin);
    BOOL EnableStillDisplay(BOOL bOn);
    void UninitializeGraph();
    void ClearFilters();
    BOOL PauseGraph() { return m_saRootGraph.Pause(); }
    BOOL StopGraph();

    // The graphs hold no overlay mixer, so the overlay and desktop-video
    // operations report that they did nothing.
    BOOL HasOverlayPins() { return 0; }
    BOOL IsDesktopColorKeyOn() { return 0; }
    BOOL EnableOverlayDesktop() { return 0; }
    BOOL DisableOverlayDesktop() { return 0; }
    BOOL GetOverlayColor(int, int*) { return 0; }
    BOOL GetOverlayColorRange(int, int*, int*, int*) { return 0; }
    BOOL SetVideoOutput(int) { return 0; }
    BOOL GetVideoOutput(int*) { return 0; }
    BOOL HideWallpaper() { return 0; }
    BOOL RestoreWallpaper() { return 0; }

    // Recording graphs.
    void SetRecordFile(LPCTSTR lpszPath);
    int RunRecord();
    BOOL StopRecord();
    BOOL CreateRecordFilter();
    BOOL CreateMpeg4AudioFilters();
    BOOL SetVideoCardProp(int nFormatInd, int nReserved, int nSizeInd, int nBitrateInd, BOOL bVBR, int nPeakBitrate,
                          BYTE byQuantizer);
    BOOL SetGoodDispWhenRecord(int nUnused);
    BOOL PreSetFilterPropMPG1();
    BOOL PreSetFilterPropMPG2();
    BOOL PreSetFilterPropVCD();
    BOOL PreSetFilterPropDVD();
    BOOL PreSetFilterPropHIDVD();
    BOOL PreSetFilterPropMPEG4();
    BOOL BuildMpegGraph();
    BOOL BuildGraphMPEG4();
    BOOL BuildMpeg4Graph();
    BOOL SetFilterMPG1();
    BOOL SetFilterMPG2();
    BOOL SetFilterVCD();
    BOOL SetFilterDVD();
    BOOL SetFilterHIDVD();
    BOOL SetFilterMPEG4();

    // Time-shift graph.
    int RunTimeShift();
    BOOL CreateTFFilter();
    BOOL PreSetFilterTF();
    BOOL SetCardTFSize(int nWidth, int nHeight, BOOL bTimeShiftRate);
    BOOL BuildTFGraph();
    BOOL SetFilterTF();
    BOOL StopTimeShift();
    BOOL PauseTimeShift();
    BOOL GetTFPosFirst(LONGLONG* pPos);
    BOOL GetTFPosSecond(LONGLONG* pPos);
    BOOL GetTFPosSecondAlias(LONGLONG* pPos) { return GetTFPosSecond(pPos); }
    BOOL GetTFPosThird(LONGLONG* pPos);
    BOOL SeekTimeShift(const LONGLONG* pPos);
    // (bit rate + 224 kbit/s of sound) x TFTime, in kbit.
    LONGLONG GetTFBufferSize() const;

    // Writes the picture on screen to the file: nFormat 1 BMP, 2 JPEG of
    // nQuality. Nonzero when the file holds the picture.
    BOOL CaptureStill(LPCTSTR lpszPath, int nFormat, int nQuality);

    // Input, standard, picture and sound.
    int SetVideoSrc(int nSource, BOOL bSwitch);
    void SelectDeviceInput(int nSource, BOOL bSwitch);
    int SetDeviceInputMode(BOOL bSwitch);
    BOOL SelectVideoStandard(int nStandard);
    void SetVideoStandard();
    BOOL IsNTSC() const { return (m_emVideoStandard & kNtscStandards) != 0; }
    BOOL GetSupportedStandards(CDWordArray& standards);
    CSize AdjustVideoSize(CSize size, BOOL bNTSC) const;
    int FindVideoSizeIndex(int nWidth, int nHeight, int nStandard) const;
    int FindStandardIndex(int nStandard) const;
    BOOL SetProcAmp(int nProperty, int nValue);
    BOOL GetProcAmp(int nProperty, ProcAmpRecord* pRecord);
    BOOL ApplyProcAmp();
    BOOL SetOverlayColor(int nType, int nValue);
    BOOL ApplyOverlayColors();
    BOOL SetAspectRatio(BOOL bKeep);
    BOOL GetVolume(int& nVolume);
    BOOL SetVolume(int nVolume);
    BOOL GetMute(int& bMute);
    BOOL SetMute(BOOL bMute);
    BOOL SetNotifyWindow(HWND hWnd);
    int StartRemoteKeys();
    void StopRemoteKeys();
    int StartScan(int nTV, int nSweep);
    void StopScan();
    BOOL SetFrequencyTable(const float* pTableMHz, int nCount);
    void GetTVFrequencyRange(LONG& lMin, LONG& lMax);
    BOOL IsCaptureDevicePresent();
    BOOL GetDeviceNames(int nKind, CStringArray& names);

    std::vector<FormatHandlerEntry> m_arrFormatHandlers;
    CRootGraph m_saRootGraph;

    CCaptureDevice* m_pCaptureDevice = nullptr;
    CCrossbarWrapper* m_pCrossBarFilter = nullptr;
    CDeinterlaceWrapper* m_pIVStillCapFilter = nullptr;
    CFilterWrapper* m_pVideoRenderer = nullptr;
    CFilterWrapper* m_pVideoInfTee = nullptr;
    CFilterWrapper* m_pIVVideoDecFilter = nullptr;
    CFilterWrapper* m_pMpeg4DecFilter = nullptr;
    CFilterWrapper* m_pIVAuEncFilter = nullptr;
    CFilterWrapper* m_pAudioInfTee = nullptr;
    CDSoundRendererWrapper* m_pDSoundRenderer = nullptr;
    CFilterWrapper* m_pAdpcmFilter = nullptr;
    CFilterWrapper* m_pIVMuxFilter = nullptr;
    CFilterWrapper* m_pAVIMuxFilter = nullptr;
    CFilterWrapper* m_pIVWriteFilter = nullptr;
    CFilterWrapper* m_pAVIWriterFilter = nullptr;
    CFilterWrapper* m_pDivxDecFilter = nullptr;
    CFilterWrapper* m_pG729Filter = nullptr;
    CFilterWrapper* m_pAcmWrapperFilter = nullptr;
    CFilterWrapper* m_pTimeShiftFilter = nullptr;
    CFilterWrapper* m_pMpeg2DemuxFilter = nullptr;
    CFilterWrapper* m_pIVAuDecFilter = nullptr;
    CVMRRendererWrapper* m_pVMRFilter = nullptr;

    HWND m_hVideoWnd = nullptr;
    HWND m_hNotifyWnd = nullptr;
    BOOL m_bUseOverlay = TRUE;
    int m_nVideoSource = 0;  // 0 TV, 1 AV, 2 SV, 3 FM
    BOOL m_bDeviceLost = FALSE;
    int m_nProcAmp[5] = {50, 50, 0, 50, 0};
    int m_nOverlayColor[5] = {750, 10000, 0, 10000, 5};
    BOOL m_bHighQuality = FALSE;
    BOOL m_bHalfRate = TRUE;
    BOOL m_bNoiseReduce = TRUE;
    int m_nReduceValue = 6;
    int m_emDisplayQuality = 1;
    CString m_strCaptureFile;
    int m_nRecordDisplayQuality = 1;
    int m_nRecordFormat = 4;
    int m_nPresetInd = 0;
    BOOL m_bRecordRunning = FALSE;
    BOOL m_bScanning = FALSE;
    int m_nTunerStandard = 0;
    CSize m_szRecord{720, 576};
    CSize m_szVideo{720, 576};
    int m_emVideoStandard = 0;
    BOOL m_bAdpcmAudio = FALSE;
    std::vector<RecordFormatEntry> m_arrRecordFormats;
    std::vector<VideoStandardEntry> m_arrVideoStandards;
    std::vector<BitrateEntry> m_arrBitratesMap;
    std::vector<VideoSizeEntry> m_arrVideoSizes;
    std::vector<CRecordPreset*> m_arrPresets;
    int m_nAudioChannel = 1;
    int m_nVolume = 100;
    BOOL m_bMute = FALSE;
    int TFTime = kTFTimeMin;
    int TFSave = 0;
    int m_nTFBitRate = 6000;
    BOOL m_bTimeShifting = FALSE;
    BOOL m_bTFPaused = FALSE;

private:
    // A torn-down graph records nothing, for the manager as well.
    void ForgetRecording();
    void ForgetTimeShift();
    void BuildTables();
    void DeletePresets();
    // Keeps the requested standard when the tuner lists it, else its first.
    void CheckTunerStandard();
    // The picture values and the still display of a preview start.
    BOOL SetFilterPropPreview();
    DWORD FamilyMask() const { return IsNTSC() ? kNtscStandards : kPalStandards; }
    // Stops and disconnects the graph, configures the encoder for the preview
    // size and rebuilds; runs the graph when the build succeeded.
    BOOL RebuildPreview(BOOL bAudioConfig);
    // Connects the links in order; with bStopAtFailure the first failure ends
    // the run. 1 only when every link connected.
    BOOL ConnectLinks(const GraphLink* pLinks, size_t nCount, BOOL bStopAtFailure);
    void RemoveFilter(CFilterWrapper*& pFilter);
    BOOL CreateSoundRenderer();
    // The file name, the still display and the sound format of an MPEG
    // recording, then the format's own stream type.
    BOOL PreSetMpegFilters(LPCTSTR lpszStep, GraphStep setFilter);
    // Configures the box's encoder for the size at the display quality's
    // rate (or the time-shift rate) with that stream setting.
    BOOL ConfigureEncoder(int nWidth, int nHeight, BOOL bTimeShiftRate, int nStream);
    // The graph's video window inside the video window, when there is one.
    void PlaceVideoWindow();
    // One of the time-shift filter's three positions (0, 1, 2).
    BOOL GetTFPosition(int nWhich, LONGLONG* pPos);
    CTimeShiftWrapper* TimeShiftFilter() const;
    // The stream type to both the audio encoder and the multiplexer.
    BOOL SetMpegStreamType(LONG lType);
    template <class Wrapper>
    BOOL EnsureFilter(Wrapper*& pFilter, const CLSID& clsid, LPCTSTR lpszName);
};

template <class Wrapper>
BOOL CTVGraph::EnsureFilter(Wrapper*& pFilter, const CLSID& clsid, LPCTSTR lpszName)
{
    if (pFilter != nullptr) return TRUE;
    CFilterWrapper* pAdded = m_saRootGraph.AddByClsid(&clsid, lpszName);
    pFilter = dynamic_cast<Wrapper*>(pAdded);
    // A wrapper of another class would stay in the graph out of reach, and
    // every later call would add one more.
    if (pFilter == nullptr && pAdded != nullptr) m_saRootGraph.Remove(pAdded);
    return pFilter != nullptr;
}
