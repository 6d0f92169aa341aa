// UTF-8 (the "ANSI" code page) and UTF-16 conversions for names that cross
// the interfaces.
#pragma once

#include <string>
#include <string_view>

#include "windef.h"

namespace platform::dshow {

std::u16string Wide(std::string_view text);
std::string Narrow(std::u16string_view text);
// Copies at most capacity - 1 characters and terminates.
void CopyBounded(std::u16string_view text, WCHAR* target, size_t capacity);
// A task-memory copy with its terminator, as QueryId and GetCurFile hand out.
LPWSTR TaskMemoryCopy(std::u16string_view text);

}  // namespace platform::dshow
