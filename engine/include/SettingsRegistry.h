// The settings kept in the registry rather than in TVParam.ini: the snapshot
// and record folders (HKLM "Software\Orvane\Common", shared with the sibling
// programs) and the autostart of the companion (the Run value "Nimbrel").
// Keys are opened with full access and created when missing.
#pragma once

#include <afx.h>

// 1 when the key opened and the value was read into `strPath`.
BOOL LoadSnapPath(CString& strPath);
BOOL LoadRecordPath(CString& strPath);
// 1 when the key opened and the value was stored.
BOOL SaveSnapPath(LPCTSTR lpszPath);
BOOL SaveRecordPath(LPCTSTR lpszPath);

// The drive root of the program folder followed by "Video".
CString GetDefaultRecordPath(LPCTSTR lpszAppFolder);
// The user's documents folder (created when missing) and "My Pictures".
CString GetDefaultSnapPath();

// Writes the Run value "Nimbrel": the short form of the companion's path in
// the program folder when set, else an empty text (the value stays).
BOOL SetAutoStart(LPCTSTR lpszAppFolder, BOOL bAutoStart);
// Sets the flag when the value holds a non-empty text; returns 1.
BOOL GetAutoStart(BOOL& bAutoStart);
