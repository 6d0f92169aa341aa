// Bitmaps, icons and cursors made from a module's resources. Each holds its
// own copy of the pixels, so it outlives the module. LoadIcon and LoadCursor
// give shared pictures, as on Windows: loading one resource again answers
// the same handle, and DestroyIcon leaves a shared picture alone.

#include <cctype>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/resources.h"

#include "DeviceContext.h"
#include "Dib.h"

using namespace platform::gdi_impl;

namespace {

constexpr int kSystemIconSize = 32;

std::span<const BYTE> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type)
{
    HRSRC resource = FindResourceA(instance, name, type);
    if (!resource) return {};
    const auto* data = static_cast<const BYTE*>(LockResource(LoadResource(instance, resource)));
    return data ? std::span(data, SizeofResource(instance, resource)) : std::span<const BYTE>();
}

// An icon image: a packed DIB of twice the picture's height, the picture's
// rows and then the rows of its 1-bit mask.
std::shared_ptr<IconObject> IconFromImage(std::span<const BYTE> image, bool cursor)
{
    if (cursor) {
        if (image.size() < 4) return nullptr;
        image = image.subspan(4);
    }
    if (image.size() < sizeof(BITMAPINFOHEADER)) return nullptr;
    std::vector<BYTE> header(image.begin(), image.end());
    LONG stacked;
    std::memcpy(&stacked, header.data() + 8, 4);
    LONG height = (stacked < 0 ? -stacked : stacked) / 2;
    if (height <= 0) return nullptr;
    std::memcpy(header.data() + 8, &height, 4);
    size_t headerBytes = 0;
    auto layout = ParseDibHeader(header, headerBytes, image.size());
    if (!layout || headerBytes + layout->ImageSize() > image.size()) return nullptr;
    auto icon = std::make_shared<IconObject>();
    icon->cursor = cursor;
    icon->picture = PixelsFromDib(*layout, image.data() + headerBytes);
    DibLayout maskLayout = *layout;
    maskLayout.bits = 1;
    maskLayout.stride = DibStride(layout->width, 1);
    maskLayout.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    size_t maskAt = headerBytes + layout->ImageSize();
    if (maskAt + maskLayout.ImageSize() <= image.size()) icon->mask = PixelsFromDib(maskLayout, image.data() + maskAt);
    if (cursor) {
        const BYTE* spot = image.data() - 4;
        icon->hotSpot = POINT{spot[0] | (spot[1] << 8), spot[2] | (spot[3] << 8)};
    }
    return icon;
}

// The first image of an icon or cursor group.
HICON LoadGroup(HINSTANCE instance, LPCSTR name, bool cursor)
{
    std::span<const BYTE> group = ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON);
    constexpr size_t kHeader = 6, kEntry = 14;
    if (group.size() < kHeader + kEntry) return nullptr;
    WORD id = WORD(group[kHeader + 12] | (group[kHeader + 13] << 8));
    auto icon = IconFromImage(ResourceBytes(instance, MAKEINTRESOURCE(id), cursor ? RT_CURSOR : RT_ICON), cursor);
    return icon ? static_cast<HICON>(AddObject(icon)) : nullptr;
}

// The system's icons and cursors: a framed square of their size.
HICON SystemPicture(bool cursor, WORD id)
{
    auto icon = std::make_shared<IconObject>();
    icon->cursor = cursor;
    icon->systemId = id;
    icon->picture = std::make_shared<PixelBuffer>(kSystemIconSize, kSystemIconSize, 32);
    icon->mask = std::make_shared<PixelBuffer>(kSystemIconSize, kSystemIconSize, 1);
    for (int y = 0; y < kSystemIconSize; ++y)
        for (int x = 0; x < kSystemIconSize; ++x) {
            bool edge = x == 0 || y == 0 || x == kSystemIconSize - 1 || y == kSystemIconSize - 1;
            icon->picture->SetValue(x, y, edge ? 0 : 0xFFFFFF);
        }
    return static_cast<HICON>(AddObject(icon));
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    auto pixels = platform::gdi::DecodePackedDib(ResourceBytes(instance, name, RT_BITMAP));
    return pixels ? platform::gdi::NewBitmap(pixels) : nullptr;
}

