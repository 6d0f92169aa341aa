#include <atomic>

#include "afxwin.h"

namespace {

std::atomic<HINSTANCE> g_resources{nullptr};

}  // namespace

HINSTANCE AFXAPI AfxGetResourceHandle()
{
    HINSTANCE resources = g_resources.load();
    return resources ? resources : GetModuleHandleA(nullptr);
}

void AFXAPI AfxSetResourceHandle(HINSTANCE resources) { g_resources = resources; }
