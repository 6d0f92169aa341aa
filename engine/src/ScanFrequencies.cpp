#include "ScanFrequencies.h"

#include <new>

#include "FreqTables.h"

float* AllocateFreqTable(int nCount) { return new (std::nothrow) float[static_cast<size_t>(nCount)]; }

float* BuildBuiltInFreqTable(int nTable, int& nCount, FreqTableAllocator allocate)
{
    const UINT* pTable = GetBuiltInFreqTable(nTable);
    if (!pTable) return nullptr;
    float* pValues = allocate(static_cast<int>(pTable[1]));
    if (!pValues) return nullptr;
    nCount = static_cast<int>(pTable[1]);
    for (int i = 0; i < nCount; ++i) pValues[i] = static_cast<float>(pTable[3 + i] * 0.000001);
    return pValues;
}
