#include "Combinations.h"

#include <algorithm>
#include <new>

#include "LinkTable.h"
#include "ProfileResults.h"

namespace {

bool Excluded(const CapabilityBlock* capabilities, INT kindA, DWORD a, INT kindB, DWORD b)
{
    return LookupLink(capabilities, kindA, static_cast<INT>(a), kindB, static_cast<INT>(b)) != kProfileOk;
}

}  // namespace

int BuildCombinations(const CapabilityBlock* capabilities, int /*boardIndex*/, DWORD standardMask,
                      CombinationList& list)
{
    list.items.reset();
    list.count = 0;

    // The counts come from the driver; bound them by the tables they index.
    const DWORD streams = std::min<DWORD>(capabilities->streamCount, kMaxEntriesPerKind);
    const DWORD frameRates = std::min<DWORD>(capabilities->frameRateCount, kMaxEntriesPerKind);
    const DWORD resolutions = std::min<DWORD>(capabilities->resolutionCount, kMaxEntriesPerKind);

    const size_t capacity = size_t{streams} * frameRates * resolutions;
    std::unique_ptr<CombinationTriple[]> items(new (std::nothrow) CombinationTriple[capacity ? capacity : 1]);
    if (!items) return kProfileOutOfMemory;

    DWORD count = 0;
    for (DWORD i = 0; i < streams; ++i) {
        for (DWORD j = 0; j < frameRates; ++j) {
            if (!MeetsStandard(standardMask, capabilities->frameRates[j].standardMask)) continue;
            if (Excluded(capabilities, kEntryStream, i, kEntryFrameRate, j)) continue;
            for (DWORD k = 0; k < resolutions; ++k) {
                if (!MeetsStandard(standardMask, capabilities->resolutions[k].standardMask)) continue;
                if (Excluded(capabilities, kEntryStream, i, kEntryResolution, k)) continue;
                if (Excluded(capabilities, kEntryFrameRate, j, kEntryResolution, k)) continue;
                items[count++] = {i, k, j};
            }
        }
    }
    list.items = std::move(items);
    list.count = count;
    return count ? kProfileOk : kProfileInvalidCapabilities;
}