namespace {

// Shared pictures by module, resource name (a number or an upper-case text,
// as resource names compare) and kind.
using SharedKey = std::tuple<HINSTANCE, uintptr_t, std::string, bool>;

struct SharedPictures {
    std::mutex mutex;
    std::map<SharedKey, HICON> loaded;
};

// A module's shared pictures go when it is unloaded: a library loaded again
// later gets handles of its own, and none of the old ones is left behind.
void ForgetModule(SharedPictures& shared, HMODULE module)
{
    std::vector<HICON> gone;
    {
        std::lock_guard lock(shared.mutex);
        for (auto entry = shared.loaded.begin(); entry != shared.loaded.end();) {
            if (std::get<0>(entry->first) != module) {
                ++entry;
                continue;
            }
            gone.push_back(entry->second);
            entry = shared.loaded.erase(entry);
        }
    }
    for (HICON handle : gone) {
        if (auto icon = FindAs<IconObject>(handle)) icon->stock = false;
        RemoveObject(handle);
    }
}

SharedPictures& Shared()
{
    static SharedPictures* pictures = [] {
        auto* made = new SharedPictures();
        platform::resources::AddUnloadListener([made](HMODULE module) { ForgetModule(*made, module); });
        return made;
    }();
    return *pictures;
}

SharedKey KeyOf(HINSTANCE instance, LPCSTR name, bool cursor)
{
    if (IS_INTRESOURCE(name)) return {instance, reinterpret_cast<uintptr_t>(name), {}, cursor};
    std::string text(name);
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return {instance, 0, text, cursor};
}

HICON LoadShared(HINSTANCE instance, LPCSTR name, bool cursor)
{
    if (!name) return nullptr;
    SharedPictures& shared = Shared();
    std::lock_guard lock(shared.mutex);
    HICON& handle = shared.loaded[KeyOf(instance, name, cursor)];
    if (handle && FindAs<IconObject>(handle)) return handle;
    handle = !instance && IS_INTRESOURCE(name)
                 ? SystemPicture(cursor, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)))
                 : LoadGroup(instance, name, cursor);
    if (auto icon = FindAs<IconObject>(handle)) icon->stock = true;
    return handle;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, LPCSTR name) { return LoadShared(instance, name, false); }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) { return LoadShared(instance, name, true); }

HICON CopyIcon(HICON icon)
{
    auto found = FindAs<IconObject>(icon);
    if (!found) return nullptr;
    auto copy = std::make_shared<IconObject>(*found);
    copy->stock = false;
    return static_cast<HICON>(AddObject(copy));
}

std::optional<platform::gdi::IconPixels> platform::gdi::PixelsOfIcon(HICON icon)
{
    auto found = FindAs<IconObject>(icon);
    if (!found || !found->picture) return std::nullopt;
    return IconPixels{found->picture, found->mask};
}

WORD platform::gdi::SystemCursorId(HCURSOR cursor)
{
    auto found = FindAs<IconObject>(cursor);
    return found && found->cursor ? found->systemId : 0;
}

// A shared picture stays for whoever else loaded it; destroying it succeeds and changes nothing.
BOOL DestroyIcon(HICON icon)
{
    auto found = FindAs<IconObject>(icon);
    return found && (found->stock || RemoveObject(icon)) ? TRUE : FALSE;
}
BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }

BOOL DrawIcon(HDC handle, int x, int y, HICON icon)
{
    auto dc = FindDc(handle);
    auto found = FindAs<IconObject>(icon);
    if (!dc || !found) return FALSE;
    const PixelBuffer& picture = *found->picture;
    POINT at = dc->ToTarget(x, y);
    ForEachDrawable(*dc, RECT{at.x, at.y, at.x + picture.Width(), at.y + picture.Height()},
                    [&](PixelBuffer& target, const RECT& piece) {
                        for (int ty = piece.top; ty < piece.bottom; ++ty)
                            for (int tx = piece.left; tx < piece.right; ++tx) {
                                int px = tx - at.x, py = ty - at.y;
                                if (found->mask && found->mask->Value(px, py)) continue;
                                target.SetValue(tx, ty, TargetValue(target, picture.Color(px, py)));
                            }
                    });
    return TRUE;
}
