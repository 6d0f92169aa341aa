// One registry hive in memory: a tree of keys holding typed values, and its
// text form on disk.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "windef.h"

namespace platform::registry {

struct Value {
    std::string name;
    DWORD type = 0;
    std::string data;  // the bytes exactly as they were set
};

class Key {
public:
    explicit Key(std::string name = {}) : m_name(std::move(name)) {}

    const std::string& Name() const { return m_name; }

    Key* Find(std::string_view name) const;
    // The subkey `name`, made when missing (`created` tells).
    Key& Obtain(std::string_view name, bool& created);
    void Remove(std::string_view name);
    // Ordered by name without case: the enumeration order.
    const std::map<std::string, std::unique_ptr<Key>>& Subkeys() const { return m_subkeys; }

    const Value* FindValue(std::string_view name) const;
    // False when the value already held exactly this.
    bool SetValue(std::string_view name, DWORD type, std::string data);
    bool RemoveValue(std::string_view name);
    // In the order they were first set: the enumeration order.
    const std::vector<Value>& Values() const { return m_values; }

private:
    std::string m_name;
    std::map<std::string, std::unique_ptr<Key>> m_subkeys;  // by folded name
    std::vector<Value> m_values;
    std::unordered_map<std::string, size_t> m_valueIndex;  // folded name -> place in m_values
};

// The key at `path` below `root`, or null.
Key* Walk(Key& root, const std::vector<std::string>& path);

std::string FormatHive(const Key& root);

// Machine set-up: `build` fills the local machine's key at `path` (made when
// missing) as one change of the hive, stored once; written a key at a time
// through the registry calls, a long list rewrites the whole hive each time.
bool BuildLocalMachineKey(const char* path, const std::function<void(Key& key)>& build);
// Lines that cannot be read are left out; the rest of the hive stands.
void ParseHive(std::string_view text, Key& root);

}  // namespace platform::registry
