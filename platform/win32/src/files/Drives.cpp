// The machine's drives: which exist, their settings, quotas and free space.
//
// Settings file drives/drives.ini, one section per drive that has settings:
//
//   [D]
//   type=removable        fixed | removable | remote | cdrom | ramdisk
//   label=Backup          the volume label, escaped as in the registry file
//   serial=0DA14444       hexadecimal
//   quota=1048576         bytes; no line: no quota
//
// It is replaced as a whole (new file, then rename) under drives/drives.lock.
#include "platform/drives.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <sstream>

#include "HostIo.h"
#include "Quota.h"
#include "errhandlingapi.h"
#include "fileapi.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "winerror.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

constexpr std::array<std::pair<DriveKind, const char*>, 5> kKindNames = {{{DriveKind::Removable, "removable"},
                                                                          {DriveKind::Fixed, "fixed"},
                                                                          {DriveKind::Remote, "remote"},
                                                                          {DriveKind::CdRom, "cdrom"},
                                                                          {DriveKind::RamDisk, "ramdisk"}}};

char NormalLetter(char letter)
{
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    return upper >= 'A' && upper <= 'Z' ? upper : 0;
}

fs::path DriveFolder(char letter) { return DrivesFolder() / std::string(1, letter); }
fs::path SettingsFile() { return DrivesFolder() / "drives.ini"; }

bool IsPresent(char letter)
{
    struct stat status {};
    return ::stat(DriveFolder(letter).c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

uint32_t DerivedSerial(char letter) { return 0x0DA10000u | static_cast<uint32_t>(letter) << 8 | letter; }

using SettingsMap = std::map<char, DriveSettings>;

SettingsMap ParseSettings(const std::string& text)
{
    SettingsMap drives;
    DriveSettings* current = nullptr;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.size() == 3 && line[0] == '[' && line[2] == ']') {
            char letter = NormalLetter(line[1]);
            current = letter ? &drives[letter] : nullptr;
            continue;
        }
        size_t equals = line.find('=');
        if (!current || equals == std::string::npos) continue;
        std::string key = line.substr(0, equals), value = line.substr(equals + 1);
        const char* first = value.data();
        const char* last = value.data() + value.size();
        if (key == "type") {
            for (const auto& [kind, name] : kKindNames)
                if (value == name) current->kind = kind;
        } else if (key == "label") {
            current->label = files::UnescapeText(value).value_or(value);
        } else if (key == "serial") {
            std::from_chars(first, last, current->serial, 16);
        } else if (key == "quota") {
            uint64_t bytes = 0;
            if (std::from_chars(first, last, bytes).ec == std::errc()) current->quotaBytes = bytes;
        }
    }
    return drives;
}

std::string FormatSettings(const SettingsMap& drives)
{
    std::ostringstream text;
    for (const auto& [letter, settings] : drives) {
        text << '[' << letter << "]\n";
        for (const auto& [kind, name] : kKindNames)
            if (kind == settings.kind) text << "type=" << name << '\n';
        text << "label=" << files::EscapeText(settings.label) << '\n';
        char serial[16];
        std::snprintf(serial, sizeof serial, "%08X", settings.serial);
        text << "serial=" << serial << '\n';
        if (settings.quotaBytes) text << "quota=" << *settings.quotaBytes << '\n';
    }
    return text.str();
}

// This process's copy of the settings file, read again when it changed.
struct SettingsCache {
    std::mutex lock;
    fs::path file;
    files::FileVersion version;
    SettingsMap drives;
    bool readable = true;  // false: the file exists but could not be read

    // Call with `lock` held.
    const SettingsMap& Current()
    {
        fs::path now = SettingsFile();
        if (now != file || !version.IsCurrent(now)) {
            std::string text;
            int fd = files::ReadWholeFile(now, text);
            readable = fd >= 0 || errno == ENOENT;
            if (readable) {
                version.Remember(fd);
            } else {
                version.Forget();
            }
            drives = ParseSettings(text);
            file = now;
        }
        return drives;
    }
};

