// Image lists without pictures: their size and count, and the drag image's
// state, which a test reads instead of a screen.

#include <memory>
#include <mutex>
#include <unordered_map>

#include "commctrl.h"
#include "platform/user.h"

namespace {

struct ImageList {
    int cx, cy;
    UINT flags;
    int count = 0;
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
    auto list = std::make_unique<ImageList>(ImageList{cx, cy, flags});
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
    return found ? found->count : 0;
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

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask)
{
    std::lock_guard lock(Lists().mutex);
    ImageList* found = Find(list);
    return found && image ? found->count++ : -1;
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
