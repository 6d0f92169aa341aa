// A BMP file of any content loaded by the picture-file library and saved in
// every kind it writes, then loaded back: a kind that keeps every colour (all
// of them for a picture of a colour table; all but GIF for true colour) must
// give back each pixel's colour exactly.
#include <windows.h>

#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "FuzzMachine.h"
#include "ImageLoad.h"
#include "imageload/BmpImage.h"

namespace {

constexpr const char* kPath = "C:\\Pictures\\in.bmp";

struct Kind {
    BOOL (*save)(LPCSTR, HGLOBAL);
    HGLOBAL (*load)(LPCSTR);
    const char* path;
    bool keepsTrueColour;
};

const Kind kKinds[] = {
    {SaveBMP, LoadBMP, "C:\\Pictures\\out.bmp", true},  {SaveGIF, LoadGIF, "C:\\Pictures\\out.gif", false},
    {SavePCX, LoadPCX, "C:\\Pictures\\out.pcx", true},  {SaveTGA, LoadTGA, "C:\\Pictures\\out.tga", true},
    {SaveTIF, LoadTIF, "C:\\Pictures\\out.tif", true},
};

struct Colours {
    int bits = 0;
    std::vector<BYTE> bgr;
};

// The colours of a picture the library holds, as the library reads them.
std::optional<Colours> ColoursOf(HGLOBAL picture)
{
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(picture));
    std::span<const BYTE> image(bytes, GlobalSize(picture));
    std::optional<Colours> colours;
    if (auto layout = platform::outside::ParseBmp(image, PIC_MAX_SIDE))
        if (auto rgb = platform::outside::PictureOfBmp(image, *layout)) colours = Colours{layout->bits, rgb->bgr};
    GlobalUnlock(picture);
    return colours;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);

    HGLOBAL picture = LoadBMP(kPath);
    if (!picture) return 0;
    const std::optional<Colours> original = ColoursOf(picture);
    // 16- and 32-bit pictures are written as 24-bit ones by some kinds; only
    // the depths every kind keeps are compared.
    const bool compared = original && (original->bits <= 8 || original->bits == 24);
    for (const Kind& kind : kKinds) {
        if (!kind.save(kind.path, picture)) continue;
        HGLOBAL back = kind.load(kind.path);
        if (!back) std::abort();  // the library cannot read its own file
        const std::optional<Colours> seen = ColoursOf(back);
        GlobalFree(back);
        if (!seen) std::abort();
        if (compared && (original->bits <= 8 || kind.keepsTrueColour) && seen->bgr != original->bgr) std::abort();
    }
    GlobalFree(picture);
    return 0;
}
