#include "FilterWrapper.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "DeviceEnumeration.h"
#include "FilterDescriptor.h"
#include "TextConversion.h"
#include "olectl.h"

namespace {

bool NamesMatch(const char* device, const char* wanted)
{
    size_t shorter = std::min(std::strlen(device), std::strlen(wanted));
    if (shorter == 0) return *device == *wanted;
    return std::memcmp(device, wanted, shorter - 1) == 0;
}

}  // namespace

CFilterWrapper::CFilterWrapper(CRootGraph* graph, const CLSID* clsid)
    : m_pGraph(graph)
{
    if (!clsid) return;
    IBaseFilter* filter = nullptr;
    HRESULT result = CoCreateInstance(*clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                      reinterpret_cast<void**>(&filter));
    if (result != S_OK) {
        if (filter) filter->Release();
        return;
    }
    m_pFilter = filter;
    EnumPins();
    m_bValid = 1;
}

CFilterWrapper::CFilterWrapper(CRootGraph* graph, const GUID* category, const char* name, int mode)
    : m_pGraph(graph)
{
    if (category && name) BindByName(category, name, mode);
}

CFilterWrapper::CFilterWrapper(CRootGraph* graph, IBaseFilter* filter)
    : m_pGraph(graph)
{
    if (!filter) return;
    FILTER_INFO info{};
    if (SUCCEEDED(filter->QueryFilterInfo(&info))) {
        if (info.pGraph) info.pGraph->Release();
        WideToAnsi(info.achName, m_szFriendlyName, sizeof m_szFriendlyName);
        std::memcpy(m_szName, m_szFriendlyName, sizeof m_szName);
    }
    filter->AddRef();
    m_pFilter = filter;
    EnumPins();
    m_bValid = 1;
}

CFilterWrapper::~CFilterWrapper()
{
    FreePins();
    if (m_pFilter) m_pFilter->Release();
    m_pFilter = nullptr;
}

void CFilterWrapper::BindByName(const GUID* category, const char* wanted, int mode)
{
    int matches = 0;
    HRESULT lastBind = E_FAIL;
    ForEachDevice(*category, [&](IMoniker* moniker, const char* device) {
        bool match = NamesMatch(device, wanted);
        if (mode != 0) {
            if (match) return true;
            lastBind = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&m_pFilter));
            CopyAnsi(device, m_szFriendlyName, sizeof m_szFriendlyName);
            return false;
        }
        if (!match) return true;
        // Every earlier match is bound once and let go again, as the index
        // counts bound devices.
        lastBind = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(&m_pFilter));
        CopyAnsi(device, m_szFriendlyName, sizeof m_szFriendlyName);
        if (matches++ == g_deviceIndex) return false;
        if (m_pFilter) m_pFilter->Release();
        m_pFilter = nullptr;
        return true;
    });
    if (lastBind == S_OK && m_pFilter) {
        EnumPins();
        m_bValid = 1;
    } else if (m_pFilter) {
        m_pFilter->Release();
        m_pFilter = nullptr;
    }
}

HRESULT FindDeviceByName(GUID category, const char* name, IBaseFilter** filter)
{
    if (!name || !filter) return E_POINTER;
    *filter = nullptr;
    HRESULT bound = S_FALSE;
    HRESULT ended = ForEachDevice(category, [&](IMoniker* moniker, const char* device) {
        if (!NamesMatch(device, name)) return true;
        bound = moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, reinterpret_cast<void**>(filter));
        return false;
    });
    return ended == S_OK ? bound : ended;
}

CPinInfo* CFilterWrapper::FindPin(const char* name)
{
    if (!name) return nullptr;
    for (CPinInfo* record = m_pPins; record; record = record->m_pNext) {
        if (std::strcmp(record->m_szName, name) == 0) return record;
    }
    return nullptr;
}

void CFilterWrapper::SetDefaults() {}

BOOL CFilterWrapper::Init() { return m_pFilter != nullptr; }

CPinInfo* CFilterWrapper::GetPin(int index)
{
    if (index >= m_nPinCount) return nullptr;
    CPinInfo* record = m_pPins;
    for (int position = 0; record && position < index; ++position) record = record->m_pNext;
    return record;
}

CPinInfo* CFilterWrapper::FindPinRecord(IPin* pin)
{
    for (CPinInfo* record = m_pPins; record; record = record->m_pNext) {
        if (record->m_pPin == pin) return record;
    }
    return nullptr;
}

CPinInfo* CFilterWrapper::FindPinById(LPCWSTR id)
{
    if (!id) return nullptr;
    for (CPinInfo* record = m_pPins; record; record = record->m_pNext) {
        LPWSTR pinId = nullptr;
        if (!record->m_pPin || FAILED(record->m_pPin->QueryId(&pinId))) continue;
        bool same = pinId && std::u16string_view(pinId) == std::u16string_view(id);
        CoTaskMemFree(pinId);
        if (same) return record;
    }
    return nullptr;
}

