// What a skin costs as it grows: the window region cut from a transparent
// background picture of growing size (1024 x 768 the largest, a full-screen
// skin), also from the worst picture for a region (a checkerboard: as many
// runs in every row as it holds, no two bands alike; goal: 1024 x 768 under
// 50 ms), and a skin description of N buttons attached to a dialog that is
// then shown and painted. All stay linear in their size. A hostile skin (a
// font size of 20,000 and a checkerboard background of 384 x 384) loads and
// paints in under a second.
#include <benchmark/benchmark.h>

#include <afxwin.h>

#include <fstream>
#include <string>
#include <vector>

#include "SkinBitmap.h"
#include "SkinManager.h"
#include "PictureFiles.h"
#include "TestMachine.h"
#include "TestPictures.h"
#include "platform/paths.h"
#include "platform/user.h"

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

// A picture of `width` x `height` whose ellipse is opaque and whose corners
// are the transparent colour: a shaped skin, every row of it cut twice.
void MakeShapedPicture(CBitmap& bitmap, int width, int height)
{
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    const double rx = width / 2.0, ry = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
            pixels[static_cast<size_t>(y) * width + x] = dx * dx + dy * dy <= 1.0 ? 0x00336699 : 0x00FF00FF;
        }
    bitmap.Attach(::CreateBitmap(width, height, 1, 32, pixels.data()));
}

void BM_TransparentBackgroundRegion(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    CBitmap picture;
    MakeShapedPicture(picture, width, height);
    for (auto _ : state) {
        CRgn region;
        if (!CreateRegionFromColorRuns(&region, &picture, kTransparent)) {
            state.SkipWithError("no region");
            return;
        }
    }
    state.SetComplexityN(static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_TransparentBackgroundRegion)
    ->RangeMultiplier(2)
    ->Range(128, 1024)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Squares of 2 x 2 pixels, opaque and of the transparent colour by turns.
DWORD CheckerboardAt(int x, int y) { return (x / 2 + y / 2) % 2 ? 0x00336699 : 0x00FF00FF; }

void BM_CheckerboardRegion(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int width = static_cast<int>(state.range(0)), height = width * 3 / 4;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = CheckerboardAt(x, y);
    CBitmap picture;
    picture.Attach(::CreateBitmap(width, height, 1, 32, pixels.data()));
    for (auto _ : state) {
        CRgn region;
        if (!CreateRegionFromColorRuns(&region, &picture, kTransparent)) {
            state.SkipWithError("no region");
            return;
        }
    }
    state.SetComplexityN(static_cast<int64_t>(width) * height);
}
BENCHMARK(BM_CheckerboardRegion)->RangeMultiplier(2)->Range(128, 1024)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A skin file as an attacker would write it: a text in a font of 20,000
// pixels and a transparent background of 384 x 384 checkerboard squares.
std::string WriteHostileSkin()
{
    std::filesystem::create_directories(platform::TranslatePath("C:\\Hostile").path);
    const auto picture = testing_support::PictureBmp(384, 384, [](int x, int y) {
        const DWORD colour = CheckerboardAt(x, y);
        return testing_support::Bgr{BYTE(colour), BYTE(colour >> 8), BYTE(colour >> 16)};
    });
    testing_support::WriteHostFile(platform::TranslatePath("C:\\Hostile\\back.bmp").path, picture);
    std::ofstream description(platform::TranslatePath("C:\\Hostile\\Skin.ini").path);
    description << "[Window]\nTYPE=Dialog\nID=0\nSTYLE=2\nTRANSPARENT=1\nTRANSCOLOR=255,0,255\nLOADFROM=1\nBACKBMP=back\n"
                << "[Text]\nTYPE=STATIC\nID=100\nPOSITION=0,0\nSIZE=384,384\nSTYTLE=0\nTEXT=Hostile\nFONTSIZE=20000,20000\n";
    return "C:\\Hostile\\Skin.ini";
}

void BM_HostileSkin(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const std::string skin = WriteHostileSkin();
    for (auto _ : state) {
        HWND dialog = ::CreateWindowExA(0, "Static", "Hostile", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ::CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog, reinterpret_cast<HMENU>(100),
                          nullptr, nullptr);
        CSkinManager manager;
        if (!manager.LoadSkin(skin.c_str())) {
            state.SkipWithError("the skin was not read");
            return;
        }
        manager.AttachSkin(CWnd::FromHandle(dialog));
        ::ShowWindow(dialog, SW_SHOW);
        platform::user::PumpUntilIdle();
        manager.DetachSkin();
        ::DestroyWindow(dialog);
        CWnd::DeleteTempMap();
    }
}
BENCHMARK(BM_HostileSkin)->Unit(benchmark::kMillisecond);

// A skin of `buttons` two-state buttons in a grid, each with its four
// pictures from files, the picture's white corner transparent.
std::string WriteButtonSkin(int buttons)
{
    for (const char* state : {"H", "U", "D", "X"})
        testing_support::WritePictureBmp(std::string("C:\\Skin\\Play") + state + ".bmp", 16, 12, RGB(0, 128, 0),
                                         RECT{0, 0, 2, 2}, RGB(255, 255, 255));
    std::ofstream description(platform::TranslatePath("C:\\Skin\\Skin.ini").path);
    for (int i = 0; i < buttons; ++i)
        description << "[Button" << i << "]\nTYPE=BUTTON\nID=" << 100 + i << "\nPOSITION=" << (i % 40) * 18 << ","
                    << (i / 40) * 14 << "\nTRANSPARENT=1\nTRANSCOLOR=255,255,255\nLOADFROM=1\nBMPNAME=Play\n";
    return "C:\\Skin\\Skin.ini";
}

void BM_SkinOfButtons(benchmark::State& state)
{
    testing_support::TestMachine machine;
    const int buttons = static_cast<int>(state.range(0));
    std::filesystem::create_directories(platform::TranslatePath("C:\\Skin").path);
    const std::string skin = WriteButtonSkin(buttons);
    for (auto _ : state) {
        HWND dialog = ::CreateWindowExA(0, "Static", "Skinned", WS_POPUP, 0, 0, 40 * 18, (buttons / 40 + 1) * 14,
                                        nullptr, nullptr, nullptr, nullptr);
        for (int i = 0; i < buttons; ++i)
            ::CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, dialog,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(100 + i)), nullptr, nullptr);
        CSkinManager manager;
        if (!manager.LoadSkin(skin.c_str())) {
            state.SkipWithError("the skin was not read");
            return;
        }
        manager.AttachSkin(CWnd::FromHandle(dialog));
        ::ShowWindow(dialog, SW_SHOW);
        platform::user::PumpUntilIdle();
        manager.DetachSkin();
        ::DestroyWindow(dialog);
        CWnd::DeleteTempMap();
    }
    state.SetComplexityN(buttons);
}
BENCHMARK(BM_SkinOfButtons)->RangeMultiplier(2)->Range(125, 1000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
