#include "LinkTable.h"

#include <algorithm>

#include "ProfileResults.h"

bool AppendLink(CapabilityBlock* capabilities, const LinkRecord& link)
{
    if (capabilities->linkCount >= kMaxLinks) return false;
    capabilities->links[capabilities->linkCount++] = link;
    return true;
}

int LookupLink(const CapabilityBlock* capabilities, INT kindA, INT handleA, INT kindB, INT handleB)
{
    // The driver fills the count; never walk past the table it sits in.
    const DWORD count = std::min<DWORD>(capabilities->linkCount, kMaxLinks);
    for (DWORD i = 0; i < count; ++i) {
        const LinkRecord& link = capabilities->links[i];
        if (link.kindA != kindA || link.kindB != kindB) continue;
        if (link.handleA != handleA && link.handleA != kAnyHandle) continue;
        if (link.handleB != handleB && link.handleB != kAnyHandle) continue;
        return link.exclude ? kProfileOtherError : kProfileOk;
    }
    return kProfileOk;
}
