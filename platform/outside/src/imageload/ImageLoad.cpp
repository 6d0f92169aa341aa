#include "ImageLoad.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "../filters/FilterSupport.h"
#include "BmpImage.h"
#include "fileapi.h"
#include "handleapi.h"
#include "winbase.h"

namespace platform::outside {
namespace {

using namespace std::string_view_literals;

// Larger files are refused unread; no picture within the side limit needs more.
constexpr size_t kMostFileBytes = 256u << 20;
// The Targa header, all that the type check reads.
constexpr size_t kTypeCheckBytes = 18;

// The picture library serves the one UI thread.
int g_lastError = PIC_ERR_NONE;

// Records how a call ended and gives its result.
template <typename Result>
Result Ended(int error, Result result)
{
    g_lastError = error;
    return result;
}

// At most `most` bytes from the start of a file; nullopt when it cannot be
// opened or read.
std::optional<std::vector<BYTE>> ReadStart(LPCSTR path, size_t most)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    std::optional<std::vector<BYTE>> bytes;
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        bytes.emplace(std::min(static_cast<size_t>(size.QuadPart), most));
        DWORD read = 0;
        if (!ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr)) bytes.reset();
        else bytes->resize(read);
    }
    CloseHandle(file);
    return bytes;
}

struct Signature {
    int type;
    std::string_view start;
};

const Signature kSignatures[] = {
    {PIC_TYPE_BMP, "BM"sv},     {PIC_TYPE_GIF, "GIF87a"sv},  {PIC_TYPE_GIF, "GIF89a"sv},
    {PIC_TYPE_JPG, "\xFF\xD8\xFF"sv}, {PIC_TYPE_TIF, "II*\0"sv}, {PIC_TYPE_TIF, "MM\0*"sv},
};

bool StartsWith(std::span<const BYTE> bytes, std::string_view start)
{
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin(),
                                                       [](char a, BYTE b) { return static_cast<BYTE>(a) == b; });
}

// Version, run-length coding and bits a plane of a PCX header.
bool LooksLikePcx(std::span<const BYTE> head)
{
    return head.size() >= 4 && head[0] == 0x0A && (head[1] <= 5 && head[1] != 1) && head[2] == 1 &&
           (head[3] == 1 || head[3] == 2 || head[3] == 4 || head[3] == 8);
}

bool HasTargaName(std::string_view path)
{
    return path.size() >= 4 && std::equal(path.end() - 4, path.end(), ".tga", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// Colour-map kind, image kind, sizes and depth of a Targa header.
bool LooksLikeTarga(std::span<const BYTE> head)
{
    if (head.size() < kTypeCheckBytes || head[1] > 1) return false;
    bool knownKind = (head[2] >= 1 && head[2] <= 3) || (head[2] >= 9 && head[2] <= 11);
    bool knownDepth = head[16] == 8 || head[16] == 15 || head[16] == 16 || head[16] == 24 || head[16] == 32;
    bool hasSize = (head[12] | head[13]) != 0 && (head[14] | head[15]) != 0;
    return knownKind && knownDepth && hasSize;
}

// A picture file turned into a BMP file image, or nullopt.
using Decoder = std::optional<std::vector<BYTE>> (*)(std::span<const BYTE> file);

std::optional<std::vector<BYTE>> BmpImage(std::span<const BYTE> file)
{
    std::optional<BmpLayout> layout = ParseBmp(file, PIC_MAX_SIDE);
    if (!layout || int64_t{layout->width} * layout->height > PIC_MAX_PIXELS) return std::nullopt;
    return NormalisedBmp(file, *layout);
}

std::optional<std::vector<BYTE>> JpegImage(std::span<const BYTE> file)
{
    std::optional<RgbPicture> picture = DecodeJpeg(file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
    if (!picture) return std::nullopt;
    return EncodeBmp(*picture);
}

template <dshow::StillFormat kFormat>
std::optional<std::vector<BYTE>> StillImage(std::span<const BYTE> file)
{
    std::optional<RgbPicture> picture = dshow::DecodeStill(kFormat, file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
    if (!picture) return std::nullopt;
    return EncodeBmp(*picture);
}

HGLOBAL ToGlobal(std::span<const BYTE> image)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, image.size());
    if (!memory) return nullptr;
    std::copy(image.begin(), image.end(), static_cast<BYTE*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return memory;
}

HGLOBAL Load(LPCSTR path, Decoder decode)
{
    std::optional<std::vector<BYTE>> file = path ? ReadStart(path, kMostFileBytes + 1) : std::nullopt;
    if (!file) return Ended<HGLOBAL>(PIC_ERR_OPEN, nullptr);
    std::optional<std::vector<BYTE>> image = file->size() <= kMostFileBytes ? decode(*file) : std::nullopt;
    if (!image) return Ended<HGLOBAL>(PIC_ERR_FORMAT, nullptr);
    HGLOBAL memory = ToGlobal(*image);
    return Ended(memory ? PIC_ERR_NONE : PIC_ERR_MEMORY, memory);
}

// The colours of the image a handle holds, or nullopt.
std::optional<RgbPicture> PictureOfImage(HGLOBAL picture)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    if (!bytes) return std::nullopt;
    std::span<const BYTE> image(bytes, GlobalSize(picture));
    std::optional<BmpLayout> layout = ParseBmp(image, PIC_MAX_SIDE);
    std::optional<RgbPicture> colours = layout ? PictureOfBmp(image, *layout) : std::nullopt;
    GlobalUnlock(picture);
    return colours;
}

}  // namespace
}  // namespace platform::outside

