#include "SkinBackground.h"

#include <algorithm>

#include "SkinLoading.h"

namespace {

// The backgrounds attached to windows, found by the shared window procedure.
CMapPtrToPtr& AttachedBackgrounds()
{
    static CMapPtrToPtr* map = new CMapPtrToPtr;
    return *map;
}

}  // namespace

CSkinBackground::~CSkinBackground() { Detach(); }

BOOL CSkinBackground::LoadFromFile(LPCTSTR lpszPath, COLORREF transparent, BOOL bTransparent)
{
    return TakeLoaded(m_bmpBack.LoadFromFile(lpszPath), transparent, bTransparent);
}

BOOL CSkinBackground::LoadFromResource(UINT nId, COLORREF transparent, BOOL bTransparent)
{
    return TakeLoaded(skin_impl::LoadSkinBitmap(m_bmpBack, nId), transparent, bTransparent);
}

BOOL CSkinBackground::TakeLoaded(BOOL bLoaded, COLORREF transparent, BOOL bTransparent)
{
    if (!bLoaded) return FALSE;
    m_nStyle = kBackBitmap;
    m_crTransparent = transparent;
    m_bTransparent = bTransparent;
    return BuildRegion();
}

BOOL CSkinBackground::BuildRegion()
{
    m_nWidth = m_bmpBack.GetWidth();
    m_nHeight = m_bmpBack.GetHeight();
    if (m_bTransparent) return CreateRegionFromColorRuns(&m_rgn, &m_bmpBack, m_crTransparent);
    m_rgn.DeleteObject();
    m_rgn.CreateRectRgn(0, 0, m_nWidth, m_nHeight);
    return TRUE;
}

void CSkinBackground::SetSize(int cx, int cy)
{
    // Sizes come from skin files: a window larger than the screen shows no
    // more of itself, and costs its whole area at every paint.
    m_nWidth = std::min(cx, ::GetSystemMetrics(SM_CXSCREEN));
    m_nHeight = std::min(cy, ::GetSystemMetrics(SM_CYSCREEN));
    m_rgn.DeleteObject();
    m_rgn.CreateRectRgn(0, 0, m_nWidth, m_nHeight);
}

void CSkinBackground::SetBackColor(COLORREF crBack)
{
    m_nStyle = kBackColor;
    m_crBack = crBack;
}

BOOL CSkinBackground::Attach(HWND hWnd)
{
    if (!hWnd || !::IsWindow(hWnd)) return FALSE;
    if (m_hWnd && m_hWnd != hWnd) Detach();

    CRect place;
    ::GetWindowRect(hWnd, &place);
    if (HWND parent = ::GetParent(hWnd); parent && (::GetWindowLongA(hWnd, GWL_STYLE) & WS_CHILD))
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<LPPOINT>(&place), 2);
    ::MoveWindow(hWnd, place.left, place.top, m_nWidth, m_nHeight, TRUE);
    // The window owns the region from here on.
    if (m_rgn.GetSafeHandle()) ::SetWindowRgn(hWnd, static_cast<HRGN>(m_rgn.Detach()), TRUE);
    if (m_hWnd == hWnd) return TRUE;

    // A window may carry several backgrounds: the latest paints, and the one
    // before it paints again once the latest is detached.
    m_pEarlier = FromHandle(hWnd);
    m_hWnd = hWnd;
    AttachedBackgrounds().SetAt(hWnd, this);
    if (m_pEarlier) {
        m_pfnOldProc = m_pEarlier->m_pfnOldProc;  // the skin procedure is in place already
        return TRUE;
    }
    m_pfnOldProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CSkinBackground::SkinWindowProc)));
    return TRUE;
}

void CSkinBackground::Detach()
{
    if (!m_hWnd) return;
    CSkinBackground* latest = FromHandle(m_hWnd);
    if (latest == this) {
        if (m_pEarlier) {
            AttachedBackgrounds().SetAt(m_hWnd, m_pEarlier);
        } else {
            AttachedBackgrounds().RemoveKey(m_hWnd);
            if (::IsWindow(m_hWnd)) ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnOldProc));
        }
    } else {
        for (CSkinBackground* later = latest; later; later = later->m_pEarlier)
            if (later->m_pEarlier == this) {
                later->m_pEarlier = m_pEarlier;
                break;
            }
    }
    m_hWnd = nullptr;
    m_pEarlier = nullptr;
    m_pfnOldProc = nullptr;
}

BOOL CSkinBackground::Paint(CDC* pDC)
{
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    switch (m_nStyle) {
    case kBackColor: pDC->FillSolidRect(&client, m_crBack); return TRUE;
    case kBackBitmap: m_bmpBack.DrawInRect(pDC, client); return TRUE;
    default: return FALSE;
    }
}

CSkinBackground* CSkinBackground::FromHandle(HWND hWnd)
{
    void* attached = nullptr;
    return AttachedBackgrounds().Lookup(hWnd, attached) ? static_cast<CSkinBackground*>(attached) : nullptr;
}

LRESULT CALLBACK CSkinBackground::SkinWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSkinBackground* background = FromHandle(hWnd);
    if (message == WM_ERASEBKGND && background) {
        background->Paint(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
        return 1;
    }
    // Only an attached window reaches this procedure, so it has its kept one.
    WNDPROC kept = background ? background->m_pfnOldProc : nullptr;
    return kept ? ::CallWindowProcA(kept, hWnd, message, wParam, lParam) : ::DefWindowProcA(hWnd, message, wParam, lParam);
}
