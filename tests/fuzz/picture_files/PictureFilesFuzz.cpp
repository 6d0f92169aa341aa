// A picture file of any content read by every reader the programs have:
// LoadImage as a skin's bitmap, and each of the picture-file library's six
// loaders and six header readers (whatever the file's kind), with FileType
// asked first.
#include <windows.h>

#include "FuzzMachine.h"
#include "ImageLoad.h"

namespace {

constexpr const char* kPath = "C:\\Pictures\\in.tga";  // a Targa file is known by its name

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(kPath);
    fuzzing::ReplaceWithInput(file, data, size);

    FileType(kPath);
    for (auto load : {LoadBMP, LoadGIF, LoadPCX, LoadTGA, LoadJPG, LoadTIF})
        if (HGLOBAL picture = load(kPath)) GlobalFree(picture);
    PICINFO info{};
    for (auto read : {GetBMPInfo, GetGIFInfo, GetPCXInfo, GetTGAInfo, GetJPGInfo, GetTIFInfo}) read(kPath, &info);
    if (HANDLE bitmap = LoadImageA(nullptr, kPath, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE))
        DeleteObject(static_cast<HBITMAP>(bitmap));
    return 0;
}
