// Whether a new schedule entry may join the schedule: a one-time entry may
// not start in the past nor overlap another one-time entry, and no entry may
// overlap a weekly entry on a day both record. Weekly entries are compared by
// their times of day on one day; a weekly entry is not compared with one-time
// entries. Each side of an overlap is measured with its own length, ends
// included.
#pragma once

#include <afx.h>

class CRecList;
class CRecObj;

// The string id saying why `entry` is refused (the first conflict in the
// list's order), or 0 when it is accepted. The entry at `nIgnoredIndex`
// (the one being edited; -1 for none) takes no part.
UINT FindScheduleConflict(const CRecList& schedule, const CRecObj& entry, int nIgnoredIndex, const CTime& now);
