// Wrappers of drawing objects: owners of their handle unless attached for a
// moment; FromHandle gives temporary wrappers, freed with the thread.

#include <cstdio>
#include <memory>
#include <utility>
#include <unordered_map>

#include "afxwin.h"

namespace {

template <class Wrapper, class Handle>
Wrapper* Temporary(Handle handle)
{
    if (!handle) return nullptr;
    thread_local std::unordered_map<Handle, std::unique_ptr<Wrapper>> temporaries;
    std::unique_ptr<Wrapper>& entry = temporaries[handle];
    if (!entry) {
        entry = std::make_unique<Wrapper>();
        entry->Attach(handle);
    }
    return entry.get();
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

BOOL CGdiObject::Attach(HGDIOBJ hObject)
{
    if (!hObject) return FALSE;
    m_hObject = hObject;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() { return std::exchange(m_hObject, nullptr); }

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

CFont* PASCAL CFont::FromHandle(HFONT hFont)
{
    // A temporary wrapper must not delete the font it only names.
    struct Borrowed : CFont {
        ~Borrowed() override { Detach(); }
    };
    return Temporary<Borrowed>(hFont);
}

BOOL CFont::CreatePointFont(int nPointSize, LPCTSTR lpszFaceName, CDC*)
{
    LOGFONT font{};
    // Tenths of a point at 96 dots per inch, as a character height.
    font.lfHeight = -::MulDiv(nPointSize, 96, 720);
    font.lfCharSet = DEFAULT_CHARSET;
    if (lpszFaceName) std::snprintf(font.lfFaceName, LF_FACESIZE, "%s", lpszFaceName);
    return CreateFontIndirect(&font);
}

CDC::~CDC() { DeleteDC(); }

BOOL CDC::CreateCompatibleDC(CDC* pDC)
{
    if (!Attach(::CreateCompatibleDC(pDC ? pDC->m_hDC : nullptr))) return FALSE;
    m_bOwned = true;
    return TRUE;
}

// Only a DC this wrapper made is deleted; an attached one is let go.
BOOL CDC::DeleteDC()
{
    HDC dc = Detach();
    if (!dc || !std::exchange(m_bOwned, false)) return FALSE;
    return ::DeleteDC(dc);
}

namespace {

// A wrapper of an object someone else owns.
struct BorrowedObject : CGdiObject {
    ~BorrowedObject() override { Detach(); }
};

}  // namespace

CGdiObject* CDC::SelectObject(CGdiObject* pObject)
{
    return pObject ? Temporary<BorrowedObject>(::SelectObject(m_hDC, pObject->m_hObject)) : nullptr;
}

namespace {

// A typed wrapper of a replaced object, which someone else owns.
template <class Object>
struct Borrowed : Object {
    ~Borrowed() override { this->Detach(); }
};

template <class Object>
Object* SelectTyped(HDC dc, Object* object)
{
    return object ? Temporary<Borrowed<Object>>(::SelectObject(dc, object->m_hObject)) : nullptr;
}

}  // namespace

CBitmap* CDC::SelectObject(CBitmap* pBitmap) { return SelectTyped(m_hDC, pBitmap); }
CBrush* CDC::SelectObject(CBrush* pBrush) { return SelectTyped(m_hDC, pBrush); }
CPen* CDC::SelectObject(CPen* pPen) { return SelectTyped(m_hDC, pPen); }
CFont* CDC::SelectObject(CFont* pFont) { return SelectTyped(m_hDC, pFont); }

int CDC::SelectClipRgn(CRgn* pRgn) { return ::SelectClipRgn(m_hDC, pRgn ? static_cast<HRGN>(*pRgn) : nullptr); }

BOOL CDC::CreateIC(LPCSTR lpszDriverName, LPCSTR lpszDeviceName, LPCSTR lpszOutput, const void* lpInitData)
{
    if (!Attach(::CreateICA(lpszDriverName, lpszDeviceName, lpszOutput, lpInitData))) return FALSE;
    m_bOwned = true;
    return TRUE;
}

CGdiObject* CDC::SelectStockObject(int nIndex) { return Temporary<BorrowedObject>(::SelectObject(m_hDC, ::GetStockObject(nIndex))); }

void CDC::FillSolidRect(LPCRECT lpRect, COLORREF clr)
{
    HBRUSH brush = ::CreateSolidBrush(clr);
    ::FillRect(m_hDC, lpRect, brush);
    ::DeleteObject(brush);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT rect{x, y, x + cx, y + cy};
    FillSolidRect(&rect, clr);
}

namespace {

// The band `size` thick inside `rect`; empty for an empty rectangle or a zero size.
void FrameRegion(CRgn& frame, LPCRECT rect, SIZE size)
{
    CRect outer = rect ? CRect(rect) : CRect();
    outer.NormalizeRect();
    if (outer.IsRectEmpty() || (size.cx <= 0 && size.cy <= 0)) {
        frame.CreateRectRgn(0, 0, 0, 0);
        return;
    }
    CRect inner = outer;
    inner.DeflateRect(size.cx, size.cy);
    frame.CreateRectRgnIndirect(&outer);
    if (inner.IsRectEmpty()) return;
    CRgn hole;
    hole.CreateRectRgnIndirect(&inner);
    frame.CombineRgn(&frame, &hole, RGN_DIFF);
}

// Inverts `area` (logical coordinates) with `brush` through PATINVERT.
void InvertWithBrush(HDC dc, const CRgn& area, CBrush& brush)
{
    CRect box;
    if (area.GetRgnBox(&box) == NULLREGION) return;
    const int saved = ::SaveDC(dc);
    // The clip region is in device coordinates.
    POINT viewport{};
    ::GetViewportOrgEx(dc, &viewport);
    CRgn clip;
    clip.CreateRectRgn(0, 0, 0, 0);
    clip.CombineRgn(&area, nullptr, RGN_COPY);
    clip.OffsetRgn(viewport.x, viewport.y);
    ::ExtSelectClipRgn(dc, clip, RGN_AND);
    ::SelectObject(dc, brush);
    ::PatBlt(dc, box.left, box.top, box.Width(), box.Height(), PATINVERT);
    ::RestoreDC(dc, saved);
}

}  // namespace

CBrush* PASCAL CDC::GetHalftoneBrush()
{
    static CBrush* halftone = [] {
        // Rows of a monochrome bitmap are padded to 16 bits.
        const BYTE rows[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
        HBITMAP pattern = ::CreateBitmap(8, 8, 1, 1, rows);
        auto* brush = new CBrush;
        brush->Attach(::CreatePatternBrush(pattern));
        ::DeleteObject(pattern);
        return brush;
    }();
    return halftone;
}

void CDC::DrawDragRect(LPCRECT lpRect, SIZE size, LPCRECT lpRectLast, SIZE sizeLast, CBrush* pBrush, CBrush* pBrushLast)
{
    CBrush* brush = pBrush ? pBrush : GetHalftoneBrush();
    CBrush* brushLast = pBrushLast ? pBrushLast : brush;
    CRgn frame, lastFrame;
    FrameRegion(frame, lpRect, size);
    FrameRegion(lastFrame, lpRectLast, sizeLast);
    if (brush->m_hObject == brushLast->m_hObject) {
        // What both frames cover is already inverted and stays so.
        frame.CombineRgn(&frame, &lastFrame, RGN_XOR);
        InvertWithBrush(m_hDC, frame, *brush);
        return;
    }
    InvertWithBrush(m_hDC, lastFrame, *brushLast);
    InvertWithBrush(m_hDC, frame, *brush);
}

CSize CDC::GetTextExtent(LPCSTR lpszString, int nCount) const
{
    SIZE size{};
    ::GetTextExtentPoint32A(m_hDC, lpszString, nCount, &size);
    return CSize(size);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* pDC, int nWidth, int nHeight)
{
    return Attach(::CreateCompatibleBitmap(pDC ? pDC->m_hDC : nullptr, nWidth, nHeight));
}

CDC* PASCAL CDC::FromHandle(HDC hDC) { return Temporary<CDC>(hDC); }

CDC* CWnd::GetDC() { return CDC::FromHandle(::GetDC(m_hWnd)); }

CDC* CWnd::GetWindowDC() { return CDC::FromHandle(::GetWindowDC(m_hWnd)); }

int CWnd::ReleaseDC(CDC* pDC) { return pDC ? ::ReleaseDC(m_hWnd, pDC->Detach()) : 0; }

BOOL CDC::Attach(HDC hDC)
{
    if (!hDC) return FALSE;
    m_hDC = m_hAttribDC = hDC;
    return TRUE;
}

HDC CDC::Detach()
{
    m_hAttribDC = nullptr;
    return std::exchange(m_hDC, nullptr);
}
