// The Ligos GoMotion capture encoder, through the IGoMotionSettings that Init
// keeps (the query must answer S_OK). The settings operations hand the
// filter's answer back as it is, E_POINTER without the interface.
#pragma once

#include "FilterDescriptor.h"
#include "GoMotionSettings.h"

class CGoMotionEncoderWrapper : public CFilterWrapper, public GoMotionDefaults {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CGoMotionEncoderWrapper() override;
    BOOL Init() override;

    HRESULT GetSettings(GoMotionSettings* block);
    HRESULT SetSettings(GoMotionSettings* block);
    HRESULT Call5(LONG first, LONG second);
    HRESULT Call6(LONG value);
    HRESULT Call7(const LONG* values);  // three values
    HRESULT Call8(LONG value);
    // Reads the settings, writes them back without the two values, reads
    // them again and reports the two values of that read; the first read's
    // failure is returned at once.
    HRESULT ReapplySettings(LONG* first, LONG* second);
    // 1 only when the filter answers S_OK; a null name is passed on as null.
    BOOL SetFileName(const char* name);
    // Into `out` (MAX_PATH characters); 1 only when the filter answers S_OK.
    BOOL GetFileName(char* out);

    static FilterDescriptor s_descriptor;

private:
    IGoMotionSettings* m_pSettings = nullptr;
};
