/*
 * Maps the integer handles programs hold to shared objects, and builds on that the calls that
 * create brushes, pens, fonts and palettes and describe, count or delete objects. A create call
 * fills in an object and passes it to AddObject, which issues the handle; later calls resolve it
 * with FindObject and find the kind by dynamic cast. Deleting drops only the table's reference, so
 * an object still in use elsewhere lives on without a handle. Stock objects are made on first
 * request, flagged so that removal refuses them, and shared from then on.
 */
#include "Objects.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

#include "DeviceContext.h"
#include "errhandlingapi.h"
#include "platform/liveCounts.h"
#include "winerror.h"

namespace platform::gdi_impl {

namespace {

// One mutex guards both maps and the counter. The maps mirror each other, so an entry is added to
// or erased from both under a single lock.
struct ObjectTable {
    std::mutex mutex;
    // Holds a reference, which keeps an object alive while its handle is valid.
    std::unordered_map<uintptr_t, std::shared_ptr<GdiObject>> objects;
    // The way back from object to handle. The key is a bare address, so the entry has to go before
    // the object is freed, or a new object at that address would inherit the old handle.
    std::unordered_map<const GdiObject*, uintptr_t> handles;
    // Advances by 4 for each object (0x10000, 0x10004, ...) and is not wound back on removal, so a
    // stale handle finds nothing instead of a newer object.
    uintptr_t next = 0x10000;
};

ObjectTable& Table()
{
    static ObjectTable* table = new ObjectTable;  // outlives every static that deletes objects
    return *table;
}

std::shared_ptr<GdiObject> Brush(COLORREF color, UINT style = BS_SOLID)
{
    auto brush = std::make_shared<BrushObject>();
    brush->color = color;
    brush->style = style;
    return brush;
}

std::shared_ptr<GdiObject> Pen(COLORREF color, UINT style = PS_SOLID)
{
    auto pen = std::make_shared<PenObject>();
    pen->color = color;
    pen->style = style;
    return pen;
}

std::shared_ptr<GdiObject> Font(LONG height, LONG weight, const char* face)
{
    auto font = std::make_shared<FontObject>();
    font->font.lfHeight = height;
    font->font.lfWeight = weight;
    font->font.lfCharSet = ANSI_CHARSET;
    std::strncpy(font->font.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// Builds a new object on each call; StockObject does the caching, by index. BLACK_PEN and DC_PEN
// therefore look the same but become two objects with two handles.
std::shared_ptr<GdiObject> MakeStock(int index)
{
    switch (index) {
    case WHITE_BRUSH: return Brush(RGB(255, 255, 255));
    case LTGRAY_BRUSH: return Brush(RGB(192, 192, 192));
    case GRAY_BRUSH: return Brush(RGB(128, 128, 128));
    case DKGRAY_BRUSH: return Brush(RGB(64, 64, 64));
    case BLACK_BRUSH: return Brush(RGB(0, 0, 0));
    case NULL_BRUSH: return Brush(0, BS_NULL);
    case DC_BRUSH: return Brush(RGB(255, 255, 255));
    case WHITE_PEN: return Pen(RGB(255, 255, 255));
    case BLACK_PEN:
    case DC_PEN: return Pen(RGB(0, 0, 0));
    case NULL_PEN: return Pen(0, PS_NULL);
    // The dialog font of the time: 8 points at 96 dots an inch.
    case DEFAULT_GUI_FONT: return Font(-11, FW_NORMAL, "MS Shell Dlg");
    // Negative heights ask for the em size: 8 points * 96 / 72 = 10.67, rounded to 11.
    case ANSI_VAR_FONT: return Font(-11, FW_NORMAL, "MS Sans Serif");
    case SYSTEM_FONT:
    // A positive height asks for the whole cell, ascent plus descent, so the em comes out smaller
    // than 16.
    case DEVICE_DEFAULT_FONT: return Font(16, FW_BOLD, "System");
    case ANSI_FIXED_FONT:
    case OEM_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return Font(-12, FW_NORMAL, "Courier");
    case DEFAULT_PALETTE: {
        auto palette = std::make_shared<PaletteObject>();
        palette->entries.assign(20, PALETTEENTRY{});
        return palette;
    }
    default: return nullptr;
    }
}

}  // namespace

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    uintptr_t handle = table.next;
    table.next += 4;
    // The address must be read before the next line moves the pointer into the other map.
    table.handles[object.get()] = handle;
    table.objects.emplace(handle, std::move(object));
    return reinterpret_cast<HGDIOBJ>(handle);
}

// The returned reference keeps the object usable even if another thread deletes the handle right
// afterwards. An unknown or null handle gives null.
std::shared_ptr<GdiObject> FindObject(HGDIOBJ handle)
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return found == table.objects.end() ? nullptr : found->second;
}

bool RemoveObject(HGDIOBJ handle)
{
    // Locals are destroyed in reverse order, so declaring this ahead of the guard lets the
    // object's destructor run with the mutex free. A destructor that came back to the table under
    // the lock would hang on it.
    std::shared_ptr<GdiObject> gone;  // released after the lock
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (found == table.objects.end() || found->second->stock) return false;
    gone = found->second;
    table.handles.erase(gone.get());
    table.objects.erase(found);
    return true;
}

// Null for a null object and for one whose handle was deleted while somebody still holds it.
HGDIOBJ HandleOf(const std::shared_ptr<GdiObject>& object)
{
    if (!object) return nullptr;
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.handles.find(object.get());
    return found == table.handles.end() ? nullptr : reinterpret_cast<HGDIOBJ>(found->second);
}

std::shared_ptr<PixelBuffer> CopyOfPixels(const PixelBuffer& pixels)
{
    std::lock_guard lock(pixels.Lock());
    auto copy = std::make_shared<PixelBuffer>(pixels.Width(), pixels.Height(), pixels.Bits());
    // Without these the copied bits would mean other colours: low-depth pixels are indexes into
    // the palette, and greenBits decides whether 16-bit ones split as 5-5-5 or 5-6-5.
    copy->palette = pixels.palette;
    copy->greenBits = pixels.greenBits;
    for (int y = 0; y < pixels.Height(); ++y) std::memcpy(copy->Row(y), pixels.Row(y), pixels.Stride());
    return copy;
}

// Gives a bitmap its own pixels before they are changed, leaving the shared buffer to its other
// holders. The flag is tested under the lock, so of two threads arriving together one copies and
// the other finds the work done. It is cleared last: should the copy throw, the bitmap still
// counts as sharing.
void OwnPixels(BitmapObject& bitmap)
{
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    if (!bitmap.sharesPicture) return;
    bitmap.pixels = CopyOfPixels(*bitmap.pixels);
    bitmap.sharesPicture = false;
}

std::shared_ptr<GdiObject> StockObject(int index)
{
    static std::mutex mutex;
    static std::unordered_map<int, std::shared_ptr<GdiObject>> made;
    std::lock_guard lock(mutex);
    auto found = made.find(index);
    if (found != made.end()) return found->second;
    auto object = MakeStock(index);
    if (!object) return nullptr;
    // Set before the object enters the table, so no thread can find it there unflagged and remove
    // it. AddObject takes the table's mutex while this function's is held; code holding the
    // table's mutex must not call in here.
    object->stock = true;
    AddObject(object);
    made.emplace(index, object);
    return object;
}

}  // namespace platform::gdi_impl

