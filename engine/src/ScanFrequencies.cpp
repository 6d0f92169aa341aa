#include "ScanFrequencies.h"

#include <new>
#include <utility>

#include "FreqTables.h"

float* AllocateFreqTable(int nCount) { return new (std::nothrow) float[static_cast<size_t>(nCount)]; }

BOOL HandOverBuiltInFreqTable(int nTable, float*& pFreqTable, const FreqTableSetter& setTable,
                              FreqTableAllocator allocate)
{
    const UINT* pTable = GetBuiltInFreqTable(nTable);
    if (!pTable) return FALSE;
    const int nCount = static_cast<int>(pTable[1]);
    float* pNewTable = allocate(nCount);
    if (!pNewTable) return FALSE;
    for (int i = 0; i < nCount; ++i) pNewTable[i] = static_cast<float>(pTable[3 + i] * 0.000001);
    if (!setTable(pNewTable, nCount)) {
        delete[] pNewTable;
        return FALSE;
    }
    delete[] std::exchange(pFreqTable, pNewTable);
    return TRUE;
}