CPinInfo* CFilterWrapper::FindFreePin(PIN_DIRECTION direction, BOOL unconnected)
{
    for (CPinInfo* record = m_pPins; record; record = record->m_pNext) {
        PIN_DIRECTION pinDirection;
        if (!record->m_pPin || record->m_pPin->QueryDirection(&pinDirection) != S_OK || pinDirection != direction) {
            continue;
        }
        if ((record->m_pPeer == nullptr) == (unconnected != 0)) return record;
    }
    return nullptr;
}

CPinInfo* CFilterWrapper::GetFirstPin() { return m_pPins; }

BOOL CFilterWrapper::RemovePin(CPinInfo* record)
{
    for (CPinInfo** link = &m_pPins; *link; link = &(*link)->m_pNext) {
        if (*link != record) continue;
        *link = record->m_pNext;
        delete record;
        --m_nPinCount;
        return 1;
    }
    return 0;
}

BOOL CFilterWrapper::IsInGraph()
{
    FILTER_INFO info{};
    if (!m_pFilter || m_pFilter->QueryFilterInfo(&info) != S_OK) return 0;
    if (!info.pGraph) return 0;
    info.pGraph->Release();
    return 1;
}

const char* CFilterWrapper::GetName() { return m_szName; }

void CFilterWrapper::SetName(const char* name) { CopyAnsi(name, m_szName, sizeof m_szName); }

HRESULT CFilterWrapper::HasPropertyPages(BOOL* has)
{
    if (!has) return E_INVALIDARG;
    *has = 0;
    if (!m_pFilter) return E_POINTER;
    ISpecifyPropertyPages* specify = nullptr;
    HRESULT result =
        m_pFilter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify));
    if (FAILED(result)) return result;
    CAUUID pages{};
    result = specify->GetPages(&pages);
    specify->Release();
    if (SUCCEEDED(result) && pages.cElems > 0) *has = 1;
    CoTaskMemFree(pages.pElems);
    return result;
}

BOOL CFilterWrapper::ShowPropertyPages(HWND parent, const char* caption)
{
    WCHAR wideCaption[260];
    AnsiToWide(caption, wideCaption, 260);
    BOOL has = 0;
    if (FAILED(HasPropertyPages(&has)) || !has) return 0;
    ISpecifyPropertyPages* specify = nullptr;
    if (FAILED(m_pFilter->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)))) return 0;
    CAUUID pages{};
    HRESULT result = specify->GetPages(&pages);
    specify->Release();
    if (SUCCEEDED(result)) {
        IUnknown* object = m_pFilter;
        result = OleCreatePropertyFrame(parent, 30, 30, wideCaption, 1, &object, pages.cElems, pages.pElems, 0, 0,
                                        nullptr);
    }
    CoTaskMemFree(pages.pElems);
    return result == S_OK;
}

BOOL CFilterWrapper::EnumPins()
{
    DeletePinRecords();
    IEnumPins* pins = nullptr;
    if (!m_pFilter || FAILED(m_pFilter->EnumPins(&pins)) || !pins) return 1;
    pins->Reset();
    CPinInfo** tail = &m_pPins;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        *tail = new CPinInfo(pin, this);
        tail = &(*tail)->m_pNext;
        ++m_nPinCount;
        pin->Release();
    }
    pins->Release();
    return 1;
}

BOOL CFilterWrapper::RefreshPins()
{
    if (!m_bRefreshPins || !m_pFilter) return 1;
    IEnumPins* pins = nullptr;
    if (FAILED(m_pFilter->EnumPins(&pins)) || !pins) return 1;
    pins->Reset();
    CPinInfo* rebuilt = nullptr;
    int count = 0;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        CPinInfo* record = nullptr;
        for (CPinInfo** link = &m_pPins; *link; link = &(*link)->m_pNext) {
            if ((*link)->m_pPin != pin) continue;
            record = *link;
            *link = record->m_pNext;
            break;
        }
        if (!record) record = new CPinInfo(pin, this);
        record->m_pNext = rebuilt;
        rebuilt = record;
        ++count;
        pin->Release();
    }
    pins->Release();
    DeletePinRecords();
    m_pPins = rebuilt;
    m_nPinCount = count;
    return 1;
}

void CFilterWrapper::DeletePinRecords()
{
    while (CPinInfo* record = m_pPins) {
        m_pPins = record->m_pNext;
        delete record;
    }
    m_nPinCount = 0;
}

void CFilterWrapper::FreePins()
{
    DeletePinRecords();
    m_pNext = nullptr;
    m_bValid = 0;
}
