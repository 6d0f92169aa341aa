// The deinterlace ("still") filter, through its private settings interface:
// still pictures, mode, level and three switches. Setters give 1 exactly
// when the filter answers S_OK; getters write their out value whatever it
// answers and give the same result.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/OrvaneFilters.h"

class CDeinterlaceWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CDeinterlaceWrapper() override;
    BOOL Init() override;

    // Writes the current picture to `file` (format 1 BMP, 2 JPEG).
    BOOL SnapPicture(const char* file, int format, int quality);
    BOOL GetMode(int* out);
    BOOL SetMode(int mode);
    BOOL GetEnabled(int* out);
    BOOL SetEnabled(BOOL on);
    BOOL GetSecondSwitch(int* out);
    BOOL SetSecondSwitch(BOOL on);
    BOOL GetLevel(int* out);
    // Levels 0 to 10; level 0 also turns the filter's processing off.
    BOOL SetLevel(int level);
    BOOL GetOption(int* out);
    BOOL SetOption(BOOL on);

    static FilterDescriptor s_descriptor;

private:
    BOOL GetSwitch(HRESULT (IDeinterlaceSettings::*get)(VARIANT_BOOL*), int* out);

    IDeinterlaceSettings* m_pDeinterlace = nullptr;
};
