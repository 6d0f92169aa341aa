// System time, tick count and the performance counter, all read from the
// platform clock (platform/clock.h), so that a test's virtual or scaled clock
// governs them. Local time follows the TZ of the environment.
#pragma once

#include "windef.h"

// Milliseconds of platform time since an arbitrary start; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

void GetSystemTime(LPSYSTEMTIME systemTime);
void GetLocalTime(LPSYSTEMTIME localTime);
void GetSystemTimeAsFileTime(LPFILETIME fileTime);

// FILETIME counts 100 ns intervals since 1601-01-01 00:00 UTC. A SYSTEMTIME
// outside 1601..30827 or with an impossible field fails with
// ERROR_INVALID_PARAMETER; wDayOfWeek is ignored on the way in and filled in on
// the way out.
BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// Shifted by the zone's offset at that instant (daylight saving included).
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);

// Microseconds of platform time: the frequency is always 1 000 000.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);
