#include "SkinMultiSlider.h"

#include <algorithm>
#include <utility>


namespace {

// value x numerator / denominator, truncated toward zero, with the product
// kept exact however long the range is.
LONGLONG Scale(LONGLONG value, LONGLONG numerator, LONGLONG denominator)
{
    return static_cast<LONGLONG>(static_cast<__int128>(value) * numerator / denominator);
}

// Ranges shorter than this are laid out as if they were this long.
constexpr LONGLONG kShortestLaidOutRange = 100;

// A skin's edges and lines are coordinates in the track's bitmap; held to the
// range of window coordinates, no sum of them overflows when the slider lays
// itself out.
int Coordinate(int value) { return std::clamp(value, -32768, 32767); }

}  // namespace

BEGIN_MESSAGE_MAP(CSkinMultiSlider, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

BOOL CSkinMultiSlider::TakeEdges(BOOL bLoaded, int nStartEdge, int nEndEdge, int nMiddleLine, int nBandThickness)
{
    if (!bLoaded) return FALSE;
    m_nStartEdge = Coordinate(nStartEdge);
    m_nEndEdge = Coordinate(nEndEdge);
    m_nMiddleLine = Coordinate(nMiddleLine);
    m_nBandThickness = std::clamp(nBandThickness, 0, 32767);
    return TRUE;
}

BOOL CSkinMultiSlider::LoadFromResources(UINT trackId, UINT thumbId, int nStartEdge, int nEndEdge, int nMiddleLine,
                                         int nBandThickness, COLORREF transparent, BOOL bTransparent)
{
    return TakeEdges(m_parts.Load(trackId, thumbId, transparent, bTransparent), nStartEdge, nEndEdge, nMiddleLine,
                     nBandThickness);
}

BOOL CSkinMultiSlider::LoadFromFiles(LPCTSTR trackPath, LPCTSTR thumbPath, int nStartEdge, int nEndEdge,
                                     int nMiddleLine, int nBandThickness, COLORREF transparent, BOOL bTransparent)
{
    return TakeEdges(m_parts.Load(trackPath, thumbPath, transparent, bTransparent), nStartEdge, nEndEdge,
                     nMiddleLine, nBandThickness);
}

BOOL CSkinMultiSlider::BuildRegion() { return m_parts.Measure(); }

BOOL CSkinMultiSlider::SetHorizontal(BOOL bHorizontal) { return std::exchange(m_bHorizontal, bHorizontal); }

BOOL CSkinMultiSlider::SetRange(LONGLONG llMin, LONGLONG llMax, BOOL bRedraw)
{
    if (llMax < llMin) return FALSE;
    m_llMin = llMin;
    m_llMax = llMax;
    Redraw(bRedraw);
    return TRUE;
}

BOOL CSkinMultiSlider::SetSelection(LONGLONG llStart, LONGLONG llEnd, BOOL bRedraw)
{
    if (llStart < m_llMin || llStart > m_llMax || llEnd < m_llMin || llEnd > m_llMax || llStart > llEnd) return FALSE;
    m_llSelStart = llStart;
    m_llSelEnd = llEnd;
    Redraw(bRedraw);
    return TRUE;
}

BOOL CSkinMultiSlider::SetPos(LONGLONG llPos, BOOL bRedraw)
{
    if (llPos < m_llSelStart || llPos > m_llSelEnd) return FALSE;
    m_llPos = llPos;
    Redraw(bRedraw);
    return TRUE;
}

BOOL CSkinMultiSlider::OffsetPos(LONGLONG llDiff, BOOL bRedraw)
{
    // Limited in two steps, end first, as a selection that no longer lies
    // inside the range may have its start above its end.
    LONGLONG moved = m_llPos + llDiff;
    if (moved > m_llSelEnd) moved = m_llSelEnd;
    if (moved < m_llSelStart) moved = m_llSelStart;
    m_llPos = moved;
    Redraw(bRedraw);
    return TRUE;
}

BOOL CSkinMultiSlider::GetThumbRect(CRect& rect) const
{
    const LONGLONG shown = std::min(std::max(m_llPos, m_llSelStart), m_llSelEnd);
    const LONGLONG range = std::max(Range(), kShortestLaidOutRange);
    const LONGLONG offset = std::clamp<LONGLONG>(shown - m_llMin, 0, range);
    const int along = static_cast<int>(std::min<LONGLONG>(m_nStartEdge + Scale(Span(), offset, range), m_nEndEdge));
    const CPoint centre = m_bHorizontal ? CPoint(along, m_nMiddleLine) : CPoint(m_nMiddleLine, along);
    rect.left = centre.x - m_parts.GetThumbWidth() / 2;
    rect.top = centre.y - m_parts.GetThumbHeight() / 2;
    rect.right = rect.left + m_parts.GetThumbWidth();
    rect.bottom = rect.top + m_parts.GetThumbHeight();
    return TRUE;
}

BOOL CSkinMultiSlider::GetSelectionRect(CRect& rect) const
{
    const LONGLONG range = Range();
    const LONGLONG start = m_llSelStart - m_llMin;
    const LONGLONG end = std::min(m_llSelEnd - m_llMin, range);
    if (range <= 0 || end - start <= 0) return FALSE;
    const int alongStart = m_nStartEdge + static_cast<int>(Scale(Span(), start, range));
    const int alongLength = static_cast<int>(Scale(Span(), end - start, range));
    const int acrossStart = m_nMiddleLine - m_nBandThickness / 2;
    if (m_bHorizontal)
        rect.SetRect(alongStart, acrossStart, alongStart + alongLength, acrossStart + m_nBandThickness);
    else
        rect.SetRect(acrossStart, alongStart, acrossStart + m_nBandThickness, alongStart + alongLength);
    return TRUE;
}

void CSkinMultiSlider::Draw(CDC* pDC)
{
    CRect client;
    GetClientRect(&client);
    CRect band;
    const BOOL hasBand = GetSelectionRect(band);
    CRect thumb;
    GetThumbRect(thumb);
    m_parts.Draw(pDC, client, thumb, m_bHorizontal, hasBand ? &band : nullptr, m_crSelection);
}

void CSkinMultiSlider::PreSubclassWindow()
{
    SetWindowPos(nullptr, m_nX, m_nY, m_parts.GetTrackWidth(), m_parts.GetTrackHeight(), SWP_NOZORDER);
    CStatic::PreSubclassWindow();
}

void CSkinMultiSlider::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

BOOL CSkinMultiSlider::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinMultiSlider::OnLButtonDown(UINT, CPoint point)
{
    m_bDragging = FALSE;
    CRect thumb;
    GetThumbRect(thumb);
    if (thumb.PtInRect(point)) {
        m_bDragging = TRUE;
        SetCapture();
        m_nLast = Along(point);
    }
    Default();
}

void CSkinMultiSlider::OnMouseMove(UINT, CPoint point)
{
    const int along = Along(point);
    // Each move converts only its distance from the previous one.
    if (m_bDragging && along != m_nLast && m_parts.GetTrackWidth() != 0 && Span() != 0) {
        OffsetPos(Scale(Range(), along - m_nLast, Span()), TRUE);
        m_nLast = along;
    }
    Default();
}

void CSkinMultiSlider::OnLButtonUp(UINT, CPoint point)
{
    ::ReleaseCapture();
    // A drag along a track of no length moved nothing, so it tells nothing.
    if (m_bDragging && Span() == 0) m_bDragging = FALSE;
    if (m_bDragging)
        TellParent();
    else
        ClickInBand(point);
    Default();
}

void CSkinMultiSlider::ClickInBand(CPoint point)
{
    CRect band;
    if (Span() == 0 || !GetSelectionRect(band)) return;
    const CPoint onMiddle = m_bHorizontal ? CPoint(point.x, m_nMiddleLine) : CPoint(m_nMiddleLine, point.y);
    if (!band.PtInRect(onMiddle)) return;
    const int along = std::min(std::max(Along(point), m_nStartEdge), m_nEndEdge);
    if (!SetPos(m_llMin + Scale(Range(), along - m_nStartEdge, Span()), TRUE)) return;
    m_bDragging = TRUE;
    TellParent();
}

// The parent may ask IsDragging while it handles the notification, so the
// flag falls only afterwards.
void CSkinMultiSlider::TellParent()
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_HSCROLL, MAKEWPARAM(kUserPosition, 0), reinterpret_cast<LPARAM>(m_hWnd));
    m_bDragging = FALSE;
}

BOOL CSkinMultiSlider::OnSetCursor(CWnd*, UINT, UINT)
{
    if (!m_hCursor) return FALSE;
    ::SetCursor(m_hCursor);
    return TRUE;
}
