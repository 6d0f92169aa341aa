// Every value of TVParam.ini, with its default, and the exchange of all of
// them with the file in one pass. The values belong to three owners: the TV
// manager, its graph controller and the TV channel list; each group keeps
// the names its owner gives them, so the owners can take their group over.
#pragma once

#include <afx.h>
#include <atltypes.h>

#include <vector>

#include "SkinSet.h"
#include "UserPresets.h"

class CIniFile;

// The graph controller's settings.
struct TVGraphSettings {
    int m_nTunerStandard = 0;
    int m_nVideoSource = 0;  // 0 TV, 1 AV, 2 SV, 3 FM
    int m_nAudioChannel = 1;
    int m_nRecordFormat = 4;
    SIZE m_szRecord = {720, 576};
    SIZE m_szVideo = {720, 576};
    int m_emDisplayQuality = 1;  // preview quality 0..2
    int TFTime = 600;            // time-shift length in seconds, 600..3600
    int TFSave = 0;
    int m_nVolume = 100;
    int m_bMute = 0;
    int m_nPresetInd = 0;
    std::vector<UserPresetFields> m_arrUserPresets;  // after the four built-in presets

    // Values outside the range are ignored.
    void SetDisplayQuality(int nQuality);
    void SetTFTime(int nSeconds);
};

// The TV channel list's settings.
struct TVListSettings {
    LONG m_nCurFreq = 0;   // kHz
    LONG m_nPrevFreq = 0;  // kHz
    int m_nCurIndex = -1;
    int m_bFavouritesOnly = 0;
    int m_bKeepOldNames = 1;
};

class CTVSettings {
public:
    // Sets every default: the country from the system's locale, the
    // power-off time now, the folders and the companion's autostart from the
    // registry.
    explicit CTVSettings(LPCTSTR lpszAppFolder);
    virtual ~CTVSettings();
    CTVSettings(const CTVSettings&) = delete;
    CTVSettings& operator=(const CTVSettings&) = delete;

    // Reads TVParam.ini of the program folder. Without one (the first run)
    // every default stays and the companion is set to start with Windows.
    // Then the skins of SkinSet.ini join the skin list. Returns 1.
    BOOL LoadSettings();
    // Every value into the ini object, then the file; 1 when written.
    BOOL SaveSettings();
    // Creates the ini object on first use, else empties it, then reads.
    BOOL OpenIni(LPCTSTR lpszPath);
    // 0 without an ini object; a non-empty path replaces the object's.
    BOOL WriteIni(LPCTSTR lpszPath);
    // The skin name defaults to the default skin, which heads the skin
    // list; the record and snapshot folders are created; the Run value is
    // written again from the flag.
    void AfterLoadSettings();
    void SetAutoStartCompanion(BOOL bAutoStart);

    // 0 reads the file into the values, 1 writes the values into the file;
    // nothing without an ini object.
    void ExchangeSettings(int nDirection);
    // After the device has opened: an input outside 0..2 becomes 0 and a
    // record format the controller refuses becomes 4.
    BOOL ValidateSettings();

    // Setters with ranges: values outside are ignored.
    void SetMaxLength(int nMinutes);                  // 1..300
    BOOL SetRecordDisplayQuality(int nQuality);       // 0..2
    BOOL SetRecordFormat(int nFormat);                // refuses formats above 8

    CString m_strSkinName;
    int m_nTVInput = 0;
    LONG m_nCountryCode = 0;
    CString m_strCity;
    int m_bSnapBmp = 0;
    int m_nJpgQuality = 100;
    int m_nRecordScheme = 1;
    int m_nRecordDisplayQuality = 1;
    int m_bEnableShut = 0;
    CTime m_tmShutTime;
    int m_bStartTray = 1;
    int m_nProcAmp[5] = {50, 50, 0, 50, 0};
    int m_nOverlayColor[5] = {750, 10000, 0, 10000, 5};
    int m_bUseOverlay = 1;
    int m_bHighQuality = 1;
    int m_bHalfRate = 0;
    int m_bNoiseReduce = 0;
    int m_nReduceValue = 5;
    int m_bOverlayDesktop = 0;
    CString m_strVideoFolder = "Video";
    int m_nMaxLength = 120;
    int m_bNoSpace = 1;
    int m_bExcessLength = 1;
    CStringArray m_saValidDisks;
    CString m_strCurDisk;
    int m_nReservedSpace = 300;
    RECT m_rcVideoWnd = {0, 0, 0, 0};
    POINT m_ptControl = {0, 0};
    SIZE m_szVideoRatio = {1, 1};
    int m_bFullScreen = 0;
    int m_bTopMost = 0;
    int m_bRunOnce = 1;

    TVGraphSettings m_graph;
    TVListSettings m_tvList;

    CString m_strAppFolder;
    CString m_strSnapPath;
    CString m_strRecordPath;
    CString m_strRecordFolder;
    CString m_strPrevDisk;
    int m_bAutoStartCompanion = 0;
    CString m_strDefaultSkin;
    CSkinSet m_skinSet;
    CStringList m_lstSkinNames;
    CIniFile* m_pIni = nullptr;
};