SettingsCache& Cache()
{
    static SettingsCache cache;
    return cache;
}

// Applies `change` to the settings of the machine under its lock and stores them.
template <typename Change>
bool ChangeSettings(char letter, Change change)
{
    files::MachineLock machineLock(DrivesFolder() / "drives.lock");
    {
        SettingsCache& cache = Cache();
        std::lock_guard lock(cache.lock);
        SettingsMap drives = cache.Current();
        if (!cache.readable) return false;  // never overwrite settings that could not be read
        change(drives);
        int fd = files::ReplaceFile(SettingsFile(), FormatSettings(drives));
        if (fd < 0) return false;
        cache.version.Remember(fd);
        cache.drives = std::move(drives);
    }
    // Writes made while the drive had no quota were never charged. A quota
    // guard looks the settings up before it takes the ledger, so the ledger
    // is taken here only once the settings are no longer held.
    files::ForgetDriveUsage(letter);
    return true;
}

fs::path LedgerFile(char letter) { return DrivesFolder() / (std::string(1, letter) + ".used"); }

struct Space {
    uint64_t total = 0;
    uint64_t free = 0;          // on the whole volume
    uint64_t freeToCaller = 0;  // what this user may still use
};

bool MeasureSpace(const HostPath& host, Space& space)
{
    if (host.drive) {
        std::optional<DriveSettings> drive = FindDrive(host.drive);
        if (drive && drive->quotaBytes) {
            files::QuotaGuard quota(host.drive, drive->quotaBytes);
            uint64_t used = quota.Recount();
            space.total = *drive->quotaBytes;
            space.free = space.freeToCaller = used < space.total ? space.total - used : 0;
            return true;
        }
    }
    struct statvfs volume {};
    if (::statvfs(host.path.c_str(), &volume) != 0) return false;
    space.total = static_cast<uint64_t>(volume.f_blocks) * volume.f_frsize;
    space.free = static_cast<uint64_t>(volume.f_bfree) * volume.f_frsize;
    space.freeToCaller = static_cast<uint64_t>(volume.f_bavail) * volume.f_frsize;
    return true;
}

// The folder a free-space query names, or the error Windows gives for it.
DWORD FolderForSpace(LPCSTR directoryName, HostPath& host)
{
    host = TranslatePath(directoryName ? std::string(directoryName) : CurrentDirectory());
    if (!host) return host.error;
    struct stat status {};
    if (::stat(host.path.c_str(), &status) != 0) return ERROR_PATH_NOT_FOUND;
    return S_ISDIR(status.st_mode) ? ERROR_SUCCESS : ERROR_DIRECTORY;
}

// The drive letter of a root text "X:\" (or "X:/", and "X:" when `bareAllowed`);
// null means the current directory's drive. 0 for anything else.
char LetterOfRoot(LPCSTR root, bool bareAllowed)
{
    std::string text = root ? std::string(root) : CurrentDirectory().substr(0, 3);
    bool rootForm = text.size() == 3 && text[1] == ':' && (text[2] == '\\' || text[2] == '/');
    bool bareForm = bareAllowed && text.size() == 2 && text[1] == ':';
    return rootForm || bareForm ? NormalLetter(text[0]) : 0;
}

bool CopyOutName(const std::string& name, LPSTR buffer, DWORD size)
{
    if (!buffer) return true;
    if (name.size() + 1 > size) return false;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

}  // namespace

bool AddDrive(char letter, const DriveSettings& settings)
{
    letter = NormalLetter(letter);
    if (!letter) return false;
    std::error_code error;
    fs::create_directories(DriveFolder(letter), error);
    if (!IsPresent(letter)) return false;
    return ChangeSettings(letter, [&](SettingsMap& drives) { drives[letter] = settings; });
}

bool SetDriveQuota(char letter, std::optional<uint64_t> quotaBytes)
{
    letter = NormalLetter(letter);
    if (!letter || !IsPresent(letter)) return false;
    return ChangeSettings(letter, [&](SettingsMap& drives) { drives[letter].quotaBytes = quotaBytes; });
}

