// The same driver interface as the encoder box's bus, with a trace line after
// every block read so that the bytes a status read returns can be watched in
// the trace viewer. Kept for diagnosis; no device opens it.
#pragma once

#include "Go7007BusAccess.h"

class CComBusAccess : public CGo7007BusAccess {
public:
    // Traces "I2C_ReadSeq: <address>, <first byte>" whether the read
    // succeeded or not.
    HRESULT I2C_ReadSeq(BYTE* buffer, int length) override;
};
