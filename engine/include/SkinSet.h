// SkinSet.ini, read-only: the skins that can be chosen besides the default
// one, and for each the description file and resource library that make it
// up (paths relative to the program folder).
//
//   [General]      Total, Skin-0 .. Skin-(Total-1) = skin name
//   [<skin name>]  Ini = description file, Dll = resource library
#pragma once

#include <afx.h>

class CIniFile;

class CSkinSet {
public:
    CSkinSet() = default;
    virtual ~CSkinSet();
    CSkinSet(const CSkinSet&) = delete;
    CSkinSet& operator=(const CSkinSet&) = delete;

    // Reads the file, replacing what an earlier Open read (of this path or
    // another); 0 when the file is missing or cannot be read.
    BOOL Open(LPCTSTR lpszPath);
    // Appends the listed names (missing keys are skipped); 0 before Open.
    BOOL GetSkinNames(CStringList& names);
    // The announced number of skins; 0 when none is announced or before Open.
    int GetSkinCount();
    // Sets each text only when the skin's section has the key; 0 before Open.
    BOOL GetSkinFiles(LPCTSTR lpszSkin, CString& strIniFile, CString& strLibrary);

private:
    CIniFile* m_pIni = nullptr;
};
