/*
 * Shows the shell's folder dialog and reports whether it ended with a usable path in m_strFolder.
 * Browse stores its arguments, and DoBrowse runs the dialog, whose events come back through
 * BrowseCallbackProc to the object passed as callback data. Without BIF_NEWDIALOGSTYLE the dialog
 * is also subclassed to make it resizable: SubclassProc finds the object through g_browseResizeMap
 * and lets ResizeItems move the controls. The free functions at the end read a DLL's version, keep
 * the dialog's rectangle in the registry, and test or create folders.
 */
#include "FolderBrowser.h"

#include <objbase.h>
#include <ole2.h>
#include <shlwapi.h>
#include <windows.h>

#include <algorithm>

namespace {

// The system dialog's controls.
constexpr int IDC_BROWSE_TREE = 14145;
constexpr int IDC_BROWSE_PROMPT = 14146;
constexpr int IDC_BROWSE_STATUS = 14147;
constexpr int IDC_BROWSE_EDIT = 14148;
constexpr int IDC_BROWSE_NEW_FOLDER = 14150;

constexpr UINT IDS_NOT_A_FOLDER = 61858;
constexpr UINT IDS_FOLDER_NOT_CREATED = 61859;

constexpr LPCTSTR kShellKey = _T("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Shell");
constexpr LPCTSTR kRectValue = _T("BrowseFolderRect");

constexpr LONG kMinTrackSize = 280;

// BIF_VALIDATE makes the dialog report a typed name it cannot resolve, which is what leads to
// OnValidateFailed; it has no effect without BIF_EDITBOX.
constexpr UINT kDefaultFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_RETURNFSANCESTORS | BIF_EDITBOX | BIF_VALIDATE;

// The procedure of the one dialog subclassed at a time.
WNDPROC g_pfnPrevBrowseProc = nullptr;

CString Formatted(LPCTSTR lpszFormat, const CString& strPath)
{
    CString strText;
    strText.FormatMessage(lpszFormat, static_cast<LPCTSTR>(strPath));
    return strText;
}

CString FormattedString(UINT nId, const CString& strPath)
{
    CString strFormat;
    strFormat.LoadString(nId);
    return Formatted(strFormat, strPath);
}

RECT ClientRectOf(HWND hDlg, HWND hwnd)
{
    RECT rect;
    ::GetWindowRect(hwnd, &rect);
    POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    ::ScreenToClient(hDlg, &corners[0]);
    ::ScreenToClient(hDlg, &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

}  // namespace

// Maps a dialog's handle to the CFolderBrowser showing it, because SubclassProc is static and
// receives no object. A null value marks a dialog already destroyed.
CMapPtrToPtr g_browseResizeMap(10);

// OLE must be initialized on the thread for the new dialog style. The destructor undoes it, so the
// object has to be destroyed on the thread that created it.
CFolderBrowser::CFolderBrowser()
    : m_nFlags(kDefaultFlags | (IsShellVersion5() ? BIF_NEWDIALOGSTYLE : 0)),
      m_strCreatePrompt(_T("Directory: \n\n '%1' \n\n not exists!  Do you want to create it?  "))
{
    ::OleInitialize(nullptr);
}

CFolderBrowser::~CFolderBrowser()
{
    for (POSITION pos = m_resizeItems.GetHeadPosition(); pos;)
        delete static_cast<ResizeItem*>(m_resizeItems.GetNext(pos));
    m_resizeItems.RemoveAll();
    ::OleUninitialize();
}

BOOL CFolderBrowser::Browse(HWND hwndOwner, LPCTSTR lpszPrompt, LPCTSTR lpszInitial)
{
    m_hwndOwner = hwndOwner;
    m_strPrompt = lpszPrompt ? lpszPrompt : _T("");
    m_strInitial = lpszInitial ? lpszInitial : _T("");
    return DoBrowse();
}

BOOL CFolderBrowser::Browse(HWND hwndOwner, UINT nPromptId, LPCTSTR lpszInitial)
{
    CString strPrompt;
    strPrompt.LoadString(nPromptId);
    return Browse(hwndOwner, strPrompt, lpszInitial);
}

BOOL CFolderBrowser::IsValidFolder(LPCTSTR lpszPath) const
{
    // When files may be chosen too, anything that exists will do; otherwise it must be a
    // directory.
    if (m_nFlags & BIF_BROWSEINCLUDEFILES) return lpszPath && *lpszPath && ::GetFileAttributes(lpszPath) != INVALID_FILE_ATTRIBUTES;
    return IsFolder(lpszPath);
}

BOOL CFolderBrowser::DoBrowse()
{
    LPMALLOC pMalloc = nullptr;
    if (FAILED(::SHGetMalloc(&pMalloc)) || !pMalloc) return FALSE;
    LPITEMIDLIST pidlRoot = nullptr;
    // A root of 0 leaves pidlRoot null, which the shell takes as the desktop.
    if (m_nRootCsidl) ::SHGetSpecialFolderLocation(m_hwndOwner, m_nRootCsidl, &pidlRoot);

    BROWSEINFO info{};
    info.hwndOwner = m_hwndOwner;
    info.pidlRoot = pidlRoot;
    info.pszDisplayName = nullptr;
    info.lpszTitle = m_strPrompt;
    info.ulFlags = m_nFlags;
    info.lpfn = BrowseCallbackProc;
    info.lParam = reinterpret_cast<LPARAM>(this);
    // Cleared so that a cancelled dialog returns FALSE instead of judging the path of an earlier
    // call.
    m_strFolder.Empty();
    if (LPITEMIDLIST pidl = ::SHBrowseForFolder(&info)) {
        TCHAR szPath[MAX_PATH] = _T("");
        if (::SHGetPathFromIDList(pidl, szPath)) m_strFolder = szPath;
        pMalloc->Free(pidl);
    }
    if (pidlRoot) pMalloc->Free(pidlRoot);
    pMalloc->Release();
    // The path decides, not the item list the dialog returned, because Choose may have set
    // m_strFolder from a typed name.
    return IsValidFolder(m_strFolder);
}

int CALLBACK CFolderBrowser::BrowseCallbackProc(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    auto* pThis = reinterpret_cast<CFolderBrowser*>(lpData);
    switch (uMsg) {
    case BFFM_INITIALIZED: pThis->OnInitialized(hwnd); return 0;
    case BFFM_SELCHANGED: pThis->OnSelChanged(hwnd, reinterpret_cast<LPCITEMIDLIST>(lParam)); return 0;
    case BFFM_VALIDATEFAILED: return pThis->OnValidateFailed(hwnd, reinterpret_cast<LPCTSTR>(lParam));
    default: return 0;
    }
}

void CFolderBrowser::OnInitialized(HWND hwnd)
{
    if (!(m_nFlags & BIF_NEWDIALOGSTYLE)) {
        // The old dialog cannot be resized; it is made so here.
        ::SetWindowLong(hwnd, GWL_STYLE, ::GetWindowLong(hwnd, GWL_STYLE) | WS_THICKFRAME);
        ::AppendMenu(::GetSystemMenu(hwnd, FALSE), MF_STRING, SC_SIZE, _T("&Size"));
        g_pfnPrevBrowseProc =
            reinterpret_cast<WNDPROC>(::SetWindowLongPtr(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SubclassProc)));
        // The controls and the client size must be recorded before the stored rectangle is
        // restored, since that sends WM_SIZE and ResizeItems works from the recorded values.
        RegisterResizeItems(hwnd);
        RestoreBrowseFolderRect(hwnd);
    }
    if (!m_strTitle.IsEmpty()) ::SetWindowText(hwnd, m_strTitle);
    if (m_nFlags & BIF_EDITBOX) ::SendDlgItemMessage(hwnd, IDC_BROWSE_EDIT, EM_SETREADONLY, m_bEditReadOnly, 0);
    if (!m_bShowNewFolder) ::ShowWindow(::GetDlgItem(hwnd, IDC_BROWSE_NEW_FOLDER), SW_HIDE);
    if (IsValidFolder(m_strInitial)) {
        ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(m_strInitial)));
        ::SetDlgItemText(hwnd, IDC_BROWSE_EDIT, m_strInitial);
    }
}

