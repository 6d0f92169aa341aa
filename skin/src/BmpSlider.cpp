#include "BmpSlider.h"

#include <algorithm>

#include "ResourceBitmap.h"

BEGIN_MESSAGE_MAP(CBmpSlider, CSliderCtrl)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CBmpSlider::CBmpSlider() : m_rcControl(0, 0, 0, 0) {}

void CBmpSlider::SetBitmaps(UINT nBackgroundId, UINT nThumbId)
{
    GetWindowRect(&m_rcControl);
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&m_rcControl);
    if (nThumbId && LoadResourceBitmap(m_Thumb, nThumbId)) {
        BITMAP thumb{};
        m_Thumb.GetBitmap(&thumb);
        m_nThumbWidth = thumb.bmWidth;
        m_nThumbHeight = thumb.bmHeight;
    }
    if (nBackgroundId) CopyBackground(nBackgroundId);
}

// Keeps the control's own piece of the parent's background, so that the
// whole background bitmap need not stay loaded.
void CBmpSlider::CopyBackground(UINT nBackgroundId)
{
    CBitmap whole;
    if (!LoadResourceBitmap(whole, nBackgroundId)) return;
    m_Background.DeleteObject();
    CDC* windowDC = GetWindowDC();
    m_Background.CreateCompatibleBitmap(windowDC, m_rcControl.Width(), m_rcControl.Height());
    CDC source, target;
    source.CreateCompatibleDC(windowDC);
    target.CreateCompatibleDC(windowDC);
    CBitmap* oldSource = source.SelectObject(&whole);
    CBitmap* oldTarget = target.SelectObject(&m_Background);
    target.BitBlt(0, 0, m_rcControl.Width(), m_rcControl.Height(), &source, m_rcControl.left, m_rcControl.top, SRCCOPY);
    source.SelectObject(oldSource);
    target.SelectObject(oldTarget);
    ReleaseDC(windowDC);
}

void CBmpSlider::PreSubclassWindow()
{
    ModifyStyle(0, TBS_FIXEDLENGTH);
    CSliderCtrl::PreSubclassWindow();
}

// The background piece, then the thumb where the trackbar puts it; the
// trackbar's own picture is never drawn.
void CBmpSlider::OnPaint()
{
    CPaintDC dc(this);
    if (m_Background.GetSafeHandle()) {
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&m_Background);
        dc.BitBlt(0, 0, m_rcControl.Width(), m_rcControl.Height(), &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
    }
    if (m_Thumb.GetSafeHandle()) DrawThumb(dc);
}

// The mask's black clears the thumb's place, the picture is then laid in
// with XOR; both leave the background where the thumb is transparent.
void CBmpSlider::DrawThumb(CDC& dc)
{
    CRect thumb;
    GetThumbRect(&thumb);
    const int half = m_nThumbWidth / 2;
    const int width = std::min(thumb.Width(), half);
    const int height = std::min(thumb.Height(), m_nThumbHeight);
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* old = memory.SelectObject(&m_Thumb);
    dc.BitBlt(thumb.left, thumb.top, width, height, &memory, half, 0, SRCAND);
    dc.BitBlt(thumb.left, thumb.top, width, height, &memory, 0, 0, SRCINVERT);
    memory.SelectObject(old);
}
