// The base of every filter wrapper: one filter, the names it is known by,
// the records of its pins, and the pin lookups on which graph building rests.
//
// A filter is bound in one of three ways: created by CLSID, bound as the
// system device of a category with a friendly name, or adopted as it is.
// The constructors never fail outright: a wrapper that could not be bound,
// or whose class's Init failed, keeps m_bValid at 0 and its maker deletes it.
// Wrapper classes are made through their descriptor's creator (see
// FilterDescriptor.h), which runs the class's own Init after construction.
#pragma once

#include <dshow.h>

#include "PinInfo.h"

class CRootGraph;

class CFilterWrapper {
public:
    // Creates the filter by CLSID (in-process, exactly S_OK) and lists its pins.
    CFilterWrapper(CRootGraph* graph, const CLSID* clsid);
    // Binds a system device of the category by its friendly name. Mode 0:
    // the g_deviceIndex-th device (from 0) whose name matches; any other
    // mode: the first device whose name does not match. Two names match when
    // their first min(|F|, |W|) - 1 bytes are equal: the last character of the
    // shorter one is never compared.
    CFilterWrapper(CRootGraph* graph, const GUID* category, const char* name, int mode);
    // Adopts a filter that exists (a reference is taken); its own name becomes
    // both names of the wrapper.
    CFilterWrapper(CRootGraph* graph, IBaseFilter* filter);
    virtual ~CFilterWrapper();
    CFilterWrapper(const CFilterWrapper&) = delete;
    CFilterWrapper& operator=(const CFilterWrapper&) = delete;

    // First record whose name is exactly `name`; null when none.
    virtual CPinInfo* FindPin(const char* name);
    virtual void SetDefaults();
    // The base test: 1 when a filter is bound.
    virtual BOOL Init();

    // The record at position `index` in list order (a negative index gives
    // the first); null from m_nPinCount on.
    CPinInfo* GetPin(int index);
    CPinInfo* FindPinRecord(IPin* pin);
    CPinInfo* FindPinById(LPCWSTR id);
    // First record of that direction whose peer record is null (unconnected
    // TRUE) or set (FALSE): "free" is judged by the peer record alone.
    CPinInfo* FindFreePin(PIN_DIRECTION direction, BOOL unconnected);
    CPinInfo* GetFirstPin();
    BOOL RemovePin(CPinInfo* record);

    BOOL IsInGraph();
    const char* GetName();
    void SetName(const char* name);

    HRESULT HasPropertyPages(BOOL* has);
    BOOL ShowPropertyPages(HWND parent, const char* caption);

    // Lists the filter's pins afresh, in enumeration order; always 1.
    BOOL EnumPins();
    // With m_bRefreshPins set: rebuilds the list after the filter's pins
    // changed, keeping the records (and peers) of pins still there. The new
    // list runs in the reverse of the enumeration order. Always 1.
    BOOL RefreshPins();

    IBaseFilter* m_pFilter = nullptr;
    BOOL m_bValid = 0;
    char m_szName[128] = {};
    char m_szFriendlyName[128] = {};
    int m_nPinCount = 0;
    CFilterWrapper* m_pNext = nullptr;
    CPinInfo* m_pPins = nullptr;
    BOOL m_bRefreshPins = 0;
    CRootGraph* m_pGraph = nullptr;

protected:
    // Deletes every record and clears the list, the next link and validity.
    void FreePins();

private:
    void DeletePinRecords();
    void BindByName(const GUID* category, const char* wanted, int mode);
};

// Binds the first device of the category whose friendly name matches `name`
// under the rule above. The bind's result when a device matched, else what
// ended the search (a failed creation, or S_FALSE when the devices ran out).
HRESULT FindDeviceByName(GUID category, const char* name, IBaseFilter** filter);
