// A BSTR points at its first character. The block holds, in this order, the
// byte length (4 bytes, the terminator not counted), the characters and a
// two-byte terminator.
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "platform/com.h"

namespace {

constexpr size_t kPrefix = sizeof(DWORD);
// A length whose byte count no longer fits the four-byte prefix.
constexpr UINT kMaxLength = (0xFFFFFFFFu - kPrefix - sizeof(OLECHAR)) / sizeof(OLECHAR);

std::atomic<size_t> g_liveStrings{0};

BYTE* BlockOf(BSTR text) { return reinterpret_cast<BYTE*>(text) - kPrefix; }

}  // namespace

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > kMaxLength) return nullptr;
    DWORD bytes = length * sizeof(OLECHAR);
    auto* block = static_cast<BYTE*>(std::malloc(kPrefix + bytes + sizeof(OLECHAR)));
    if (!block) return nullptr;
    std::memcpy(block, &bytes, kPrefix);
    auto* characters = reinterpret_cast<OLECHAR*>(block + kPrefix);
    if (text) {
        std::memcpy(characters, text, bytes);
    } else {
        std::memset(characters, 0, bytes);
    }
    characters[length] = 0;
    ++g_liveStrings;
    return characters;
}

BSTR SysAllocString(const OLECHAR* text)
{
    if (!text) return nullptr;
    UINT length = 0;
    while (text[length]) ++length;
    return SysAllocStringLen(text, length);
}

void SysFreeString(BSTR text)
{
    if (!text) return;
    --g_liveStrings;
    std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text)
{
    if (!text) return 0;
    DWORD bytes;
    std::memcpy(&bytes, BlockOf(text), kPrefix);
    return bytes;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

size_t platform::com::LiveStrings() { return g_liveStrings; }
