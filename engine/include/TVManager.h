// The application model of the viewer: its one instance g_tvManager holds the
// graph controller, the channel lists, the country and channel-table data,
// the settings, the record folders and disks and the recording schedule. The
// windows reach the engine through its methods and, for a fixed set of
// members, directly. UI thread only.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <atltypes.h>

#include <map>

#include "ChannelList.h"
#include "ChannelTableDb.h"
#include "DiskSpaceMonitor.h"
#include "FreqPointTable.h"
#include "GraphEvents.h"
#include "IdTextMap.h"
#include "IniFile.h"
#include "RecList.h"
#include "SkinSet.h"
#include "TVGraph.h"

class CDriveInfo;
class CRecObj;

struct CPropRange {
    int min = 0;
    int max = 100;
    int def = 0;
};

struct IdName {
    int id;
    CString name;
};

// Mutes (1) or unmutes (0) the main output line of the system mixer; does
// nothing without a mixer or without a mute control on that line.
void SetSystemMute(BOOL bMute);

class CTVManager {
public:
    CTVManager();
    virtual ~CTVManager();
    CTVManager(const CTVManager&) = delete;
    CTVManager& operator=(const CTVManager&) = delete;

    // Start-up, in the application's order, and shut-down.
    void BuildNameTables();
    void BuildStringIdMaps();
    BOOL LoadSchedule();
    BOOL InitTVManager();
    void CloseDevice();
    BOOL SaveSchedule();
    // Hides the windows' on-screen menu; the menu's own pages call it.
    void HideOsdMenu();

    // Forwarders to the graph controller.
    int RunPreview(BOOL bRefresh);
    BOOL StopGraph() { return m_tvGraph.StopGraph(); }
    // The graph was torn down under a recording (the box pulled):
    // nothing records any more, so a later start is not a second one.
    void OnRecordingLost() { m_bRecording = FALSE; }
    BOOL SetNotifyWindow(HWND hWnd) { return m_tvGraph.SetNotifyWindow(hWnd); }
    HRESULT SetVideoPosition(const RECT& rc);
    HRESULT ShowVideoWindow() { return m_tvGraph.m_saRootGraph.ShowVideoWindow(TRUE); }
    HRESULT SetVideoOwner(HWND hWnd) { return m_tvGraph.m_saRootGraph.SetVideoOwner(hWnd); }
    HRESULT SetVideoMessageDrain(HWND hWnd) { return m_tvGraph.m_saRootGraph.SetMessageDrain(hWnd); }
    BOOL SetVideoSize(CSize size) { return m_tvGraph.SetVideoSize(size); }
    void GetVideoSize(CSize& size) const { size = m_tvGraph.m_szVideo; }
    BOOL GetGraphUseOverlay() const { return m_tvGraph.GetUseOverlay(); }
    void GetPresetName(CString& strName) const { strName = m_tvGraph.GetCurrentPresetName(); }

    // Channels, tuning, inputs and channel scans.
    int TuneFrequency(int nKind, LONG lKHz);
    void GetTunerRange(int nKind, LONG& lLow, LONG& lHigh);
    void SetCurTVChannel();
    int SetVideoSource(int nSource);
    int NextVideoSource();
    void* StartChannelScan(BOOL bTV);
    void* IsScanning() const { return m_hScan; }
    void StopChannelScan();

