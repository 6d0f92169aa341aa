/*
 * Loads, saves and identifies picture files, with a BMP file image in a global memory block as the
 * one form in which pictures are held between calls. The loaders pass a decoder to Load, which
 * reads the file, turns it into that image and hands it out as an HGLOBAL; the savers pass an
 * encoder to Save, which parses the image in such a handle and writes the result. The info calls
 * go through ReadInfo, which gives the file's bytes to a header reader and allocates no picture.
 * These three paths record their outcome in g_lastError through Ended, whereas FileType reports
 * through its result alone and leaves the last error as it was.
 */
#include "ImageLoad.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "../filters/FilterSupport.h"
#include "BmpImage.h"
#include "HeaderInfo.h"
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
    // An empty file gives an empty vector, not nullopt, when the read succeeds, so callers go on
    // to find it of the wrong format.
    if (GetFileSizeEx(file, &size) && size.QuadPart >= 0) {
        bytes.emplace(std::min(static_cast<size_t>(size.QuadPart), most));
        DWORD read = 0;
        // The cast to DWORD loses nothing, since callers ask for at most 256 MB and one byte. The
        // vector is then cut to what was really read, which may be less than the size asked for
        // earlier.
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

// The sv suffix matters for the TIFF entries: it keeps the zero byte, so both are four bytes long.
// Made from plain literals, "MM\0*" would end at the zero and match any file starting with "MM".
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

// Only the path's last four characters are lowered, so "A.TGA" matches; the literal must stay in
// lower case.
bool HasTargaName(std::string_view path)
{
    return path.size() >= 4 && std::equal(path.end() - 4, path.end(), ".tga", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// A picture file turned into a BMP file image, or nullopt.
using Decoder = std::optional<std::vector<BYTE>> (*)(std::span<const BYTE> file);

std::optional<std::vector<BYTE>> BmpImage(std::span<const BYTE> file)
{
    std::optional<BmpLayout> layout = ParseBmp(file, PIC_MAX_SIDE);
    // Each side can be within PIC_MAX_SIDE and the area still be too large, so the product is
    // checked too, in 64 bits to keep it from overflowing an int.
    if (!layout || int64_t{layout->width} * layout->height > PIC_MAX_PIXELS) return std::nullopt;
    return NormalisedBmp(file, *layout);
}

std::optional<std::vector<BYTE>> JpegImage(std::span<const BYTE> file)
{
    std::optional<RgbPicture> picture = DecodeJpeg(file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
    if (!picture) return std::nullopt;
    return EncodeBmp(*picture);
}

// The format is a template argument so that each instance takes the file alone and fits the plain
// function pointer Decoder.
template <dshow::StillFormat kFormat>
std::optional<std::vector<BYTE>> StillImage(std::span<const BYTE> file)
{
    std::optional<RgbPicture> picture = dshow::DecodeStill(kFormat, file, PIC_MAX_SIDE, PIC_MAX_PIXELS);
    if (!picture) return std::nullopt;
    return EncodeBmp(*picture);
}

// Copies the image into a new movable block, which has an address only while locked. The handle
// passes to the caller of the loader, as nothing here frees it.
HGLOBAL ToGlobal(std::span<const BYTE> image)
{
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, image.size());
    if (!memory) return nullptr;
    std::copy(image.begin(), image.end(), static_cast<BYTE*>(GlobalLock(memory)));
    GlobalUnlock(memory);
    return memory;
}

// A null path counts as a file that cannot be opened. One byte beyond the limit is asked for so
// that an oversized file shows itself: a size of kMostFileBytes + 1 skips the decoder and ends as
// PIC_ERR_FORMAT, while a file of exactly the limit is decoded.
HGLOBAL Load(LPCSTR path, Decoder decode)
{
    std::optional<std::vector<BYTE>> file = path ? ReadStart(path, kMostFileBytes + 1) : std::nullopt;
    if (!file) return Ended<HGLOBAL>(PIC_ERR_OPEN, nullptr);
    std::optional<std::vector<BYTE>> image = file->size() <= kMostFileBytes ? decode(*file) : std::nullopt;
    if (!image) return Ended<HGLOBAL>(PIC_ERR_FORMAT, nullptr);
    HGLOBAL memory = ToGlobal(*image);
    return Ended(memory ? PIC_ERR_NONE : PIC_ERR_MEMORY, memory);
}

// Writes the file `encode`(handle, image, layout) makes from the image a
// handle holds.
template <typename Encode>
BOOL Save(LPCSTR path, HGLOBAL picture, Encode encode)
{
    auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    if (!bytes) return Ended(PIC_ERR_PICTURE, FALSE);
    // GlobalSize may give more than was asked of GlobalAlloc, so the span can run past the end of
    // the BMP image; the layout, not the span's length, describes the picture.
    std::span<const BYTE> image(bytes, GlobalSize(picture));
    std::optional<BmpLayout> layout = ParseBmp(image, PIC_MAX_SIDE);
    // The encoder must run before the unlock, because `image` points into the locked block. An
    // encoder may lock the same handle again, as MedianCut does, since locks are counted.
    std::optional<std::vector<BYTE>> file = layout ? encode(picture, image, *layout) : std::nullopt;
    GlobalUnlock(picture);
    if (!layout) return Ended(PIC_ERR_PICTURE, FALSE);
    // A null path, a failed encoding and a failed write all end as PIC_ERR_WRITE; PIC_ERR_PICTURE
    // is kept for a handle that holds no usable image.
    bool written = path && file && SUCCEEDED(WriteWholeFile(path, *file));
    return written ? Ended(PIC_ERR_NONE, TRUE) : Ended(PIC_ERR_WRITE, FALSE);
}

std::optional<std::vector<BYTE>> BmpFile(HGLOBAL, std::span<const BYTE> image, const BmpLayout& layout)
{
    return NormalisedBmp(image, layout);
}

// The nearest of the table's colours to each pixel; a colour met once is
// looked up once.
dshow::IndexedPicture IndexedOfColours(const RgbPicture& colours, std::span<const RGBQUAD> table)
{
    // One index a pixel, with no padding between rows. The table must have from 1 to 256 entries
    // for the indexes to fit a BYTE and name a real entry.
    dshow::IndexedPicture picture{colours.width, colours.height, std::vector<BYTE>(colours.bgr.size() / 3), {}};
    for (const RGBQUAD& entry : table)
        picture.bgrTable.insert(picture.bgrTable.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed});
    std::unordered_map<uint32_t, BYTE> nearest;
    for (size_t pixel = 0; pixel < picture.indexes.size(); ++pixel) {
        const BYTE* bgr = colours.bgr.data() + pixel * 3;
        // Blue, green and red are packed into one number: 1, 2, 3 gives 0x030201.
        const uint32_t key = uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16;
        auto [found, added] = nearest.try_emplace(key, BYTE{0});
        if (added) {
            int best = INT_MAX;
            for (size_t index = 0; index < table.size(); ++index) {
                const int blue = bgr[0] - table[index].rgbBlue, green = bgr[1] - table[index].rgbGreen,
                          red = bgr[2] - table[index].rgbRed;
                const int distance = blue * blue + green * green + red * red;
                // The strict comparison keeps the earlier entry on a tie: blue 10 lies at distance
                // 100 from both blue 0 and blue 20, and the first of them in the table wins.
                if (distance < best) {
                    best = distance;
                    found->second = static_cast<BYTE>(index);
                }
            }
        }
        picture.indexes[pixel] = found->second;
    }
    return picture;
}

// The GIF writer keeps each colour of a table once and gives the pixels of a
// colour's later entries the first entry of the table instead: a picture
// whose table repeats a colour (a short table is filled up with black) has
// each pixel pointed at the first entry of its own colour before it is written.
dshow::IndexedPicture WithFirstEntryOfEachColour(dshow::IndexedPicture picture)
{
    const size_t entries = picture.bgrTable.size() / 3;
    std::vector<BYTE> firstOfColour(entries);
    std::unordered_map<uint32_t, BYTE> first;
    for (size_t index = 0; index < entries; ++index) {
        const BYTE* bgr = picture.bgrTable.data() + index * 3;
        const uint32_t key = uint32_t{bgr[0]} | uint32_t{bgr[1]} << 8 | uint32_t{bgr[2]} << 16;
        // try_emplace leaves an existing colour alone, so this reads back the lowest index with
        // that colour. A table of black, red, black gives 0, 1, 0, and pixels of index 2 become 0.
        firstOfColour[index] = first.try_emplace(key, static_cast<BYTE>(index)).first->second;
    }
    for (BYTE& index : picture.indexes)
        if (index < entries) index = firstOfColour[index];
    return picture;
}

// Pictures of up to 8 bits keep their own table and indexes. Deeper ones are written in full
// colour, except for GIF, which holds indexes only and so needs a table of at most 256 colours
// made first.
template <dshow::StillFormat kFormat>
std::optional<std::vector<BYTE>> StillFile(HGLOBAL picture, std::span<const BYTE> image, const BmpLayout& layout)
{
    if (layout.bits <= 8 && kFormat == dshow::StillFormat::Gif)
        return dshow::EncodeStill(kFormat, WithFirstEntryOfEachColour(IndexedOfBmp(image, layout)));
    if (layout.bits <= 8) return dshow::EncodeStill(kFormat, IndexedOfBmp(image, layout));
    std::optional<RgbPicture> colours = PictureOfBmp(image, layout);
    if (!colours) return std::nullopt;
    if (kFormat != dshow::StillFormat::Gif) return dshow::EncodeStill(kFormat, *colours);
    constexpr int kGifColours = 256;
    std::vector<RGBQUAD> table(kGifColours);
    // MedianCut works from the handle rather than the decoded colours, which is why encoders
    // receive it. It returns how many entries it filled, 0 on failure; the rest are dropped so
    // that unused black entries cannot be chosen as nearest.
    table.resize(static_cast<size_t>(MedianCut(picture, kGifColours, table.data())));
    if (table.empty()) return std::nullopt;
    return dshow::EncodeStill(kFormat, IndexedOfColours(*colours, table));
}

// Reads a file's headers into `info`.
using HeaderReader = std::optional<PICINFO> (*)(std::span<const BYTE> file);

// A null `info` is reported as PIC_ERR_OPEN, like a null path, and `info` is written only on
// success. Unlike Load, this does not refuse a file over the limit: the reader is given its first
// kMostFileBytes.
BOOL ReadInfo(LPCSTR path, PICINFO* info, HeaderReader read)
{
    std::optional<std::vector<BYTE>> file = path && info ? ReadStart(path, kMostFileBytes) : std::nullopt;
    if (!file) return Ended(PIC_ERR_OPEN, FALSE);
    std::optional<PICINFO> found = read(*file);
    if (!found) return Ended(PIC_ERR_FORMAT, FALSE);
    *info = *found;
    return Ended(PIC_ERR_NONE, TRUE);
}

}  // namespace
}  // namespace platform::outside