void CFolderBrowser::OnSelChanged(HWND hwnd, LPCITEMIDLIST pidl)
{
    TCHAR szPath[MAX_PATH] = _T("");
    if (!::SHGetPathFromIDList(pidl, szPath)) szPath[0] = _T('\0');
    ::SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(szPath));
    ::SetDlgItemText(hwnd, IDC_BROWSE_EDIT, szPath);
    // This has to follow the change of the edit text: in the subclassed dialog EN_CHANGE switches
    // OK on for any text, even a path that is not accepted.
    if (!IsValidFolder(szPath)) ::SendMessage(hwnd, BFFM_ENABLEOK, 0, 0);
}

void CFolderBrowser::Choose(HWND hwnd, const CString& strPath)
{
    ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(strPath)));
    m_strFolder = strPath;
}

// 0 lets the dialog close, 1 keeps it open.
int CFolderBrowser::OnValidateFailed(HWND hwnd, LPCTSTR lpszTyped)
{
    TCHAR szFull[MAX_PATH] = _T("");
    if (!::GetFullPathName(lpszTyped, MAX_PATH, szFull, nullptr)) szFull[0] = _T('\0');
    // A typed name is first turned into a full path, and the function calls itself until the two
    // agree apart from case. With C:\Work as the current directory, docs becomes C:\Work\docs,
    // which the second call finds unchanged.
    if (CString(szFull).CompareNoCase(lpszTyped) != 0) return OnValidateFailed(hwnd, szFull);

    const CString strPath = szFull;
    if (IsValidFolder(strPath)) {
        Choose(hwnd, strPath);
        return 0;
    }
    if (m_nFlags & BIF_BROWSEINCLUDEFILES) {
        ::MessageBox(hwnd, FormattedString(IDS_NOT_A_FOLDER, strPath), _T(""), MB_ICONERROR);
        return 1;
    }
    if (::MessageBox(hwnd, Formatted(m_strCreatePrompt, strPath), _T(""), MB_YESNO | MB_ICONQUESTION) != IDYES) return 1;
    if (!CreateFolderPath(strPath)) {
        ::MessageBox(hwnd, FormattedString(IDS_FOLDER_NOT_CREATED, strPath), _T(""), MB_ICONERROR);
        return 1;
    }
    Choose(hwnd, strPath);
    return 0;
}

