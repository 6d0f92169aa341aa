// I/O controls sent to an open device.
#pragma once

#include "fileapi.h"
#include "windef.h"

// Only handles opened on a device path reach a driver; any other handle gives
// ERROR_INVALID_HANDLE (files) or ERROR_INVALID_FUNCTION. The call is always
// synchronous; an OVERLAPPED is accepted and ignored.
BOOL DeviceIoControl(HANDLE device, DWORD ioControlCode, LPVOID inBuffer, DWORD inBufferSize, LPVOID outBuffer,
                     DWORD outBufferSize, LPDWORD bytesReturned, LPOVERLAPPED overlapped);
