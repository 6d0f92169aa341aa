/*
 * Turns encoded picture data from a module resource or a disk file into a screen-compatible GDI
 * bitmap owned by the caller's CBitmap. Both loaders gather the bytes into a vector and then share
 * one route: PictureFromMemory wraps them in a stream and a picture object, and PictureToBitmap
 * renders that object. The CBitmap must exist and be empty, and it is attached to only as the last
 * step, so a failed load leaves it empty.
 */
#include "UiPictures.h"

#include <objbase.h>

#include <cstring>
#include <limits>
#include <vector>

#include "UiHelpers.h"

namespace {

// A HIMETRIC unit is a hundredth of a millimetre and an inch is 25.4 mm.
constexpr int kHimetricPerInch = 2540;

// No bitmap object, or one that already holds a bitmap.
bool CannotTakeBitmap(const CBitmap* bitmap) { return !bitmap || bitmap->m_hObject; }

// Converts bytes already in memory, then lets the picture go.
BOOL BytesToBitmap(CBitmap* bitmap, const void* bytes, DWORD length, COLORREF background)
{
    IPicture* picture = PictureFromMemory(bytes, length);
    // Null after a failed load is passed on as it is, because PictureToBitmap refuses it.
    BOOL converted = PictureToBitmap(bitmap, picture, background);
    if (picture) picture->Release();
    return converted;
}

// The whole file, or nothing when it cannot be opened or read.
bool ReadWholeFile(LPCTSTR path, std::vector<BYTE>& bytes)
{
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool read = false;
    // A picture file past 4 GB is no picture the loader takes.
    if (::GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart <= std::numeric_limits<DWORD>::max()) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        read = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) != FALSE;
        // Cuts the buffer to the bytes really read, so that no zero-filled tail reaches the
        // decoder.
        bytes.resize(got);
    }
    ::CloseHandle(file);
    return read;
}

}  // namespace

BOOL LoadPictureBitmap(CBitmap* bitmap, UINT id, LPCTSTR type, HMODULE module, COLORREF background)
{
    if (CannotTakeBitmap(bitmap)) return FALSE;
    DWORD length = 0;
    // The first call passes no buffer and only asks for the length that sizes the vector; an empty
    // resource stops here.
    if (!ReadResourceData(MAKEINTRESOURCE(id), type, module, nullptr, &length) || length == 0) return FALSE;
    std::vector<BYTE> bytes(length);
    if (!ReadResourceData(MAKEINTRESOURCE(id), type, module, bytes.data(), &length)) return FALSE;
    return BytesToBitmap(bitmap, bytes.data(), length, background);
}

BOOL LoadPictureBitmap(CBitmap* bitmap, LPCTSTR path, COLORREF background)
{
    if (CannotTakeBitmap(bitmap)) return FALSE;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(path, bytes)) return FALSE;
    return BytesToBitmap(bitmap, bytes.data(), static_cast<DWORD>(bytes.size()), background);
}

IPicture* PictureFromMemory(const void* bytes, DWORD length)
{
    if (!bytes && length) return nullptr;
    // The stream needs a movable block, whose handle is no pointer: hence the lock around the
    // copy.
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, length);
    if (!memory) return nullptr;
    if (length) {
        std::memcpy(::GlobalLock(memory), bytes, length);
        ::GlobalUnlock(memory);
    }
    IStream* stream = nullptr;
    // TRUE gives the block to the stream, whose last release frees it. Only when no stream was
    // made must it be freed here.
    if (FAILED(::CreateStreamOnHGlobal(memory, TRUE, &stream))) {
        ::GlobalFree(memory);
        return nullptr;
    }
    IPicture* picture = nullptr;
    if (FAILED(::OleLoadPicture(stream, static_cast<LONG>(length), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(&picture)))) {
        picture = nullptr;
    }
    stream->Release();
    return picture;
}

BOOL PictureToBitmap(CBitmap* bitmap, IPicture* picture, COLORREF background)
{
    if (CannotTakeBitmap(bitmap) || !picture) return FALSE;
    HWND desktop = ::GetDesktopWindow();
    HDC screen = ::GetDC(desktop);
    HDC memory = ::CreateCompatibleDC(screen);

    OLE_XSIZE_HIMETRIC himetricWidth = 0;
    OLE_YSIZE_HIMETRIC himetricHeight = 0;
    picture->get_Width(&himetricWidth);
    picture->get_Height(&himetricHeight);
    // Pixels are HIMETRIC times dots per inch over 2540: at 96 dpi a width of 1270 gives 48.
    // MulDiv keeps the product in 64 bits and rounds.
    int width = ::MulDiv(himetricWidth, ::GetDeviceCaps(screen, LOGPIXELSX), kHimetricPerInch);
    int height = ::MulDiv(himetricHeight, ::GetDeviceCaps(screen, LOGPIXELSY), kHimetricPerInch);

    // Made from the screen DC, as a fresh memory DC holds a monochrome bitmap and would yield
    // another.
    HBITMAP created = ::CreateCompatibleBitmap(screen, width, height);
    bool rendered = false;
    if (created) {
        HGDIOBJ old = ::SelectObject(memory, created);
        if (background != PICTURE_NO_BACKGROUND) {
            RECT whole{0, 0, width, height};
            HBRUSH brush = ::CreateSolidBrush(background);
            ::FillRect(memory, &whole, brush);
            ::DeleteObject(brush);
        }
        // Picture coordinates rise from the bottom: starting at the height
        // and going down by it draws the picture upright.
        rendered = SUCCEEDED(
            picture->Render(memory, 0, 0, width, height, 0, himetricHeight, himetricWidth, -himetricHeight, nullptr));
        ::SelectObject(memory, old);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(desktop, screen);

    if (!rendered) {
        if (created) ::DeleteObject(created);
        return FALSE;
    }
    // From here the CBitmap owns the handle, so it must not be deleted here.
    bitmap->Attach(created);
    return TRUE;
}
