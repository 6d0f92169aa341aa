// The settings of TVParam.ini and the registry, and their plain accessors.
#include <shlobj.h>

#include <climits>
#include <string>

#include "CountryList.h"
#include "DefaultFolders.h"
#include "EngineWindows.h"
#include "FileUtils.h"
#include "RegistryKey.h"
#include "SettingsExchange.h"
#include "TVManager.h"
#include "UserPresets.h"

namespace {

constexpr const char* kCommonKey = "Software\\Orvane\\Common";
constexpr const char* kRunKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kCompanionValue = "Nimbrel";
constexpr const char* kCompanionFile = "Nimbrel.exe";
constexpr int kMaxRecordFormat = 8;
constexpr int kDefaultRecordFormat = 4;
constexpr int kLastVideoSource = 3;  // 0 TV, 1 AV, 2 SV, 3 FM
// The reserve the storage page lets the user choose.
constexpr int kMinReservedMB = 50;
constexpr int kMaxReservedMB = 50000;

bool InRange(int nValue, int nMin, int nMax) { return nValue >= nMin && nValue <= nMax; }

// On failure strText keeps its contents, which lets callers supply a default.
BOOL ReadRegistryText(const char* lpszKey, const char* lpszValue, CString& strText)
{
    CRegistryKey key;
    if (key.OpenOrCreate(HKEY_LOCAL_MACHINE, lpszKey) != ERROR_SUCCESS) return FALSE;
    std::string text;
    if (key.QueryString(lpszValue, text) != ERROR_SUCCESS) return FALSE;
    strText = text.c_str();
    return TRUE;
}

BOOL WriteRegistryText(const char* lpszKey, const char* lpszValue, LPCTSTR lpszText)
{
    CRegistryKey key;
    if (key.OpenOrCreate(HKEY_LOCAL_MACHINE, lpszKey) != ERROR_SUCCESS) return FALSE;
    return key.SetString(lpszValue, lpszText) == ERROR_SUCCESS;
}

// The companion's short path. Without the file the whole path has no short
// form; the short folder and the name (8.3 already) still start it once it
// is installed.
CString CompanionShortPath(LPCTSTR lpszAppFolder)
{
    CString strPath, strShort;
    JoinPath(strPath, lpszAppFolder, kCompanionFile);
    GetShortPath(strShort, strPath);
    if (strShort.IsEmpty()) {
        CString strFolder;
        GetShortPath(strFolder, lpszAppFolder);
        if (!strFolder.IsEmpty()) JoinPath(strShort, strFolder, kCompanionFile);
    }
    // If the folder has no short form either, the long path is used.
    return strShort.IsEmpty() ? strPath : strShort;
}

// The order matches the indexes of m_nProcAmp and m_nOverlayColor, as ExchangeSettings pairs them
// by position.
constexpr LPCTSTR kProcAmpKeys[5] = {"Brightness", "Contrast", "Hue", "Saturation", "Sharpness"};
constexpr LPCTSTR kOverlayKeys[5] = {"OverlayBri", "OverlayCon", "OverlayHue", "OverlaySat", "OverlaySha"};

}  // namespace

// Puts the folder on the program's own drive: C:\Programs\TV gives C:\Video.
CString GetDefaultRecordPath(const CString& strAppFolder) { return strAppFolder.Left(3) + "Video"; }

CString GetDefaultSnapPath()
{
    char szDocuments[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, szDocuments, CSIDL_PERSONAL, TRUE);
    CString strPath(szDocuments);
    // A documents folder that is a drive root already ends in a backslash and must not get a
    // second.
    if (strPath.Right(1) != "\\") strPath += "\\";
    return strPath + "My Pictures";
}

// The defaults that come from outside the file: the country of the system's
// locale, the two folders and the companion's autostart. They are read when
// the settings load rather than when g_tvManager is built, since that
// happens before the program has chosen anything.
void CTVManager::SetDefaultSettings()
{
    m_nCountryCode = static_cast<LONG>(GetDefaultCountry());
    // A path in the registry wins; the computed folder is used only when none could be read.
    if (!LoadSnapPath()) m_strSnapPath = GetDefaultSnapPath();
    if (!LoadRecordPath()) m_strRecordPath = GetDefaultRecordPath(m_strAppFolder);
    // Copied only once the record path is settled.
    m_strRecordFolder = m_strRecordPath;
    m_strPrevDisk.Empty();
    m_tmShutTime = CTime::GetCurrentTime();
    // Preset because GetAutoStart leaves its argument alone when there is no registry value.
    BOOL bAutoStart = FALSE;
    GetAutoStart(bAutoStart);
    m_bAutoStartCompanion = bAutoStart;
}

// The path counts only at the first call; later calls empty the existing object and read it again.
// The object exists even if reading fails, so SaveSettings has something to write into.
BOOL CTVManager::OpenIni(LPCTSTR lpszPath)
{
    if (!m_pIni) m_pIni = new CIniFile(lpszPath);
    else m_pIni->RemoveAll();
    return m_pIni->Read();
}

