// The folders the viewer falls back to when the stored ones cannot be used.
#pragma once

#include <afx.h>

// "My Pictures" in the user's documents folder.
CString GetDefaultSnapPath();
// "Video" at the root of the drive the program is installed on.
CString GetDefaultRecordPath(const CString& strAppFolder);
