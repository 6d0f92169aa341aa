// Bitmaps by resource id from whichever module holds them: the current
// resource library first, then the program.
#pragma once

#include <afxwin.h>

// Replaces what `bitmap` held with the bitmap `id` (its low 16 bits); false,
// with `bitmap` left empty, when no module has it.
inline BOOL LoadResourceBitmap(CBitmap& bitmap, UINT id)
{
    bitmap.DeleteObject();
    LPCTSTR name = MAKEINTRESOURCE(LOWORD(id));
    return bitmap.Attach(::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name));
}