using namespace platform::outside;
using platform::dshow::StillFormat;

// Gives 0 both for a file that cannot be read and for one of no known kind. A null path leaves
// `head` empty and returns before the path is used for its name.
int FileType(LPCSTR path)
{
    std::optional<std::vector<BYTE>> head = path ? ReadStart(path, kTypeCheckBytes) : std::nullopt;
    if (!head) return 0;
    for (const Signature& signature : kSignatures) {
        if (StartsWith(*head, signature.start)) return signature.type;
    }
    if (LooksLikePcx(*head)) return PIC_TYPE_PCX;
    // Targa comes last and needs the name as well, since its header opens with no fixed signature
    // and other files could pass for one.
    if (HasTargaName(path) && TargaInfo(*head)) return PIC_TYPE_TGA;
    return 0;
}

// The loaders do not consult FileType: the caller picks the format, and a file of another kind is
// left for the decoder to turn down.
HGLOBAL LoadBMP(LPCSTR path) { return Load(path, BmpImage); }
HGLOBAL LoadGIF(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Gif>); }
HGLOBAL LoadPCX(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Pcx>); }
HGLOBAL LoadTGA(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Targa>); }
HGLOBAL LoadJPG(LPCSTR path) { return Load(path, JpegImage); }
HGLOBAL LoadTIF(LPCSTR path) { return Load(path, StillImage<platform::dshow::StillFormat::Tiff>); }

