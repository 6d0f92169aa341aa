/*
 * Loads a resource bitmap, dropping the old picture only once the new one is in hand.
 */
#include "SkinLoading.h"

namespace skin_impl {

BOOL LoadResourceBitmap(CSkinBitmap& bitmap, UINT id)
{
    LPCTSTR name = MAKEINTRESOURCE(LOWORD(id));
    HBITMAP loaded = ::LoadBitmapA(AfxFindResourceHandle(name, RT_BITMAP), name);
    if (!loaded) return FALSE;
    bitmap.DeleteObject();
    return bitmap.Attach(loaded);
}

}  // namespace skin_impl
