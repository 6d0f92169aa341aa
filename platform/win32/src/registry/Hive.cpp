// The hive file, one per root key (registry/HKLM.reg, HKCU.reg, HKU.reg):
//
//   ORVANE-REGISTRY 1
//   [SOFTWARE]
//   [SOFTWARE\Orvane\Common]
//   "RecordPath" sz "D:\Video%00"
//   "Count" dword 0x0000002A
//   "Rect" binary hex:10 00 00 00 20 00 00 00
//   "" sz "the default value%00"
//
// Every key has a line "[path]" (the key's path from the hive's root, names
// as they were spelled); the values of a key follow its line, one a line:
// the name in quotes, the type, the data. Types are none, sz, expand_sz,
// binary, dword, dword_be, link, multi_sz, qword, or the type's number. Data
// is a quoted text, "0x" and the number of a 4-byte dword or an 8-byte qword,
// or "hex:" and the bytes. In names and quoted texts every byte below 0x20,
// DEL, '%' and '"' is written %HH, and so is '\' in a key's name, so every
// byte of every name and value survives (strings keep their terminator, or
// lack of one, as set); other bytes, UTF-8 text included, are written as
// they are. Blank lines and lines
// starting with '#' are ignored, as are lines that cannot be read.
#include "Hive.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <optional>

#include "../files/HostIo.h"
#include "winreg.h"

namespace platform::registry {

namespace {

constexpr const char* kHeader = "ORVANE-REGISTRY 1";

constexpr std::array<std::pair<DWORD, const char*>, 9> kTypeNames = {{
    {REG_NONE, "none"},
    {REG_SZ, "sz"},
    {REG_EXPAND_SZ, "expand_sz"},
    {REG_BINARY, "binary"},
    {REG_DWORD, "dword"},
    {REG_DWORD_BIG_ENDIAN, "dword_be"},
    {REG_LINK, "link"},
    {REG_MULTI_SZ, "multi_sz"},
    {REG_QWORD, "qword"},
}};

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_LINK || type == REG_MULTI_SZ; }

std::string TypeToken(DWORD type)
{
    for (const auto& [number, name] : kTypeNames)
        if (number == type) return name;
    return std::to_string(type);
}

bool ParseType(std::string_view token, DWORD& type)
{
    for (const auto& [number, name] : kTypeNames) {
        if (token == name) {
            type = number;
            return true;
        }
    }
    auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), type);
    return !token.empty() && error == std::errc() && end == token.data() + token.size();
}

uint64_t LittleEndian(const std::string& bytes)
{
    uint64_t number = 0;
    for (size_t i = bytes.size(); i-- > 0;) number = number << 8 | static_cast<unsigned char>(bytes[i]);
    return number;
}

std::string DataToken(const Value& value)
{
    char number[24];
    if (IsTextType(value.type)) return '"' + files::EscapeText(value.data) + '"';
    if (value.type == REG_DWORD && value.data.size() == 4) {
        std::snprintf(number, sizeof number, "0x%08llX", static_cast<unsigned long long>(LittleEndian(value.data)));
        return number;
    }
    if (value.type == REG_QWORD && value.data.size() == 8) {
        std::snprintf(number, sizeof number, "0x%016llX", static_cast<unsigned long long>(LittleEndian(value.data)));
        return number;
    }
    std::string token = "hex:";
    for (size_t i = 0; i < value.data.size(); ++i) {
        std::snprintf(number, sizeof number, i ? " %02X" : "%02X", static_cast<unsigned char>(value.data[i]));
        token += number;
    }
    return token;
}

std::optional<std::string> ParseData(std::string_view token, DWORD type)
{
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"')
        return files::UnescapeText(token.substr(1, token.size() - 2));
    if (token.substr(0, 2) == "0x" && (type == REG_DWORD || type == REG_QWORD)) {
        uint64_t number = 0;
        auto [end, error] = std::from_chars(token.data() + 2, token.data() + token.size(), number, 16);
        if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
        std::string bytes(type == REG_QWORD ? 8 : 4, '\0');
        for (char& byte : bytes) {
            byte = static_cast<char>(number & 0xFF);
            number >>= 8;
        }
        return bytes;
    }
    if (token.substr(0, 4) == "hex:") {
        std::string bytes;
        token.remove_prefix(4);
        while (!token.empty()) {
            if (token.front() == ' ') {
                token.remove_prefix(1);
                continue;
            }
            unsigned value = 0;
            auto [end, error] =
                std::from_chars(token.data(), token.data() + std::min<size_t>(2, token.size()), value, 16);
            if (error != std::errc() || end != token.data() + std::min<size_t>(2, token.size())) return std::nullopt;
            bytes += static_cast<char>(value);
            token.remove_prefix(std::min<size_t>(2, token.size()));
        }
        return bytes;
    }
    return std::nullopt;
}

