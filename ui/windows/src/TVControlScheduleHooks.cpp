// What the on-screen schedule and power-off pages ask of the control
// window's timers. Until those timers run here, the schedule file and the
// settings carry the change, and the timers take it up at the next start.
#include "TVControl.h"

void CTVControl::CheckSchedule() {}

void CTVControl::BuildHourList(const CTime&) {}

void CTVControl::SetPowerOffTime(const CTime&, BOOL) {}