BOOL CTVManager::WriteIni(LPCTSTR lpszPath)
{
    if (!m_pIni) return FALSE;
    // An empty or null path keeps the one the object already has, which is what SaveSettings
    // relies on.
    if (lpszPath && *lpszPath) m_pIni->SetPath(lpszPath);
    return m_pIni->Write();
}

// Defaults go in first so that the file only has to replace them. Without a readable file the
// companion's autostart is switched on and registered at once. The result is TRUE either way.
BOOL CTVManager::LoadSettings()
{
    SetDefaultSettings();
    if (OpenIni(ProgramFile("TVParam.ini"))) {
        ExchangeSettings(kSettingsRead);
    } else {
        m_bAutoStartCompanion = TRUE;
        SetAutoStart(TRUE);
    }
    const CString strSkinSet = ProgramFile("SkinSet.ini");
    if (FileExists(strSkinSet) && m_skinSet.Open(strSkinSet)) m_skinSet.GetSkinNames(m_lstSkinNames);
    return TRUE;
}

BOOL CTVManager::SaveSettings()
{
    ExchangeSettings(kSettingsWrite);
    return WriteIni("");
}

// Completes what the file left open. m_strDefaultSkin has to be loaded before this, and each call
// puts it at the head of the skin list once more, so one call per load is enough.
void CTVManager::AfterLoadSettings()
{
    if (m_strSkinName.IsEmpty()) m_strSkinName = m_strDefaultSkin;
    m_lstSkinNames.AddHead(m_strDefaultSkin);
    for (const CString* pFolder : {&m_strRecordPath, &m_strRecordFolder, &m_strSnapPath})
        if (!FolderExists(*pFolder)) CreateFolder(*pFolder);
    // Registered anew so that the entry follows the program's present folder.
    SetAutoStart(m_bAutoStartCompanion);
}

// ExchangeSettings reads these two without a range, so they are checked here: an input outside 0
// to 2 becomes 0, and a refused record format becomes 4.
BOOL CTVManager::ValidateSettings()
{
    if (!InRange(m_nTVInput, 0, 2)) m_nTVInput = 0;
    if (!SetRecordFormat(m_tvGraph.m_nRecordFormat)) SetRecordFormat(kDefaultRecordFormat);
    return TRUE;
}

// One list serves both reading and writing, so a section or key name cannot differ between the
// two. A new setting needs a single line here; renaming a key loses the value users have saved
// under it.
void CTVManager::ExchangeSettings(int nDirection)
{
    if (!m_pIni) return;
    CSettingsExchange dx(*m_pIni, nDirection);
    dx.Text("Interface", "SkinName", m_strSkinName);

    dx.Int("Channel", "TVInput", m_nTVInput);
    dx.Int("Channel", "CountryCode", m_nCountryCode);
    dx.Text("Channel", "City", m_strCity);
    dx.RangedInt("Channel", "TVCurFreq", m_tvChannels.m_nCurFreq, 0, INT_MAX);
    dx.RangedInt("Channel", "TVLastFreq", m_tvChannels.m_nPrevFreq, 0, INT_MAX);
    dx.Int("Channel", "TVCurIndex", m_tvChannels.m_nCurIndex);
    dx.Int("Channel", "TVFavor", m_tvChannels.m_bFavouritesOnly);
    dx.Int("Channel", "TVReservePrev", m_tvChannels.m_bKeepOldNames);

    dx.Int("Device", "TunerStandard", m_tvGraph.m_nTunerStandard);
    dx.RangedInt("Device", "VideoSource", m_tvGraph.m_nVideoSource, 0, kLastVideoSource);
    dx.Int("Device", "AudioChannel", m_tvGraph.m_nAudioChannel);

    dx.Int("Record", "SnapBmp", m_bSnapBmp);
    dx.Int("Record", "JpgQuality", m_nJpgQuality);
    dx.Int("Record", "RecordScheme", m_nRecordScheme);
    // The value goes through the setter, so that a number outside 0 to 2 is dropped and an
    // accepted one reaches the graph as well.
    dx.CheckedInt("Record", "DisplayQuality", m_nRecordDisplayQuality,
                  [this](int n) { SetRecordDisplayQuality(n); });
    dx.Int("Record", "RecordFormat", m_tvGraph.m_nRecordFormat);
    dx.Pair("Record", "RecordSize", m_tvGraph.m_szRecord);

    dx.Int("Schedule", "EnableShut", m_bEnableShut);
    dx.Time("Schedule", "ShutTime", m_tmShutTime);
    dx.Int("Schedule", "StartTray", m_bStartTray);

    for (int i = 0; i < 5; ++i) dx.Int("Video", kProcAmpKeys[i], m_nProcAmp[i]);
    for (int i = 0; i < 5; ++i) dx.Int("Video", kOverlayKeys[i], m_nOverlayColor[i]);
    dx.Int("Video", "UseOverlay", m_bUseOverlay);
    dx.Pair("Video", "VideoSize", m_tvGraph.m_szVideo);
    // The key is part of the file's format and must keep exactly this spelling.
    dx.Int("Video", "HightQuality", m_bHighQuality);
    dx.Int("Video", "HalfRate", m_bHalfRate);
    dx.Int("Video", "NoiseReduce", m_bNoiseReduce);
    dx.Int("Video", "ReduceValue", m_nReduceValue);
    dx.Int("Video", "OverlayDesktop", m_bOverlayDesktop);
    dx.CheckedInt("Video", "DisplayQuality", m_tvGraph.m_emDisplayQuality, [this](int n) {
        if (InRange(n, 0, 2)) m_tvGraph.m_emDisplayQuality = n;
    });
    dx.CheckedInt("Video", "TFTime", m_tvGraph.TFTime, [this](int n) { m_tvGraph.SetTFTime(n); });
    dx.Int("Video", "TFSave", m_tvGraph.TFSave);

    dx.Int("Audio", "Volume", m_tvGraph.m_nVolume);
    dx.Int("Audio", "Mute", m_tvGraph.m_bMute);

    dx.Text("Storage", "VideoFolder", m_strVideoFolder);
    dx.CheckedInt("Storage", "MaxLength", m_nMaxLength, [this](int n) { SetMaxLength(n); });
    dx.Int("Storage", "NoSpace", m_bNoSpace);
    dx.Int("Storage", "ExcessLength", m_bExcessLength);
    dx.List("Storage", "ValidDisk", m_saValidDisks);
    dx.Text("Storage", "CurDisk", m_strCurDisk);
    // Bounded to 50 to 50000 MB, the span the storage page offers, because every search for a disk
    // compares free space with it.
    dx.RangedInt("Storage", "ReservedSpace", m_nReservedSpace, kMinReservedMB, kMaxReservedMB);

    dx.Rect("Window", "VideoWnd", m_rcVideoWnd);
    dx.Pair("Window", "ControlLeftTop", m_ptControl);
    dx.Pair("Window", "VideoRatio", m_szVideoRatio);
    dx.Int("Window", "FullScreen", m_bFullScreen);
    dx.Int("Window", "TopMost", m_bTopMost);

    dx.Int("Runonce", "Run", m_bRunOnce);

    CIniSection& presets = dx.Section("CustomRecord");
    std::vector<CRecordPreset> list;
    // This is a copy of the graph's presets, so after reading it has to be handed back with
    // SetPresets.
    m_tvGraph.GetPresets(list);
    if (dx.IsWriting()) {
        WriteUserPresets(presets, m_tvGraph.m_nPresetInd, list);
    } else {
        ReadUserPresets(presets, m_tvGraph.m_nPresetInd, list);
        m_tvGraph.SetPresets(list);
    }
}

