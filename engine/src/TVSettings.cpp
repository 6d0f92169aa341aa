#include "TVSettings.h"

#include "CountryList.h"
#include "FileUtils.h"
#include "IniFile.h"
#include "SettingsExchange.h"
#include "SettingsRegistry.h"

namespace {

constexpr int kMaxRecordFormat = 8;
constexpr int kDefaultRecordFormat = 4;

bool InRange(int nValue, int nMin, int nMax) { return nValue >= nMin && nValue <= nMax; }

// The picture and colour values in the order of their keys.
constexpr LPCTSTR kProcAmpKeys[5] = {"Brightness", "Contrast", "Hue", "Saturation", "Sharpness"};
constexpr LPCTSTR kOverlayKeys[5] = {"OverlayBri", "OverlayCon", "OverlayHue", "OverlaySat", "OverlaySha"};

}  // namespace

void TVGraphSettings::SetDisplayQuality(int nQuality)
{
    if (InRange(nQuality, 0, 2)) m_emDisplayQuality = nQuality;
}

void TVGraphSettings::SetTFTime(int nSeconds)
{
    if (InRange(nSeconds, 600, 3600)) TFTime = nSeconds;
}

CTVSettings::CTVSettings(LPCTSTR lpszAppFolder)
    : m_nCountryCode(static_cast<LONG>(GetDefaultCountry())),
      m_tmShutTime(CTime::GetCurrentTime()),
      m_strAppFolder(lpszAppFolder)
{
    if (!LoadSnapPath(m_strSnapPath)) m_strSnapPath = GetDefaultSnapPath();
    if (!LoadRecordPath(m_strRecordPath)) m_strRecordPath = GetDefaultRecordPath(m_strAppFolder);
    m_strRecordFolder = m_strRecordPath;
    BOOL bAutoStart = FALSE;
    GetAutoStart(bAutoStart);
    m_bAutoStartCompanion = bAutoStart;
}

CTVSettings::~CTVSettings() { delete m_pIni; }

BOOL CTVSettings::OpenIni(LPCTSTR lpszPath)
{
    if (!m_pIni) m_pIni = new CIniFile(lpszPath);
    else m_pIni->RemoveAll();
    return m_pIni->Read();
}

BOOL CTVSettings::WriteIni(LPCTSTR lpszPath)
{
    if (!m_pIni) return FALSE;
    if (lpszPath && *lpszPath) m_pIni->SetPath(lpszPath);
    return m_pIni->Write();
}

BOOL CTVSettings::LoadSettings()
{
    CString strPath;
    JoinPath(strPath, m_strAppFolder, "TVParam.ini");
    if (OpenIni(strPath)) {
        ExchangeSettings(kSettingsRead);
    } else {
        m_bAutoStartCompanion = 1;
        SetAutoStart(m_strAppFolder, TRUE);
    }
    CString strSkinSet;
    JoinPath(strSkinSet, m_strAppFolder, "SkinSet.ini");
    if (FileExists(strSkinSet) && m_skinSet.Open(strSkinSet)) m_skinSet.GetSkinNames(m_lstSkinNames);
    return TRUE;
}

BOOL CTVSettings::SaveSettings()
{
    ExchangeSettings(kSettingsWrite);
    return WriteIni("");
}

void CTVSettings::AfterLoadSettings()
{
    if (m_strSkinName.IsEmpty()) m_strSkinName = m_strDefaultSkin;
    m_lstSkinNames.AddHead(m_strDefaultSkin);
    for (const CString* pFolder : {&m_strRecordPath, &m_strRecordFolder, &m_strSnapPath})
        if (!FolderExists(*pFolder)) CreateFolder(*pFolder);
    SetAutoStart(m_strAppFolder, m_bAutoStartCompanion);
}

void CTVSettings::SetAutoStartCompanion(BOOL bAutoStart)
{
    m_bAutoStartCompanion = bAutoStart;
    SetAutoStart(m_strAppFolder, bAutoStart);
}

void CTVSettings::SetMaxLength(int nMinutes)
{
    if (InRange(nMinutes, 1, 300)) m_nMaxLength = nMinutes;
}

BOOL CTVSettings::SetRecordDisplayQuality(int nQuality)
{
    if (!InRange(nQuality, 0, 2)) return FALSE;
    m_nRecordDisplayQuality = nQuality;
    return TRUE;
}

BOOL CTVSettings::SetRecordFormat(int nFormat)
{
    if (nFormat > kMaxRecordFormat) return FALSE;
    m_graph.m_nRecordFormat = nFormat;
    return TRUE;
}

BOOL CTVSettings::ValidateSettings()
{
    if (!InRange(m_nTVInput, 0, 2)) m_nTVInput = 0;
    if (!SetRecordFormat(m_graph.m_nRecordFormat)) SetRecordFormat(kDefaultRecordFormat);
    return TRUE;
}

