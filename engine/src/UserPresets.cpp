#include "UserPresets.h"

#include <cstdio>
#include <cstdlib>

#include "IniFile.h"
#include "Trace.h"

namespace {

constexpr int kFieldCount = 9;
constexpr LPCTSTR kInd = "Ind";
constexpr LPCTSTR kSum = "Sum";

CString PresetKey(int nNumber)
{
    CString strKey;
    strKey.Format("Custom%d", nNumber);
    return strKey;
}

}  // namespace

CString FormatUserPreset(const UserPresetFields& fields)
{
    CString strValue;
    strValue.Format("%d,%d,%d,%d,%d,%ld,%d,%d,%s", fields.nFormatInd, fields.nReserved, fields.nSizeInd,
                    fields.nBitrateInd, fields.bMpeg4VBR ? 1 : 0, fields.lMpeg4PeakBitrate,
                    static_cast<int>(fields.byMpeg4Q), fields.bAdpcm, static_cast<LPCTSTR>(fields.strName));
    return strValue;
}

BOOL ParseUserPreset(LPCTSTR lpszValue, UserPresetFields& fields)
{
    CString strValue(lpszValue);
    CString strField[kFieldCount - 1];
    int nStart = 0;
    for (CString& field : strField) {
        const int nComma = strValue.Find(',', nStart);
        if (nComma < 0) return FALSE;
        field = strValue.Mid(nStart, nComma - nStart);
        nStart = nComma + 1;
    }
    fields = UserPresetFields{};
    fields.nFormatInd = std::atoi(strField[0]);
    fields.nReserved = std::atoi(strField[1]);
    fields.nSizeInd = std::atoi(strField[2]);
    fields.nBitrateInd = std::atoi(strField[3]);
    fields.bMpeg4VBR = std::atoi(strField[4]) > 0 ? 1 : 0;
    fields.lMpeg4PeakBitrate = std::atol(strField[5]);
    fields.byMpeg4Q = static_cast<BYTE>(std::atoi(strField[6]));
    fields.bAdpcm = std::atoi(strField[7]);
    fields.strName = strValue.Mid(nStart);
    return TRUE;
}

void WriteUserPresets(CIniSection& section, int nPresetInd, const std::vector<UserPresetFields>& presets)
{
    section.SetInt(kInd, nPresetInd);
    int nNumber = 0;
    for (const UserPresetFields& preset : presets) {
        const CString strValue = FormatUserPreset(preset);
        TraceMessage("%s\n", static_cast<LPCTSTR>(strValue));
        section.SetString(PresetKey(++nNumber), strValue);
    }
    section.SetInt(kSum, nNumber);
}

void ReadUserPresets(const CIniSection& section, int& nPresetInd, int nPresetsHeld,
                     std::vector<UserPresetFields>& presets)
{
    section.GetInt(kInd, nPresetInd);
    int nSum = 0;
    section.GetInt(kSum, nSum);
    // Every preset has a key of its own, so a larger Sum names keys that
    // cannot be there.
    if (nSum > section.GetKeyCount()) nSum = section.GetKeyCount();
    for (int i = 1; i <= nSum && nPresetsHeld < kMaxPresets; ++i) {
        CString strValue;
        UserPresetFields fields;
        if (!section.GetString(PresetKey(i), strValue) || !ParseUserPreset(strValue, fields)) continue;
        presets.push_back(fields);
        ++nPresetsHeld;
    }
}
