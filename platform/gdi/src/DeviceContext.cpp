#include "DeviceContext.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

#include "errhandlingapi.h"
#include "winerror.h"

namespace platform::gdi_impl {

namespace {

// The display: 1024 x 768 at 32 bits, 96 dots an inch, no palette.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kScreenBits = 32;
constexpr int kDotsPerInch = 96;

std::shared_ptr<BitmapObject> DefaultBitmap()
{
    static std::shared_ptr<BitmapObject> bitmap = [] {
        auto made = std::make_shared<BitmapObject>();
        made->pixels = std::make_shared<PixelBuffer>(1, 1, 1);
        made->stock = true;
        AddObject(made);
        return made;
    }();
    return bitmap;
}

DcState DefaultState()
{
    DcState state;
    state.brush = std::static_pointer_cast<BrushObject>(StockObject(WHITE_BRUSH));
    state.pen = std::static_pointer_cast<PenObject>(StockObject(BLACK_PEN));
    state.font = std::static_pointer_cast<FontObject>(StockObject(SYSTEM_FONT));
    state.palette = std::static_pointer_cast<PaletteObject>(StockObject(DEFAULT_PALETTE));
    return state;
}

HDC AddDc(std::shared_ptr<DeviceContext> dc)
{
    dc->state = DefaultState();
    if (dc->kind == DcKind::Memory) dc->state.bitmap = DefaultBitmap();
    return static_cast<HDC>(AddObject(std::move(dc)));
}

// The DC's whole area in its own device coordinates.
Region DeviceArea(const DeviceContext& dc)
{
    if (dc.kind == DcKind::Surface) {
        Region area = dc.visible;
        area.Offset(-dc.origin.x, -dc.origin.y);
        return area;
    }
    auto target = dc.Target();
    return target ? Region(RECT{0, 0, target->Width(), target->Height()}) : Region();
}

RECT LogicalToDevice(const DeviceContext& dc, int left, int top, int right, int bottom)
{
    const POINT& v = dc.state.viewport;
    return RECT{left + v.x, top + v.y, right + v.x, bottom + v.y};
}

int ChangeClip(HDC handle, const std::function<Region(const Region&)>& change)
{
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    Region current = dc->state.clip ? *dc->state.clip : DeviceArea(*dc);
    dc->state.clip = change(current);
    return dc->state.clip->Complexity();
}

template <typename Member, typename Value>
Value Exchange(HDC handle, Member member, Value value, Value failure)
{
    auto dc = FindDc(handle);
    if (!dc) return failure;
    Value old = dc->state.*member;
    dc->state.*member = value;
    return old;
}

template <typename Member, typename Value>
Value Read(HDC handle, Member member, Value failure)
{
    auto dc = FindDc(handle);
    return dc ? dc->state.*member : failure;
}

}  // namespace

std::shared_ptr<PixelBuffer> DeviceContext::Target() const
{
    if (kind == DcKind::Surface) return surface;
    if (kind == DcKind::Memory && state.bitmap) return state.bitmap->pixels;
    return nullptr;
}

Region DeviceContext::DrawableArea() const
{
    Region area = DeviceArea(*this);
    if (state.clip) area = area.Intersect(*state.clip);
    area.Offset(origin.x, origin.y);
    return area;
}

POINT DeviceContext::ToTarget(int x, int y) const
{
    POINT offset = TargetOffset();
    return POINT{x + offset.x, y + offset.y};
}

std::shared_ptr<DeviceContext> FindDc(HDC dc)
{
    auto found = FindAs<DeviceContext>(dc);
    if (!found) SetLastError(ERROR_INVALID_HANDLE);
    return found;
}

bool ForEachDrawable(DeviceContext& dc, const RECT& area, const std::function<void(PixelBuffer&, const RECT&)>& draw)
{
    auto target = dc.Target();
    if (!target) return false;
    std::lock_guard lock(target->Lock());
    // A window's area may reach past the pixels its surface holds.
    Region pieces = dc.DrawableArea().Intersect(Region(area)).Intersect(
        Region(RECT{0, 0, target->Width(), target->Height()}));
    for (const RECT& piece : pieces.Rects()) draw(*target, piece);
    if (!pieces.Empty()) target->AddDamage(pieces.Box());
    return true;
}

uint32_t TargetValue(const PixelBuffer& target, COLORREF color)
{
    if (target.Bits() != 1) return target.ValueOf(color);
    int luminance = (GetRValue(color) * 30 + GetGValue(color) * 59 + GetBValue(color) * 11) / 100;
    return luminance >= 128 ? 1 : 0;
}

uint32_t ApplyRop3(BYTE rop, uint32_t pattern, uint32_t source, uint32_t destination)
{
    switch (rop) {
    case 0xCC: return source;
    case 0xF0: return pattern;
    case 0x88: return source & destination;
    case 0xEE: return source | destination;
    case 0x66: return source ^ destination;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFFFF;
    default: break;
    }
    // Each set bit of the table names one combination of pattern, source and
    // destination bits (the bit's index = 4P + 2S + D) whose result is 1.
    uint32_t result = 0;
    for (int index = 0; index < 8; ++index) {
        if (!((rop >> index) & 1)) continue;
        uint32_t p = (index & 4) ? pattern : ~pattern;
        uint32_t s = (index & 2) ? source : ~source;
        uint32_t d = (index & 1) ? destination : ~destination;
        result |= p & s & d;
    }
    return result;
}

COLORREF SystemColor(int index)
{
    switch (index) {
    case COLOR_SCROLLBAR: return RGB(212, 208, 200);
    case COLOR_BACKGROUND: return RGB(58, 110, 165);
    case COLOR_ACTIVECAPTION: return RGB(10, 36, 106);
    case COLOR_INACTIVECAPTION: return RGB(128, 128, 128);
    case COLOR_MENU:
    case COLOR_BTNFACE:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
    case COLOR_3DLIGHT: return RGB(212, 208, 200);
    case COLOR_WINDOW:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT:
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME:
    case COLOR_MENUTEXT:
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_INFOTEXT: return RGB(0, 0, 0);
    case COLOR_APPWORKSPACE: return RGB(128, 128, 128);
    case COLOR_HIGHLIGHT: return RGB(10, 36, 106);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT: return RGB(128, 128, 128);
    case COLOR_INACTIVECAPTIONTEXT: return RGB(212, 208, 200);
    case COLOR_3DDKSHADOW: return RGB(64, 64, 64);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    case COLOR_HOTLIGHT: return RGB(0, 0, 128);
    default: return 0;
    }
}

std::shared_ptr<BrushObject> BrushFromHandle(HBRUSH brush)
{
    auto value = reinterpret_cast<uintptr_t>(brush);
    if (value > 0 && value <= COLOR_HOTLIGHT + 1) {
        auto system = std::make_shared<BrushObject>();
        system->color = SystemColor(static_cast<int>(value) - 1);
        return system;
    }
    return FindAs<BrushObject>(brush);
}

}  // namespace platform::gdi_impl

