// The InterVideo time-shift filter, through its IIVTimeShift: the buffer's
// file and size, and the numbered calls. Each operation gives 0 without the
// interface, else whether the filter's answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/InterVideoFilters.h"

// What Setup takes: the buffer file's full path, the value for the
// buffer's last field, and the two factors of its size.
struct IVTimeShiftSetup {
    char path[MAX_PATH];
    LONG last;
    LONG valueA;
    LONG valueB;
};

class CIVTimeShiftWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CIVTimeShiftWrapper() override;
    BOOL Init() override;

    // Reads the filter's buffer record, splits the path at its last
    // backslash into folder and file name, sizes the buffer at A x B / 8
    // kilobytes, hands the record back and then A alone. 0, with nothing
    // written, when the read fails or the path has no backslash.
    BOOL Setup(IVTimeShiftSetup setup);
    // Passes at most MAX_PATH - 1 characters of the text.
    BOOL Call21(const char* text);
    BOOL Call19();
    BOOL Call20();
    BOOL Call13(LONG value);
    BOOL Call15(LONG value);
    BOOL Call16(LONG value);
    BOOL Call17(LONG value);
    // The value's low and high halves, then 1.
    BOOL Call14(const LONGLONG* value);

    static FilterDescriptor s_descriptor;

private:
    IIVTimeShift* m_pTimeShift = nullptr;
};