using namespace platform::gdi_impl;

// Leaves out stock objects, which stay for the life of the process, and icons, which LiveIconCount
// reports.
size_t platform::gdi::LiveObjectCount()
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    size_t count = 0;
    for (const auto& [handle, object] : table.objects)
        if (!object->stock && !dynamic_cast<const IconObject*>(object.get())) count++;
    return count;
}

namespace {

// Counted for a long run to watch; the table outlives the reporting thread.
[[maybe_unused]] const bool s_counted =
    (platform::AddLiveCounter("gdi_objects", platform::gdi::LiveObjectCount), true);

}  // namespace

size_t platform::gdi::LiveIconCount()
{
    ObjectTable& table = Table();
    std::lock_guard lock(table.mutex);
    size_t count = 0;
    for (const auto& entry : table.objects)
        if (dynamic_cast<const IconObject*>(entry.second.get())) count++;
    return count;
}

// The same index gives the same handle each time, and an index MakeStock doesn't know gives null.
HGDIOBJ GetStockObject(int object) { return HandleOf(StockObject(object)); }

BOOL DeleteObject(HGDIOBJ object)
{
    auto found = FindObject(object);
    // Device contexts share the table but are refused here, and keep their handle.
    if (!found || dynamic_cast<DeviceContext*>(found.get())) return FALSE;
    // Has to be tested before RemoveObject, which answers false for stock objects.
    if (found->stock) return TRUE;  // deleting a stock object is harmless
    return RemoveObject(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object)
{
    auto found = FindObject(object);
    if (!found) SetLastError(ERROR_INVALID_HANDLE);
    return found ? found->Type() : 0;
}

namespace {

// Follows GetObject's size rules: a null buffer asks how many bytes are needed, a short one gets
// the leading part of the structure, and a size of zero or less copies nothing. For a 2-byte
// palette count, size 4 copies and returns 2.
template <typename T>
int CopyOut(const T& value, int size, LPVOID buffer)
{
    if (!buffer) return sizeof(T);
    int copied = std::min<int>(size, sizeof(T));
    if (copied <= 0) return 0;
    std::memcpy(buffer, &value, copied);
    return copied;
}

// Three pixels at 24 bits are 72 bits: a device bitmap reports (72 + 15) / 16 * 2 = 10 bytes a
// row, a DIB section 12. Only a DIB section exposes its bits, as a pointer into the live buffer
// and not a copy.
BITMAP BitmapInfoOf(const BitmapObject& bitmap)
{
    const PixelBuffer& pixels = *bitmap.pixels;
    // A device bitmap reports rows padded to 2 bytes, a DIB section its own 4-byte rows.
    LONG widthBytes = bitmap.dibSection ? static_cast<LONG>(pixels.Stride())
                                        : static_cast<LONG>(((pixels.Width() * pixels.Bits() + 15) / 16) * 2);
    return BITMAP{0,
                  pixels.Width(),
                  pixels.Height(),
                  widthBytes,
                  1,
                  static_cast<WORD>(pixels.Bits()),
                  bitmap.dibSection ? const_cast<BYTE*>(pixels.Data()) : nullptr};
}

}  // namespace

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer)
{
    auto found = FindObject(object);
    if (!found) return 0;
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
        BITMAP info = BitmapInfoOf(*bitmap);
        // A DIB section answers with the longer structure when it fits or when only the size is
        // asked; a caller with room for just a BITMAP gets that instead.
        if (bitmap->dibSection && (size >= static_cast<int>(sizeof(DIBSECTION)) || !buffer)) {
            DIBSECTION section{};
            section.dsBm = info;
            // The sign of the height carries the row order: 100 rows stored top-down are described
            // as -100, while dsBm keeps the positive height.
            section.dsBmih = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER),
                                              info.bmWidth,
                                              bitmap->pixels->BottomUp() ? info.bmHeight : -info.bmHeight,
                                              1,
                                              info.bmBitsPixel,
                                              BI_RGB,
                                              static_cast<DWORD>(bitmap->pixels->Stride() * info.bmHeight),
                                              0,
                                              0,
                                              0,
                                              0};
            return CopyOut(section, size, buffer);
        }
        return CopyOut(info, size, buffer);
    }
    if (auto brush = std::dynamic_pointer_cast<BrushObject>(found))
        return CopyOut(LOGBRUSH{brush->style, brush->color, 0}, size, buffer);
    if (auto pen = std::dynamic_pointer_cast<PenObject>(found))
        return CopyOut(LOGPEN{pen->style, POINT{pen->width, 0}, pen->color}, size, buffer);
    if (auto font = std::dynamic_pointer_cast<FontObject>(found)) return CopyOut(font->font, size, buffer);
    // For a palette the answer is its number of entries, not the entries.
    if (auto palette = std::dynamic_pointer_cast<PaletteObject>(found)) {
        WORD count = static_cast<WORD>(palette->entries.size());
        return CopyOut(count, size, buffer);
    }
    return 0;
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto brush = std::make_shared<BrushObject>();
    brush->color = color;
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto source = FindAs<BitmapObject>(bitmap);
    if (!source) return nullptr;
    auto brush = std::make_shared<BrushObject>();
    brush->style = BS_PATTERN;
    // The brush keeps a copy: the bitmap may be deleted once the brush exists.
    brush->pattern = std::make_shared<PixelBuffer>(source->pixels->Width(), source->pixels->Height(),
                                                   source->pixels->Bits());
    brush->pattern->palette = source->pixels->palette;
    for (int y = 0; y < source->pixels->Height(); ++y)
        std::memcpy(brush->pattern->Row(y), source->pixels->Row(y), source->pixels->Stride());
    return static_cast<HBRUSH>(AddObject(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush)
{
    if (!logBrush) return nullptr;
    // The caller gets the shared stock brush, which it may still pass to DeleteObject: that
    // reports success and leaves the brush in place.
    if (logBrush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    return CreateSolidBrush(logBrush->lbColor);
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto pen = std::make_shared<PenObject>();
    pen->style = static_cast<UINT>(style);
    // Widths of zero or less become one pixel.
    pen->width = std::max(1, width);
    pen->color = color;
    return static_cast<HPEN>(AddObject(pen));
}

HFONT CreateFontIndirectA(const LOGFONTA* logFont)
{
    if (!logFont) return nullptr;
    auto font = std::make_shared<FontObject>();
    font->font = *logFont;
    // The caller's name may fill the whole array; FontFace reads it as a C string and would run
    // past the end without this terminator.
    font->font.lfFaceName[LF_FACESIZE - 1] = 0;
    return static_cast<HFONT>(AddObject(font));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCSTR face)
{
    LOGFONTA font{height,
                  width,
                  escapement,
                  orientation,
                  weight,
                  BYTE(italic),
                  BYTE(underline),
                  BYTE(strikeOut),
                  BYTE(charSet),
                  BYTE(outPrecision),
                  BYTE(clipPrecision),
                  BYTE(quality),
                  BYTE(pitchAndFamily),
                  {}};
    // The array starts zeroed and its last byte is not written, so a longer name is cut and still
    // terminated.
    if (face) std::strncpy(font.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&font);
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette)
{
    if (!logPalette || logPalette->palNumEntries == 0) return nullptr;
    auto palette = std::make_shared<PaletteObject>();
    // The entries run on past the end of the declared structure, so the caller's memory must
    // really hold palNumEntries of them.
    palette->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(AddObject(palette));
}

// Computes number * numerator / denominator with a 64-bit product, which two 32-bit factors cannot
// overflow. A zero denominator or a result outside 32 bits gives -1, which a caller can't tell
// from a true -1.
int MulDiv(int number, int numerator, int denominator)
{
    if (denominator == 0) return -1;
    int64_t product = static_cast<int64_t>(number) * numerator;
    // Rounded half away from zero, as Windows rounds.
    int64_t half = (denominator < 0 ? -denominator : denominator) / 2;
    // Division truncates toward zero, so half the divisor is added away from zero, by the sign of
    // the quotient: 5 * 1 / 2 becomes (5 + 1) / 2 = 3, and -5 * 1 / 2 becomes (-5 - 1) / 2 = -3.
    int64_t result = ((product < 0) != (denominator < 0)) ? (product - half) / denominator
                                                          : (product + half) / denominator;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}
