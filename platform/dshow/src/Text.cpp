/*
 * Converts names between UTF-8 and UTF-16 and copies UTF-16 text into fixed buffers or task
 * memory.
 */
#include "Text.h"

#include <algorithm>
#include <cstring>

#include "objbase.h"
#include "winnls.h"

namespace platform::dshow {

std::u16string Wide(std::string_view text)
{
    if (text.empty()) return {};
    // The first call has no target and only measures. Empty text has returned already, because the
    // API rejects a source length of zero; with an explicit length the count includes no
    // terminator.
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(std::u16string_view text)
{
    if (text.empty()) return {};
    int length =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
    return narrow;
}

void CopyBounded(std::u16string_view text, WCHAR* target, size_t capacity)
{
    if (capacity == 0) return;
    // One place is held back for the terminator: with capacity 4, "abcde" is stored as "abc".
    size_t count = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), count, target);
    target[count] = u'\0';
}

LPWSTR TaskMemoryCopy(std::u16string_view text)
{
    // The caller owns the result and frees it with CoTaskMemFree; null means the allocation
    // failed.
    auto* copy = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (!copy) return nullptr;
    std::copy(text.begin(), text.end(), copy);
    copy[text.size()] = u'\0';
    return copy;
}

}  // namespace platform::dshow
