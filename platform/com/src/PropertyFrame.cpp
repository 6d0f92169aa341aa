/*
 * Records requests for a property frame instead of opening a window: OleCreatePropertyFrame
 * appends its arguments to a mutex-guarded log that can be copied out or cleared. GetPagesFrom
 * stands apart from the log and turns a list of CLSIDs into an array in task memory.
 */
#include <algorithm>
#include <mutex>

#include "olectl.h"
#include "platform/com.h"

namespace platform::com {
namespace {

struct FrameLog {
    std::mutex mutex;
    std::vector<PropertyFrameCall> calls;
};

FrameLog& Log()
{
    static FrameLog log;
    return log;
}

}  // namespace

std::vector<PropertyFrameCall> PropertyFrameCalls()
{
    std::lock_guard lock(Log().mutex);
    // The copy is complete before the lock is released, so the caller can walk it while new calls
    // are recorded.
    return Log().calls;
}

void ClearPropertyFrameCalls()
{
    std::lock_guard lock(Log().mutex);
    Log().calls.clear();
}

HRESULT GetPagesFrom(const std::vector<CLSID>& list, CAUUID* pages)
{
    if (!pages) return E_POINTER;
    // Emptied first, so an empty list or a failed allocation leaves a count of 0 and a null array.
    // Otherwise the caller frees the array with CoTaskMemFree.
    pages->cElems = 0;
    pages->pElems = nullptr;
    if (list.empty()) return S_OK;
    pages->pElems = static_cast<GUID*>(CoTaskMemAlloc(list.size() * sizeof(GUID)));
    if (!pages->pElems) return E_OUTOFMEMORY;
    std::copy(list.begin(), list.end(), pages->pElems);
    pages->cElems = static_cast<ULONG>(list.size());
    return S_OK;
}

}  // namespace platform::com

HRESULT OleCreatePropertyFrame(HWND owner, UINT x, UINT y, LPCOLESTR caption, ULONG objectCount,
                               LPUNKNOWN* objects, ULONG pageCount, LPCLSID pages, LCID locale, DWORD reserved,
                               LPVOID reservedPointer)
{
    // A null array is accepted only together with a count of 0.
    if ((objectCount && !objects) || (pageCount && !pages)) return E_POINTER;
    platform::com::PropertyFrameCall call{owner, x, y, caption ? caption : u"", {}, {}, locale};
    call.objects.assign(objects, objects + objectCount);
    call.pages.assign(pages, pages + pageCount);
    // Taken after the record is built, so other threads wait only for the append.
    std::lock_guard lock(platform::com::Log().mutex);
    platform::com::Log().calls.push_back(std::move(call));
    return S_OK;
}
