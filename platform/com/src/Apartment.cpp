#include "ole2.h"
#include "platform/com.h"

namespace {

// What CoInitializeEx established on this thread.
struct Apartment {
    int depth = 0;
    DWORD model = COINIT_MULTITHREADED;
};
thread_local Apartment t_apartment;

}  // namespace

HRESULT CoInitializeEx(LPVOID reserved, DWORD coInit)
{
    if (reserved) return E_INVALIDARG;
    DWORD model = coInit & COINIT_APARTMENTTHREADED;
    if (t_apartment.depth > 0) {
        if (model != t_apartment.model) return RPC_E_CHANGED_MODE;
        ++t_apartment.depth;
        return S_FALSE;
    }
    t_apartment = {1, model};
    return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void CoUninitialize()
{
    if (t_apartment.depth > 0) --t_apartment.depth;
}

HRESULT OleInitialize(LPVOID reserved) { return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED); }

void OleUninitialize() { CoUninitialize(); }

int platform::com::ComInitDepth() { return t_apartment.depth; }
