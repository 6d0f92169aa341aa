// The enumerators of pins, filters and media types: each walks a snapshot of
// its source, taken when it is made and again on every Reset.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "platform/com.h"

namespace platform::dshow {

// Item: what the snapshot keeps; Element: what Next hands out, made by `hand`
// (with a reference or a task-memory copy for the caller).
template <typename EnumInterface, typename Element, typename Item>
class SnapshotEnumerator final : public com::Object<EnumInterface> {
public:
    using Source = std::function<std::vector<Item>()>;
    using Hand = std::function<Element(const Item&)>;

    SnapshotEnumerator(Source source, Hand hand)
        : m_source(std::move(source)), m_hand(std::move(hand)), m_items(m_source())
    {
    }

    // Fills as many as are left; S_FALSE when fewer than `count`. `fetched`
    // may be null only when one element is asked for.
    HRESULT Next(ULONG count, Element* elements, ULONG* fetched) override
    {
        if (!elements) return E_POINTER;
        if (count != 1 && !fetched) return E_INVALIDARG;
        ULONG given = 0;
        for (; given < count && m_position < m_items.size(); ++given, ++m_position) {
            elements[given] = m_hand(m_items[m_position]);
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }

    HRESULT Skip(ULONG count) override
    {
        size_t left = m_items.size() - m_position;
        m_position += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }

    HRESULT Reset() override
    {
        m_items = m_source();
        m_position = 0;
        return S_OK;
    }

    HRESULT Clone(EnumInterface** copy) override
    {
        if (!copy) return E_POINTER;
        auto* clone = new SnapshotEnumerator(m_source, m_hand);
        clone->m_items = m_items;
        clone->m_position = m_position;
        *copy = clone;
        return S_OK;
    }

private:
    Source m_source;
    Hand m_hand;
    std::vector<Item> m_items;
    size_t m_position = 0;
};

// Hands out a reference of its own to each interface.
template <typename Interface>
Interface* HandReference(const com::Ref<Interface>& item)
{
    Interface* pointer = item.Get();
    if (pointer) pointer->AddRef();
    return pointer;
}

}  // namespace platform::dshow
