// Bitmaps drawn for a test, compiled into a resource library of the test's
// machine, which stays the current resource library while the bundle lives.
#pragma once

#include <afxwin.h>

#include <functional>
#include <string>
#include <vector>

#include "PictureFiles.h"
#include "TestMachine.h"

namespace skin_test {

struct TestBitmap {
    UINT id;
    int width;
    int height;
    std::function<COLORREF(int x, int y)> colourAt;
};

inline std::function<COLORREF(int, int)> Solid(COLORREF colour)
{
    return [colour](int, int) { return colour; };
}

class BitmapBundle {
public:
    BitmapBundle() = default;
    BitmapBundle(const BitmapBundle&) = delete;
    BitmapBundle& operator=(const BitmapBundle&) = delete;
    ~BitmapBundle()
    {
        if (!m_module) return;
        AfxSetResourceHandle(m_before);
        ::FreeLibrary(m_module);
    }

    // `script` may add other resources (dialogs, strings) to the bitmaps.
    bool Install(const testing_support::TestMachine& machine, const std::string& moduleName,
                 const std::vector<TestBitmap>& bitmaps, std::string script = "")
    {
        for (const TestBitmap& bitmap : bitmaps) {
            const std::string file = "bitmap" + std::to_string(bitmap.id) + ".bmp";
            testing_support::WriteHostFile(
                machine.Root() / file, testing_support::PictureBmp(bitmap.width, bitmap.height, [&](int x, int y) {
                    COLORREF colour = bitmap.colourAt(x, y);
                    return testing_support::Bgr{GetBValue(colour), GetGValue(colour), GetRValue(colour)};
                }));
            script += std::to_string(bitmap.id) + " BITMAP \"" + file + "\"\n";
        }
        if (!machine.InstallBundle(moduleName, script)) return false;
        m_module = ::LoadLibraryA(moduleName.c_str());
        if (!m_module) return false;
        m_before = AfxGetResourceHandle();
        AfxSetResourceHandle(m_module);
        return true;
    }

private:
    HINSTANCE m_module = nullptr;
    HINSTANCE m_before = nullptr;
};

// What a window shows at (x, y) of its whole rectangle, once its messages are done.
inline COLORREF ShownPixel(HWND window, int x, int y)
{
    HDC dc = ::GetWindowDC(window);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

}  // namespace skin_test
