#include "winbase.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <unordered_map>

#include "errhandlingapi.h"
#include "winerror.h"

namespace {

struct Block {
    std::unique_ptr<BYTE[]> bytes;
    SIZE_T size = 0;
    int locks = 0;
};

struct BlockTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, Block> blocks;
    // Far above the kernel handles, so that one is never taken for the other.
    uintptr_t next = 0x40000000;
};

BlockTable& Table()
{
    static BlockTable table;
    return table;
}

// The live block of a handle, with ERROR_INVALID_HANDLE set when there is none;
// the table's lock must be held.
Block* Find(BlockTable& table, HGLOBAL memory)
{
    auto found = table.blocks.find(reinterpret_cast<uintptr_t>(memory));
    if (found != table.blocks.end()) return &found->second;
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // A block of no bytes still has an address, as callers may lock it.
    std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[bytes ? bytes : 1]());
    if (!storage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    uintptr_t value = table.next;
    table.next += 8;
    table.blocks.emplace(value, Block{std::move(storage), bytes});
    return reinterpret_cast<HGLOBAL>(value);
}

LPVOID GlobalLock(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    Block* block = Find(table, memory);
    if (!block) return nullptr;
    ++block->locks;
    return block->bytes.get();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    Block* block = Find(table, memory);
    if (!block) return FALSE;
    if (block->locks == 0) {
        SetLastError(ERROR_NOT_LOCKED);
        return FALSE;
    }
    --block->locks;
    SetLastError(NO_ERROR);
    return block->locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    if (!table.blocks.erase(reinterpret_cast<uintptr_t>(memory))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    Block* block = Find(table, memory);
    return block ? block->size : 0;
}

HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags)
{
    BlockTable& table = Table();
    std::lock_guard lock(table.lock);
    Block* block = Find(table, memory);
    if (!block) return nullptr;
    if (bytes == block->size) return memory;
    if (!(flags & GMEM_MOVEABLE) || block->locks > 0) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::unique_ptr<BYTE[]> storage(new (std::nothrow) BYTE[bytes ? bytes : 1]());
    if (!storage) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::copy_n(block->bytes.get(), std::min(bytes, block->size), storage.get());
    block->bytes = std::move(storage);
    block->size = bytes;
    return memory;
}
