// The drives of the machine. Drive C: always exists; tests and users add
// others. A drive's settings live in the machine (drives/drives.ini), so
// every process of the machine sees them.
//
// A quota makes a drive as large as the quota: the free space reported is the
// quota less the bytes the drive folder holds, and a write (WriteFile, a C
// stream, SetEndOfFile, CopyFile, a move from another drive) that would pass
// it fails with ERROR_DISK_FULL and writes nothing. Without a quota the free
// space is the host file system's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "windef.h"

namespace platform {

enum class DriveKind : UINT { Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct DriveSettings {
    DriveKind kind = DriveKind::Fixed;
    std::string label;
    uint32_t serial = 0;                 // 0: one derived from the letter
    std::optional<uint64_t> quotaBytes;  // none: the host file system's size
};

// Makes drive `letter` (its folder drives/<letter>/) when missing and gives it
// `settings`. False for a letter outside A..Z or when the machine cannot be
// written.
bool AddDrive(char letter, const DriveSettings& settings = {});

// Changes only the quota of a present drive.
bool SetDriveQuota(char letter, std::optional<uint64_t> quotaBytes);

// The settings of a present drive (serial filled in); nullopt when the
// machine has no such drive.
std::optional<DriveSettings> FindDrive(char letter);

// The letters of the machine's drives, in order.
std::vector<char> DriveLetters();

// The bytes the files of the drive's folder hold.
uint64_t DriveUsedBytes(char letter);

}  // namespace platform
