/*
 * Converts GUIDs to and from braced UTF-16 text, leaving the digits to the platform's 8-bit
 * GuidToString and GuidFromString. Text is written into the caller's buffer or into task memory
 * that the caller frees with CoTaskMemFree. Both parsing functions share one parser and differ in
 * the error they give for malformed text.
 */
#include <string>

#include "platform/com.h"

namespace {

constexpr int kGuidTextLength = 38;  // "{" 36 characters "}"

// The braced registry form only, as CLSIDFromString and IIDFromString take it.
bool ParseBracedGuid(LPCOLESTR text, GUID& guid)
{
    if (!text) return false;
    std::string ascii;
    for (; *text; ++text) {
        // Narrowing would alter a character above 0x7F, so it is refused. Overlong text is given
        // up once 39 characters are collected.
        if (*text > 0x7F || ascii.size() > kGuidTextLength) return false;
        ascii += static_cast<char>(*text);
    }
    if (ascii.size() != kGuidTextLength || ascii.front() != '{' || ascii.back() != '}') return false;
    return platform::GuidFromString(ascii.c_str(), guid);
}

HRESULT AllocGuidText(REFGUID guid, LPOLESTR* text)
{
    if (!text) return E_INVALIDARG;
    *text = static_cast<LPOLESTR>(CoTaskMemAlloc((kGuidTextLength + 1) * sizeof(OLECHAR)));
    if (!*text) return E_OUTOFMEMORY;
    StringFromGUID2(guid, *text, kGuidTextLength + 1);
    return S_OK;
}

}  // namespace

int StringFromGUID2(REFGUID guid, LPOLESTR text, int capacity)
{
    // The capacity counts characters with the terminator: 39 is enough, while 38 returns 0 and
    // writes nothing.
    if (!text || capacity < kGuidTextLength + 1) return 0;
    std::string ascii = platform::GuidToString(guid);
    for (int i = 0; i < kGuidTextLength; ++i) text[i] = static_cast<OLECHAR>(ascii[i]);
    text[kGuidTextLength] = 0;
    return kGuidTextLength + 1;
}

HRESULT StringFromCLSID(REFCLSID clsid, LPOLESTR* text) { return AllocGuidText(clsid, text); }

HRESULT StringFromIID(REFIID iid, LPOLESTR* text) { return AllocGuidText(iid, text); }

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid) return E_INVALIDARG;
    return ParseBracedGuid(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid)
{
    if (!iid) return E_INVALIDARG;
    return ParseBracedGuid(text, *iid) ? S_OK : E_INVALIDARG;
}
