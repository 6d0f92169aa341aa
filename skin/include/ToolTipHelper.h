// A tool-tip control that adds tools for dialog controls or rectangles of its
// owner. Tools watch their own mouse messages (TTF_SUBCLASS), so the owner
// need not relay them. Create it on the owner, add the tools, activate it.
#pragma once

#include <afxcmn.h>

class CToolTipHelper : public CToolTipCtrl {
public:
    ~CToolTipHelper() override;

    // A tool for the control `nCtrlId` of the tip's parent window; FALSE, and
    // no tool, when there is no such control.
    BOOL AddTool(UINT nCtrlId, LPCTSTR lpszText);
    // A tool for a rectangle of the owner window.
    BOOL AddToolRect(UINT nToolId, LPCRECT lpRect, LPCTSTR lpszText);
    // The same with the text of a string resource.
    BOOL AddToolRes(UINT nCtrlId, UINT nStringId) { return AddTool(nCtrlId, Loaded(nStringId)); }
    BOOL AddToolRectRes(UINT nToolId, LPCRECT lpRect, UINT nStringId)
    {
        return AddToolRect(nToolId, lpRect, Loaded(nStringId));
    }

private:
    static CString Loaded(UINT nStringId)
    {
        CString text;
        text.LoadString(nStringId);
        return text;
    }
    // The window the tools belong to: the tip's owner, or its parent.
    HWND ToolWindow() const;
    BOOL AddRecord(UINT uFlags, UINT_PTR uId, const RECT* lpRect, LPCTSTR lpszText);
};
