// Property bags and the error log their readers report through.
#pragma once

#include "oleauto.h"

DEFINE_GUID(IID_IPropertyBag, 0x55272A00, 0x42CB, 0x11CE, 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51);
DEFINE_GUID(IID_IErrorLog, 0x3127CA40, 0x446E, 0x11CE, 0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51);

typedef struct tagEXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(struct tagEXCEPINFO*);
    SCODE scode;
} EXCEPINFO, *LPEXCEPINFO;

struct IErrorLog : IUnknown {
    virtual HRESULT AddError(LPCOLESTR propertyName, EXCEPINFO* error) = 0;
};
COM_INTERFACE_IDENTITY(IErrorLog, IUnknown, IID_IErrorLog)

// Read: the caller sets value->vt to the type it wants (VT_EMPTY: the stored
// type) and owns what comes back. E_POINTER for a null name or value,
// E_INVALIDARG for a property the bag does not hold, E_FAIL when the value
// cannot be converted to the type asked for.
struct IPropertyBag : IUnknown {
    virtual HRESULT Read(LPCOLESTR propertyName, VARIANT* value, IErrorLog* errorLog) = 0;
    virtual HRESULT Write(LPCOLESTR propertyName, VARIANT* value) = 0;
};
COM_INTERFACE_IDENTITY(IPropertyBag, IUnknown, IID_IPropertyBag)
