#include "DialogTemplate.h"

#include <algorithm>
#include <cstring>

#include "winnls.h"

namespace platform::user_impl {

namespace {

// The class names behind the ordinals a template may give for an item.
constexpr const char* kPredefinedClasses[] = {"Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox"};
constexpr WORD kFirstPredefinedClass = 0x0080;

// Reads a template within its bytes; once a field would run past them the
// reader fails and reads nothing more.
class TemplateReader {
public:
    TemplateReader(const void* data, size_t size) : m_start(static_cast<const BYTE*>(data)), m_size(size) {}

    bool Failed() const { return m_failed; }

    template <class T>
    T Read()
    {
        T value{};
        if (const BYTE* at = Take(sizeof value)) std::memcpy(&value, at, sizeof value);
        return value;
    }

    std::string ReadText()
    {
        std::u16string wide;
        for (WCHAR c; (c = Read<WCHAR>()) != 0 && !m_failed;) wide.push_back(c);
        return Narrow(wide);
    }

    NameOrOrdinal ReadName()
    {
        const WORD first = Peek<WORD>();
        if (first == 0) {
            Take(sizeof first);
            return {};
        }
        if (first == 0xFFFF) {
            Take(sizeof first);
            return NameOrOrdinal{{}, Read<WORD>()};
        }
        return NameOrOrdinal{ReadText(), 0};
    }

    void AlignToDword()
    {
        m_offset = std::min((m_offset + 3) & ~size_t{3}, m_size);
    }

    std::vector<BYTE> ReadCreationData()
    {
        WORD size = Read<WORD>();
        const BYTE* bytes = size ? Take(size) : nullptr;
        if (!bytes) return {};
        // The size counts itself in the extended form; keep it first either way.
        std::vector<BYTE> data(sizeof(WORD) + size);
        std::memcpy(data.data(), &size, sizeof size);
        std::memcpy(data.data() + sizeof size, bytes, size);
        return data;
    }

private:
    const BYTE* Take(size_t size)
    {
        if (m_failed || size > m_size - m_offset) {
            m_failed = true;
            return nullptr;
        }
        const BYTE* at = m_start + m_offset;
        m_offset += size;
        return at;
    }

    template <class T>
    T Peek()
    {
        const size_t offset = m_offset;
        T value = Read<T>();
        if (!m_failed) m_offset = offset;
        return value;
    }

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
    size_t m_size;
    size_t m_offset = 0;
    bool m_failed = false;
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

std::optional<DialogTemplate> ReadDialogTemplate(const void* data, size_t size)
{
    TemplateReader signature(data, size);
    signature.Read<WORD>();  // the extended form's version
    const bool extended = signature.Read<WORD>() == 0xFFFF;
    TemplateReader reader(data, size);
    DialogTemplate dialog;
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
            dialog.weight = reader.Read<WORD>();
            dialog.italic = reader.Read<BYTE>() != 0;
            dialog.charset = reader.Read<BYTE>();
        }
        dialog.fontName = reader.ReadText();
    }
    // Item by item, so that a count the bytes cannot hold costs nothing.
    for (WORD index = 0; index < count && !reader.Failed(); ++index)
        ReadItem(reader, extended, dialog.items.emplace_back());
    if (reader.Failed()) return std::nullopt;
    return dialog;
}

}  // namespace platform::user_impl
