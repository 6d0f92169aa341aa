/*
 * Paints a row's bitmap, its own or a shared one, beneath the items and routes key codes to them.
 * Left and right travel from the focused item to the next until one takes the code, while up and
 * down stay with the focused one. The row's answer tells a key taken inside it from one that no
 * item wanted.
 */
#include "MenuRow.h"

#include "MenuBitmaps.h"

BEGIN_MESSAGE_MAP(MRow, CWnd)
    ON_WM_PAINT()
    ON_MESSAGE(WM_MCODE, OnMCode)
END_MESSAGE_MAP()

MRow::~MRow() = default;

BOOL MRow::Create(const RECT& rect, CWnd* pPage, UINT nId)
{
    return CreateEx(0, AfxRegisterWndClass(0), nullptr, WS_CHILD | WS_VISIBLE, rect, pPage, nId);
}

// The row owns the item from here on, so it must come from new and not be deleted by the caller.
void MRow::AddItem(MItem* pItem)
{
    pItem->SetHighlight(m_bSelected);
    m_items.emplace_back(pItem);
}

MItem* MRow::GetItem(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetItemCount() ? m_items[static_cast<size_t>(nIndex)].get() : nullptr;
}

BOOL MRow::Select(BOOL bSelect)
{
    if (bSelect != m_bSelected) {
        m_bSelected = bSelect;
        for (auto& pItem : m_items) pItem->SetHighlight(bSelect);
        if (::IsWindow(m_hWnd)) Invalidate(FALSE);
    }
    return m_bSelected;
}

// Wraps: with three items, -1 gives 2 and 3 gives 0. On an empty row the index is -1 or 0, for
// which GetItem returns null.
int MRow::SetCurItem(int nIndex)
{
    const int nOld = m_nCurItem;
    const int nCount = GetItemCount();
    if (nIndex < 0)
        m_nCurItem = nCount - 1;
    else if (nIndex >= nCount)
        m_nCurItem = 0;
    else
        m_nCurItem = nIndex;
    return nOld;
}

BOOL MRow::SetOwnBitmaps(UINT nNormalId, UINT nSelectedId)
{
    const BOOL bLoaded = LoadMenuBitmap(m_bmpOwnNormal, nNormalId) & LoadMenuBitmap(m_bmpOwnSelected, nSelectedId);
    m_bUseShared = 0;
    ResizeTo(m_bmpOwnNormal);
    return bLoaded;
}

void MRow::SetSharedBitmaps(CBitmap* pNormal, CBitmap* pSelected)
{
    // Only the pointers are kept, so both bitmaps must outlive their use by the row.
    m_pSharedNormal = pNormal;
    m_pSharedSelected = pSelected;
    m_bUseShared = 1;
    if (pNormal != nullptr) ResizeTo(*pNormal);
}

void MRow::ResizeTo(const CBitmap& bitmap)
{
    const CSize size = MenuBitmapSize(bitmap);
    if (::IsWindow(m_hWnd) && size.cx > 0) SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void MRow::DrawBackground(CDC& dc)
{
    CBitmap* pBitmap = m_bUseShared ? (m_bSelected ? m_pSharedSelected : m_pSharedNormal)
                                    : (m_bSelected ? &m_bmpOwnSelected : &m_bmpOwnNormal);
    if (!IsMenuBitmapLoaded(pBitmap)) return;
    CRect client;
    GetClientRect(&client);
    CopyMenuBitmap(dc, *pBitmap, 0, 0, client.Width(), client.Height());
}

// The items draw over the bitmap with a transparent background, so they
// draw again after it.
void MRow::OnPaint()
{
    {
        // The block ends the row's own paint, in CPaintDC's destructor, before the items are
        // invalidated.
        CPaintDC dc(this);
        DrawBackground(dc);
    }
    // Invalidate and not Repaint, which would invalidate the row again and start an endless round
    // of painting.
    for (auto& pItem : m_items) pItem->Invalidate(FALSE);
}

int MRow::SendToFocused(int nCode, LPARAM lParam)
{
    MItem* pItem = GetItem(m_nCurItem);
    return pItem != nullptr ? static_cast<int>(pItem->SendMessage(WM_MCODE, static_cast<WPARAM>(nCode), lParam))
                            : OSD_NOT_TAKEN;
}

LRESULT MRow::OnMCode(WPARAM wParam, LPARAM lParam)
{
    const int nCode = static_cast<int>(wParam);
    switch (nCode) {
    case OSD_KEY_UP:
    case OSD_KEY_DOWN: {
        const int r = SendToFocused(nCode, lParam);
        return r == OSD_TAKEN ? OSD_ROW_TAKEN : r;
    }
    case OSD_KEY_LEFT:
    case OSD_KEY_RIGHT:
        // At most once around the row: the focus ends where it started when
        // no item takes the key.
        for (int nTry = 0; nTry < GetItemCount(); nTry++) {
            // With one number in edit and another after it, a right key ends the first edit, comes
            // back not taken, and then starts the edit of the second.
            const int r = SendToFocused(nCode, lParam);
            if (r != OSD_NOT_TAKEN) return r == OSD_TAKEN ? OSD_ROW_TAKEN : r;
            MoveFocus(nCode == OSD_KEY_RIGHT);
        }
        return OSD_NOT_TAKEN;
    default:
        return OSD_NOT_TAKEN;
    }
}
