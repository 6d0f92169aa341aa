#include "UiHelpers.h"

#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <cstring>

#include "SkinBitmap.h"

namespace {

BITMAP InfoOf(CBitmap* bitmap)
{
    BITMAP info{};
    bitmap->GetBitmap(&info);
    return info;
}

BOOL Blit(CDC* dc, int x, int y, int width, int height, int sourceX, int sourceY, CBitmap* bitmap)
{
    if (!bitmap || !bitmap->m_hObject) return FALSE;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    dc->BitBlt(x, y, width, height, &memory, sourceX, sourceY, SRCCOPY);
    memory.SelectObject(old);
    return TRUE;
}

}  // namespace

BOOL DrawBitmapRect(CDC* dc, const CRect& rect, CBitmap* bitmap)
{
    return Blit(dc, rect.left, rect.top, rect.Width(), rect.Height(), 0, 0, bitmap);
}

BOOL BlitBitmapPart(CDC* dc, int x, int y, const CRect& source, CBitmap* bitmap)
{
    return Blit(dc, x, y, source.Width(), source.Height(), source.left, source.top, bitmap);
}

BOOL DrawBitmapTransparent(CDC* dc, int x, int y, COLORREF key, CBitmap* bitmap)
{
    if (!bitmap || !bitmap->m_hObject) return FALSE;
    BITMAP info = InfoOf(bitmap);
    DrawTransparentBitmap(dc, x, y, info.bmWidth, info.bmHeight, bitmap, 0, 0, key, nullptr);
    return TRUE;
}

BOOL IsDirectory(LPCTSTR path)
{
    DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) ? TRUE : FALSE;
}

BOOL CreateDirectoryTree(LPCTSTR path, int start)
{
    CString folder = path;
    for (;;) {
        if (IsDirectory(folder)) return TRUE;
        int first = folder.Find('\\', start);
        if (first < 0) return IsDirectory(folder);
        int next = folder.Find('\\', first + 1);
        bool last = next < 0;
        if (last) next = folder.GetLength();
        CString prefix = folder.Left(next);
        ::CreateDirectoryA(prefix, nullptr);  // a failure shows in the check below
        if (!IsDirectory(prefix)) return FALSE;
        if (last) return IsDirectory(folder);
        start = next;
    }
}

CString GetPathPart(LPCTSTR path, int part)
{
    CString text = path;
    int slash = text.ReverseFind('\\');
    CString file = slash < 0 ? text : text.Mid(slash + 1);
    int dot = file.ReverseFind('.');
    switch (part) {
    case PATH_DRIVE: return text.GetLength() >= 2 && text[1] == ':' ? text.Left(2) : CString();
    case PATH_FOLDER: return slash < 0 ? GetPathPart(path, PATH_DRIVE) : text.Left(slash);
    case PATH_FILE: return file;
    case PATH_TITLE: return dot < 0 ? file : file.Left(dot);
    case PATH_EXTENSION: return dot < 0 ? CString() : file.Mid(dot + 1);
    default: return CString();
    }
}

CString GetModuleFolder(HMODULE module)
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(module, path, MAX_PATH);
    return GetPathPart(path, PATH_FOLDER);
}

