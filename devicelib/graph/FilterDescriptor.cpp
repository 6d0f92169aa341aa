#include "FilterDescriptor.h"

#include <cstring>

#include "TextConversion.h"

FilterDescriptor* g_filterDescriptors = nullptr;
int g_deviceIndex = 0;

namespace {

const char kEveryDevice[] = "CLASS_FILTER";

}  // namespace

FilterDescriptor::FilterDescriptor(int rank, const CLSID* clsid, const GUID* category, const char* friendlyName,
                                   FilterCreateFunction create)
    : m_pClsid(clsid),
      m_pCategory(category),
      m_szFriendlyName{},
      m_pfnCreate(create),
      m_pNext(nullptr),
      m_bByName(0),
      m_szRequestedName{},
      m_nRank(rank)
{
    CopyAnsi(friendlyName, m_szFriendlyName, sizeof m_szFriendlyName);
    std::memcpy(m_szRequestedName, m_szFriendlyName, sizeof m_szRequestedName);
    FilterDescriptor** link = &g_filterDescriptors;
    while (*link && (*link)->m_nRank < rank) link = &(*link)->m_pNext;
    m_pNext = *link;
    *link = this;
}

FilterDescriptor::~FilterDescriptor()
{
    for (FilterDescriptor** link = &g_filterDescriptors; *link; link = &(*link)->m_pNext) {
        if (*link == this) {
            *link = m_pNext;
            break;
        }
    }
}

BOOL FilterDescriptor::MatchClsid(const CLSID* wanted)
{
    m_bByName = 0;
    return m_pClsid && wanted && std::memcmp(m_pClsid, wanted, sizeof(CLSID)) == 0;
}

BOOL FilterDescriptor::MatchName(const GUID* category, const char* friendlyName)
{
    m_bByName = 1;
    if (!m_pCategory || !category || std::memcmp(m_pCategory, category, sizeof(GUID)) != 0) return FALSE;
    CopyAnsi(friendlyName, m_szRequestedName, sizeof m_szRequestedName);
    return std::strcmp(m_szFriendlyName, kEveryDevice) == 0 ||
           (friendlyName && std::strcmp(m_szFriendlyName, friendlyName) == 0);
}

CFilterWrapper* CreateWrapperByClsid(CRootGraph* graph, const CLSID* clsid)
{
    for (FilterDescriptor* record = g_filterDescriptors; record; record = record->m_pNext) {
        if (record->MatchClsid(clsid)) return record->m_pfnCreate(graph, 0);
    }
    return new (std::nothrow) CFilterWrapper(graph, clsid);
}

CFilterWrapper* CreateWrapperByName(CRootGraph* graph, const GUID* category, const char* friendlyName, int mode,
                                    int index)
{
    for (FilterDescriptor* record = g_filterDescriptors; record; record = record->m_pNext) {
        if (record->MatchName(category, friendlyName)) {
            g_deviceIndex = index;
            return record->m_pfnCreate(graph, mode);
        }
    }
    g_deviceIndex = index;
    return new (std::nothrow) CFilterWrapper(graph, category, friendlyName, 0);
}
