// The maker's snapshot filter "Orvane Snap Picture Filter", asked through
// its ISnapPictureControl to save its current picture to a file.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/OrvaneFilters.h"

class CSnapPictureWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CSnapPictureWrapper() override;
    BOOL Init() override;

    // Type 1 or 2 is passed on, any other as 0 (type 3 is refused); the
    // quality is held to 0..100. 0 for a null path or one too long for the
    // request's 260-byte field, else whether the filter's answer is not
    // negative.
    BOOL SnapPicture(LONG type, const char* path, LONG quality);

    static FilterDescriptor s_descriptor;

private:
    ISnapPictureControl* m_pControl = nullptr;
};
