// The bundle file: "ORVRSRC1", a DWORD count, then per resource its type and
// name (a tag byte: 0 and a WORD id, or 1, a WORD length and the text), a
// DWORD size and the bytes. All little-endian.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <tuple>

#include "platform/resources.h"

namespace platform::resources {

namespace {

constexpr char kMagic[8] = {'O', 'R', 'V', 'R', 'S', 'R', 'C', '1'};

void PutWord(std::vector<BYTE>& out, WORD value) { out.insert(out.end(), {BYTE(value), BYTE(value >> 8)}); }
void PutDword(std::vector<BYTE>& out, DWORD value)
{
    PutWord(out, WORD(value));
    PutWord(out, WORD(value >> 16));
}

void PutId(std::vector<BYTE>& out, const ResourceId& id)
{
    if (id.text.empty()) {
        out.push_back(0);
        PutWord(out, id.number);
        return;
    }
    out.push_back(1);
    PutWord(out, WORD(id.text.size()));
    out.insert(out.end(), id.text.begin(), id.text.end());
}

class Reader {
public:
    explicit Reader(std::span<const BYTE> bytes) : m_bytes(bytes) {}
    bool Take(size_t size, const BYTE*& at)
    {
        if (size > m_bytes.size() - m_offset) return false;
        at = m_bytes.data() + m_offset;
        m_offset += size;
        return true;
    }
    bool Word(WORD& value)
    {
        const BYTE* at;
        if (!Take(2, at)) return false;
        value = WORD(at[0] | (at[1] << 8));
        return true;
    }
    bool Dword(DWORD& value)
    {
        WORD low, high;
        if (!Word(low) || !Word(high)) return false;
        value = low | (DWORD(high) << 16);
        return true;
    }
    bool Id(ResourceId& id)
    {
        const BYTE* tag;
        if (!Take(1, tag)) return false;
        if (*tag == 0) return Word(id.number);
        WORD length;
        const BYTE* text;
        if (*tag != 1 || !Word(length) || !Take(length, text)) return false;
        id.text.assign(reinterpret_cast<const char*>(text), length);
        return true;
    }
    bool AtEnd() const { return m_offset == m_bytes.size(); }

private:
    std::span<const BYTE> m_bytes;
    size_t m_offset = 0;
};

}  // namespace

ResourceId ResourceId::From(LPCSTR nameOrId)
{
    ResourceId id;
    auto value = reinterpret_cast<uintptr_t>(nameOrId);
    if ((value >> 16) == 0) {
        id.number = WORD(value);
        return id;
    }
    std::string text(nameOrId);
    if (text.size() > 1 && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isdigit(c); })) {
        id.number = WORD(std::stoul(text.substr(1)));
        return id;
    }
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    id.text = text;
    return id;
}

bool ResourceId::operator<(const ResourceId& other) const
{
    return std::tie(text, number) < std::tie(other.text, other.number);
}

const std::vector<BYTE>* Bundle::Find(const ResourceId& type, const ResourceId& name) const
{
    auto found = resources.find({type, name});
    return found == resources.end() ? nullptr : &found->second;
}

std::vector<BYTE> EncodeBundle(const Bundle& bundle)
{
    std::vector<BYTE> out(std::begin(kMagic), std::end(kMagic));
    PutDword(out, DWORD(bundle.resources.size()));
    for (const auto& [key, bytes] : bundle.resources) {
        PutId(out, key.first);
        PutId(out, key.second);
        PutDword(out, DWORD(bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::optional<Bundle> DecodeBundle(std::span<const BYTE> bytes)
{
    Reader reader(bytes);
    const BYTE* magic;
    DWORD count;
    if (!reader.Take(sizeof(kMagic), magic) || std::memcmp(magic, kMagic, sizeof(kMagic)) != 0 || !reader.Dword(count))
        return std::nullopt;
    Bundle bundle;
    for (DWORD i = 0; i < count; ++i) {
        ResourceId type, name;
        DWORD size;
        const BYTE* data;
        if (!reader.Id(type) || !reader.Id(name) || !reader.Dword(size) || !reader.Take(size, data)) return std::nullopt;
        bundle.resources[{type, name}].assign(data, data + size);
    }
    if (!reader.AtEnd()) return std::nullopt;
    return bundle;
}

}  // namespace platform::resources
