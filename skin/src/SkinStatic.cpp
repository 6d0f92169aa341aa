#include "SkinStatic.h"

#include <algorithm>
#include <cstring>

#include "SkinLoading.h"

namespace {

// A face name holds at most 31 characters and its terminator.
constexpr size_t kFaceNameLength = LF_FACESIZE - 1;

}  // namespace

BEGIN_MESSAGE_MAP(CSkinStatic, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CSkinStatic::CSkinStatic() : m_crBack(::GetSysColor(COLOR_WINDOW)), m_crText(::GetSysColor(COLOR_WINDOWTEXT))
{
    // A font of our own in the stock font's description, so that changing
    // and deleting it never touches the stock object.
    LOGFONT description{};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(description), &description);
    m_font.CreateFontIndirect(&description);
}

void CSkinStatic::SetText(LPCTSTR lpszText)
{
    m_strText = lpszText;
    if (::IsWindow(m_hWnd)) Invalidate(TRUE);
}

void CSkinStatic::SetBackColor(COLORREF crBack)
{
    m_nStyle = kBackColor;
    m_crBack = crBack;
}

template <typename Source>
BOOL CSkinStatic::LoadBack(const Source& source)
{
    if (!skin_impl::LoadSkinBitmap(m_bmpBack, source)) return FALSE;
    m_nStyle = kBackBitmap;
    SetSize(m_bmpBack.GetWidth(), m_bmpBack.GetHeight());
    return TRUE;
}

BOOL CSkinStatic::LoadBackBitmap(UINT nId) { return LoadBack(nId); }
BOOL CSkinStatic::LoadBackBitmapFile(LPCTSTR lpszPath) { return LoadBack(lpszPath); }

template <typename Change>
void CSkinStatic::ChangeFont(Change change)
{
    LOGFONT description{};
    m_font.GetLogFont(&description);
    change(description);
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&description);
}

void CSkinStatic::SetFontSize(int nWidth, int nHeight)
{
    // Sizes come from skin files. A font taller or wider than the screen shows
    // no more of its text, but costs its size squared to draw; the sign (cell
    // or character height) stays.
    const int nMaxWidth = ::GetSystemMetrics(SM_CXSCREEN), nMaxHeight = ::GetSystemMetrics(SM_CYSCREEN);
    ChangeFont([&](LOGFONT& font) {
        font.lfWidth = std::clamp(nWidth, -nMaxWidth, nMaxWidth);
        font.lfHeight = std::clamp(nHeight, -nMaxHeight, nMaxHeight);
    });
}

void CSkinStatic::SetFontCharSet(int nCharSet)
{
    ChangeFont([&](LOGFONT& font) { font.lfCharSet = static_cast<BYTE>(nCharSet); });
}

void CSkinStatic::SetFontFaceName(LPCTSTR lpszFaceName)
{
    ChangeFont([&](LOGFONT& font) {
        std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
        std::strncpy(font.lfFaceName, lpszFaceName, kFaceNameLength);
    });
}

void CSkinStatic::SetFontItalic(BYTE bItalic)
{
    ChangeFont([&](LOGFONT& font) { font.lfItalic = bItalic; });
}

void CSkinStatic::InvalidateParentArea()
{
    if (!::IsWindow(m_hWnd)) return;
    CWnd* parent = GetParent();
    if (!parent) return;
    CRect area;
    GetWindowRect(&area);
    parent->ScreenToClient(&area);
    parent->InvalidateRect(&area, TRUE);
}

// A text without a background of its own lies on its parent's picture, which
// the parent's erasing draws; the parent clips its children, so the static
// has it drawn under itself before every text, or an old, longer text would
// stay visible beside a new one.
void CSkinStatic::DrawParentBackground(CDC* pDC)
{
    CWnd* parent = GetParent();
    if (!parent) return;
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    ::ScreenToClient(parent->GetSafeHwnd(), &origin);
    POINT old{};
    ::OffsetViewportOrgEx(pDC->GetSafeHdc(), -origin.x, -origin.y, &old);
    parent->SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(pDC->GetSafeHdc()));
    ::SetViewportOrgEx(pDC->GetSafeHdc(), old.x, old.y, nullptr);
}

void CSkinStatic::Draw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    if (m_nStyle == kBackColor)
        pDC->FillSolidRect(&client, m_crBack);
    else if (m_nStyle == kBackBitmap && m_bmpBack.GetSafeHandle())
        m_bmpBack.DrawInRect(pDC, client);
    else
        DrawParentBackground(pDC);

    CFont* oldFont = pDC->SelectObject(&m_font);
    const int oldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF oldColor = pDC->SetTextColor(m_crText);
    // One line, centred vertically when it is lower than the static.
    const CSize extent = pDC->GetTextExtent(m_strText);
    CRect text = client;
    if (extent.cy < client.Height()) text.DeflateRect(0, (client.Height() - extent.cy) / 2);
    pDC->DrawText(m_strText, &text, 0);
    pDC->SetTextColor(oldColor);
    pDC->SetBkMode(oldMode);
    pDC->SelectObject(oldFont);
}

void CSkinStatic::PreSubclassWindow()
{
    SetWindowText(m_strText);
    SetWindowPos(nullptr, m_nX, m_nY, m_nWidth, m_nHeight, SWP_NOZORDER);
    InvalidateParentArea();
    CStatic::PreSubclassWindow();
}

void CSkinStatic::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}
