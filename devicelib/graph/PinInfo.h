// The record a filter wrapper keeps of each pin of its filter, and the
// record at the other end when the graph connected the pin.
#pragma once

#include <dshow.h>

class CFilterWrapper;

class CPinInfo {
public:
    // Takes a reference to the pin and reads its name.
    CPinInfo(IPin* pin, CFilterWrapper* owner);
    virtual ~CPinInfo();
    CPinInfo(const CPinInfo&) = delete;
    CPinInfo& operator=(const CPinInfo&) = delete;

    // Lets go of the pin and of every link.
    void Clear();

    // 1 exactly when the pin's call gives S_OK.
    BOOL QueryDirection(PIN_DIRECTION* direction);
    BOOL QueryPinInfo(PIN_INFO* info);
    BOOL QueryId(LPWSTR* id);
    BOOL QueryAccept(const AM_MEDIA_TYPE* type);
    // The pin's result as it comes.
    HRESULT EnumMediaTypes(IEnumMediaTypes** types);
    HRESULT ConnectionMediaType(AM_MEDIA_TYPE* type);
    BOOL ShowPropertyPages(HWND parent, const char* caption);

    // The connection's type ("MainType:Video,SubType:YUY2"), respectively the
    // major type the pin offers first, as text cut to the buffer (and to 1024
    // characters); 0 with an empty text when the pin cannot tell.
    BOOL DumpMediaType(char* buffer, int size);
    BOOL DumpPreferredType(char* buffer, int size);

    IPin* m_pPin;
    CFilterWrapper* m_pOwner;
    // The record at the other end of a connection that CRootGraph::ConnectPins
    // made; null for pins connected by any other means.
    CPinInfo* m_pPeer;
    CPinInfo* m_pNext;
    char m_szName[256];

private:
    BOOL GetFirstMediaType(GUID* major, GUID* sub);
};
