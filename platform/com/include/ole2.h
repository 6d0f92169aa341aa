// OLE initialisation: a COM initialisation of the calling thread
// (apartment-threaded) under another name, balanced the same way.
#pragma once

#include "objbase.h"

HRESULT OleInitialize(LPVOID reserved);
void OleUninitialize();
