// The InterVideo still-capture filter: its numbered properties, queried
// from the filter at each call, and the current picture saved as a BMP file.
// Each operation gives 0 without the interface, else whether the call's
// answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/InterVideoFilters.h"

class CIVStillCaptureWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    BOOL GetParam1537(LONG* value);
    BOOL SetParam1537(LONG value);
    BOOL GetParam1538(LONG* value);
    BOOL SetParam1538(LONG value);
    BOOL GetParam1539(LONG* value);
    BOOL SetParam1539(LONG value);
    BOOL GetParam1540(LONG* value);
    BOOL SetParam1540(LONG value);
    BOOL GetParam1541(LONG* value);
    BOOL SetParam1541(LONG value);
    // The size in bytes of the current picture.
    BOOL GetParam1543(LONG* value);
    // The current picture, into a buffer of the size 1543 gives.
    BOOL GetParam1544(void* picture);

    // The picture behind a 14-byte BMP file header; no file is left when the
    // picture cannot be had or the file cannot be written whole.
    BOOL SaveBitmap(const char* fileName);

    static FilterDescriptor s_descriptor;

private:
    BOOL Get(LONG id, void* value);
    BOOL Set(LONG id, LONG value);
};