    // Recording (refusals, disk gate, file name) and the record disk.
    int StartRecording();
    int StopRecording();
    BOOL IsRecording() const { return m_bRecording; }
    void ChooseRecordDisk(CString& strRoot);
    void SetNoDiskSpace(BOOL bNoSpace);
    BOOL IsNoDiskSpace() const { return m_bNoDiskSpace; }
    // "YYYYMMDD-HHMMSS" and ".avi" for format id 3 or an id outside 1..7,
    // else ".mpg".
    static CString MakeRecordFileName(int nFormatId);
    int StartTimeShift();
    BOOL IsTimeShifting() const { return m_tvGraph.IsTimeShifting(); }
    BOOL PauseTimeShift() { return m_tvGraph.PauseTimeShift(); }
    BOOL StopTimeShift() { return m_tvGraph.StopTimeShift(); }
    void ChooseTimeShiftDisk(CString& strRoot);
    int TakeSnapshot();
    BOOL SnapshotToFile(LPCTSTR lpszPath);
    // "YYYYMMDD-HHMMSS" and ".bmp" for type 1, ".jpg" for type 2.
    static CString MakeSnapshotName(int nType);
    // Lists the fixed drives, fills an empty ValidDisk with those that have
    // room and makes a disk current; the owner window hears of a full disk.
    void RefreshDisks(HWND hOwner);
    BOOL SelectDisk(CDriveInfo* pDrive);
    BOOL SelectDiskByPath(LPCTSTR lpszPath);
    CDriveInfo* FindDiskWithSpace(LPCTSTR lpszCurRoot);
    void SetReservedSpace(int nMB);
    BOOL SetRecordPath(LPCTSTR lpszPath);
    // A current disk that is not in the new list gives way to an allowed one
    // with room, stopping a running recording first.
    void SetValidDisks(const CStringArray& saDisks);
    // 0, and nothing changes, when the folder cannot be made on CurDisk.
    BOOL SetVideoFolder(LPCTSTR lpszName);
    const CString& GetVideoFolder() const { return m_strVideoFolder; }
    const CString& GetCurDisk() const { return m_strCurDisk; }
    const CString& GetPrevDisk() const { return m_strPrevDisk; }
    int GetReservedSpace() const { return m_nReservedSpace; }
    const CString& GetRecordPath() const { return m_strRecordPath; }
    CString GetRecordPathCopy() const { return m_strRecordPath; }
    CStringArray& GetValidDisks() { return m_saValidDisks; }
    CDriveList& GetDiskList() { return m_diskMonitor.GetDrives(); }
    void OnScanFinished(const CChannelList& previous);
    BOOL FillChannelNames(CFreqNameMap& names);
    BOOL RebuildChannelList(UINT nCountryCode, LPCTSTR lpszCity);
    BOOL SaveChannels();
    // Country names and the scan frequencies.
    BOOL LoadCountryList();
    BOOL ApplyFrequencyTable();
    BOOL SetFrequencyTable(float* pTableMHz, int nCount);
    // Takes an array built from the built-in tables (new[]) as the device's
    // table: the old one is freed only after the device holds the new one,
    // and stays when the device refuses it (the new one is then freed).
    BOOL InstallFrequencyTable(float* pOwnedMHz, int nCount);

    // Graph events, drained when the graph says they wait.
    void PumpGraphEvents();

    // Settings: TVParam.ini, the registry values and the first run.
    void SetDefaultSettings();
    BOOL LoadSettings();
    BOOL SaveSettings();
    BOOL OpenIni(LPCTSTR lpszPath);
    BOOL WriteIni(LPCTSTR lpszPath);
    void ExchangeSettings(int nDirection);
    void AfterLoadSettings();
    BOOL ValidateSettings();
    BOOL SetAutoStart(BOOL bAutoStart);
    BOOL GetAutoStart(BOOL& bAutoStart);
    BOOL LoadSnapPath();
    BOOL LoadRecordPath();
    void SaveSnapPath();
    void SaveRecordPath();

    // Plain settings; the setters with a range ignore values outside it.
    CString GetSkinName() const { return m_strSkinName; }
    void SetSkinName(LPCTSTR lpszName) { m_strSkinName = lpszName; }
    BOOL GetEnableShut() const { return m_bEnableShut; }
    void SetEnableShut(BOOL bEnable) { m_bEnableShut = bEnable; }
    CTime GetShutTime() const { return m_tmShutTime; }
    void SetShutTime(const CTime& time) { m_tmShutTime = time; }
    int GetMaxLength() const { return m_nMaxLength; }
    void SetMaxLength(int nMinutes);  // 1..300
    BOOL GetStartTray() const { return m_bStartTray; }
    void SetStartTray(BOOL bStart);
    BOOL GetAutoStartCompanion() const { return m_bAutoStartCompanion; }
    void SetAutoStartCompanion(BOOL bAutoStart);
    int GetRecordFormat() const { return m_tvGraph.m_nRecordFormat; }
    BOOL SetRecordFormat(int nFormat);  // refuses formats above 8
    int GetRecordDisplayQuality() const { return m_nRecordDisplayQuality; }
    void SetRecordDisplayQuality(int nQuality);  // 0..2

