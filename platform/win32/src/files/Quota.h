// The quota side of the machine's drives, as the file calls charge it.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

#include "windef.h"

namespace platform::files {

// Held while a write to a drive with a quota is checked and made, so that two
// writers of this process cannot both pass the quota. Does nothing for a
// drive without one (or drive 0: a path outside the drives).
class QuotaGuard {
public:
    explicit QuotaGuard(char drive);
    QuotaGuard(const QuotaGuard&) = delete;
    QuotaGuard& operator=(const QuotaGuard&) = delete;

    bool Active() const { return m_quota.has_value(); }
    // ERROR_DISK_FULL when `growth` bytes more would pass the quota.
    DWORD Allow(uint64_t growth) const;

private:
    char m_drive;
    std::optional<uint64_t> m_quota;
    std::unique_lock<std::mutex> m_lock;
};

}  // namespace platform::files
