// The InterVideo down-scale filter: its two switches, through the
// IIVDownScale that Init keeps (the query must answer S_OK).
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/InterVideoFilters.h"

class CIVDownScaleWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CIVDownScaleWrapper() override;
    BOOL Init() override;

    // Each flag is 1 when its property reads above 0. 0 unless the second
    // read answers S_OK (the first read's answer is not looked at).
    BOOL GetFlags(BOOL* first, BOOL* second);
    // Writes 1 or 0 to each; 1 only when both writes answer S_OK (the second
    // is not made when the first fails).
    BOOL SetFlags(BOOL first, BOOL second);

    static FilterDescriptor s_descriptor;

private:
    IIVDownScale* m_pDownScale = nullptr;
};
