#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "platform/com.h"
#include "platform/shell.h"
#include "shlobj.h"

namespace {

std::atomic<size_t> g_liveBlocks{0};

// The process's one task allocator; it lives as long as the process, so its
// references are not counted.
class TaskAllocator final : public IMalloc {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object) return E_POINTER;
        bool known = IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMalloc);
        *object = known ? this : nullptr;
        return known ? S_OK : E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    void* Alloc(SIZE_T size) override { return CoTaskMemAlloc(size); }
    void* Realloc(void* block, SIZE_T size) override { return CoTaskMemRealloc(block, size); }
    void Free(void* block) override { CoTaskMemFree(block); }
    SIZE_T GetSize(void* block) override { return block ? malloc_usable_size(block) : static_cast<SIZE_T>(-1); }
    // -1: the stand-in cannot tell its blocks from others.
    int DidAlloc(void* block) override { return block ? -1 : 0; }
    void HeapMinimize() override {}
};

}  // namespace

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    // A zero-size request still gives a block of its own.
    void* block = std::malloc(std::max<SIZE_T>(size, 1));
    if (block) ++g_liveBlocks;
    return block;
}

LPVOID CoTaskMemRealloc(LPVOID block, SIZE_T size)
{
    if (!block) return CoTaskMemAlloc(size);
    if (size == 0) {
        CoTaskMemFree(block);
        return nullptr;
    }
    // On failure the old block stays allocated and counted.
    return std::realloc(block, size);
}

void CoTaskMemFree(LPVOID block)
{
    if (!block) return;
    --g_liveBlocks;
    std::free(block);
}

HRESULT CoGetMalloc(DWORD memoryContext, IMalloc** allocator)
{
    if (!allocator) return E_POINTER;
    static TaskAllocator taskAllocator;
    *allocator = memoryContext == MEMCTX_TASK ? &taskAllocator : nullptr;
    return *allocator ? S_OK : E_INVALIDARG;
}

HRESULT SHGetMalloc(IMalloc** allocator) { return CoGetMalloc(MEMCTX_TASK, allocator); }

namespace {

// The shell's item lists are task memory too.
const struct ShellTaskMemory {
    ShellTaskMemory() { platform::shell::SetTaskMemory(CoTaskMemAlloc, CoTaskMemFree); }
} g_shellTaskMemory;

}  // namespace

size_t platform::com::LiveTaskMemoryBlocks() { return g_liveBlocks; }
