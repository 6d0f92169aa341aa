// The user's record presets in section [CustomRecord] of TVParam.ini:
//
//   Ind=<current preset index>  Sum=<number of user presets>
//   Custom1..Custom<Sum>=format,reserved,size,bitrate,vbr,peak,quantizer,adpcm,name
//
// Only the first eight commas separate fields, so a name may hold commas.
#pragma once

#include <afx.h>

#include <vector>

#include "TVGraph.h"

class CIniSection;

CString FormatUserPreset(const CRecordPreset& preset);
// FALSE for a value with fewer than eight commas; a parsed preset is a user
// preset (not built in).
BOOL ParseUserPreset(LPCTSTR lpszValue, CRecordPreset& preset);

// Writes Ind, every preset that is not built in (numbered from 1 in list
// order) and Sum. Keys of a longer earlier list may stay; Sum bounds what
// is read back.
void WriteUserPresets(CIniSection& section, int nPresetInd, const std::vector<CRecordPreset>& presets);
// Reads Ind (kept when missing) and appends the well-formed user presets
// while the list holds fewer than the ten presets it may hold, whatever Sum
// says.
void ReadUserPresets(const CIniSection& section, int& nPresetInd, std::vector<CRecordPreset>& presets);