// Runs before the dialog's own procedure: cases that return end the message here, those that break
// pass it on.
LRESULT CALLBACK CFolderBrowser::SubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    void* pEntry = nullptr;
    switch (uMsg) {
    case WM_DESTROY:
        // The entry is cleared so that a later message cannot reach the object through this
        // handle. The rectangle is saved now, while the window still exists.
        g_browseResizeMap.SetAt(hwnd, nullptr);
        SaveBrowseFolderRect(hwnd);
        break;
    case WM_SIZE:
        // A minimized window has an empty client area; applying that size would shrink the stored
        // rectangles by the whole of it.
        if (wParam == SIZE_MINIMIZED) return 0;
        if (g_browseResizeMap.Lookup(hwnd, pEntry) && pEntry) {
            static_cast<CFolderBrowser*>(pEntry)->ResizeItems(LOWORD(lParam), HIWORD(lParam));
            ::InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    case WM_ERASEBKGND: {
        // The tree paints all of itself; erasing under it only flickers.
        RECT tree = ClientRectOf(hwnd, ::GetDlgItem(hwnd, IDC_BROWSE_TREE));
        ::ExcludeClipRect(reinterpret_cast<HDC>(wParam), tree.left, tree.top, tree.right, tree.bottom);
        break;
    }
    case WM_GETMINMAXINFO:
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{kMinTrackSize, kMinTrackSize};
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDC_BROWSE_EDIT && HIWORD(wParam) == EN_CHANGE)
            ::SendMessage(hwnd, BFFM_ENABLEOK, 0, ::GetWindowTextLength(reinterpret_cast<HWND>(lParam)) > 0);
        break;
    default: break;
    }
    return ::CallWindowProc(g_pfnPrevBrowseProc, hwnd, uMsg, wParam, lParam);
}

// Adds the change in client size to each control's stored rectangle. Going from 300 to 340 wide
// gives dx 40: a stretched control's right edge moves by 40, while a moved one shifts both edges
// and keeps its width. The stored rectangles must therefore always match the recorded client size.
void CFolderBrowser::ResizeItems(int cx, int cy)
{
    const int dx = cx - m_nClientWidth;
    const int dy = cy - m_nClientHeight;
    m_nClientWidth = cx;
    m_nClientHeight = cy;
    for (POSITION pos = m_resizeItems.GetHeadPosition(); pos;) {
        auto* pItem = static_cast<ResizeItem*>(m_resizeItems.GetNext(pos));
        // Controls of dialogs closed earlier stay in the list until the destructor runs, so dead
        // handles are skipped.
        if (!::IsWindow(pItem->hwnd)) continue;
        RECT& rect = pItem->rect;
        if (pItem->nAnchors & kStretchRight) rect.right += dx;
        if (pItem->nAnchors & kStretchDown) rect.bottom += dy;
        if (pItem->nAnchors & kMoveRight) {
            rect.left += dx;
            rect.right += dx;
        }
        if (pItem->nAnchors & kMoveDown) {
            rect.top += dy;
            rect.bottom += dy;
        }
        ::MoveWindow(pItem->hwnd, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    }
}

void CFolderBrowser::RegisterResizeItems(HWND hDlg)
{
    for (int nId : {IDC_BROWSE_PROMPT, IDC_BROWSE_STATUS, IDC_BROWSE_EDIT}) SetResizeItem(hDlg, nId, kStretchRight);
    SetResizeItem(hDlg, IDC_BROWSE_TREE, kStretchRight | kStretchDown);
    for (int nId : {IDOK, IDCANCEL}) SetResizeItem(hDlg, nId, kMoveRight | kMoveDown);
    RECT client;
    ::GetClientRect(hDlg, &client);
    m_nClientWidth = client.right;
    m_nClientHeight = client.bottom;
    // A dialog handle may be reused after an earlier dialog left a cleared
    // entry behind; such an entry counts as none.
    void* pEntry = nullptr;
    if (!g_browseResizeMap.Lookup(hDlg, pEntry) || !pEntry) g_browseResizeMap.SetAt(hDlg, this);
}

void CFolderBrowser::SetResizeItem(HWND hDlg, int nId, UINT nAnchors)
{
    HWND hwnd = ::GetDlgItem(hDlg, nId);
    if (!hwnd) return;
    const RECT rect = ClientRectOf(hDlg, hwnd);
    for (POSITION pos = m_resizeItems.GetHeadPosition(); pos;) {
        auto* pItem = static_cast<ResizeItem*>(m_resizeItems.GetNext(pos));
        // A handle already listed gets its rectangle refreshed, so no control has two entries.
        if (pItem->hwnd == hwnd) {
            pItem->nAnchors = nAnchors;
            pItem->rect = rect;
            return;
        }
    }
    m_resizeItems.AddTail(new ResizeItem{hwnd, nAnchors, rect});
}

// Returns the major version in the high word and the minor in the low one, so that versions
// compare as numbers: 4.72 gives 0x00040048 and 5.0 gives 0x00050000. It is 0 if the DLL cannot be
// loaded or does not report a version.
DWORD GetDllVersion(LPCTSTR lpszDllName)
{
    HINSTANCE hDll = ::LoadLibrary(lpszDllName);
    if (!hDll) return 0;
    DWORD dwVersion = 0;
    auto pfnGetVersion =
        reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void (*)()>(::GetProcAddress(hDll, "DllGetVersion")));
    if (pfnGetVersion) {
        DLLVERSIONINFO info{};
        info.cbSize = sizeof info;
        if (SUCCEEDED(pfnGetVersion(&info))) dwVersion = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
    }
    ::FreeLibrary(hDll);
    return dwVersion;
}

