// Objects that name their property pages.
#pragma once

#include "oaidl.h"

DEFINE_GUID(IID_ISpecifyPropertyPages, 0xB196B28B, 0xBAB4, 0x101A, 0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07);

// A counted array of GUIDs; the receiver frees pElems with CoTaskMemFree.
typedef struct tagCAUUID {
    ULONG cElems;
    GUID* pElems;
} CAUUID;

struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(CAUUID* pages) = 0;
};
COM_INTERFACE_IDENTITY(ISpecifyPropertyPages, IUnknown, IID_ISpecifyPropertyPages)
