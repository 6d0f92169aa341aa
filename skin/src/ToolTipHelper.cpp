#include "ToolTipHelper.h"

CToolTipHelper::~CToolTipHelper() = default;

HWND CToolTipHelper::ToolWindow() const
{
    HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
    return owner ? owner : ::GetParent(m_hWnd);
}

BOOL CToolTipHelper::AddRecord(UINT uFlags, UINT_PTR uId, const RECT* lpRect, LPCTSTR lpszText)
{
    TOOLINFOA info{};
    info.cbSize = sizeof info;
    info.uFlags = uFlags;
    info.hwnd = ToolWindow();
    info.uId = uId;
    if (lpRect) info.rect = *lpRect;
    info.lpszText = const_cast<LPSTR>(lpszText);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)));
}

BOOL CToolTipHelper::AddTool(UINT nCtrlId, LPCTSTR lpszText)
{
    HWND control = ::GetDlgItem(::GetParent(m_hWnd), static_cast<int>(nCtrlId));
    if (!control) return FALSE;
    return AddRecord(TTF_IDISHWND | TTF_SUBCLASS, reinterpret_cast<UINT_PTR>(control), nullptr, lpszText);
}

BOOL CToolTipHelper::AddToolRect(UINT nToolId, LPCRECT lpRect, LPCTSTR lpszText)
{
    return AddRecord(TTF_SUBCLASS, nToolId, lpRect, lpszText);
}