BOOL ReadResourceData(LPCTSTR name, LPCTSTR type, HMODULE module, void* buffer, DWORD* length)
{
    if (!length) return FALSE;
    HRSRC resource = ::FindResourceA(module, name, type);
    if (!resource) return FALSE;
    DWORD size = ::SizeofResource(module, resource);
    if (!buffer) {
        *length = size;
        return TRUE;
    }
    if (*length < size) return FALSE;
    const void* data = ::LockResource(::LoadResource(module, resource));
    if (!data) return FALSE;
    // The resource's own size: a larger buffer must not make us read past it.
    std::memcpy(buffer, data, size);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Folder choice

namespace {

// Selects the folder the caller started from once the dialog is up.
int CALLBACK SelectStartFolder(HWND dialog, UINT event, LPARAM, LPARAM data)
{
    if (event == BFFM_INITIALIZED) ::SendMessageA(dialog, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

HWND OwnerOrMainWindow(HWND owner)
{
    if (owner) return owner;
    CWnd* main = AfxGetMainWnd();
    return main ? main->m_hWnd : nullptr;
}

}  // namespace

int BrowseForFolder(CString& folder, LPCTSTR title, HWND owner, UINT flags)
{
    const HRESULT com = ::CoInitialize(nullptr);
    int result = BROWSE_NOT_CHOSEN;
    IMalloc* allocator = nullptr;
    if (SUCCEEDED(::SHGetMalloc(&allocator)) && allocator) {
        char displayName[MAX_PATH] = "";
        const CString start = folder.Left(MAX_PATH - 1);
        std::memcpy(displayName, static_cast<LPCTSTR>(start), static_cast<size_t>(start.GetLength()));
        BROWSEINFOA info{};
        info.hwndOwner = OwnerOrMainWindow(owner);
        info.pszDisplayName = displayName;
        info.lpszTitle = title;
        info.ulFlags = flags | BIF_NEWDIALOGSTYLE;
        if (displayName[0]) {
            info.lpfn = SelectStartFolder;
            info.lParam = reinterpret_cast<LPARAM>(displayName);
        }
        if (LPITEMIDLIST chosen = ::SHBrowseForFolderA(&info)) {
            char path[MAX_PATH] = "";
            if (::SHGetPathFromIDListA(chosen, path)) {
                folder = path;
                result = BROWSE_CHOSEN;
            }
            allocator->Free(chosen);
        }
        allocator->Release();
    }
    if (SUCCEEDED(com)) ::CoUninitialize();
    return result;
}

// ---------------------------------------------------------------------------
// Self-ending message boxes

namespace {

int g_nSecondsLeft = 0;

void CALLBACK CountdownTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    if (--g_nSecondsLeft <= 0) {
        ::PostQuitMessage(0);
        return;
    }
    CWnd* main = AfxGetMainWnd();
    if (!main) return;
    // A box that is no window of its own leaves the main window's title alone.
    HWND box = ::GetLastActivePopup(main->m_hWnd);
    if (!box || box == main->m_hWnd) return;
    CString title;
    title.Format("Left time:%d", g_nSecondsLeft);
    ::SetWindowTextA(box, title);
}

}  // namespace

int MessageBoxTimeout(HWND owner, LPCTSTR text, LPCTSTR caption, int timeoutResult, UINT type, DWORD milliseconds)
{
    g_nSecondsLeft = static_cast<int>(milliseconds / 1000 + 1);
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 1000, CountdownTimerProc);
    const int answer = ::MessageBoxA(OwnerOrMainWindow(owner), text, caption, type);
    ::KillTimer(nullptr, timer);
    MSG quit;
    if (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) return timeoutResult;
    return answer;
}

int MessageBoxTimeoutRes(HWND owner, UINT textId, UINT captionId, int timeoutResult, UINT type, DWORD milliseconds)
{
    CString text, caption;
    text.LoadString(textId);
    caption.LoadString(captionId);
    return MessageBoxTimeout(owner, text, caption, timeoutResult, type, milliseconds);
}

// ---------------------------------------------------------------------------
// Auto-completion

namespace {

// Shlwapi.dll and COM, taken on first use and given back at the program's end.
class CAutoCompleteShell {
public:
    CAutoCompleteShell()
        : m_hShlwapi(::LoadLibraryA("Shlwapi.dll")), m_hrCom(::CoInitialize(nullptr)),
          m_pfnAutoComplete(m_hShlwapi ? reinterpret_cast<SHAUTOCOMPLETEPROC>(reinterpret_cast<void (*)()>(
                                             ::GetProcAddress(m_hShlwapi, "SHAutoComplete")))
                                       : nullptr)
    {
    }
    ~CAutoCompleteShell()
    {
        if (SUCCEEDED(m_hrCom)) ::CoUninitialize();
        if (m_hShlwapi) ::FreeLibrary(m_hShlwapi);
    }
    CAutoCompleteShell(const CAutoCompleteShell&) = delete;
    CAutoCompleteShell& operator=(const CAutoCompleteShell&) = delete;

    HRESULT Enable(HWND edit, DWORD flags) const { return m_pfnAutoComplete ? m_pfnAutoComplete(edit, flags) : E_FAIL; }

private:
    HINSTANCE m_hShlwapi;
    HRESULT m_hrCom;
    SHAUTOCOMPLETEPROC m_pfnAutoComplete;
};

}  // namespace

HRESULT EnableAutoComplete(HWND edit, DWORD flags)
{
    static const CAutoCompleteShell shell;
    return shell.Enable(edit, flags);
}

HRESULT EnableAutoComplete(CWnd* edit, DWORD flags) { return edit ? EnableAutoComplete(edit->m_hWnd, flags) : E_FAIL; }