using namespace platform::outside;

int FileType(LPCSTR path)
{
    std::optional<std::vector<BYTE>> head = path ? ReadStart(path, kTypeCheckBytes) : std::nullopt;
    if (!head) return 0;
    for (const Signature& signature : kSignatures) {
        if (StartsWith(*head, signature.start)) return signature.type;
    }
    if (LooksLikePcx(*head)) return PIC_TYPE_PCX;
    if (HasTargaName(path) && LooksLikeTarga(*head)) return PIC_TYPE_TGA;
    return 0;
}

HGLOBAL LoadBMP(LPCSTR path) { return Load(path, BmpImage); }
HGLOBAL LoadGIF(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Gif>); }
HGLOBAL LoadPCX(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Pcx>); }
HGLOBAL LoadTGA(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Targa>); }
HGLOBAL LoadJPG(LPCSTR path) { return Load(path, JpegImage); }
HGLOBAL LoadTIF(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Tiff>); }

int GetLastPicLibError() { return g_lastError; }

BOOL SaveJPG(LPCSTR path, HGLOBAL picture, int quality)
{
    std::optional<RgbPicture> colours = PictureOfImage(picture);
    if (!colours) return Ended(PIC_ERR_PICTURE, FALSE);
    std::optional<std::vector<BYTE>> file = EncodeJpeg(*colours, quality);
    bool written = path && file && SUCCEEDED(WriteWholeFile(path, *file));
    return written ? Ended(PIC_ERR_NONE, TRUE) : Ended(PIC_ERR_WRITE, FALSE);
}

BOOL SaveBMP(LPCSTR path, HGLOBAL picture)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    if (!bytes) return Ended(PIC_ERR_PICTURE, FALSE);
    std::span<const BYTE> image(bytes, GlobalSize(picture));
    std::optional<BmpLayout> layout = ParseBmp(image, PIC_MAX_SIDE);
    std::optional<std::vector<BYTE>> file =
        layout ? std::optional(NormalisedBmp(image, *layout)) : std::nullopt;
    GlobalUnlock(picture);
    if (!file) return Ended(PIC_ERR_PICTURE, FALSE);
    bool written = path && SUCCEEDED(WriteWholeFile(path, *file));
    return written ? Ended(PIC_ERR_NONE, TRUE) : Ended(PIC_ERR_WRITE, FALSE);
}