std::optional<DriveSettings> FindDrive(char letter)
{
    letter = NormalLetter(letter);
    if (!letter || !IsPresent(letter)) return std::nullopt;
    DriveSettings settings;
    {
        SettingsCache& cache = Cache();
        std::lock_guard lock(cache.lock);
        const SettingsMap& drives = cache.Current();
        if (auto found = drives.find(letter); found != drives.end()) settings = found->second;
    }
    if (settings.serial == 0) settings.serial = DerivedSerial(letter);
    return settings;
}

std::vector<char> DriveLetters()
{
    std::vector<char> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        if (IsPresent(letter)) letters.push_back(letter);
    return letters;
}

uint64_t DriveUsedBytes(char letter)
{
    letter = NormalLetter(letter);
    if (!letter) return 0;
    uint64_t used = 0;
    std::error_code error;
    auto options = fs::directory_options::skip_permission_denied;
    for (fs::recursive_directory_iterator entry(DriveFolder(letter), options, error), end; !error && entry != end;
         entry.increment(error)) {
        if (entry->is_regular_file(error) && !entry->is_symlink(error)) {
            uint64_t size = entry->file_size(error);
            if (!error) used += size;
        }
        error.clear();
    }
    return used;
}

namespace files {

std::optional<uint64_t> DriveQuota(char drive)
{
    std::optional<DriveSettings> settings = drive ? FindDrive(drive) : std::nullopt;
    return settings ? settings->quotaBytes : std::nullopt;
}

QuotaGuard::QuotaGuard(char drive) : QuotaGuard(drive, DriveQuota(drive)) {}

QuotaGuard::QuotaGuard(char drive, std::optional<uint64_t> quota) : m_drive(drive), m_quota(quota)
{
    if (!m_quota) return;
    // The ledger's own lock also keeps two threads of this process apart,
    // since each guard opens the file anew.
    m_ledger = ::open(LedgerFile(drive).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_ledger >= 0 && ::flock(m_ledger, LOCK_EX) != 0) {
        ::close(m_ledger);
        m_ledger = -1;
    }
}

QuotaGuard::~QuotaGuard()
{
    if (m_ledger >= 0) ::close(m_ledger);
}

DWORD QuotaGuard::Allow(uint64_t growth)
{
    if (!Active() || growth == 0) return ERROR_SUCCESS;
    // Before refusing, count again: the ledger may still hold files that
    // were removed without the file calls.
    if (Used() + growth > *m_quota && Recount() + growth > *m_quota) return ERROR_DISK_FULL;
    return ERROR_SUCCESS;
}

void QuotaGuard::Charge(int64_t change)
{
    if (!Active() || change == 0) return;
    uint64_t used = Used();
    used = change < 0 && static_cast<uint64_t>(-change) > used ? 0 : used + static_cast<uint64_t>(change);
    ::pwrite(m_ledger, &used, sizeof used, 0);
}

uint64_t QuotaGuard::Recount()
{
    uint64_t used = DriveUsedBytes(m_drive);
    if (Active()) ::pwrite(m_ledger, &used, sizeof used, 0);
    return used;
}

uint64_t QuotaGuard::Used()
{
    uint64_t used = 0;
    if (::pread(m_ledger, &used, sizeof used, 0) == static_cast<ssize_t>(sizeof used)) return used;
    return Recount();
}

void ForgetDriveUsage(char drive)
{
    int ledger = ::open(LedgerFile(drive).c_str(), O_RDWR | O_CLOEXEC);
    if (ledger < 0) return;
    if (::flock(ledger, LOCK_EX) == 0) ::ftruncate(ledger, 0);
    ::close(ledger);
}

}  // namespace files

}  // namespace platform

using namespace platform;

