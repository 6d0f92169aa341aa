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

// Menus share the drawing objects' temporaries.
CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) { return Temporary<Borrowed<CMenu>>(hMenu); }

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