void FormatKey(const Key& key, const std::string& path, std::string& text)
{
    if (!path.empty() || !key.Values().empty()) text += '[' + path + "]\n";
    for (const Value& value : key.Values())
        text += '"' + files::EscapeText(value.name) + "\" " + TypeToken(value.type) + ' ' + DataToken(value) + '\n';
    for (const auto& [folded, subkey] : key.Subkeys()) {
        // A backslash inside a name (read from a hand-written "%5C") must
        // not come back as the separator of two keys.
        std::string name = files::EscapeText(subkey->Name(), "\\");
        FormatKey(*subkey, path.empty() ? name : path + '\\' + name, text);
    }
}

// The key a "[path]" line names, made as needed.
Key* KeyOfLine(std::string_view inner, Key& root)
{
    Key* key = &root;
    while (!inner.empty()) {
        size_t end = std::min(inner.find('\\'), inner.size());
        std::optional<std::string> name = files::UnescapeText(inner.substr(0, end));
        if (!name || name->empty()) return nullptr;
        bool created = false;
        key = &key->Obtain(*name, created);
        inner.remove_prefix(std::min(end + 1, inner.size()));
    }
    return key;
}

void ParseValueLine(std::string_view line, Key& key)
{
    size_t closing = line.find('"', 1);
    if (closing == std::string_view::npos) return;
    std::optional<std::string> name = files::UnescapeText(line.substr(1, closing - 1));
    std::string_view rest = line.substr(closing + 1);
    size_t typeStart = rest.find_first_not_of(' ');
    if (!name || typeStart == std::string_view::npos) return;
    rest.remove_prefix(typeStart);
    size_t typeEnd = std::min(rest.find(' '), rest.size());
    DWORD type = 0;
    if (!ParseType(rest.substr(0, typeEnd), type)) return;
    rest.remove_prefix(typeEnd);
    size_t dataStart = rest.find_first_not_of(' ');
    std::optional<std::string> data =
        ParseData(dataStart == std::string_view::npos ? std::string_view() : rest.substr(dataStart), type);
    if (data) key.SetValue(*name, type, std::move(*data));
}

}  // namespace

Key* Key::Find(std::string_view name) const
{
    auto found = m_subkeys.find(files::FoldName(name));
    return found == m_subkeys.end() ? nullptr : found->second.get();
}

Key& Key::Obtain(std::string_view name, bool& created)
{
    auto [place, inserted] = m_subkeys.try_emplace(files::FoldName(name));
    if (inserted) place->second = std::make_unique<Key>(std::string(name));
    created = inserted;
    return *place->second;
}

void Key::Remove(std::string_view name) { m_subkeys.erase(files::FoldName(name)); }

const Value* Key::FindValue(std::string_view name) const
{
    auto found = m_valueIndex.find(files::FoldName(name));
    return found == m_valueIndex.end() ? nullptr : &m_values[found->second];
}

bool Key::SetValue(std::string_view name, DWORD type, std::string data)
{
    auto [place, added] = m_valueIndex.try_emplace(files::FoldName(name), m_values.size());
    if (added) {
        m_values.push_back(Value{std::string(name), type, std::move(data)});
        return true;
    }
    Value& value = m_values[place->second];
    if (value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool Key::RemoveValue(std::string_view name)
{
    auto found = m_valueIndex.find(files::FoldName(name));
    if (found == m_valueIndex.end()) return false;
    size_t removed = found->second;
    m_valueIndex.erase(found);
    m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [folded, place] : m_valueIndex)
        if (place > removed) --place;
    return true;
}

Key* Walk(Key& root, const std::vector<std::string>& path)
{
    Key* key = &root;
    for (const std::string& name : path) {
        key = key->Find(name);
        if (!key) return nullptr;
    }
    return key;
}

std::string FormatHive(const Key& root)
{
    std::string text = std::string(kHeader) + '\n';
    FormatKey(root, {}, text);
    return text;
}

void ParseHive(std::string_view text, Key& root)
{
    Key* current = &root;
    while (!text.empty()) {
        size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line[0] == '#' || line == kHeader) continue;
        if (line.front() == '[' && line.back() == ']') {
            current = KeyOfLine(line.substr(1, line.size() - 2), root);
            // Values under a key line that cannot be read are dropped with it.
            continue;
        }
        if (current && line.front() == '"') ParseValueLine(line, *current);
    }
}

}  // namespace platform::registry
