// One open registry key with typed values. Every operation but Close returns
// the registry's Win32 error code (ERROR_SUCCESS on success); callers treat
// any other code as a value that is absent or was not stored.
#pragma once

#include <windows.h>

#include <string>

class CRegistryKey {
public:
    CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;
    virtual ~CRegistryKey();

    // Opens the key with all access, creating it when missing, so even a
    // reader creates the key it reads from.
    LONG Create(HKEY root, const char* subKey);
    // Opens the key with all access; when that fails, creates it and opens it
    // again.
    LONG OpenOrCreate(HKEY root, const char* subKey);
    void Close();

    LONG QueryBinary(const char* name, BYTE* data, DWORD* size);
    // Values longer than kStringLimit bytes (a REG_SZ of 200 characters and
    // its terminator) give ERROR_MORE_DATA and leave `out` as it was.
    LONG QueryString(const char* name, std::string& out);
    LONG QueryDWORD(const char* name, DWORD* out);
    LONG SetBinary(const char* name, const BYTE* data, DWORD size);
    LONG SetString(const char* name, const char* text);
    LONG SetDWORD(const char* name, DWORD value);
    LONG DeleteValue(const char* name);

    static constexpr DWORD kStringLimit = 200;

private:
    HKEY m_hKey;
    std::string m_strPath;
};
