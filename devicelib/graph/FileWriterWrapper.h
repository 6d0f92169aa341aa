// The stock file writer, through IFileSinkFilter2. The AVI recordings write
// through it.
#pragma once

#include "FilterDescriptor.h"

class CFileWriterWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    ~CFileWriterWrapper() override;
    BOOL Init() override;

    // The file to write (a null name is passed on as null); 0 without the
    // file sink or when the filter refuses the name.
    BOOL SetFileName(const char* name);
    // The filter's file name into `out`, which holds MAX_PATH characters: cut
    // to MAX_PATH - 1 and terminated, empty when the filter has none.
    BOOL GetFileName(char* out);

    static FilterDescriptor s_descriptor;

private:
    IFileSinkFilter2* m_pFileSink = nullptr;
};
