// The items of list boxes (and so of combo boxes): texts with their data,
// found and copied out by the rules the LB_ and CB_ messages share.
#pragma once

#include <string>
#include <vector>

#include "winuser.h"

namespace platform::user_impl {

struct ListItem {
    std::string text;
    ULONG_PTR data = 0;
    bool selected = false;
};

// At `index` (-1: the end), or in case-blind text order when `sorted`;
// the index used, or LB_ERR when `index` is past the end.
int InsertItem(std::vector<ListItem>& items, ListItem item, int index, bool sorted);
// LB_GETTEXT: the text (or, for owner-drawn items without strings, the data)
// copied to `buffer`; its length, or LB_ERR.
LRESULT CopyItemText(const std::vector<ListItem>& items, WPARAM index, LPARAM buffer, bool strings);
LRESULT ItemTextLength(const std::vector<ListItem>& items, WPARAM index, bool strings);
LRESULT SetItemData(std::vector<ListItem>& items, WPARAM index, LPARAM data);
// The first item after `after` (-1: from the start), wrapping round, whose
// text starts with `text` (or equals it), ignoring case; LB_ERR when none.
int FindItem(const std::vector<ListItem>& items, WPARAM after, LPCSTR text, bool exact);

}  // namespace platform::user_impl