void CTVSettings::ExchangeSettings(int nDirection)
{
    if (!m_pIni) return;
    CSettingsExchange dx(*m_pIni, nDirection);
    dx.Text("Interface", "SkinName", m_strSkinName);

    dx.Int("Channel", "TVInput", m_nTVInput);
    dx.Int("Channel", "CountryCode", m_nCountryCode);
    dx.Text("Channel", "City", m_strCity);
    dx.Int("Channel", "TVCurFreq", m_tvList.m_nCurFreq);
    dx.Int("Channel", "TVLastFreq", m_tvList.m_nPrevFreq);
    dx.Int("Channel", "TVCurIndex", m_tvList.m_nCurIndex);
    dx.Int("Channel", "TVFavor", m_tvList.m_bFavouritesOnly);
    dx.Int("Channel", "TVReservePrev", m_tvList.m_bKeepOldNames);

    dx.Int("Device", "TunerStandard", m_graph.m_nTunerStandard);
    dx.Int("Device", "VideoSource", m_graph.m_nVideoSource);
    dx.Int("Device", "AudioChannel", m_graph.m_nAudioChannel);

    dx.Int("Record", "SnapBmp", m_bSnapBmp);
    dx.Int("Record", "JpgQuality", m_nJpgQuality);
    dx.Int("Record", "RecordScheme", m_nRecordScheme);
    dx.CheckedInt("Record", "DisplayQuality", m_nRecordDisplayQuality,
                  [this](int n) { SetRecordDisplayQuality(n); });
    dx.Int("Record", "RecordFormat", m_graph.m_nRecordFormat);
    dx.Pair("Record", "RecordSize", m_graph.m_szRecord);

    dx.Int("Schedule", "EnableShut", m_bEnableShut);
    dx.Time("Schedule", "ShutTime", m_tmShutTime);
    dx.Int("Schedule", "StartTray", m_bStartTray);

    for (int i = 0; i < 5; ++i) dx.Int("Video", kProcAmpKeys[i], m_nProcAmp[i]);
    for (int i = 0; i < 5; ++i) dx.Int("Video", kOverlayKeys[i], m_nOverlayColor[i]);
    dx.Int("Video", "UseOverlay", m_bUseOverlay);
    dx.Pair("Video", "VideoSize", m_graph.m_szVideo);
    dx.Int("Video", "HightQuality", m_bHighQuality);
    dx.Int("Video", "HalfRate", m_bHalfRate);
    dx.Int("Video", "NoiseReduce", m_bNoiseReduce);
    dx.Int("Video", "ReduceValue", m_nReduceValue);
    dx.Int("Video", "OverlayDesktop", m_bOverlayDesktop);
    dx.CheckedInt("Video", "DisplayQuality", m_graph.m_emDisplayQuality,
                  [this](int n) { m_graph.SetDisplayQuality(n); });
    dx.CheckedInt("Video", "TFTime", m_graph.TFTime, [this](int n) { m_graph.SetTFTime(n); });
    dx.Int("Video", "TFSave", m_graph.TFSave);

    dx.Int("Audio", "Volume", m_graph.m_nVolume);
    dx.Int("Audio", "Mute", m_graph.m_bMute);

    dx.Text("Storage", "VideoFolder", m_strVideoFolder);
    dx.CheckedInt("Storage", "MaxLength", m_nMaxLength, [this](int n) { SetMaxLength(n); });
    dx.Int("Storage", "NoSpace", m_bNoSpace);
    dx.Int("Storage", "ExcessLength", m_bExcessLength);
    dx.List("Storage", "ValidDisk", m_saValidDisks);
    dx.Text("Storage", "CurDisk", m_strCurDisk);
    dx.Int("Storage", "ReservedSpace", m_nReservedSpace);

    dx.Rect("Window", "VideoWnd", m_rcVideoWnd);
    dx.Pair("Window", "ControlLeftTop", m_ptControl);
    dx.Pair("Window", "VideoRatio", m_szVideoRatio);
    dx.Int("Window", "FullScreen", m_bFullScreen);
    dx.Int("Window", "TopMost", m_bTopMost);

    dx.Int("Runonce", "Run", m_bRunOnce);

    CIniSection& presets = dx.Section("CustomRecord");
    if (dx.IsWriting()) {
        WriteUserPresets(presets, m_graph.m_nPresetInd, m_graph.m_arrUserPresets);
    } else {
        ReadUserPresets(presets, m_graph.m_nPresetInd,
                        kBuiltInPresetCount + static_cast<int>(m_graph.m_arrUserPresets.size()),
                        m_graph.m_arrUserPresets);
    }
}
