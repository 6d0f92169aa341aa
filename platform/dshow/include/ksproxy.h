// The user-mode side of kernel-streaming drivers: properties through
// IKsPropertySet, the driver's handle through IKsObject, and synchronous
// device control on that handle.
#pragma once

#include "ksmedia.h"
#include "strmif.h"

#define AM_KSCATEGORY_CAPTURE KSCATEGORY_CAPTURE
#define AM_KSCATEGORY_TVTUNER KSCATEGORY_TVTUNER
#define AM_KSCATEGORY_CROSSBAR KSCATEGORY_CROSSBAR
#define AM_KSCATEGORY_TVAUDIO KSCATEGORY_TVAUDIO
#define AM_KSCATEGORY_VIDEO KSCATEGORY_VIDEO
#define AM_KSCATEGORY_AUDIO KSCATEGORY_AUDIO

// IKsPropertySet::QuerySupported
#define KSPROPERTY_SUPPORT_GET 1
#define KSPROPERTY_SUPPORT_SET 2

// AMPROPSETID_Pin
#define AMPROPERTY_PIN_CATEGORY 0
#define AMPROPERTY_PIN_MEDIUM 1

DEFINE_GUID(IID_IKsPropertySet, 0x31EFAC30, 0x515C, 0x11D0, 0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93);
DEFINE_GUID(IID_IKsObject, 0x423C13A2, 0x2070, 0x11D0, 0x9E, 0xF7, 0x00, 0xAA, 0x00, 0xA2, 0x16, 0xA1);

// Drivers take the instance data and the property data as two buffers;
// callers may pass one buffer as both.
struct IKsPropertySet : IUnknown {
    virtual HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                        DWORD dataLength) = 0;
    virtual HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength, LPVOID propertyData,
                        DWORD dataLength, DWORD* bytesReturned) = 0;
    virtual HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) = 0;
};
COM_INTERFACE_IDENTITY(IKsPropertySet, IUnknown, IID_IKsPropertySet)

struct IKsObject : IUnknown {
    virtual HANDLE KsGetObjectHandle() = 0;
};
COM_INTERFACE_IDENTITY(IKsObject, IUnknown, IID_IKsObject)

// Sends an I/O control to the driver behind `handle` (a handle that
// IKsObject::KsGetObjectHandle gave) and waits for it. E_HANDLE for a
// handle that names no driver.
HRESULT KsSynchronousDeviceControl(HANDLE handle, ULONG ioControl, PVOID inBuffer, ULONG inLength, PVOID outBuffer,
                                   ULONG outLength, ULONG* bytesReturned);
