// Global memory blocks: what outside libraries hand pictures and other data
// over in. A block is reached only through its handle; GlobalLock gives its
// address, which stays the same until the block is freed. Handles are never
// reused within a run, so a stale handle fails with ERROR_INVALID_HANDLE
// instead of reaching a newer block. Every block starts zeroed.
#pragma once

#include "windef.h"

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null with ERROR_NOT_ENOUGH_MEMORY when the block cannot be had.
HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
// Null with ERROR_INVALID_HANDLE for a handle that is not a live block.
LPVOID GlobalLock(HGLOBAL memory);
// FALSE once the last lock is gone (with NO_ERROR), or for a block that was
// not locked (ERROR_NOT_LOCKED); TRUE while locks remain.
BOOL GlobalUnlock(HGLOBAL memory);
// Null when freed; the handle itself, with ERROR_INVALID_HANDLE, when it is
// not a live block.
HGLOBAL GlobalFree(HGLOBAL memory);
// 0 for a handle that is not a live block.
SIZE_T GlobalSize(HGLOBAL memory);
// Gives the block `bytes` bytes under the same handle, keeping what fits and
// zeroing what is added. Only an unlocked GMEM_MOVEABLE request may move the
// block: otherwise it fails (null, ERROR_NOT_ENOUGH_MEMORY) as a block that
// cannot grow in place does.
HGLOBAL GlobalReAlloc(HGLOBAL memory, SIZE_T bytes, UINT flags);

// Whether the `bytes` bytes from `address` are NOT all readable (writable):
// TRUE for a null address or any byte outside the process's readable
// (writable) mappings; FALSE for an empty range. The answer is a snapshot;
// another thread may change the mappings right after.
BOOL IsBadReadPtr(const void* address, UINT_PTR bytes);
BOOL IsBadWritePtr(void* address, UINT_PTR bytes);
