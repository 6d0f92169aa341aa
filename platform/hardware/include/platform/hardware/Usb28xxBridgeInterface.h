// The private interface of the USB 28xx bridge boxes' driver, on their
// capture filter: property set and get by id, the data's length implied by
// the property (and by the selection or command that went before it). One
// declaration for the driver's stand-in and for the card code that calls it.
#pragma once

#include <objbase.h>

// {BE0AB5D2-3B9A-4E42-A05E-4A178B566C7C}
DEFINE_GUID(IID_IUsb28xxBridge, 0xBE0AB5D2, 0x3B9A, 0x4E42, 0xA0, 0x5E, 0x4A, 0x17, 0x8B, 0x56, 0x6C, 0x7C);

struct IUsb28xxBridge : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Reserved() = 0;
    virtual LONG STDMETHODCALLTYPE Set(ULONG id, void* data) = 0;
    virtual LONG STDMETHODCALLTYPE Get(ULONG id, void* data) = 0;
};
COM_INTERFACE_IDENTITY(IUsb28xxBridge, IUnknown, IID_IUsb28xxBridge)
