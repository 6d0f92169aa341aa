/*
 * Implements IStream over a global memory block that grows when a write passes its end. Each
 * stream has its own position, while a stream and its clones share one block, so data or a size
 * changed through one shows in the others. The shared_ptr to the block decides its end: the last
 * stream to go frees the memory if the caller asked for that or if it was allocated here. The
 * memory is locked anew for each access, because a resize may move it.
 */
#include <algorithm>
#include <cstring>
#include <memory>

#include "objbase.h"
#include "platform/com.h"
#include "winbase.h"

namespace platform::com {
namespace {

// The block the streams of one CreateStreamOnHGlobal call share, freed with
// the last of them when the caller asked so.
class SharedBlock {
public:
    SharedBlock(HGLOBAL memory, bool freeAtEnd) : m_memory(memory), m_freeAtEnd(freeAtEnd) {}
    ~SharedBlock()
    {
        if (m_freeAtEnd) GlobalFree(m_memory);
    }
    // A copy would free the same handle a second time.
    SharedBlock(const SharedBlock&) = delete;
    SharedBlock& operator=(const SharedBlock&) = delete;

    HGLOBAL Handle() const { return m_memory; }
    SIZE_T Size() const { return GlobalSize(m_memory); }
    // A movable block keeps its handle when its data moves, so m_memory stays as it is and the
    // result is only tested for failure.
    bool Resize(SIZE_T bytes) { return GlobalReAlloc(m_memory, bytes, GMEM_MOVEABLE) != nullptr; }

private:
    HGLOBAL m_memory;
    bool m_freeAtEnd;
};

class HGlobalStream final : public Object<IStream> {
public:
    HGlobalStream(std::shared_ptr<SharedBlock> block, ULONGLONG position)
        : m_block(std::move(block)), m_position(position)
    {
    }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override
    {
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        SIZE_T size = m_block->Size();
        // The position may lie past the end after Seek or SetSize. The comparison comes first
        // because the unsigned subtraction would wrap there. With size 10, position 8 and count 5,
        // 2 bytes are taken and S_FALSE is returned.
        ULONG taken = m_position < size ? static_cast<ULONG>(std::min<ULONGLONG>(count, size - m_position)) : 0;
        if (taken) {
            std::memcpy(buffer, static_cast<const BYTE*>(GlobalLock(m_block->Handle())) + m_position, taken);
            GlobalUnlock(m_block->Handle());
        }
        m_position += taken;
        if (read) *read = taken;
        return taken == count ? S_OK : S_FALSE;
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override
    {
        if (written) *written = 0;
        if (!buffer && count) return STG_E_INVALIDPOINTER;
        if (!count) return S_OK;
        ULONGLONG end = m_position + count;
        // The block grows before anything is copied, so on failure the data and position are
        // unchanged and `written` reports 0. With size 10, position 8 and count 5, it grows to 13.
        if (end > m_block->Size() && !m_block->Resize(static_cast<SIZE_T>(end))) return STG_E_MEDIUMFULL;
        std::memcpy(static_cast<BYTE*>(GlobalLock(m_block->Handle())) + m_position, buffer, count);
        GlobalUnlock(m_block->Handle());
        m_position = end;
        if (written) *written = count;
        return S_OK;
    }

    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override
    {
        LONGLONG base = 0;
        switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<LONGLONG>(m_position); break;
        case STREAM_SEEK_END: base = static_cast<LONGLONG>(m_block->Size()); break;
        default: return STG_E_INVALIDFUNCTION;
        }
        LONGLONG target = base + move.QuadPart;
        // A target before the start is refused and the old position kept. One past the end is
        // accepted without growing the block; that is left to the next Write. Moving by -4 from
        // the end of 10 bytes gives 6.
        if (target < 0) return STG_E_INVALIDFUNCTION;
        m_position = static_cast<ULONGLONG>(target);
        if (position) position->QuadPart = m_position;
        return S_OK;
    }

    HRESULT SetSize(ULARGE_INTEGER size) override
    {
        // The position is left alone, so after shrinking it can lie past the end, where Read
        // returns no bytes.
        return m_block->Resize(static_cast<SIZE_T>(size.QuadPart)) ? S_OK : STG_E_MEDIUMFULL;
    }

    HRESULT Stat(STATSTG* status, DWORD) override
    {
        if (!status) return STG_E_INVALIDPOINTER;
        *status = STATSTG{};
        // The cleared structure has a null name, so the caller has no string to free, whatever
        // flag it passed.
        status->type = STGTY_STREAM;
        status->cbSize.QuadPart = m_block->Size();
        return S_OK;
    }

    HRESULT Clone(IStream** copy) override
    {
        if (!copy) return STG_E_INVALIDPOINTER;
        *copy = new HGlobalStream(m_block, m_position);
        return S_OK;
    }

    // Memory has nothing to commit or roll back, and no regions to lock.
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return S_OK; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
    // Nothing copies one stream into another.
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }

private:
    std::shared_ptr<SharedBlock> m_block;
    ULONGLONG m_position;
};

}  // namespace
}  // namespace platform::com

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, LPSTREAM* stream)
{
    if (!stream) return E_INVALIDARG;
    *stream = nullptr;
    bool freeAtEnd = deleteOnRelease != FALSE;
    if (!memory) {
        // Starts with no bytes; the first Write gives the block its size.
        memory = GlobalAlloc(GMEM_MOVEABLE, 0);
        if (!memory) return E_OUTOFMEMORY;
        // No caller holds this block's handle, so it goes with the streams.
        freeAtEnd = true;
    } else if (GlobalLock(memory)) {
        // The lock only tested the handle and is undone at once.
        GlobalUnlock(memory);
    } else {
        return E_INVALIDARG;
    }
    auto block = std::make_shared<platform::com::SharedBlock>(memory, freeAtEnd);
    *stream = new platform::com::HGlobalStream(std::move(block), 0);
    return S_OK;
}
