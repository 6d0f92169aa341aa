// The Ligos GoMotion transcode filter, through the IGoMotionTranscode that
// Init keeps (the query must answer S_OK). The settings and auxiliary
// operations hand the filter's answer back as it is, E_POINTER without the
// interfaces.
#pragma once

#include "FilterDescriptor.h"
#include "GoMotionSettings.h"

class CGoMotionTranscodeWrapper : public CFilterWrapper, public GoMotionDefaults {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CGoMotionTranscodeWrapper() override;
    BOOL Init() override;

    HRESULT GetSettings(GoMotionSettings* block);
    HRESULT SetSettings(GoMotionSettings* block);
    // 1 when the answer is not negative; 0 without the interface.
    BOOL Call6(LONG value);
    HRESULT SetAuxValue(LONG value);
    // Each 32-bit value read is stored sign-extended.
    HRESULT GetAuxValues(LONGLONG* first, LONGLONG* second);
    // 1 only when the filter answers S_OK; a null name is passed on as null.
    BOOL SetFileName(const char* name);
    // Not offered by the filter: E_NOTIMPL, the buffer untouched.
    HRESULT GetFileName(char* out);

    static FilterDescriptor s_descriptor;

private:
    IGoMotionTranscodeAux* QueryAux();

    IGoMotionTranscode* m_pTranscode = nullptr;
};