using namespace platform::gdi_impl;

HDC platform::gdi::CreateSurfaceDC(std::shared_ptr<PixelBuffer> surface, POINT origin, const Region& visible)
{
    auto dc = std::make_shared<DeviceContext>();
    dc->kind = DcKind::Surface;
    dc->surface = std::move(surface);
    dc->origin = origin;
    dc->visible = visible;
    return AddDc(std::move(dc));
}

HDC CreateCompatibleDC(HDC dc)
{
    if (dc && !FindDc(dc)) return nullptr;
    auto memory = std::make_shared<DeviceContext>();
    memory->kind = DcKind::Memory;
    return AddDc(std::move(memory));
}

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode)
{
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    // The whole screen, drawn into a private desktop picture nobody shows.
    static auto desktop = std::make_shared<PixelBuffer>(kScreenWidth, kScreenHeight, kScreenBits);
    return platform::gdi::CreateSurfaceDC(desktop, POINT{0, 0}, Region(RECT{0, 0, kScreenWidth, kScreenHeight}));
}

HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode)
{
    if (!driver || strcasecmp(driver, "DISPLAY") != 0) return nullptr;
    auto information = std::make_shared<DeviceContext>();
    information->kind = DcKind::Information;
    return AddDc(std::move(information));
}

BOOL DeleteDC(HDC dc)
{
    if (!FindDc(dc)) return FALSE;
    return RemoveObject(dc) ? TRUE : FALSE;
}

