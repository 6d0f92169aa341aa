#include "UserPresets.h"

#include <cstdlib>

#include "IniFile.h"
#include "Trace.h"

namespace {

constexpr int kSeparatedFields = 8;  // the name takes the rest
constexpr LPCTSTR kInd = "Ind";
constexpr LPCTSTR kSum = "Sum";

CString PresetKey(int nNumber)
{
    CString strKey;
    strKey.Format("Custom%d", nNumber);
    return strKey;
}

}  // namespace

CString FormatUserPreset(const CRecordPreset& preset)
{
    CString strValue;
    strValue.Format("%d,%d,%d,%d,%d,%ld,%d,%d,%s", preset.m_nFormatInd, preset.m_nReserved, preset.m_nSizeInd,
                    preset.m_nBitrateInd, preset.m_bMpeg4VBR ? 1 : 0, static_cast<long>(preset.m_nMpeg4PeakBitrate),
                    static_cast<int>(preset.m_byMpeg4Q), preset.m_bAdpcm, static_cast<LPCTSTR>(preset.m_strName));
    return strValue;
}

BOOL ParseUserPreset(LPCTSTR lpszValue, CRecordPreset& preset)
{
    const CString strValue(lpszValue);
    CString strField[kSeparatedFields];
    int nStart = 0;
    for (CString& field : strField) {
        const int nComma = strValue.Find(',', nStart);
        if (nComma < 0) return FALSE;
        field = strValue.Mid(nStart, nComma - nStart);
        nStart = nComma + 1;
    }
    preset = CRecordPreset(std::atoi(strField[0]), std::atoi(strField[1]), std::atoi(strField[2]),
                           std::atoi(strField[3]), strValue.Mid(nStart), FALSE, std::atoi(strField[4]) > 0 ? 1 : 0,
                           std::atoi(strField[5]), static_cast<BYTE>(std::atoi(strField[6])), std::atoi(strField[7]));
    return TRUE;
}

void WriteUserPresets(CIniSection& section, int nPresetInd, const std::vector<CRecordPreset>& presets)
{
    section.SetInt(kInd, nPresetInd);
    int nNumber = 0;
    for (const CRecordPreset& preset : presets) {
        if (preset.m_bBuiltIn) continue;
        const CString strValue = FormatUserPreset(preset);
        TraceMessage("%s\n", static_cast<LPCTSTR>(strValue));
        section.SetString(PresetKey(++nNumber), strValue);
    }
    section.SetInt(kSum, nNumber);
}

void ReadUserPresets(const CIniSection& section, int& nPresetInd, std::vector<CRecordPreset>& presets)
{
    section.GetInt(kInd, nPresetInd);
    int nSum = 0;
    section.GetInt(kSum, nSum);
    // Each preset has a key of its own, so a larger Sum names keys that
    // cannot be there.
    if (nSum > section.GetKeyCount()) nSum = section.GetKeyCount();
    for (int i = 1; i <= nSum && static_cast<int>(presets.size()) < kMaxPresets; ++i) {
        CString strValue;
        CRecordPreset preset(0, 0, 0, 0, "", FALSE, 0, 4000000, 4, 1);
        if (section.GetString(PresetKey(i), strValue) && ParseUserPreset(strValue, preset)) presets.push_back(preset);
    }
}
