// Builds dialog templates in memory, in the binary layout a resource compiler
// writes (classic or extended form), for tests that make dialogs without a
// resource bundle.
#pragma once

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace testing_support {

class DialogTemplateBuilder {
public:
    struct Item {
        std::string className;  // or an ordinal of a predefined class
        WORD classOrdinal = 0;
        DWORD id = 0;
        std::string text;
        DWORD style = WS_VISIBLE;
        RECT rect{0, 0, 40, 14};  // dialog units: left, top, right, bottom
        DWORD exStyle = 0;
    };

    DialogTemplateBuilder(std::string caption, DWORD style, RECT rect, bool extended = false)
        : m_caption(std::move(caption)), m_style(style | DS_SETFONT), m_rect(rect), m_extended(extended)
    {
    }

    // The template's font (the extended form keeps the weight).
    DialogTemplateBuilder& Font(WORD points, std::string face, WORD weight = FW_NORMAL)
    {
        m_points = points;
        m_face = std::move(face);
        m_weight = weight;
        return *this;
    }

    DialogTemplateBuilder& Add(Item item)
    {
        m_items.push_back(std::move(item));
        return *this;
    }

    // Valid until the builder changes or goes.
    LPCDLGTEMPLATE Get()
    {
        m_bytes.clear();
        if (m_extended) {
            Put<WORD>(1);
            Put<WORD>(0xFFFF);
            Put<DWORD>(0);
            Put<DWORD>(0);
            Put<DWORD>(m_style);
        } else {
            Put<DWORD>(m_style);
            Put<DWORD>(0);
        }
        Put<WORD>(static_cast<WORD>(m_items.size()));
        PutRect(m_rect);
        Put<WORD>(0);  // no menu
        Put<WORD>(0);  // the dialog class
        PutText(m_caption);
        Put<WORD>(m_points);
        if (m_extended) {
            Put<WORD>(m_weight);
            Put<BYTE>(0);
            Put<BYTE>(1);
        }
        PutText(m_face);
        for (const Item& item : m_items) PutItem(item);
        return reinterpret_cast<LPCDLGTEMPLATE>(m_bytes.data());
    }

private:
    template <class T>
    void Put(T value)
    {
        size_t at = m_bytes.size();
        m_bytes.resize(at + sizeof value);
        std::memcpy(m_bytes.data() + at, &value, sizeof value);
    }
    void PutText(const std::string& text)
    {
        std::vector<WCHAR> wide(text.size() + 1);
        int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
        for (int i = 0; i < length; ++i) Put<WCHAR>(wide[static_cast<size_t>(i)]);
        if (length == 0) Put<WCHAR>(0);
    }
    void PutRect(const RECT& rect)
    {
        Put<short>(static_cast<short>(rect.left));
        Put<short>(static_cast<short>(rect.top));
        Put<short>(static_cast<short>(rect.right - rect.left));
        Put<short>(static_cast<short>(rect.bottom - rect.top));
    }
    void PutItem(const Item& item)
    {
        while (m_bytes.size() % 4) m_bytes.push_back(0);
        if (m_extended) {
            Put<DWORD>(0);
            Put<DWORD>(item.exStyle);
            Put<DWORD>(item.style);
        } else {
            Put<DWORD>(item.style);
            Put<DWORD>(item.exStyle);
        }
        PutRect(item.rect);
        if (m_extended)
            Put<DWORD>(item.id);
        else
            Put<WORD>(static_cast<WORD>(item.id));
        if (item.classOrdinal) {
            Put<WORD>(0xFFFF);
            Put<WORD>(item.classOrdinal);
        } else {
            PutText(item.className);
        }
        PutText(item.text);
        Put<WORD>(0);  // no creation data
    }

    std::string m_caption;
    DWORD m_style;
    RECT m_rect;
    bool m_extended;
    WORD m_points = 8;
    std::string m_face = "MS Shell Dlg";
    WORD m_weight = FW_NORMAL;
    std::vector<Item> m_items;
    std::vector<BYTE> m_bytes;
};

}  // namespace testing_support