// Switching off writes an empty string and leaves the value in place; GetAutoStart reads an empty
// string as off.
BOOL CTVManager::SetAutoStart(BOOL bAutoStart)
{
    return WriteRegistryText(kRunKey, kCompanionValue, bAutoStart ? CompanionShortPath(m_strAppFolder) : CString());
}

// Without a registry value the argument stays as the caller set it, and the result is TRUE even
// then.
BOOL CTVManager::GetAutoStart(BOOL& bAutoStart)
{
    CString strCommand;
    if (ReadRegistryText(kRunKey, kCompanionValue, strCommand)) bAutoStart = !strCommand.IsEmpty();
    return TRUE;
}

BOOL CTVManager::LoadSnapPath() { return ReadRegistryText(kCommonKey, "SnapPath", m_strSnapPath); }
BOOL CTVManager::LoadRecordPath() { return ReadRegistryText(kCommonKey, "RecordPath", m_strRecordPath); }
void CTVManager::SaveSnapPath() { WriteRegistryText(kCommonKey, "SnapPath", m_strSnapPath); }
void CTVManager::SaveRecordPath() { WriteRegistryText(kCommonKey, "RecordPath", m_strRecordPath); }

// Takes 1 to 300; any other number is ignored and the former length stays.
void CTVManager::SetMaxLength(int nMinutes)
{
    if (InRange(nMinutes, 1, 300)) m_nMaxLength = nMinutes;
}

void CTVManager::SetStartTray(BOOL bStart)
{
    m_bStartTray = bStart;
    EngineWindows().SetStartCompanion(bStart);
}

// The setting is kept even if the registry refuses the entry.
void CTVManager::SetAutoStartCompanion(BOOL bAutoStart)
{
    m_bAutoStartCompanion = bAutoStart;
    SetAutoStart(bAutoStart);
}

// A number above 8 is refused and the former format stays; ValidateSettings uses that FALSE to
// fall back to 4.
BOOL CTVManager::SetRecordFormat(int nFormat)
{
    if (nFormat > kMaxRecordFormat) return FALSE;
    m_tvGraph.m_nRecordFormat = nFormat;
    return TRUE;
}

// Kept here for the settings file and passed to the graph for use; a number outside 0 to 2 changes
// neither.
void CTVManager::SetRecordDisplayQuality(int nQuality)
{
    if (!InRange(nQuality, 0, 2)) return;
    m_nRecordDisplayQuality = nQuality;
    m_tvGraph.SetRecordDisplayQuality(nQuality);
}