int SaveDC(HDC handle)
{
    auto dc = FindDc(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int saved)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    int index = saved < 0 ? count + saved : saved - 1;  // -1 is the last saved state
    if (index < 0 || index >= count) return FALSE;
    dc->state = dc->saved[index];
    dc->saved.resize(index);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index)
{
    auto dc = FindDc(handle);
    if (!dc) return 0;
    auto target = dc->Target();
    bool memory = dc->kind == DcKind::Memory;
    switch (index) {
    case HORZRES: return memory && target ? target->Width() : kScreenWidth;
    case VERTRES: return memory && target ? target->Height() : kScreenHeight;
    case HORZSIZE: return kScreenWidth * 254 / (kDotsPerInch * 10);
    case VERTSIZE: return kScreenHeight * 254 / (kDotsPerInch * 10);
    case BITSPIXEL: return memory && target ? target->Bits() : kScreenBits;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB;
    case LOGPIXELSX:
    case LOGPIXELSY: return kDotsPerInch;
    case SIZEPALETTE: return 0;
    case COLORRES: return 24;
    default: return 0;
    }
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object)
{
    auto dc = FindDc(handle);
    auto found = FindObject(object);
    if (!dc || !found) return nullptr;
    DcState& state = dc->state;
    if (auto bitmap = std::dynamic_pointer_cast<BitmapObject>(found)) {
        if (dc->kind != DcKind::Memory) return nullptr;
        // Whatever draws on the DC now draws into this bitmap alone.
        OwnPixels(*bitmap);
        HGDIOBJ old = HandleOf(state.bitmap);
        state.bitmap = bitmap;
        state.clip.reset();  // a new bitmap brings its own extent
        return old;
    }
    if (auto brush = std::dynamic_pointer_cast<BrushObject>(found)) {
        HGDIOBJ old = HandleOf(state.brush);
        state.brush = brush;
        return old;
    }
    if (auto pen = std::dynamic_pointer_cast<PenObject>(found)) {
        HGDIOBJ old = HandleOf(state.pen);
        state.pen = pen;
        return old;
    }
    if (auto font = std::dynamic_pointer_cast<FontObject>(found)) {
        HGDIOBJ old = HandleOf(state.font);
        state.font = font;
        return old;
    }
    if (std::dynamic_pointer_cast<RegionObject>(found)) {
        return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(SelectClipRgn(handle, static_cast<HRGN>(object))));
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type)
{
    auto dc = FindDc(handle);
    if (!dc) return nullptr;
    switch (type) {
    case OBJ_BITMAP: return HandleOf(dc->state.bitmap);
    case OBJ_BRUSH: return HandleOf(dc->state.brush);
    case OBJ_PEN: return HandleOf(dc->state.pen);
    case OBJ_FONT: return HandleOf(dc->state.font);
    case OBJ_PAL: return HandleOf(dc->state.palette);
    default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL forceBackground)
{
    auto dc = FindDc(handle);
    auto found = FindAs<PaletteObject>(palette);
    if (!dc || !found) return nullptr;
    HGDIOBJ old = HandleOf(dc->state.palette);
    dc->state.palette = found;
    return static_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC dc) { return FindDc(dc) ? 0 : UINT(GDI_ERROR); }

COLORREF SetBkColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::bkColor, color, CLR_INVALID); }
COLORREF GetBkColor(HDC dc) { return Read(dc, &DcState::bkColor, CLR_INVALID); }
COLORREF SetTextColor(HDC dc, COLORREF color) { return Exchange(dc, &DcState::textColor, color, CLR_INVALID); }
COLORREF GetTextColor(HDC dc) { return Read(dc, &DcState::textColor, CLR_INVALID); }
UINT SetTextAlign(HDC dc, UINT align) { return Exchange(dc, &DcState::textAlign, align, UINT(GDI_ERROR)); }
UINT GetTextAlign(HDC dc) { return Read(dc, &DcState::textAlign, UINT(GDI_ERROR)); }