// 0x4FFFF is the highest value with major version 4, so anything above it is 5.0 or later.
BOOL IsShellVersion5() { return GetDllVersion(_T("Shlwapi.dll")) > 0x4FFFF; }

// The normal position is stored, so a dialog closed while maximized keeps its restored size. A
// failure is ignored and merely means that the rectangle is not remembered.
void SaveBrowseFolderRect(HWND hwnd)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(hwnd, &placement)) return;
    HKEY hKey = nullptr;
    if (::RegCreateKeyEx(HKEY_LOCAL_MACHINE, kShellKey, 0, nullptr, 0, KEY_WRITE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return;
    const LONG rect[4] = {placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                          placement.rcNormalPosition.right, placement.rcNormalPosition.bottom};
    ::RegSetValueEx(hKey, kRectValue, 0, REG_BINARY, reinterpret_cast<const BYTE*>(rect), sizeof rect);
    ::RegCloseKey(hKey);
}

BOOL RestoreBrowseFolderRect(HWND hwnd)
{
    HKEY hKey = nullptr;
    if (::RegOpenKeyEx(HKEY_LOCAL_MACHINE, kShellKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
    LONG rect[4] = {};
    DWORD dwType = 0, dwSize = sizeof rect;
    const LSTATUS status =
        ::RegQueryValueEx(hKey, kRectValue, nullptr, &dwType, reinterpret_cast<BYTE*>(rect), &dwSize);
    ::RegCloseKey(hKey);
    if (status != ERROR_SUCCESS || dwType != REG_BINARY || dwSize != sizeof rect) return FALSE;
    ::MoveWindow(hwnd, rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1], TRUE);
    return TRUE;
}

BOOL IsFolder(LPCTSTR lpszPath)
{
    if (!lpszPath || !*lpszPath) return FALSE;
    const DWORD dwAttributes = ::GetFileAttributes(lpszPath);
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would
    // pass as a directory.
    return dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

// CreateDirectory makes one level only, so missing parents are created first by recursion. If only
// C:\a exists, C:\a\b\c calls itself for C:\a\b and then for C:\a, which ends the descent; b and c
// are made on the way back. A failure stops it, leaving the parents already made.
BOOL CreateFolderPath(LPCTSTR lpszPath)
{
    if (!lpszPath || !*lpszPath) return FALSE;
    if (IsFolder(lpszPath)) return TRUE;
    CString strPath = lpszPath;
    // With a trailing backslash kept, the last slash would split off an empty name instead of the
    // parent.
    if (strPath.Right(1) == _T("\\")) strPath = strPath.Left(strPath.GetLength() - 1);
    const int nSlash = strPath.ReverseFind(_T('\\'));
    if (nSlash > 0 && !CreateFolderPath(strPath.Left(nSlash))) return FALSE;
    return ::CreateDirectory(strPath, nullptr);
}
