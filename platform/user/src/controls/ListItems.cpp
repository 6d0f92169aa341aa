#include "ListItems.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace platform::user_impl {

int InsertItem(std::vector<ListItem>& items, ListItem item, int index, bool sorted)
{
    if (sorted) {
        auto at = std::upper_bound(items.begin(), items.end(), item, [](const ListItem& a, const ListItem& b) {
            return strcasecmp(a.text.c_str(), b.text.c_str()) < 0;
        });
        index = static_cast<int>(at - items.begin());
    } else if (index < 0) {
        index = static_cast<int>(items.size());
    } else if (index > static_cast<int>(items.size())) {
        return LB_ERR;
    }
    items.insert(items.begin() + index, std::move(item));
    return index;
}

LRESULT CopyItemText(const std::vector<ListItem>& items, WPARAM index, LPARAM buffer, bool strings)
{
    if (index >= items.size() || !buffer) return LB_ERR;
    if (!strings) {
        std::memcpy(reinterpret_cast<void*>(buffer), &items[index].data, sizeof(ULONG_PTR));
        return sizeof(ULONG_PTR);
    }
    const std::string& text = items[index].text;
    std::memcpy(reinterpret_cast<char*>(buffer), text.c_str(), text.size() + 1);
    return static_cast<LRESULT>(text.size());
}

LRESULT ItemTextLength(const std::vector<ListItem>& items, WPARAM index, bool strings)
{
    if (index >= items.size()) return LB_ERR;
    return strings ? static_cast<LRESULT>(items[index].text.size()) : static_cast<LRESULT>(sizeof(ULONG_PTR));
}

LRESULT SetItemData(std::vector<ListItem>& items, WPARAM index, LPARAM data)
{
    if (index >= items.size()) return LB_ERR;
    items[index].data = static_cast<ULONG_PTR>(data);
    return 0;
}

int FindItem(const std::vector<ListItem>& items, WPARAM after, LPCSTR text, bool exact)
{
    if (!text || items.empty()) return LB_ERR;
    const size_t count = items.size(), length = std::strlen(text);
    const size_t start = static_cast<int>(after) < 0 || after >= count ? 0 : after + 1;
    for (size_t step = 0; step < count; ++step) {
        const ListItem& item = items[(start + step) % count];
        bool match = exact ? strcasecmp(item.text.c_str(), text) == 0 : strncasecmp(item.text.c_str(), text, length) == 0;
        if (match) return static_cast<int>((start + step) % count);
    }
    return LB_ERR;
}

}  // namespace platform::user_impl
