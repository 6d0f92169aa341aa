// C streams by path. System code opens a C stream only through _fsopen
// (normally _fsopen(path, mode, _SH_DENYNO)), never through fopen: this is
// the one way it reaches a C stream by path, so the path is translated like
// every other (platform/paths.h), sharing is checked against the process's
// other handles, and the drive's quota applies to the stream's writes.
#pragma once

#include <cstdio>

#define _SH_COMPAT 0x00
#define _SH_DENYRW 0x10
#define _SH_DENYWR 0x20
#define _SH_DENYRD 0x30
#define _SH_DENYNO 0x40

// `mode` is "r", "w" or "a", optionally with "+", then "t" (text, the
// default) or "b" (binary). A text stream reads CR LF as LF and writes LF as
// CR LF; a lone CR stays as it is. A write that would pass the drive's quota
// fails (errno ENOSPC, last error ERROR_DISK_FULL) and writes nothing.
// Null on failure, with errno set (ENOENT, EACCES, EINVAL ...).
FILE* _fsopen(const char* fileName, const char* mode, int shareFlag);
