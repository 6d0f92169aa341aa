// The COM runtime calls: per-thread initialisation, object creation through
// the class table, task memory, and the text form of GUIDs.
#pragma once

#include "unknwn.h"

typedef enum tagCOINIT {
    COINIT_MULTITHREADED = 0x0,
    COINIT_APARTMENTTHREADED = 0x2,
    COINIT_DISABLE_OLE1DDE = 0x4,
    COINIT_SPEED_OVER_MEMORY = 0x8,
} COINIT;

typedef enum tagCLSCTX {
    CLSCTX_INPROC_SERVER = 0x1,
    CLSCTX_INPROC_HANDLER = 0x2,
    CLSCTX_LOCAL_SERVER = 0x4,
    CLSCTX_REMOTE_SERVER = 0x10,
} CLSCTX;
#define CLSCTX_INPROC (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER)
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)

#define MEMCTX_TASK 1

#ifndef CO_E_CLASSSTRING
#define CO_E_CLASSSTRING _HRESULT_TYPEDEF_(0x800401F3L)
#endif

// Per thread and balanced: the first call gives S_OK, each further call with
// the same threading model S_FALSE (and still needs its CoUninitialize), a
// call with the other model RPC_E_CHANGED_MODE (and needs none).
HRESULT CoInitialize(LPVOID reserved);
HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit);
void CoUninitialize();

// CO_E_NOTINITIALIZED on a thread without CoInitialize(Ex); REGDB_E_CLASSNOTREG
// for a class the table does not hold, for a vendor's class that is not
// registered in the machine's registry, and for a context without in-process
// servers; CLASS_E_NOAGGREGATION for any outer object.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid, LPVOID* object);

LPVOID CoTaskMemAlloc(SIZE_T size);
LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size);
void CoTaskMemFree(LPVOID block);

struct IMalloc;
HRESULT CoGetMalloc(DWORD memoryContext, IMalloc** allocator);

// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}". StringFromGUID2
// returns the characters written with the terminator (39), or 0 when the
// buffer is too small; StringFromCLSID/IID allocate with CoTaskMemAlloc.
int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity);
HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
HRESULT StringFromIID(REFIID iid, LPOLESTR* text);
// Braces required. CO_E_CLASSSTRING, respectively E_INVALIDARG, for any other text.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, LPIID iid);
