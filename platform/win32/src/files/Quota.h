// The quota side of the machine's drives, as the file calls charge it.
//
// Walking a drive to add up its files costs as much as the drive holds, so
// the bytes used on a drive with a quota are kept in a ledger shared by the
// machine's processes (drives/<letter>.used, flock), which each change made
// through the file calls moves by what it added (charged before the change)
// or removed (after it), so a process dying mid-change leaves the ledger
// high rather than low. The ledger is
// made by one walk when missing, walked again whenever a write would pass
// the quota by its count (files may have been removed behind its back) and
// whenever the free space is asked for, and emptied when the drive's
// settings change.
#pragma once

#include <cstdint>
#include <optional>

#include "windef.h"

namespace platform::files {

// The quota of a drive, if it has one (nothing for drive 0: a path outside
// the drives).
std::optional<uint64_t> DriveQuota(char drive);

// Held while a change to a drive with a quota is checked and made, so that
// no two writers of the machine can both pass the quota. Does nothing for a
// drive without one.
class QuotaGuard {
public:
    explicit QuotaGuard(char drive);
    // With the quota the caller looked up before (when it opened a file).
    QuotaGuard(char drive, std::optional<uint64_t> quota);
    ~QuotaGuard();
    QuotaGuard(const QuotaGuard&) = delete;
    QuotaGuard& operator=(const QuotaGuard&) = delete;

    bool Active() const { return m_ledger >= 0; }
    // ERROR_DISK_FULL when `growth` bytes more would pass the quota.
    DWORD Allow(uint64_t growth);
    // Records a change made while the guard was held.
    void Charge(int64_t change);
    // The bytes the drive holds, counted afresh.
    uint64_t Recount();

private:
    uint64_t Used();

    char m_drive;
    std::optional<uint64_t> m_quota;
    int m_ledger = -1;
};

// Empties the ledger of a drive whose settings are about to change.
void ForgetDriveUsage(char drive);

}  // namespace platform::files