int SetBkMode(HDC dc, int mode)
{
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Exchange(dc, &DcState::bkMode, mode, 0);
}
int GetBkMode(HDC dc) { return Read(dc, &DcState::bkMode, 0); }

int SetROP2(HDC dc, int mode)
{
    if (mode < R2_BLACK || mode > R2_WHITE) return 0;
    return Exchange(dc, &DcState::rop2, mode, 0);
}
int GetROP2(HDC dc) { return Read(dc, &DcState::rop2, 0); }

int SetStretchBltMode(HDC dc, int mode)
{
    if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
    return Exchange(dc, &DcState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC dc) { return Read(dc, &DcState::stretchMode, 0); }

BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT old)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewport;
    dc->state.viewport = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, LPPOINT origin)
{
    auto dc = FindDc(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.viewport;
    return TRUE;
}

BOOL OffsetViewportOrgEx(HDC handle, int x, int y, LPPOINT old)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewport;
    dc->state.viewport.x += x;
    dc->state.viewport.y += y;
    return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old)
{
    if (old) *old = POINT{0, 0};
    return FindDc(dc) ? TRUE : FALSE;
}

int SelectClipRgn(HDC handle, HRGN region) { return ExtSelectClipRgn(handle, region, RGN_COPY); }

int ExtSelectClipRgn(HDC handle, HRGN region, int mode)
{
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    auto found = FindAs<RegionObject>(region);
    if (!found) {
        if (mode != RGN_COPY) return ERROR;
        dc->state.clip.reset();  // a null region removes the clipping
        return DeviceArea(*dc).Complexity();
    }
    const Region& given = found->region;
    return ChangeClip(handle, [&](const Region& current) {
        switch (mode) {
        case RGN_AND: return current.Intersect(given);
        case RGN_OR: return current.Unite(given);
        case RGN_XOR: return current.Xor(given);
        case RGN_DIFF: return current.Subtract(given);
        default: return given;
        }
    });
}

int GetClipRgn(HDC handle, HRGN region)
{
    auto dc = FindDc(handle);
    auto target = FindAs<RegionObject>(region);
    if (!dc || !target) return -1;
    if (!dc->state.clip) return 0;
    target->region = *dc->state.clip;
    return 1;
}

int GetClipBox(HDC handle, LPRECT box)
{
    auto dc = FindDc(handle);
    if (!dc || !box) return ERROR;
    Region area = dc->DrawableArea();
    POINT offset = dc->TargetOffset();
    area.Offset(-offset.x, -offset.y);
    *box = area.Box();
    return area.Complexity();
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    Region cut(LogicalToDevice(*dc, left, top, right, bottom));
    return ChangeClip(handle, [&](const Region& current) { return current.Subtract(cut); });
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    auto dc = FindDc(handle);
    if (!dc) return ERROR;
    Region keep(LogicalToDevice(*dc, left, top, right, bottom));
    return ChangeClip(handle, [&](const Region& current) { return current.Intersect(keep); });
}

BOOL PtVisible(HDC handle, int x, int y)
{
    auto dc = FindDc(handle);
    if (!dc) return FALSE;
    POINT point = dc->ToTarget(x, y);
    return dc->DrawableArea().Contains(point.x, point.y) ? TRUE : FALSE;
}

DWORD GetSysColor(int index) { return SystemColor(index); }

HBRUSH GetSysColorBrush(int index)
{
    // One brush per colour for the life of the process, as Windows keeps them.
    static std::mutex mutex;
    static HBRUSH brushes[COLOR_HOTLIGHT + 1] = {};
    if (index < 0 || index > COLOR_HOTLIGHT) return nullptr;
    std::lock_guard lock(mutex);
    if (!brushes[index]) {
        auto brush = std::make_shared<BrushObject>();
        brush->color = SystemColor(index);
        brush->stock = true;
        brushes[index] = static_cast<HBRUSH>(AddObject(brush));
    }
    return brushes[index];
}

BOOL GdiFlush() { return TRUE; }