// Reading the error does not clear it; it stays until the next load, save or info call ends.
int GetLastPicLibError() { return g_lastError; }

BOOL SaveJPG(LPCSTR path, HGLOBAL picture, int quality)
{
    // Save's encoder has no place for a quality, so the lambda carries it. Save runs the lambda
    // before returning, and a picture that cannot be turned into colours ends as PIC_ERR_WRITE.
    return Save(path, picture, [quality](HGLOBAL, std::span<const BYTE> image, const BmpLayout& layout) {
        std::optional<RgbPicture> colours = PictureOfBmp(image, layout);
        return colours ? EncodeJpeg(*colours, quality) : std::nullopt;
    });
}

BOOL SaveBMP(LPCSTR path, HGLOBAL picture) { return Save(path, picture, BmpFile); }
BOOL SaveGIF(LPCSTR path, HGLOBAL picture) { return Save(path, picture, StillFile<StillFormat::Gif>); }
BOOL SavePCX(LPCSTR path, HGLOBAL picture) { return Save(path, picture, StillFile<StillFormat::Pcx>); }
BOOL SaveTGA(LPCSTR path, HGLOBAL picture) { return Save(path, picture, StillFile<StillFormat::Targa>); }
BOOL SaveTIF(LPCSTR path, HGLOBAL picture) { return Save(path, picture, StillFile<StillFormat::Tiff>); }

BOOL GetBMPInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, BmpInfo); }
BOOL GetGIFInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, GifInfo); }
BOOL GetPCXInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, PcxInfo); }
BOOL GetTGAInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, TargaInfo); }
BOOL GetJPGInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, JpegInfo); }
BOOL GetTIFInfo(LPCSTR path, PICINFO* info) { return ReadInfo(path, info, TiffInfo); }
