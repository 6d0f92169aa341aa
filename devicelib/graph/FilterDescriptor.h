// The registry of filter wrapper classes: one static descriptor per class,
// searched when the graph is asked for a filter by CLSID or by category and
// friendly name. The first descriptor that accepts the request makes its
// class; when none does, the graph makes a plain CFilterWrapper.
//
// Every descriptor carries its rank: its position in the search order (1 is
// searched first). The order therefore does not depend on the order in which
// the program's files run their static initialisers; of two descriptors with
// one rank, the one registered later is searched first.
//
// A wrapper class is written as
//
//     class CInfTeeWrapper : public CFilterWrapper {
//     public:
//         using CFilterWrapper::CFilterWrapper;
//         BOOL Init() override;
//         static FilterDescriptor s_descriptor;
//     };
//     FilterDescriptor CInfTeeWrapper::s_descriptor{118, &CLSID_InfTee, nullptr, "Infinite Pin Tee Filter",
//                                                   CreateFilterWrapper<CInfTeeWrapper>};
//
// and is made only through its creator, which constructs it by name or by
// CLSID as the descriptor's last match says and then runs the class's own
// Init (not through the virtual table); a failed Init leaves it invalid.
#pragma once

#include <new>

#include <dshow.h>

#include "FilterWrapper.h"

class CRootGraph;

typedef CFilterWrapper* (*FilterCreateFunction)(CRootGraph* graph, int mode);

struct FilterDescriptor {
    // Exactly one of clsid and category is given.
    FilterDescriptor(int rank, const CLSID* clsid, const GUID* category, const char* friendlyName,
                     FilterCreateFunction create);
    ~FilterDescriptor();
    FilterDescriptor(const FilterDescriptor&) = delete;
    FilterDescriptor& operator=(const FilterDescriptor&) = delete;

    // Sets m_bByName to 0; TRUE when the record's CLSID is `wanted`.
    BOOL MatchClsid(const CLSID* wanted);
    // Sets m_bByName to 1; on the record's category the requested name is
    // kept as the name to bind; TRUE when the record answers to every device
    // of its category ("CLASS_FILTER") or to exactly that name.
    BOOL MatchName(const GUID* category, const char* friendlyName);

    const CLSID* m_pClsid;
    const GUID* m_pCategory;
    char m_szFriendlyName[128];
    FilterCreateFunction m_pfnCreate;
    FilterDescriptor* m_pNext;
    BOOL m_bByName;
    char m_szRequestedName[128];
    int m_nRank;
};

// Head of the list, in search order.
extern FilterDescriptor* g_filterDescriptors;
// Which of the devices matching a friendly name to bind (from 0); set by
// the lookup by name just before a wrapper is made.
extern int g_deviceIndex;

// The wrapper for a filter by CLSID: the first descriptor with that CLSID
// makes it, else a plain CFilterWrapper created by CLSID. Null only when
// memory runs out; validity is the caller's to judge.
CFilterWrapper* CreateWrapperByClsid(CRootGraph* graph, const CLSID* clsid);
// The wrapper for a device by category and friendly name: the first
// descriptor that matches makes it with `mode`, else a plain CFilterWrapper
// bound by name with mode 0 (whatever mode was asked for).
CFilterWrapper* CreateWrapperByName(CRootGraph* graph, const GUID* category, const char* friendlyName, int mode,
                                    int index);

template <class Wrapper>
CFilterWrapper* CreateFilterWrapper(CRootGraph* graph, int mode)
{
    FilterDescriptor& record = Wrapper::s_descriptor;
    Wrapper* wrapper = record.m_bByName
                           ? new (std::nothrow) Wrapper(graph, record.m_pCategory, record.m_szRequestedName, mode)
                           : new (std::nothrow) Wrapper(graph, record.m_pClsid);
    if (wrapper && !wrapper->Wrapper::Init()) wrapper->m_bValid = 0;
    return wrapper;
}
