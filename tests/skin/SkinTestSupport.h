// What the tests of the skinned controls share: pictures written as BMP files
// (a skin's files, or the bitmaps of a skin library's script), a framework
// window standing in for the skinned dialog, and pixels read from a window.
#pragma once

#include <afxwin.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestMachine.h"
#include "TestPictures.h"
#include "platform/gdi.h"
#include "platform/user.h"

namespace skin_test {

inline constexpr COLORREF kGreen = RGB(0, 255, 0);  // the skins' transparent colour
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kGrey = RGB(128, 128, 128);
inline constexpr COLORREF kPurple = RGB(128, 0, 128);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

// A picture of one colour, with a square of `cornerSize` pixels of the
// transparent colour at its top-left corner.
struct Picture {
    int width;
    int height;
    COLORREF fill;
    int cornerSize = 0;
};

inline bool WriteBmp(const std::string& path, const Picture& picture)
{
    return testing_support::WritePictureBmp(path, picture.width, picture.height, picture.fill,
                                            RECT{0, 0, picture.cornerSize, picture.cornerSize}, kGreen);
}

// The colour a window shows at a point of its client area, once every
// pending message (paints included) has run.
inline COLORREF PixelOf(HWND window, int x, int y)
{
    platform::user::PumpUntilIdle();
    HDC dc = ::GetDC(window);
    COLORREF colour = ::GetPixel(dc, x, y);
    ::ReleaseDC(window, dc);
    return colour;
}

inline CRect WindowPlace(HWND window)
{
    CRect place;
    ::GetWindowRect(window, &place);
    ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<LPPOINT>(&place), 2);
    return place;
}

inline LPARAM At(int x, int y) { return MAKELPARAM(x, y); }

// The skinned dialog: a framework window whose items the tests add, which
// records the scroll notifications its children send.
class SkinDialog : public CWnd {
public:
    struct Scroll {
        UINT code;
        HWND from;
        BOOL draggingThen;  // what the sender's IsDragging answered meanwhile
    };

    bool Make()
    {
        return CreateEx(0, AfxRegisterWndClass(0), "Skinned", WS_POPUP | WS_VISIBLE, 50, 60, 400, 300, nullptr,
                        nullptr) != FALSE;
    }
    HWND AddItem(const char* windowClass, DWORD style, int id)
    {
        return ::CreateWindowExA(0, windowClass, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    }

    std::vector<Scroll> m_scrolls;
    // Asked while a notification is handled.
    std::function<BOOL()> m_draggingProbe;

protected:
    afx_msg void OnHScroll(UINT nSBCode, UINT, CScrollBar* pScrollBar)
    {
        // The framework hands the sender over as the scroll bar it would be.
        HWND from = reinterpret_cast<CWnd*>(pScrollBar)->GetSafeHwnd();
        m_scrolls.push_back({nSBCode, from, m_draggingProbe ? m_draggingProbe() : FALSE});
    }
    DECLARE_MESSAGE_MAP()
};

}  // namespace skin_test