BOOL GetDiskFreeSpaceExA(LPCSTR directoryName, PULARGE_INTEGER freeBytesAvailableToCaller,
                         PULARGE_INTEGER totalNumberOfBytes, PULARGE_INTEGER totalNumberOfFreeBytes)
{
    HostPath host;
    Space space;
    DWORD error = FolderForSpace(directoryName, host);
    if (!error && !MeasureSpace(host, space)) error = files::ErrorFromErrno(errno, host.path);
    if (error) {
        SetLastError(error);
        return FALSE;
    }
    if (freeBytesAvailableToCaller) freeBytesAvailableToCaller->QuadPart = space.freeToCaller;
    if (totalNumberOfBytes) totalNumberOfBytes->QuadPart = space.total;
    if (totalNumberOfFreeBytes) totalNumberOfFreeBytes->QuadPart = space.free;
    return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR rootPathName, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD numberOfFreeClusters, LPDWORD totalNumberOfClusters)
{
    constexpr DWORD kBytesPerSector = 512, kSectorsPerCluster = 8;
    constexpr uint64_t kClusterBytes = kBytesPerSector * kSectorsPerCluster;
    HostPath host;
    Space space;
    DWORD error = FolderForSpace(rootPathName, host);
    if (!error && !MeasureSpace(host, space)) error = files::ErrorFromErrno(errno, host.path);
    if (error) {
        SetLastError(error);
        return FALSE;
    }
    // The counts are 32-bit: a larger volume reports the most they can hold.
    auto clusters = [](uint64_t bytes) {
        return static_cast<DWORD>(std::min<uint64_t>(bytes / kClusterBytes, 0xFFFFFFFFu));
    };
    if (sectorsPerCluster) *sectorsPerCluster = kSectorsPerCluster;
    if (bytesPerSector) *bytesPerSector = kBytesPerSector;
    if (numberOfFreeClusters) *numberOfFreeClusters = clusters(space.freeToCaller);
    if (totalNumberOfClusters) *totalNumberOfClusters = clusters(space.total);
    return TRUE;
}

UINT GetDriveTypeA(LPCSTR rootPathName)
{
    if (!rootPathName && CurrentDirectory()[0] == '/') return DRIVE_FIXED;
    char letter = LetterOfRoot(rootPathName, true);
    std::optional<DriveSettings> drive = letter ? FindDrive(letter) : std::nullopt;
    return drive ? static_cast<UINT>(drive->kind) : DRIVE_NO_ROOT_DIR;
}

DWORD GetLogicalDrives()
{
    DWORD mask = 0;
    for (char letter : DriveLetters()) mask |= 1u << (letter - 'A');
    return mask;
}

DWORD GetLogicalDriveStringsA(DWORD bufferLength, LPSTR buffer)
{
    std::string roots;
    for (char letter : DriveLetters()) {
        roots += letter;
        roots += ":\\";
        roots += '\0';
    }
    DWORD needed = static_cast<DWORD>(roots.size() + 1);
    if (!buffer || bufferLength < needed) return needed;
    std::memcpy(buffer, roots.data(), roots.size());
    buffer[roots.size()] = '\0';
    return static_cast<DWORD>(roots.size());
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
                           LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
                           LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize)
{
    char letter = LetterOfRoot(rootPathName, false);
    if (!letter) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::optional<DriveSettings> drive = FindDrive(letter);
    if (!drive) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    std::string fileSystem = drive->kind == DriveKind::CdRom ? "CDFS" : "NTFS";
    if (!CopyOutName(drive->label, volumeNameBuffer, volumeNameSize) ||
        !CopyOutName(fileSystem, fileSystemNameBuffer, fileSystemNameSize)) {
        SetLastError(ERROR_MORE_DATA);
        return FALSE;
    }
    if (volumeSerialNumber) *volumeSerialNumber = drive->serial;
    if (maximumComponentLength) *maximumComponentLength = 255;
    if (fileSystemFlags) *fileSystemFlags = FILE_CASE_PRESERVED_NAMES | FILE_UNICODE_ON_DISK;
    return TRUE;
}
