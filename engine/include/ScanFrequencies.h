// Hands a built-in plan to the device as the list of a channel scan. The
// device keeps walking the array it was given until it gets the next one.
#pragma once

#include <afx.h>

#include <functional>

// Gives the device a list of MHz values; 1 when it took them.
using FreqTableSetter = std::function<BOOL(float* pValues, int nCount)>;
using FreqTableAllocator = float* (*)(int nCount);

// Null when memory is short.
float* AllocateFreqTable(int nCount);

// Converts plan `nTable` to MHz (empty channels become 0.0) and hands it
// over. Only once the device holds the new array is the old one in
// `pFreqTable` freed and replaced; when memory is short or the device
// refuses the new array, the old one stays where it is. 1 when the device
// took the plan.
BOOL HandOverBuiltInFreqTable(int nTable, float*& pFreqTable, const FreqTableSetter& setTable,
                              FreqTableAllocator allocate = AllocateFreqTable);
