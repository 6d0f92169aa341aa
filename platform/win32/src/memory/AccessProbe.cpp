#include "winbase.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// True when every byte of [start, start + bytes) lies in mappings of the
// process that carry `permission` ('r' or 'w'). The kernel lists the
// mappings in address order, so one pass follows the range from its start.
bool RangeHasPermission(uintptr_t start, uintptr_t bytes, char permission)
{
    if (bytes == 0) return true;
    if (start == 0 || start + bytes < start) return false;
    const uintptr_t end = start + bytes;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    uintptr_t covered = start;
    while (covered < end && std::getline(maps, line)) {
        uintptr_t low = 0;
        uintptr_t high = 0;
        char permissions[5] = {};
        if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " %4s", &low, &high, permissions) != 3) continue;
        if (high <= covered) continue;
        if (low > covered) return false;
        const bool allowed = permission == 'r' ? permissions[0] == 'r' : permissions[1] == 'w';
        if (!allowed) return false;
        covered = high;
    }
    return covered >= end;
}

}  // namespace

BOOL IsBadReadPtr(const void* address, UINT_PTR bytes)
{
    return RangeHasPermission(reinterpret_cast<uintptr_t>(address), bytes, 'r') ? FALSE : TRUE;
}

BOOL IsBadWritePtr(void* address, UINT_PTR bytes)
{
    return RangeHasPermission(reinterpret_cast<uintptr_t>(address), bytes, 'w') ? FALSE : TRUE;
}
