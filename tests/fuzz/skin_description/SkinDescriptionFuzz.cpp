// A skin description of any content, beside a skin's bitmap files: load it
// as the control window does, hand the controls it builds the items of a
// dialog, show and paint the dialog in whatever sizes and fonts the
// description gives, click every item, and let them go again.
#include <afxcmn.h>

#include <cstdlib>
#include <string>

#include "FuzzMachine.h"
#include "SkinFuzzDialog.h"
#include "SkinManager.h"
#include "TestPictures.h"
#include "platform/user.h"

namespace {

constexpr const char* kPath = "C:\\Skin\\Skin.ini";

// The bitmaps a description may name: a button's four, a track, a thumb of
// the transparent colour, a backdrop; each with a white spot, which a
// description may name as its transparent colour instead.
void WriteSkinFiles()
{
    struct File {
        const char* name;
        int width;
        int height;
        COLORREF colour;
    };
    const File files[] = {{"PlayH", 30, 20, RGB(255, 255, 0)}, {"PlayU", 30, 20, RGB(128, 128, 128)},
                          {"PlayD", 30, 20, RGB(255, 0, 0)},   {"PlayX", 30, 20, RGB(128, 0, 128)},
                          {"track", 220, 20, RGB(0, 0, 255)},  {"thumb", 10, 20, RGB(0, 255, 0)},
                          {"back", 60, 24, RGB(0, 128, 0)}};
    for (const File& file : files) {
        const std::string path = std::string("C:\\Skin\\") + file.name + ".bmp";
        if (!testing_support::WritePictureBmp(path, file.width, file.height, file.colour, RECT{2, 2, 6, 6},
                                              RGB(255, 255, 255)))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto file = fuzzing::MachineFile(kPath);
    static const bool written = [] {
        std::filesystem::create_directories(file.parent_path());
        WriteSkinFiles();
        return true;
    }();
    (void)written;
    fuzzing::ReplaceWithInput(file, data, size);

    CSkinManager manager;
    if (!manager.LoadSkin(kPath)) std::abort();  // the file is there: it always reads
    HWND dialog = fuzzing::MakeSkinDialog();
    manager.AttachSkin(CWnd::FromHandle(dialog));
    ::ShowWindow(dialog, SW_SHOW);
    platform::user::PumpUntilIdle();
    fuzzing::ClickEveryItem(dialog);
    platform::user::PumpUntilIdle();
    manager.DetachSkin();
    ::DestroyWindow(dialog);
    CWnd::DeleteTempMap();
    return 0;
}
