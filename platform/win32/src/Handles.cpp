#include "platform/handles.h"

#include <mutex>
#include <unordered_map>

#include "errhandlingapi.h"
#include "handleapi.h"
#include "winerror.h"

namespace platform {

namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> entries;
    // Open handles per object; a waiter holding a reference is not a handle.
    std::unordered_map<const KernelObject*, int> handleCounts;
    // Handles are multiples of 4, as on Windows, and never reused within a
    // run, so a stale handle cannot reach a newer object.
    uintptr_t next = 0x100;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

}  // namespace

HANDLE AddHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& table = Table();
    std::lock_guard lock(table.lock);
    uintptr_t value = table.next;
    table.next += 4;
    ++table.handleCounts[object.get()];
    table.entries.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> FindHandle(HANDLE handle)
{
    HandleTable& table = Table();
    std::lock_guard lock(table.lock);
    auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.entries.end() ? nullptr : found->second;
}

HANDLE AddHandleTo(HANDLE existing)
{
    auto object = FindHandle(existing);
    return object ? AddHandle(std::move(object)) : nullptr;
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle)
{
    using namespace platform;
    std::shared_ptr<KernelObject> closed;
    bool lastHandle;
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.lock);
        auto found = table.entries.find(reinterpret_cast<uintptr_t>(handle));
        if (found == table.entries.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        closed = std::move(found->second);
        table.entries.erase(found);
        auto count = table.handleCounts.find(closed.get());
        lastHandle = --count->second == 0;
        if (lastHandle) table.handleCounts.erase(count);
    }
    if (lastHandle) closed->OnLastHandleClosed();
    return TRUE;
}
