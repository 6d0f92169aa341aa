/*
 * Copies the address out of buffer[0] before the base-class read can overwrite it, then traces
 * both.
 */
#include "ComBusAccess.h"

#include "Trace.h"

HRESULT CComBusAccess::I2C_ReadSeq(BYTE* buffer, int length)
{
    const BYTE device = buffer ? buffer[0] : 0;
    HRESULT result = CGo7007BusAccess::I2C_ReadSeq(buffer, length);
    if (buffer) TraceMessage("I2C_ReadSeq: %02x, %02x", device, buffer[0]);
    return result;
}
