// Dialog templates in the binary layout resource compilers write, both the
// classic form (DLGTEMPLATE) and the extended one (signature 0xFFFF), read
// into one description. Texts are UTF-16 in the template and UTF-8 here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "wingdi.h"
#include "winuser.h"

namespace platform::user_impl {

// A name field: nothing, an ordinal, or a text.
struct NameOrOrdinal {
    std::string text;
    WORD ordinal = 0;  // non-zero when the field is an ordinal
    bool Empty() const { return text.empty() && ordinal == 0; }
    LPCSTR AsPointer() const { return ordinal ? MAKEINTRESOURCEA(ordinal) : text.c_str(); }
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    DWORD id = 0;
    std::string className;  // the predefined ordinals named
    NameOrOrdinal text;
    std::vector<BYTE> creationData;  // as the item's creation parameter, its size WORD first
};

struct DialogTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::string caption;
    WORD pointSize = 0;  // with DS_SETFONT
    std::string fontName;
    WORD weight = 0;  // the extended template's; 0 for normal
    bool italic = false;
    BYTE charset = DEFAULT_CHARSET;
    std::vector<DialogItemTemplate> items;
};

// Reads at most `size` bytes; nothing when the template does not fit in them.
std::optional<DialogTemplate> ReadDialogTemplate(const void* data, size_t size);

}  // namespace platform::user_impl
