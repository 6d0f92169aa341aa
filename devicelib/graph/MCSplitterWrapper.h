// The MainConcept MPEG splitter: its parameters through its private
// interface, which Init needs. Each operation gives 0 without it, else
// whether the filter's answer is not negative.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/MainConceptFilters.h"

class CMCSplitterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CMCSplitterWrapper() override;
    BOOL Init() override;

    BOOL SplitterParams3(LONG id, LONG* value);
    BOOL SplitterParams4(LONG id, LONG value);

    static FilterDescriptor s_descriptor;

private:
    IMCSplitterParams* m_pSplitterParams = nullptr;
};
