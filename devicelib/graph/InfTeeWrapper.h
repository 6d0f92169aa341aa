// The infinite pin tee ("Infinite Pin Tee Filter", CLSID_InfTee): one input
// to as many outputs as get connected. Its filter grows an output after each
// connection, so the pin list is rebuilt after every connect and disconnect.
#pragma once

#include "FilterDescriptor.h"

class CInfTeeWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;
    BOOL Init() override;
    static FilterDescriptor s_descriptor;
};
