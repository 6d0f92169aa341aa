// Host file-system helpers shared by the file, drive and registry stand-ins:
// error translation, whole-file replacement by rename, machine-wide locks,
// change detection of files that other processes replace, and the escaped
// text form used by the stand-in's own text files.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "windef.h"

namespace platform::files {

// The Win32 error for a failed host call on `host`. A missing entry is
// ERROR_FILE_NOT_FOUND when its folder exists, else ERROR_PATH_NOT_FOUND.
DWORD ErrorFromErrno(int error, const std::filesystem::path& host);
DWORD MissingPathError(const std::filesystem::path& host);

// Windows time (100 ns units since 1601) of a host time stamp.
FILETIME FileTimeFrom(const struct timespec& time);

// Attributes Windows would report for a host entry: DIRECTORY for folders,
// READONLY when nobody may write, NORMAL when nothing else applies.
DWORD AttributesFrom(const struct stat& status);
bool IsReadOnly(const struct stat& status);

// Copies `text` with its terminator when it fits in `size` bytes and returns
// its length; otherwise copies nothing and returns the size needed with the
// terminator (the common protocol of the Get...Path calls).
DWORD CopyOutPath(const std::string& text, char* buffer, DWORD size);

// Replaces `file` by a new one holding `contents`: written beside it, flushed,
// then renamed over it, so readers see the old or the new file, never a part.
// The new file stays open: its descriptor is returned (-1 on failure, with
// errno set).
int ReplaceFile(const std::filesystem::path& file, std::string_view contents);

// The whole contents of `file` and its open descriptor (-1 when it cannot be
// opened, with errno set).
int ReadWholeFile(const std::filesystem::path& file, std::string& contents);

// An exclusive lock on a lock file shared by every process of the machine,
// held for the object's lifetime (flock: released if the process dies).
class MachineLock {
public:
    explicit MachineLock(const std::filesystem::path& lockFile);
    ~MachineLock();
    MachineLock(const MachineLock&) = delete;
    MachineLock& operator=(const MachineLock&) = delete;

private:
    int m_fd;
};

// Which version of a file was last read or written. Holding the file open
// keeps its inode alive, so a replacement made by another process can never
// reuse it and look unchanged.
class FileVersion {
public:
    FileVersion() = default;
    ~FileVersion();
    FileVersion(const FileVersion&) = delete;
    FileVersion& operator=(const FileVersion&) = delete;

    // True when `file` is still the version remembered (also when it is
    // still missing after being seen missing).
    bool IsCurrent(const std::filesystem::path& file) const;
    // Takes ownership of `fd` (-1: the file was missing).
    void Remember(int fd);
    // The next IsCurrent is false.
    void Forget();

private:
    enum class State { Unknown, Missing, Present };
    State m_state = State::Unknown;
    int m_fd = -1;
    struct stat m_status {};
};

// Text form of arbitrary bytes for the stand-in's own files: control bytes,
// DEL, '%', '"' and the bytes in `alsoEscape` become %HH; every other byte
// stays as it is (so UTF-8 text stays readable).
std::string EscapeText(std::string_view bytes, std::string_view alsoEscape = {});
// Inverse of EscapeText; nullopt for a malformed %-sequence.
std::optional<std::string> UnescapeText(std::string_view text);

// Case-insensitive comparison of names as Windows makes it for the ASCII
// letters; other bytes (UTF-8 sequences) compare exactly.
bool NamesEqual(std::string_view a, std::string_view b);
std::string FoldName(std::string_view name);

}  // namespace platform::files
