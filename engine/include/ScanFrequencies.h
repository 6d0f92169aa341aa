// A built-in plan as the device takes it: an array of MHz values.
#pragma once

#include <afx.h>

using FreqTableAllocator = float* (*)(int nCount);

// Null when memory is short.
float* AllocateFreqTable(int nCount);

// Plan `nTable` in MHz, empty channels as 0.0, in a new[] array of
// `nCount` values that the caller owns; null for an unknown plan or when
// memory is short.
float* BuildBuiltInFreqTable(int nTable, int& nCount, FreqTableAllocator allocate = AllocateFreqTable);
