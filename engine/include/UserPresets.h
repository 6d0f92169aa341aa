// The user's record presets in section [CustomRecord] of TVParam.ini:
//
//   Ind=<current preset index>  Sum=<number of user presets>
//   Custom1..Custom<Sum>=format,reserved,size,bitrate,vbr,peak,quantizer,adpcm,name
//
// Only the first eight commas separate fields, so a name may hold commas.
// The preset list holds the four built-in presets first and at most ten in
// all, so at most six user presets are read, whatever Sum says.
#pragma once

#include <afx.h>

#include <vector>

inline constexpr int kMaxPresets = 10;
inline constexpr int kBuiltInPresetCount = 4;

// The stored fields of one preset.
struct UserPresetFields {
    int nFormatInd = 0;
    int nReserved = 0;
    int nSizeInd = 0;
    int nBitrateInd = 0;
    int bMpeg4VBR = 0;
    long lMpeg4PeakBitrate = 4000000;
    BYTE byMpeg4Q = 4;
    int bAdpcm = 1;
    CString strName;
};

CString FormatUserPreset(const UserPresetFields& fields);
// FALSE for a value with fewer than eight commas; fields start from the
// defaults above.
BOOL ParseUserPreset(LPCTSTR lpszValue, UserPresetFields& fields);

class CIniSection;

// Writes Ind, the user presets numbered from 1 in list order, and Sum. The
// keys of a longer earlier list may stay; Sum bounds what is read back.
void WriteUserPresets(CIniSection& section, int nPresetInd, const std::vector<UserPresetFields>& presets);
// Reads Ind (kept when missing) and appends the well-formed user presets
// until the list of `nPresetsHeld` presets would pass ten.
void ReadUserPresets(const CIniSection& section, int& nPresetInd, int nPresetsHeld,
                     std::vector<UserPresetFields>& presets);

// Moves presets of the graph controller's kind (fields named as the record
// preset has them) to and from the stored form.
template <typename Preset>
UserPresetFields ToPresetFields(const Preset& preset)
{
    return {preset.m_nFormatInd,        preset.m_nReserved, preset.m_nSizeInd, preset.m_nBitrateInd,
            preset.m_bMpeg4VBR,         preset.m_nMpeg4PeakBitrate, preset.m_byMpeg4Q, preset.m_bAdpcm,
            preset.m_strName};
}

template <typename Preset>
Preset FromPresetFields(const UserPresetFields& fields)
{
    Preset preset;
    preset.m_nFormatInd = fields.nFormatInd;
    preset.m_nReserved = fields.nReserved;
    preset.m_nSizeInd = fields.nSizeInd;
    preset.m_nBitrateInd = fields.nBitrateInd;
    preset.m_bMpeg4VBR = fields.bMpeg4VBR;
    preset.m_nMpeg4PeakBitrate = static_cast<decltype(preset.m_nMpeg4PeakBitrate)>(fields.lMpeg4PeakBitrate);
    preset.m_byMpeg4Q = fields.byMpeg4Q;
    preset.m_bAdpcm = fields.bAdpcm;
    preset.m_strName = fields.strName;
    preset.m_bBuiltIn = 0;
    return preset;
}
