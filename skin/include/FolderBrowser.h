// The system's browse-for-folder dialog, with a typed folder name accepted
// (a missing one is created when the user agrees) and OK disabled for a
// selection that is not a folder. On shells before version 5 the dialog is
// made resizable here: a sizing frame, "&Size" in its window menu, controls
// that follow the frame, a minimum size, and its rectangle kept in the
// registry for the next time.
//
//   CFolderBrowser browser;
//   browser.m_nFlags &= ~BIF_EDITBOX;
//   if (browser.Browse(m_hWnd, IDS_RECORD_FOLDER_PROMPT, nullptr)) use(browser.GetFolder());
#pragma once

#include <afxcoll.h>
#include <afxwin.h>
#include <shlobj.h>

class CFolderBrowser {
public:
    CFolderBrowser();
    virtual ~CFolderBrowser();
    CFolderBrowser(const CFolderBrowser&) = delete;
    CFolderBrowser& operator=(const CFolderBrowser&) = delete;

    // 1 when a valid folder (or with BIF_BROWSEINCLUDEFILES, item) was chosen.
    BOOL Browse(HWND hwndOwner, LPCTSTR lpszPrompt, LPCTSTR lpszInitial);
    BOOL Browse(HWND hwndOwner, UINT nPromptId, LPCTSTR lpszInitial);
    CString GetFolder() const { return m_strFolder; }

    // An existing folder, or with BIF_BROWSEINCLUDEFILES any existing item.
    BOOL IsValidFolder(LPCTSTR lpszPath) const;

    CString m_strTitle;  // empty: the system's title
    UINT m_nFlags;       // BIF_ flags; callers may change them before Browse
    BOOL m_bEditReadOnly = TRUE;
    BOOL m_bShowNewFolder = TRUE;
    int m_nRootCsidl = 0;  // 0: no root
    CString m_strCreatePrompt;  // %1 is the missing folder
    HWND m_hwndOwner = nullptr;
    CString m_strPrompt;
    CString m_strInitial;
    CString m_strFolder;

protected:
    virtual BOOL DoBrowse();
    // Registers the dialog's controls with their anchors and enters the
    // dialog in g_browseResizeMap.
    virtual void RegisterResizeItems(HWND hDlg);

    // Anchors: how a control follows a change of the dialog's client size.
    enum : UINT {
        kStretchRight = 1,   // its right edge by the width change
        kStretchDown = 2,    // its bottom edge by the height change
        kMoveRight = 4,      // the whole control by the width change
        kMoveDown = 8,       // the whole control by the height change
    };
    // A control not found is skipped; a registered one gets the new anchors
    // and its present rectangle.
    void SetResizeItem(HWND hDlg, int nId, UINT nAnchors);

    static int CALLBACK BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    struct ResizeItem {
        HWND hwnd;
        UINT nAnchors;
        RECT rect;  // in the dialog's client coordinates
    };

    void OnInitialized(HWND hwnd);
    void OnSelChanged(HWND hwnd, LPCITEMIDLIST pidl);
    int OnValidateFailed(HWND hwnd, LPCTSTR lpszTyped);
    // The folder becomes the selection and the choice.
    void Choose(HWND hwnd, const CString& strPath);
    void ResizeItems(int cx, int cy);

    CPtrList m_resizeItems{10};  // of ResizeItem, owned
    int m_nClientWidth = 0;
    int m_nClientHeight = 0;
};

// Open dialog -> its browser, while the dialog is subclassed.
extern CMapPtrToPtr g_browseResizeMap;

// The version of a DLL's DllGetVersion as (major << 16) | minor; 0 when it
// cannot be had.
DWORD GetDllVersion(LPCTSTR lpszDllName);
BOOL IsShellVersion5();
// The dialog's normal-position rectangle in the registry (BrowseFolderRect),
// and back; Restore answers FALSE for a value that is missing or not 16 bytes
// of REG_BINARY.
void SaveBrowseFolderRect(HWND hwnd);
BOOL RestoreBrowseFolderRect(HWND hwnd);
BOOL IsFolder(LPCTSTR lpszPath);
// Makes the folder and every missing parent; TRUE when the folder exists
// afterwards through this call's own creation, or was a folder already.
BOOL CreateFolderPath(LPCTSTR lpszPath);
