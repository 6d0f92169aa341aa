/*
 * Keeps one pin of a wrapped filter alive, remembers its name and links, and turns its media types
 * into readable text. The constructor takes the pin reference that Clear gives back, and the query
 * methods pass calls on to the pin while it is held. Both dump methods name a type's GUIDs through
 * the tables below and cut the text to the caller's buffer.
 */
#include "PinInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "FilterWrapper.h"
#include "TextConversion.h"

namespace {

constexpr size_t kMaxTypeText = 1024;

// The text is 8 + 4 + 4 + 16 digits and three dashes, 35 characters, so 40 bytes hold it with its
// terminator.
std::string GuidText(const GUID& guid)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X%02X%02X%02X%02X%02X%02X", guid.Data1, guid.Data2,
                  guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                  guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

struct NamedGuid {
    const GUID& guid;
    const char* name;
};

const NamedGuid kMajorTypes[] = {
    {MEDIATYPE_AnalogVideo, "Analog Video"},
    {MEDIATYPE_Audio, "Audio"},
    {MEDIATYPE_Video, "Video"},
};

// Tested in this order.
const NamedGuid kSubtypes[] = {
    {MEDIASUBTYPE_MPEG1Packet, "MPEG1 Packet"}, {MEDIASUBTYPE_MPEG1Payload, "MPEG1 Payload"},
    {MEDIASUBTYPE_YVU9, "YVU9"},                {MEDIASUBTYPE_YUY2, "YUY2"},
    {MEDIASUBTYPE_IJPG, "IJPG"},                {MEDIASUBTYPE_RGB8, "RGB8"},
    {MEDIASUBTYPE_RGB555, "RGB555"},            {MEDIASUBTYPE_RGB565, "RGB565"},
    {MEDIASUBTYPE_RGB24, "RGB24"},              {MEDIASUBTYPE_RGB32, "RGB32"},
};

// The first match wins; a GUID the table lacks comes out as its digits, so the text is never
// empty.
template <size_t N>
std::string NameOf(const GUID& guid, const NamedGuid (&names)[N])
{
    for (const NamedGuid& named : names) {
        if (IsEqualGUID(named.guid, guid)) return named.name;
    }
    return GuidText(guid);
}

// Needs a size of at least 1, which the callers' check for 2 ensures. With a size of 10,
// "MainType:Video" is cut to the 9 characters "MainType:" and the terminator.
void CopyTypeText(const std::string& text, char* buffer, int size)
{
    size_t length = std::min({text.size(), static_cast<size_t>(size) - 1, kMaxTypeText});
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

}  // namespace

CPinInfo::CPinInfo(IPin* pin, CFilterWrapper* owner)
    : m_pPin(pin), m_pOwner(owner), m_pPeer(nullptr), m_pNext(nullptr), m_szName{}
{
    if (!m_pPin) return;
    m_pPin->AddRef();
    PIN_INFO info{};
    if (SUCCEEDED(m_pPin->QueryPinInfo(&info))) {
        // QueryPinInfo hands out a reference to the filter; kept, it would stop the filter from
        // ever being freed.
        if (info.pFilter) info.pFilter->Release();
        WideToAnsi(info.achName, m_szName, sizeof m_szName);
    }
}

CPinInfo::~CPinInfo()
{
    // A record that goes while the other end still points at it must not
    // leave that end pointing at nothing.
    if (m_pPeer && m_pPeer->m_pPeer == this) m_pPeer->m_pPeer = nullptr;
    // Comes after the unlinking above, since Clear forgets m_pPeer without touching the peer's own
    // link.
    Clear();
}

void CPinInfo::Clear()
{
    m_pOwner = nullptr;
    m_pPeer = nullptr;
    m_pNext = nullptr;
    if (m_pPin) m_pPin->Release();
    m_pPin = nullptr;
}

BOOL CPinInfo::QueryDirection(PIN_DIRECTION* direction)
{
    return m_pPin && m_pPin->QueryDirection(direction) == S_OK;
}

BOOL CPinInfo::QueryPinInfo(PIN_INFO* info) { return m_pPin && m_pPin->QueryPinInfo(info) == S_OK; }

BOOL CPinInfo::QueryId(LPWSTR* id) { return m_pPin && m_pPin->QueryId(id) == S_OK; }

BOOL CPinInfo::QueryAccept(const AM_MEDIA_TYPE* type) { return m_pPin && m_pPin->QueryAccept(type) == S_OK; }

HRESULT CPinInfo::EnumMediaTypes(IEnumMediaTypes** types)
{
    return m_pPin ? m_pPin->EnumMediaTypes(types) : E_POINTER;
}

HRESULT CPinInfo::ConnectionMediaType(AM_MEDIA_TYPE* type)
{
    return m_pPin ? m_pPin->ConnectionMediaType(type) : E_POINTER;
}

BOOL CPinInfo::ShowPropertyPages(HWND parent, const char* caption)
{
    return m_pOwner && m_pOwner->ShowPropertyPages(parent, caption);
}

BOOL CPinInfo::DumpMediaType(char* buffer, int size)
{
    // Below 2 there is no room for one character and the terminator; the buffer is then left as it
    // was.
    if (!buffer || size < 2) return 0;
    buffer[0] = '\0';
    AM_MEDIA_TYPE type{};
    // An unconnected pin has no connection type, so it fails here with the text already emptied.
    if (!m_pPin || FAILED(m_pPin->ConnectionMediaType(&type))) return 0;
    std::string text = "MainType:" + NameOf(type.majortype, kMajorTypes) + ",SubType:" + NameOf(type.subtype, kSubtypes);
    // Frees the format block the pin allocated; the structure itself is local.
    FreeMediaType(type);
    CopyTypeText(text, buffer, size);
    return 1;
}

BOOL CPinInfo::DumpPreferredType(char* buffer, int size)
{
    if (!buffer || size < 2) return 0;
    buffer[0] = '\0';
    GUID major = GUID_NULL;
    GUID sub = GUID_NULL;
    if (!GetFirstMediaType(&major, &sub)) return 0;
    CopyTypeText("MainType:" + NameOf(major, kMajorTypes), buffer, size);
    return 1;
}

BOOL CPinInfo::GetFirstMediaType(GUID* major, GUID* sub)
{
    IEnumMediaTypes* types = nullptr;
    if (!m_pPin || FAILED(m_pPin->EnumMediaTypes(&types)) || !types) return 0;
    AM_MEDIA_TYPE* type = nullptr;
    // Anything but S_OK means that no type was delivered, as when the pin offers none; major and
    // sub then stay unchanged.
    BOOL found = types->Next(1, &type, nullptr) == S_OK && type;
    if (found) {
        *major = type->majortype;
        *sub = type->subtype;
        // Unlike a connection type, this structure was itself allocated by the enumerator, so it
        // is freed along with its format block.
        DeleteMediaType(type);
    }
    types->Release();
    return found;
}