    // Picture, sound and display. Each picture setter returns the old value
    // and applies a value inside the range of its property only.
    int GetBrightness() const { return m_nProcAmp[0]; }
    int SetBrightness(int nValue) { return SetCheckedProcAmp(0, nValue); }
    int GetContrast() const { return m_nProcAmp[1]; }
    int SetContrast(int nValue) { return SetCheckedProcAmp(1, nValue); }
    int GetHue() const { return m_nProcAmp[2]; }
    int SetHue(int nValue) { return SetCheckedProcAmp(2, nValue); }
    int GetSaturation() const { return m_nProcAmp[3]; }
    int SetSaturation(int nValue) { return SetCheckedProcAmp(3, nValue); }
    int GetSharpness() const { return m_nProcAmp[4]; }
    int SetSharpness(int nValue) { return SetCheckedProcAmp(4, nValue); }
    void SetProcAmp(int nIndex, int nValue);
    int GetProcAmpValue(int nIndex);
    void ResetProcAmp();
    // The colour setters return 0 for a value outside the range, else what
    // the renderer reports.
    int GetOverlayBrightness() const { return m_nOverlayColor[0]; }
    BOOL SetOverlayBrightness(int nValue) { return SetCheckedOverlayColor(0, nValue); }
    int GetOverlayContrast() const { return m_nOverlayColor[1]; }
    BOOL SetOverlayContrast(int nValue) { return SetCheckedOverlayColor(1, nValue); }
    int GetOverlayHue() const { return m_nOverlayColor[2]; }
    BOOL SetOverlayHue(int nValue) { return SetCheckedOverlayColor(2, nValue); }
    int GetOverlaySaturation() const { return m_nOverlayColor[3]; }
    BOOL SetOverlaySaturation(int nValue) { return SetCheckedOverlayColor(3, nValue); }
    int GetOverlaySharpness() const { return m_nOverlayColor[4]; }
    BOOL SetOverlaySharpness(int nValue) { return SetCheckedOverlayColor(4, nValue); }
    void ResetOverlayColors();
    void ReadOverlayRanges();
    BOOL ReadOverlayValues();
    void ApplyVideoSettings();
    BOOL GetHalfRate() const { return m_bHalfRate; }
    BOOL SetHalfRate(BOOL bOn);
    BOOL GetNoiseReduce() const { return m_bNoiseReduce; }
    BOOL SetNoiseReduce(BOOL bOn);
    int GetReduceValue() const { return m_nReduceValue; }
    int SetReduceValue(int nValue);
    BOOL GetHighQuality() const { return m_bHighQuality; }
    void SetHighQuality(BOOL bOn);
    BOOL GetUseOverlay() const { return m_bUseOverlay; }
    BOOL SetUseOverlay(BOOL bUse);
    BOOL SetOverlayDesktop(BOOL bOn);
    BOOL CanOverlayDesktop();
    BOOL HideWallpaper();
    BOOL RestoreWallpaper() { return m_tvGraph.RestoreWallpaper(); }
    BOOL SetVideoOutput(int nOutput) { return m_tvGraph.SetVideoOutput(nOutput); }
    int GetVideoOutput();
    BOOL GetVolume(int& nVolume) { return m_tvGraph.GetVolume(nVolume); }
    BOOL SetVolume(int nVolume) { return m_tvGraph.SetVolume(nVolume); }
    BOOL GetMute();
    BOOL SetMute(BOOL bMute) { return m_tvGraph.SetMute(bMute); }

