// A skin description of any content, beside a skin's bitmap files: load it
// as the control window does, hand the controls it builds the items of a
// dialog, and let them go again.
#include <afxcmn.h>

#include <cstdlib>
#include <string>

#include "FuzzMachine.h"
#include "SkinManager.h"
#include "TestPictures.h"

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

// A hidden dialog for one input, so that no size a description gives is
// ever painted, with an item of each class at the ids the seeds use.
HWND MakeDialog()
{
    HWND dialog = ::CreateWindowExA(0, "Static", "Skinned", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* windowClass;
        DWORD style;
        int id;
    } items[] = {{"Button", 0, 1001}, {TRACKBAR_CLASSA, 0, 1002}, {"Static", SS_NOTIFY, 1003}, {"Static", 0, 1004}};
    for (const auto& item : items)
        ::CreateWindowExA(0, item.windowClass, "", WS_CHILD | WS_VISIBLE | item.style, 0, 0, 10, 10, dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), nullptr, nullptr);
    return dialog;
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
    HWND dialog = MakeDialog();
    manager.AttachSkin(CWnd::FromHandle(dialog));
    manager.DetachSkin();
    ::DestroyWindow(dialog);
    CWnd::DeleteTempMap();
    return 0;
}
