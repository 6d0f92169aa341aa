// The InterVideo file writer: the output file's name (through the
// IFileSinkFilter that its IIVFileWriter leads to) and its one 64-bit
// property.
#pragma once

#include "FilterDescriptor.h"
#include "platform/outside/InterVideoFilters.h"

class CIVFileWriterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CIVFileWriterWrapper() override;
    BOOL Init() override;

    // A null name is passed on as null.
    BOOL SetFileName(const char* name);
    BOOL SetParam1280(LONGLONG value);
    BOOL GetParam1280(LONGLONG* value);

    static FilterDescriptor s_descriptor;

private:
    IIVFileWriter* m_pFileWriter = nullptr;
};
