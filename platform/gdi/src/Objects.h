// The process's table of drawing objects. A handle names one object until
// DeleteObject (or DeleteDC); a DC holds the objects selected into it, so an
// object deleted while selected lives on until it is deselected.
#pragma once

#include <memory>
#include <vector>

#include "platform/gdi.h"
#include "wingdi.h"

namespace platform::gdi_impl {

using platform::gdi::PixelBuffer;
using platform::gdi::Region;

struct GdiObject {
    virtual ~GdiObject() = default;
    virtual DWORD Type() const = 0;
    bool stock = false;  // never deleted
};

struct BitmapObject : GdiObject {
    std::shared_ptr<PixelBuffer> pixels;
    bool dibSection = false;
    // The pixels are a module picture's, shared by every bitmap loaded from
    // it: copied before anything can draw into this bitmap (OwnPixels).
    bool sharesPicture = false;
    DWORD Type() const override { return OBJ_BITMAP; }
};

// A copy of the pixels with their colour table and 16-bit layout.
std::shared_ptr<PixelBuffer> CopyOfPixels(const PixelBuffer& pixels);

// Gives a bitmap that shares a module picture pixels of its own.
void OwnPixels(BitmapObject& bitmap);

struct BrushObject : GdiObject {
    UINT style = BS_SOLID;
    COLORREF color = 0;
    std::shared_ptr<PixelBuffer> pattern;  // BS_PATTERN
    DWORD Type() const override { return OBJ_BRUSH; }
};

struct PenObject : GdiObject {
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    DWORD Type() const override { return OBJ_PEN; }
};

struct FontObject : GdiObject {
    LOGFONTA font{};
    DWORD Type() const override { return OBJ_FONT; }
};

struct RegionObject : GdiObject {
    Region region;
    DWORD Type() const override { return OBJ_REGION; }
};

struct PaletteObject : GdiObject {
    std::vector<PALETTEENTRY> entries;
    DWORD Type() const override { return OBJ_PAL; }
};

// Icons and cursors share the table but are no drawing objects: GetObjectType
// gives 0 for them.
struct IconObject : GdiObject {
    std::shared_ptr<PixelBuffer> picture;
    std::shared_ptr<PixelBuffer> mask;  // 1 keeps what lies below
    POINT hotSpot{0, 0};
    bool cursor = false;
    WORD systemId = 0;  // IDC_ or IDI_ number of one of the system's own
    DWORD Type() const override { return 0; }
};

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object);
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle);
bool RemoveObject(HGDIOBJ handle);  // false for stock objects and unknown handles

template <typename T>
std::shared_ptr<T> FindAs(HGDIOBJ handle)
{
    return std::dynamic_pointer_cast<T>(FindObject(handle));
}

// The handle of an object, found by pointer (the objects a DC has selected).
HGDIOBJ HandleOf(const std::shared_ptr<GdiObject>& object);

// The stock objects, made on first use.
std::shared_ptr<GdiObject> StockObject(int index);

}  // namespace platform::gdi_impl
