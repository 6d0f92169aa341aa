// Bitmaps, icons and cursors made from a module's resources. Their pixels
// are copies of the module's, so they outlive the module; bitmaps of one
// picture share theirs until one is drawn into. LoadIcon and LoadCursor
// give shared pictures, as on Windows: loading one resource again answers
// the same handle, and DestroyIcon leaves a shared picture alone.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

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
    if (!layout) return nullptr;
    DibLayout maskLayout = *layout;
    maskLayout.bits = 1;
    maskLayout.stride = DibStride(layout->width, 1);
    maskLayout.colors = {RGBQUAD{0, 0, 0, 0}, RGBQUAD{255, 255, 255, 0}};
    // Every image holds its mask: one that ends before the mask does was cut short.
    const size_t maskAt = headerBytes + layout->ImageSize();
    if (maskAt + maskLayout.ImageSize() > image.size()) return nullptr;
    auto icon = std::make_shared<IconObject>();
    icon->cursor = cursor;
    icon->picture = PixelsFromDib(*layout, image.data() + headerBytes);
    icon->mask = PixelsFromDib(maskLayout, image.data() + maskAt);
    if (cursor) {
        const BYTE* spot = image.data() - 4;
        icon->hotSpot = POINT{spot[0] | (spot[1] << 8), spot[2] | (spot[3] << 8)};
    }
    return icon;
}

// The first image of an icon or cursor group, empty when there is none.
std::span<const BYTE> GroupImage(std::span<const BYTE> group, HINSTANCE instance, bool cursor)
{
    constexpr size_t kHeader = 6, kEntry = 14;
    if (group.size() < kHeader + kEntry) return {};
    WORD id = WORD(group[kHeader + 12] | (group[kHeader + 13] << 8));
    return ResourceBytes(instance, MAKEINTRESOURCE(id), cursor ? RT_CURSOR : RT_ICON);
}

HICON PictureFromImage(std::span<const BYTE> image, bool cursor)
{
    auto icon = IconFromImage(image, cursor);
    return icon ? static_cast<HICON>(AddObject(icon)) : nullptr;
}

// The system's message icons, as a person knows them: a red disc with a
// cross (IDI_HAND), a blue disc with a question mark (IDI_QUESTION), a yellow
// triangle with an exclamation mark (IDI_EXCLAMATION), a blue disc with an
// "i" (IDI_ASTERISK). Every other system icon and cursor is a framed square.
enum class IconShape { Square, Disc, Triangle };

struct SystemIconLook {
    WORD id;
    IconShape shape;
    COLORREF fill;
    COLORREF mark;
    const char* glyph[8];  // '#' marks, 5 columns, drawn three (triangle: two) times their size
};

