// The time-shift filter, through its private interface: its data and index
// files, buffer, pause, seek and the three positions it reports. Each
// operation gives 1 exactly when the filter answers S_OK.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/OrvaneFilters.h"

class CTimeShiftWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CTimeShiftWrapper() override;
    BOOL Init() override;

    // The index file lies beside the data file: the data file's name with
    // its extension replaced by ".idx", or ".idx" appended to a name without
    // one.
    BOOL SetFiles(const char* dataFile);
    BOOL SetBufferSize(const LONGLONG* size, int value);
    BOOL GetPositions(LONGLONG* first, LONGLONG* second, LONGLONG* third);
    BOOL Seek(const LONGLONG* position);
    // Switches the filter between paused and playing.
    BOOL TogglePause();

    static FilterDescriptor s_descriptor;

private:
    ITimeShiftControl* m_pTimeShift = nullptr;
};
