#include "ScanFrequencies.h"

#include <algorithm>
#include <new>
#include <utility>

#include "FreqPointTable.h"
#include "FreqTables.h"

CScanFrequencies::CScanFrequencies(DeviceSetter setFrequencyTable)
    : m_setFrequencyTable(std::move(setFrequencyTable))
{
}

CScanFrequencies::~CScanFrequencies() { delete[] m_pFreqTable; }

float* CScanFrequencies::AllocateTable(int nCount) { return new (std::nothrow) float[static_cast<size_t>(nCount)]; }

BOOL CScanFrequencies::ApplyFrequencyTable(long nCountryCode, LPCTSTR lpszCountryName, int nTVInput,
                                           const CFreqPointTable& freqPoints)
{
    const FreqTableChoice choice = ChooseFreqTable(nCountryCode, lpszCountryName, nTVInput, &freqPoints);
    switch (choice.source) {
    case FreqSource::PointSection: {
        float* pValues = nullptr;
        int nCount = 0;
        freqPoints.Find(static_cast<int>(nCountryCode), lpszCountryName, nTVInput, pValues, nCount);
        return SetFrequencyTable(pValues, nCount);
    }
    case FreqSource::CountryTable:
    case FreqSource::StandardTable: return ApplyBuiltInTable(choice.nTable);
    case FreqSource::None: break;
    }
    return FALSE;
}

// The device may still be walking the old list, so the old one goes only
// after the device holds the new one; when memory is short, or the device
// refuses the new list, the old one stays in place.
BOOL CScanFrequencies::ApplyBuiltInTable(int nTable)
{
    const UINT* pTable = GetBuiltInFreqTable(nTable);
    if (!pTable) return FALSE;
    const int nCount = static_cast<int>(pTable[1]);
    float* pNewTable = AllocateTable(nCount);
    if (!pNewTable) return FALSE;
    for (int i = 0; i < nCount; ++i) pNewTable[i] = static_cast<float>(pTable[3 + i] * 0.000001);
    if (!SetFrequencyTable(pNewTable, nCount)) {
        delete[] pNewTable;
        return FALSE;
    }
    delete[] std::exchange(m_pFreqTable, pNewTable);
    return TRUE;
}

BOOL CScanFrequencies::SetFrequencyTable(float* pValues, int nCount)
{
    if (!pValues || nCount <= 0) return FALSE;
    std::sort(pValues, pValues + nCount);
    if (!m_setFrequencyTable || !m_setFrequencyTable(pValues, nCount)) return FALSE;
    m_nFreqCount = nCount;
    return TRUE;
}
