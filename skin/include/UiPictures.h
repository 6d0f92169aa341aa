// Pictures (BMP, JPEG, GIF and the other kinds the system picture loader
// reads) turned into bitmaps, for the program's windows. Results are 1 for
// success and 0 for failure; a bitmap object that already holds a bitmap is
// left as it is and gives 0.
#pragma once

#include <afxwin.h>
#include <olectl.h>

// The background colour that leaves the new bitmap unfilled under the picture.
inline constexpr COLORREF PICTURE_NO_BACKGROUND = static_cast<COLORREF>(-1);

// The picture held as resource `id` of type `type` in `module`; 0 as well
// when the resource is missing or empty.
BOOL LoadPictureBitmap(CBitmap* bitmap, UINT id, LPCTSTR type, HMODULE module, COLORREF background);
// The picture file at `path`; 0 as well when it cannot be opened.
BOOL LoadPictureBitmap(CBitmap* bitmap, LPCTSTR path, COLORREF background);

// A picture object of its own (the bytes are not kept) for a picture file's
// bytes, or null when they hold no picture. The caller releases it.
IPicture* PictureFromMemory(const void* bytes, DWORD length);

// The picture at its size in screen pixels on `background`, handed to
// `bitmap`; 0 without a picture or when it cannot be drawn.
BOOL PictureToBitmap(CBitmap* bitmap, IPicture* picture, COLORREF background);
