#include "UiHelpers.h"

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