    CTVGraph m_tvGraph;
    CString m_strAppFolder;
    BOOL m_bRunOnce = TRUE;
    CArray<IdName, const IdName&> m_arrStandardNames;
    BOOL m_bHasFM = FALSE;
    CArray<IdName, const IdName&> m_arrInputNames;
    CArray<IdName, const IdName&> m_arrFormatNames;
    std::map<int, CPropRange> m_mapOverlayRanges;
    std::map<int, CPropRange> m_mapProcAmpRanges;
    std::map<int, UINT> m_mapPropNameIds;
    std::map<int, UINT> m_mapProcAmpNameIds;
    std::map<int, UINT> m_mapWeekdayNameIds;
    CString m_strSnapPath;
    BOOL m_bSnapBmp = FALSE;
    int m_nJpgQuality = 100;
    CRect m_rcVideoWnd{0, 0, 0, 0};
    CPoint m_ptControl{0, 0};
    CSize m_szVideoRatio{1, 1};
    BOOL m_bFullScreen = FALSE;
    BOOL m_bTopMost = FALSE;
    int m_nProcAmp[5] = {50, 50, 0, 50, 0};
    BOOL m_bUseOverlay = TRUE;
    BOOL m_bHalfRate = FALSE;
    BOOL m_bNoiseReduce = FALSE;
    int m_nReduceValue = 5;
    BOOL m_bHighQuality = TRUE;
    int m_nOverlayColor[5] = {750, 10000, 0, 10000, 5};
    int m_nRecordScheme = 1;
    int m_nRecordDisplayQuality = 1;
    CChannelList m_tvChannels;
    CChannelList m_fmChannels;
    CChannelTableDb m_channelTableDb;
    CIdTextMap m_countryNames;
    LONG m_nCountryCode = 0;
    CString m_strCity;
    int m_nTVInput = 0;
    float* m_pFreqTable = nullptr;
    int m_nFreqCount = 0;
    void* m_hScan = nullptr;
    CFreqPointTable m_freqPoints;
    CString m_strDefaultSkin;
    CSkinSet m_skinSet;
    CStringList m_lstSkinNames;
    CString m_strSkinName;
    CIniFile* m_pIni = nullptr;
    CDiskSpaceMonitor m_diskMonitor;
    CDriveInfo* m_pCurDrive = nullptr;
    int m_nMaxLength = 120;
    CString m_strCurDisk;
    CString m_strPrevDisk;
    CStringArray m_saValidDisks;
    int m_nReservedSpace = 300;
    CString m_strRecordFolder;
    CString m_strRecordFile;
    BOOL m_bRecording = FALSE;
    BOOL m_bNoDiskSpace = FALSE;
    CString m_strVideoFolder = "Video";
    CString m_strRecordPath;
    CRecList m_recList;
    CRecObj* m_pEditRec = nullptr;
    BOOL m_bExcessLength = TRUE;
    BOOL m_bNoSpace = TRUE;
    BOOL m_bEnableShut = FALSE;
    CTime m_tmShutTime;
    BOOL m_bAutoStartCompanion = FALSE;
    BOOL m_bStartTray = TRUE;
    BOOL m_bOverlayDesktop = FALSE;

private:
    CString ProgramFile(LPCTSTR lpszName) const;
    // The first drive of ValidDisk, from the entry equal to the root (else
    // the first) and wrapping around, with more free megabytes than the
    // threshold, measured now.
    CDriveInfo* FindDriveAbove(LPCTSTR lpszStartRoot, int64_t nThresholdMB);
    void AimDiskMonitor();
    // Stops a running recording and selects the next allowed disk with room,
    // or sets the no-space flag when there is none.
    void MoveToDiskWithSpace();
    void ShowNoRecordDisk();
    int SetCheckedProcAmp(int nIndex, int nValue);
    BOOL SetCheckedOverlayColor(int nIndex, int nValue);
};

extern CTVManager g_tvManager;
