// The DVB-C card's own library: its EEPROM, an I/O port and its infrared
// remote control. Our stand-in drives the first plugged dvb-c board of the
// machine: the EEPROM at A0, port 0x18 on the low byte of the GPIO word, and
// the keys of the controller at BB, reported on a thread of the library's own
// while a callback is registered.
#pragma once

#include <windef.h>

using Dm1105KeyCallback = void (*)(int event, int key);

// Non-zero when the callback is registered; it is then called with the key
// code in the low byte of `key`, on the library's key thread, until
// UnregIRkeyCallback returns. `context` is kept for the caller.
int RegIRkeyCallback(Dm1105KeyCallback callback, int reserved, void* context);
// Stops the key thread and waits for a callback under way; once it returns,
// the callback is never called again. Refused (0) from the callback itself.
int UnregIRkeyCallback();
// Non-zero when the value reached the port.
int WritePortBYTE(int port, int value);
// Non-zero when `length` bytes from `address` were written or read.
int WriteEEPROM(int address, const BYTE* data, int length);
int ReadEEPROM(int address, BYTE* data, int length);
