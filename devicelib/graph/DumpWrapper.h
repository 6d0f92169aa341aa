// The "Dump" writer ({36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}): every byte that
// reaches it goes to its file. The MPEG recordings write through it.
#pragma once

#include "FilterDescriptor.h"

// {36A5F770-FE4C-11CE-A8ED-00AA002FEAB5}
DEFINE_GUID(CLSID_Dump, 0x36A5F770, 0xFE4C, 0x11CE, 0xA8, 0xED, 0x00, 0xAA, 0x00, 0x2F, 0xEA, 0xB5);

class CDumpWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    // The file to write (a null name is passed on as null); 0 when the filter
    // has no file sink or refuses the name.
    BOOL SetFileName(const char* name);
    static FilterDescriptor s_descriptor;
};
