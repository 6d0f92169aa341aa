// The framework's drawing wrappers: GDI objects (CGdiObject, CBitmap, CRgn,
// CBrush, CPen, CFont) and device contexts (CDC). Each wrapper owns the
// handle it created or attached and deletes it with itself.
#pragma once

#include "afx.h"
#include "atltypes.h"

#include <type_traits>

// The module resources are loaded from: the one AfxSetResourceHandle named
// last, else the program.
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE resources);

class CGdiObject : public CObject {
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override { DeleteObject(); }
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object)
    {
        if (!object) return FALSE;
        m_hObject = object;
        return TRUE;
    }
    HGDIOBJ Detach()
    {
        HGDIOBJ object = m_hObject;
        m_hObject = nullptr;
        return object;
    }
    BOOL DeleteObject()
    {
        if (!m_hObject) return FALSE;
        return ::DeleteObject(Detach());
    }
    int GetObject(int size, LPVOID buffer) const { return ::GetObjectA(m_hObject, size, buffer); }
};

class CBitmap : public CGdiObject {
public:
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    BOOL LoadBitmap(UINT id) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCE(id))); }
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bits, const void* data)
    {
        return Attach(::CreateBitmap(width, height, planes, bits, data));
    }
    BOOL CreateCompatibleBitmap(class CDC* dc, int width, int height);
    int GetBitmap(BITMAP* bitmap) const { return GetObject(sizeof(BITMAP), bitmap); }
};

class CRgn : public CGdiObject {
public:
    operator HRGN() const { return static_cast<HRGN>(m_hObject); }
    BOOL CreateRectRgn(int left, int top, int right, int bottom)
    {
        return Attach(::CreateRectRgn(left, top, right, bottom));
    }
    BOOL CreateRectRgnIndirect(LPCRECT rect) { return Attach(::CreateRectRgnIndirect(rect)); }
    int CombineRgn(const CRgn* a, const CRgn* b, int mode)
    {
        return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
    }
    int OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
    BOOL PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }
    int GetRgnBox(LPRECT box) const { return ::GetRgnBox(*this, box); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    BOOL CreateSolidBrush(COLORREF color) { return Attach(::CreateSolidBrush(color)); }
};

class CPen : public CGdiObject {
public:
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    BOOL CreatePen(int style, int width, COLORREF color) { return Attach(::CreatePen(style, width, color)); }
};

class CFont : public CGdiObject {
public:
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    BOOL CreateFontIndirect(const LOGFONT* font) { return Attach(::CreateFontIndirectA(font)); }
    int GetLogFont(LOGFONT* font) const { return GetObject(sizeof(LOGFONT), font); }
};

class CDC : public CObject {
public:
    HDC m_hDC = nullptr;

    CDC() = default;
    ~CDC() override
    {
        if (m_hDC) ::DeleteDC(Detach());
    }
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    BOOL Attach(HDC dc)
    {
        if (!dc) return FALSE;
        m_hDC = dc;
        return TRUE;
    }
    HDC Detach()
    {
        HDC dc = m_hDC;
        m_hDC = nullptr;
        return dc;
    }
    BOOL CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }
    BOOL CreateIC(LPCSTR driver, LPCSTR device, LPCSTR output, const void* mode)
    {
        return Attach(::CreateICA(driver, device, output, mode));
    }
    BOOL DeleteDC()
    {
        if (!m_hDC) return FALSE;
        return ::DeleteDC(Detach());
    }

    // Selecting returns a pointer to a temporary wrapper of the old object,
    // as the framework's temporary handle map does; it lives until the next
    // selection of the same kind.
    CBitmap* SelectObject(CBitmap* bitmap) { return Select(bitmap, m_oldBitmap); }
    CBrush* SelectObject(CBrush* brush) { return Select(brush, m_oldBrush); }
    CPen* SelectObject(CPen* pen) { return Select(pen, m_oldPen); }
    CFont* SelectObject(CFont* font) { return Select(font, m_oldFont); }
    int SelectObject(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? HRGN(*region) : nullptr); }
    int SelectClipRgn(CRgn* region) { return SelectObject(region); }

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, DWORD rop)
    {
        return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY, rop);
    }
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sourceX, int sourceY, int sourceWidth,
                    int sourceHeight, DWORD rop)
    {
        return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sourceX, sourceY,
                            sourceWidth, sourceHeight, rop);
    }
    COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
    COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
    COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
    COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
    int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
    int SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }
    int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }
    UINT RealizePalette() { return ::RealizePalette(m_hDC); }
    void FillSolidRect(LPCRECT rect, COLORREF color)
    {
        ::SetBkColor(m_hDC, color);
        ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, rect, "", 0, nullptr);
    }
    int FillRect(LPCRECT rect, CBrush* brush) { return ::FillRect(m_hDC, rect, brush ? HBRUSH(*brush) : nullptr); }
    int DrawText(LPCSTR text, int length, LPRECT rect, UINT format)
    {
        return ::DrawTextA(m_hDC, text, length, rect, format);
    }
    BOOL TextOut(int x, int y, LPCSTR text, int length) { return ::TextOutA(m_hDC, x, y, text, length); }
    CSize GetTextExtent(LPCSTR text, int length) const
    {
        SIZE size{};
        ::GetTextExtentPoint32A(m_hDC, text, length, &size);
        return CSize(size.cx, size.cy);
    }

private:
    template <typename T>
    T* Select(T* object, std::type_identity_t<T>& old)
    {
        if (!object) return nullptr;
        HGDIOBJ previous = ::SelectObject(m_hDC, object->m_hObject);
        if (!previous) return nullptr;
        old.Detach();
        old.Attach(previous);
        return &old;
    }

    // Wrappers of the objects a selection replaced; they never delete them.
    template <typename T>
    struct Borrowed : T {
        ~Borrowed() override { this->Detach(); }
    };
    Borrowed<CBitmap> m_oldBitmap;
    Borrowed<CBrush> m_oldBrush;
    Borrowed<CPen> m_oldPen;
    Borrowed<CFont> m_oldFont;
};

inline BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc ? dc->m_hDC : nullptr, width, height));
}
