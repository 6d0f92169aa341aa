// The forwarders to the MainConcept multiplexer settings, shared by the
// wrappers of the filters that multiplex. Each gives 0 without the
// interface, else whether the filter's answer is not negative.
#pragma once

#include <windows.h>

#include "platform/outside/MainConceptFilters.h"

class MCMuxForwarders {
public:
    BOOL MuxSettings3(LONG* value);
    BOOL MuxSettings4(LONG value);
    BOOL MuxSettings5(LONG value);
    BOOL MuxSettings6(MCMuxSettingsRecord record);
    BOOL MuxSettings7(LONG first, LONG second);

protected:
    ~MCMuxForwarders() = default;

    IMCMuxSettings* m_pMuxSettings = nullptr;
};