constexpr SystemIconLook kSystemIconLooks[] = {
    {32513, IconShape::Disc, RGB(0xD0, 0x20, 0x20), RGB(0xFF, 0xFF, 0xFF),
     {"#...#", ".#.#.", "..#..", ".#.#.", "#...#", ".....", ".....", "....."}},
    {32514, IconShape::Disc, RGB(0x20, 0x50, 0xC0), RGB(0xFF, 0xFF, 0xFF),
     {".###.", "#...#", "....#", "...#.", "..#..", "..#..", ".....", "..#.."}},
    {32515, IconShape::Triangle, RGB(0xF8, 0xD0, 0x20), RGB(0, 0, 0),
     {"..#..", "..#..", "..#..", "..#..", "..#..", ".....", "..#..", "....."}},
    {32516, IconShape::Disc, RGB(0x20, 0x50, 0xC0), RGB(0xFF, 0xFF, 0xFF),
     {"..#..", ".....", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
};

bool InsideShape(IconShape shape, int x, int y)
{
    const double cx = x + 0.5 - kSystemIconSize / 2.0, cy = y + 0.5 - kSystemIconSize / 2.0;
    switch (shape) {
    case IconShape::Disc: return cx * cx + cy * cy <= (kSystemIconSize / 2.0 - 1) * (kSystemIconSize / 2.0 - 1);
    case IconShape::Triangle: return y >= 2 && y < kSystemIconSize - 2 && std::abs(cx) <= (y - 1) * 0.55;
    case IconShape::Square: return true;
    }
    return true;
}

// Whether the glyph, centred (lower on the triangle), marks that pixel.
bool OnGlyph(const SystemIconLook& look, int x, int y)
{
    const int scale = look.shape == IconShape::Triangle ? 2 : 3;
    const int left = (kSystemIconSize - 5 * scale) / 2;
    const int top = look.shape == IconShape::Triangle ? 12 : (kSystemIconSize - 8 * scale) / 2 + 1;
    const int column = (x - left) / scale, row = (y - top) / scale;
    if (x < left || y < top || column >= 5 || row >= 8) return false;
    return look.glyph[row][column] == '#';
}

HICON SystemPicture(bool cursor, WORD id)
{
    auto icon = std::make_shared<IconObject>();
    icon->cursor = cursor;
    icon->systemId = id;
    icon->picture = std::make_shared<PixelBuffer>(kSystemIconSize, kSystemIconSize, 32);
    icon->mask = std::make_shared<PixelBuffer>(kSystemIconSize, kSystemIconSize, 1);
    const SystemIconLook* look = nullptr;
    for (const SystemIconLook& candidate : kSystemIconLooks)
        if (!cursor && candidate.id == id) look = &candidate;
    PixelBuffer& picture = *icon->picture;
    for (int y = 0; y < kSystemIconSize; ++y)
        for (int x = 0; x < kSystemIconSize; ++x) {
            if (!look) {
                bool edge = x == 0 || y == 0 || x == kSystemIconSize - 1 || y == kSystemIconSize - 1;
                picture.SetValue(x, y, edge ? 0 : 0xFFFFFF);
            } else if (!InsideShape(look->shape, x, y)) {
                icon->mask->SetValue(x, y, 1);  // the background shows through
            } else {
                picture.SetValue(x, y, picture.ValueOf(OnGlyph(*look, x, y) ? look->mark : look->fill));
            }
        }
    return static_cast<HICON>(AddObject(icon));
}

// Module pictures decoded so far, by their bytes: loading one again (every
// row of the on-screen menu loads the same two) shares the first load's
// pixels until something draws into the bitmap. A module changed on disk
// brings other bytes and so a picture of its own.
struct DecodedPicture {
    std::vector<BYTE> dib;
    std::shared_ptr<PixelBuffer> pixels;
};

// More than this many bytes of pictures and the kept ones are let go.
constexpr size_t kMostDecodedBytes = size_t(64) << 20;

std::shared_ptr<PixelBuffer> DecodedPictureOf(std::span<const BYTE> dib)
{
    static std::mutex mutex;
    static std::unordered_multimap<size_t, DecodedPicture> decoded;
    static size_t decodedBytes = 0;
    const size_t key =
        std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(dib.data()), dib.size()));
    std::lock_guard lock(mutex);
    for (auto [at, end] = decoded.equal_range(key); at != end; ++at)
        if (std::ranges::equal(at->second.dib, dib)) return at->second.pixels;
    auto pixels = platform::gdi::DecodePackedDib(dib);
    if (!pixels) return nullptr;
    const size_t bytes = dib.size() + pixels->Stride() * static_cast<size_t>(pixels->Height());
    if (decodedBytes + bytes > kMostDecodedBytes) {
        decoded.clear();
        decodedBytes = 0;
    }
    decoded.emplace(key, DecodedPicture{{dib.begin(), dib.end()}, pixels});
    decodedBytes += bytes;
    return pixels;
}

}  // namespace

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name)
{
    auto pixels = DecodedPictureOf(ResourceBytes(instance, name, RT_BITMAP));
    if (!pixels) return nullptr;
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->pixels = std::move(pixels);
    bitmap->sharesPicture = true;
    return static_cast<HBITMAP>(AddObject(bitmap));
}

namespace {

// Shared pictures by module file, resource name (a number or an upper-case
// text, as resource names compare) and kind.
using SharedKey = std::tuple<std::string, uintptr_t, std::string, bool>;

// A shared picture with the image bytes it was made from: a module file
// replaced by another of the same name gives pictures of its own.
struct SharedPicture {
    HICON handle = nullptr;
    std::vector<BYTE> image;
};

struct SharedPictures {
    std::mutex mutex;
    std::map<SharedKey, SharedPicture> loaded;
};

SharedPictures& Shared()
{
    static SharedPictures* pictures = new SharedPictures();
    return *pictures;
}

// A module is known by its file, not its handle: a library freed and loaded
// again (a new handle) shares the pictures it gave before, which outlive it.
SharedKey KeyOf(HINSTANCE instance, LPCSTR name, bool cursor)
{
    auto upper = [](std::string text) {
        for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return text;
    };
    char file[MAX_PATH] = "";
    std::string module;
    if (instance) module = GetModuleFileNameA(instance, file, MAX_PATH) ? upper(file) : "#" + std::to_string(reinterpret_cast<uintptr_t>(instance));
    if (IS_INTRESOURCE(name)) return {module, reinterpret_cast<uintptr_t>(name), {}, cursor};
    return {module, 0, upper(name), cursor};
}

HICON LoadShared(HINSTANCE instance, LPCSTR name, bool cursor)
{
    if (!name) return nullptr;
    SharedPictures& shared = Shared();
    std::lock_guard lock(shared.mutex);
    SharedPicture& picture = shared.loaded[KeyOf(instance, name, cursor)];
    if (!instance && IS_INTRESOURCE(name)) {
        if (!picture.handle || !FindAs<IconObject>(picture.handle))
            picture.handle = SystemPicture(cursor, static_cast<WORD>(reinterpret_cast<uintptr_t>(name)));
    } else {
        const std::span<const BYTE> image =
            GroupImage(ResourceBytes(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON), instance, cursor);
        const bool same = picture.handle && FindAs<IconObject>(picture.handle) &&
                          std::equal(image.begin(), image.end(), picture.image.begin(), picture.image.end());
        if (same) return picture.handle;
        picture.handle = PictureFromImage(image, cursor);
        picture.image.assign(image.begin(), image.end());
    }
    if (auto icon = FindAs<IconObject>(picture.handle)) icon->stock = true;
    return picture.handle;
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
