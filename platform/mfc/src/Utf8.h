// Character steps over the framework's "ANSI" text, which is UTF-8. A byte
// that does not start a well-formed sequence counts as a character of its own,
// so text of any other code page still moves byte by byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <windef.h>

namespace afx_utf8 {

// Bytes of the character starting at `at` (1 at the end or on a stray byte).
size_t CharLength(std::string_view text, size_t at);

// Start of the character that ends at `end` (end > 0).
size_t StartOfCharBefore(std::string_view text, size_t end);

// Whether the character `ch` (a whole character) occurs in `set`.
bool SetHolds(std::string_view set, std::string_view ch);

// Where the run of characters from `from` that are (including) or are not
// (excluding) in `set` ends.
size_t SpanOf(std::string_view text, size_t from, std::string_view set, bool including);

// The longest prefix of `text` of at most `maxBytes` bytes that splits no character.
size_t CutWithin(std::string_view text, size_t maxBytes);

std::string FromUtf16(const WCHAR* text, size_t count);

}  // namespace afx_utf8
