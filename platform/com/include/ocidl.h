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

DEFINE_GUID(IID_IPicture, 0x7BF80980, 0xBF32, 0x101A, 0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB);

// Picture sizes are in HIMETRIC units (0.01 mm), as OLE measures them.
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;
typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
// Pointer-sized: it carries a bitmap handle.
typedef UINT_PTR OLE_HANDLE;

#define PICTYPE_UNINITIALIZED (-1)
#define PICTYPE_NONE 0
#define PICTYPE_BITMAP 1

// A picture object. Its source coordinates run up from the bottom edge, so
// Render shows the picture upright with the source origin at its height and
// a negative source height. The handle of a bitmap picture stays the
// picture's own. Only the first slots are declared: nothing calls the
// palette selection, saving or attribute slots after them.
struct IPicture : IUnknown {
    virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
    virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
    virtual HRESULT get_Type(SHORT* type) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    virtual HRESULT Render(HDC dc, LONG x, LONG y, LONG width, LONG height, OLE_XPOS_HIMETRIC sourceX,
                           OLE_YPOS_HIMETRIC sourceY, OLE_XSIZE_HIMETRIC sourceWidth,
                           OLE_YSIZE_HIMETRIC sourceHeight, LPCRECT metafileBounds) = 0;
};
typedef IPicture* LPPICTURE;
COM_INTERFACE_IDENTITY(IPicture, IUnknown, IID_IPicture)
