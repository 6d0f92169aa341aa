// A skin of any content, description and background picture, attached to a
// dialog that is then shown, painted and clicked on every item, as the
// control window uses its skin. The input is the description, then (after a
// line "#PICTURE") the bytes of the background picture back.bmp.
#include <afxcmn.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzMachine.h"
#include "SkinFuzzDialog.h"
#include "SkinManager.h"
#include "TestPictures.h"
#include "platform/user.h"

namespace {

constexpr const char* kDescription = "C:\\Skin\\Skin.ini";
constexpr const char* kPicture = "C:\\Skin\\back.bmp";
constexpr std::string_view kPictureMark = "\n#PICTURE\n";

// The pictures a description may name besides the background: a button's
// four, a track and a thumb, each with a white spot.
void WriteSkinPictures()
{
    const struct {
        const char* name;
        int width;
        int height;
        COLORREF colour;
    } files[] = {{"PlayH", 30, 20, RGB(255, 255, 0)}, {"PlayU", 30, 20, RGB(128, 128, 128)},
                 {"PlayD", 30, 20, RGB(255, 0, 0)},   {"PlayX", 30, 20, RGB(128, 0, 128)},
                 {"track", 220, 20, RGB(0, 0, 255)},  {"thumb", 10, 20, RGB(0, 255, 0)}};
    for (const auto& file : files) {
        const std::string path = std::string("C:\\Skin\\") + file.name + ".bmp";
        if (!testing_support::WritePictureBmp(path, file.width, file.height, file.colour, RECT{2, 2, 6, 6},
                                              RGB(255, 255, 255)))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto description = fuzzing::MachineFile(kDescription);
    static const auto picture = fuzzing::MachineFile(kPicture);
    static const bool written = [] {
        std::filesystem::create_directories(description.parent_path());
        WriteSkinPictures();
        return true;
    }();
    (void)written;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t mark = input.find(kPictureMark);
    const std::string_view text = input.substr(0, mark);
    const std::string_view back = mark == std::string_view::npos ? std::string_view() : input.substr(mark + kPictureMark.size());
    fuzzing::ReplaceWithInput(description, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    fuzzing::ReplaceWithInput(picture, reinterpret_cast<const uint8_t*>(back.data()), back.size());

    CSkinManager manager;
    if (!manager.LoadSkin(kDescription)) std::abort();  // the file is there: it always reads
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
