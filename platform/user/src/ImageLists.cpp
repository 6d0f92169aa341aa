// Image lists: their pictures, kept as colours with CLR_NONE for the
// transparent pixels of masked lists, and the drag image's state, which a test
// reads instead of a screen.

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "commctrl.h"
#include "platform/user.h"

namespace {

using Picture = std::vector<COLORREF>;  // cx * cy, row by row

struct ImageList {
    int cx, cy;
    UINT flags;
    std::vector<Picture> pictures;
};

struct ImageLists {
    std::mutex mutex;
    std::unordered_map<HIMAGELIST, std::unique_ptr<ImageList>> lists;
    platform::user::DragImage drag;
};

ImageLists& Lists()
{
    static ImageLists* lists = new ImageLists();
    return *lists;
}

ImageList* Find(HIMAGELIST handle)
{
    auto found = Lists().lists.find(handle);
    return found == Lists().lists.end() ? nullptr : found->second.get();
}

}  // namespace

platform::user::DragImage platform::user::CurrentDragImage()
{
    std::lock_guard lock(Lists().mutex);
    return Lists().drag;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (cx <= 0 || cy <= 0) return nullptr;
    auto list = std::make_unique<ImageList>(ImageList{cx, cy, flags, {}});
    auto handle = reinterpret_cast<HIMAGELIST>(list.get());
    std::lock_guard lock(Lists().mutex);
    Lists().lists.emplace(handle, std::move(list));
    return handle;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    std::lock_guard lock(Lists().mutex);
    return Lists().lists.erase(list) ? TRUE : FALSE;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    std::lock_guard lock(Lists().mutex);
    ImageList* found = Find(list);
    return found ? static_cast<int>(found->pictures.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    std::lock_guard lock(Lists().mutex);
    ImageList* found = Find(list);
    if (!found || !cx || !cy) return FALSE;
    *cx = found->cx;
    *cy = found->cy;
    return TRUE;
}

namespace {

// A bitmap's pixels, read through a DC of its own.
class BitmapReader {
public:
    explicit BitmapReader(HBITMAP bitmap) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, bitmap))
    {
        BITMAP info{};
        if (bitmap && GetObjectA(bitmap, sizeof info, &info)) m_size = SIZE{info.bmWidth, info.bmHeight};
    }
    ~BitmapReader()
    {
        SelectObject(m_dc, m_old);
        DeleteDC(m_dc);
    }
    BitmapReader(const BitmapReader&) = delete;
    BitmapReader& operator=(const BitmapReader&) = delete;

    SIZE Size() const { return m_size; }
    COLORREF At(int x, int y) const { return GetPixel(m_dc, x, y); }

private:
    HDC m_dc;
    HGDIOBJ m_old;
    SIZE m_size{0, 0};
};

// The pictures cut from `image`, a pixel transparent where `transparent` says.
template <class Transparent>
std::vector<Picture> Cut(HBITMAP image, int cx, int cy, Transparent transparent)
{
    BitmapReader source(image);
    std::vector<Picture> pictures;
    for (int left = 0; left + cx <= source.Size().cx; left += cx) {
        Picture& picture = pictures.emplace_back();
        for (int y = 0; y < cy; ++y)
            for (int x = left; x < left + cx; ++x) {
                const COLORREF colour = y < source.Size().cy ? source.At(x, y) : RGB(0, 0, 0);
                picture.push_back(transparent(x, y, colour) ? CLR_NONE : colour);
            }
    }
    return pictures;
}

template <class Transparent>
int AddPictures(HIMAGELIST list, HBITMAP image, Transparent transparent)
{
    int cx = 0, cy = 0;
    UINT flags = 0;
    {
        std::lock_guard lock(Lists().mutex);
        ImageList* found = Find(list);
        if (!found || !image) return -1;
        cx = found->cx, cy = found->cy, flags = found->flags;
    }
    // The bitmaps are read without the lists' lock, which drawing does not need.
    const bool masked = (flags & ILC_MASK) != 0;
    std::vector<Picture> pictures =
        Cut(image, cx, cy, [&](int x, int y, COLORREF colour) { return masked && transparent(x, y, colour); });
    std::lock_guard lock(Lists().mutex);
    ImageList* found = Find(list);
    if (!found || pictures.empty()) return -1;
    const int first = static_cast<int>(found->pictures.size());
    found->pictures.insert(found->pictures.end(), pictures.begin(), pictures.end());
    return first;
}

}  // namespace

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    if (!mask) return AddPictures(list, image, [](int, int, COLORREF) { return false; });
    BitmapReader maskPixels(mask);
    return AddPictures(list, image, [&](int x, int y, COLORREF) { return maskPixels.At(x, y) == RGB(255, 255, 255); });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask)
{
    return AddPictures(list, image, [mask](int, int, COLORREF colour) { return colour == mask; });
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style)
{
    Picture picture;
    int cx = 0;
    {
        std::lock_guard lock(Lists().mutex);
        ImageList* found = Find(list);
        if (!found || index < 0 || index >= static_cast<int>(found->pictures.size())) return FALSE;
        picture = found->pictures[static_cast<size_t>(index)];
        cx = found->cx;
    }
    for (size_t at = 0; at < picture.size(); ++at)
        if (picture[at] != CLR_NONE)
            SetPixelV(dc, x + static_cast<int>(at % static_cast<size_t>(cx)), y + static_cast<int>(at / static_cast<size_t>(cx)), picture[at]);
    return TRUE;
}

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int dxHotspot, int dyHotspot)
{
    std::lock_guard lock(Lists().mutex);
    if (!Find(list)) return FALSE;
    Lists().drag = platform::user::DragImage{true, false, nullptr, {0, 0}};
    return TRUE;
}

BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int dxHotspot, int dyHotspot)
{
    std::lock_guard lock(Lists().mutex);
    return Find(list) != nullptr;
}

BOOL ImageList_DragEnter(HWND lock, int x, int y)
{
    std::lock_guard guard(Lists().mutex);
    platform::user::DragImage& drag = Lists().drag;
    if (!drag.dragging) return FALSE;
    drag.window = lock;
    drag.position = POINT{x, y};
    drag.shown = true;
    return TRUE;
}

BOOL ImageList_DragMove(int x, int y)
{
    std::lock_guard lock(Lists().mutex);
    if (!Lists().drag.dragging) return FALSE;
    Lists().drag.position = POINT{x, y};
    return TRUE;
}

BOOL ImageList_DragLeave(HWND lock)
{
    std::lock_guard guard(Lists().mutex);
    Lists().drag.shown = false;
    return TRUE;
}

BOOL ImageList_DragShowNolock(BOOL show)
{
    std::lock_guard lock(Lists().mutex);
    if (!Lists().drag.dragging) return FALSE;
    Lists().drag.shown = show != FALSE;
    return TRUE;
}

void ImageList_EndDrag()
{
    std::lock_guard lock(Lists().mutex);
    Lists().drag = {};
}
