#include "RegistryKey.h"

CRegistryKey::CRegistryKey() : m_hKey(nullptr) {}

CRegistryKey::~CRegistryKey() { Close(); }

LONG CRegistryKey::Create(HKEY root, const char* subKey)
{
    m_strPath = subKey ? subKey : "";
    return RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &m_hKey,
                           nullptr);
}

LONG CRegistryKey::OpenOrCreate(HKEY root, const char* subKey)
{
    m_strPath = subKey ? subKey : "";
    LONG result = RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &m_hKey);
    if (result == ERROR_SUCCESS) return result;
    HKEY created = nullptr;
    result = RegCreateKeyExA(root, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                             nullptr);
    if (result != ERROR_SUCCESS) return result;
    RegCloseKey(created);
    return RegOpenKeyExA(root, subKey, 0, KEY_ALL_ACCESS, &m_hKey);
}

void CRegistryKey::Close()
{
    if (m_hKey) RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

LONG CRegistryKey::QueryBinary(const char* name, BYTE* data, DWORD* size)
{
    return RegQueryValueExA(m_hKey, name, nullptr, nullptr, data, size);
}

LONG CRegistryKey::QueryString(const char* name, std::string& out)
{
    // The registry refuses values longer than the limit; one byte beyond it
    // stays zero, so a value stored without its terminator still reads as
    // terminated text.
    char buffer[kStringLimit + 1] = {};
    DWORD size = kStringLimit;
    LONG result = RegQueryValueExA(m_hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    if (result == ERROR_SUCCESS) out = buffer;
    return result;
}

LONG CRegistryKey::QueryDWORD(const char* name, DWORD* out)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    LONG result = RegQueryValueExA(m_hKey, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
    if (result == ERROR_SUCCESS) *out = value;
    return result;
}

LONG CRegistryKey::SetBinary(const char* name, const BYTE* data, DWORD size)
{
    return RegSetValueExA(m_hKey, name, 0, REG_BINARY, data, size);
}

LONG CRegistryKey::SetString(const char* name, const char* text)
{
    DWORD size = static_cast<DWORD>(std::char_traits<char>::length(text) + 1);
    return RegSetValueExA(m_hKey, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size);
}

LONG CRegistryKey::SetDWORD(const char* name, DWORD value)
{
    return RegSetValueExA(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

LONG CRegistryKey::DeleteValue(const char* name) { return RegDeleteValueA(m_hKey, name); }
