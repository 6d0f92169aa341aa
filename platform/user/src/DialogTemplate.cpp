#include "DialogTemplate.h"

#include <cstring>

#include "winnls.h"

namespace platform::user_impl {

namespace {

// The class names behind the ordinals a template may give for an item.
constexpr const char* kPredefinedClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
constexpr WORD kFirstPredefinedClass = 0x0080;

class TemplateReader {
public:
    explicit TemplateReader(const void* data) : m_start(static_cast<const BYTE*>(data)), m_at(m_start) {}

    template <class T>
    T Read()
    {
        T value;
        std::memcpy(&value, m_at, sizeof value);
        m_at += sizeof value;
        return value;
    }

    std::string ReadText()
    {
        std::u16string wide;
        for (WCHAR c; (c = Read<WCHAR>()) != 0;) wide.push_back(c);
        return Narrow(wide);
    }

    NameOrOrdinal ReadName()
    {
        WORD first;
        std::memcpy(&first, m_at, sizeof first);
        if (first == 0) {
            m_at += sizeof first;
            return {};
        }
        if (first == 0xFFFF) {
            m_at += sizeof first;
            return NameOrOrdinal{{}, Read<WORD>()};
        }
        return NameOrOrdinal{ReadText(), 0};
    }

    void AlignToDword()
    {
        size_t offset = static_cast<size_t>(m_at - m_start);
        m_at = m_start + ((offset + 3) & ~size_t{3});
    }

    std::vector<BYTE> ReadCreationData()
    {
        WORD size = Read<WORD>();
        if (size == 0) return {};
        // The size counts itself in the extended form; keep it first either way.
        std::vector<BYTE> data(sizeof(WORD) + size);
        std::memcpy(data.data(), &size, sizeof size);
        std::memcpy(data.data() + sizeof size, m_at, size);
        m_at += size;
        return data;
    }

private:
    static std::string Narrow(const std::u16string& wide)
    {
        if (wide.empty()) return {};
        int length = WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(wide.data()),
                                         static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, reinterpret_cast<LPCWSTR>(wide.data()), static_cast<int>(wide.size()),
                            text.data(), length, nullptr, nullptr);
        return text;
    }

    const BYTE* m_start;
    const BYTE* m_at;
};

std::string ClassNameOf(const NameOrOrdinal& name)
{
    if (!name.ordinal) return name.text;
    WORD index = static_cast<WORD>(name.ordinal - kFirstPredefinedClass);
    return index < std::size(kPredefinedClasses) ? kPredefinedClasses[index] : std::string{};
}

void ReadItem(TemplateReader& reader, bool extended, DialogItemTemplate& item)
{
    reader.AlignToDword();
    if (extended) {
        reader.Read<DWORD>();  // help id
        item.exStyle = reader.Read<DWORD>();
        item.style = reader.Read<DWORD>();
    } else {
        item.style = reader.Read<DWORD>();
        item.exStyle = reader.Read<DWORD>();
    }
    item.x = reader.Read<short>();
    item.y = reader.Read<short>();
    item.cx = reader.Read<short>();
    item.cy = reader.Read<short>();
    item.id = extended ? reader.Read<DWORD>() : reader.Read<WORD>();
    item.className = ClassNameOf(reader.ReadName());
    item.text = reader.ReadName();
    item.creationData = reader.ReadCreationData();
}

}  // namespace

DialogTemplate ReadDialogTemplate(const void* data)
{
    TemplateReader reader(data);
    DialogTemplate dialog;
    const bool extended = reinterpret_cast<const WORD*>(data)[1] == 0xFFFF;
    WORD count;
    if (extended) {
        reader.Read<WORD>();   // version
        reader.Read<WORD>();   // signature
        reader.Read<DWORD>();  // help id
        dialog.exStyle = reader.Read<DWORD>();
        dialog.style = reader.Read<DWORD>();
    } else {
        dialog.style = reader.Read<DWORD>();
        dialog.exStyle = reader.Read<DWORD>();
    }
    count = reader.Read<WORD>();
    dialog.x = reader.Read<short>();
    dialog.y = reader.Read<short>();
    dialog.cx = reader.Read<short>();
    dialog.cy = reader.Read<short>();
    dialog.menu = reader.ReadName();
    dialog.windowClass = reader.ReadName();
    dialog.caption = reader.ReadText();
    if (dialog.style & DS_SETFONT) {
        dialog.pointSize = reader.Read<WORD>();
        if (extended) {
            reader.Read<WORD>();  // weight
            reader.Read<BYTE>();  // italic
            reader.Read<BYTE>();  // character set
        }
        dialog.fontName = reader.ReadText();
    }
    dialog.items.resize(count);
    for (DialogItemTemplate& item : dialog.items) ReadItem(reader, extended, item);
    return dialog;
}

}  // namespace platform::user_impl
