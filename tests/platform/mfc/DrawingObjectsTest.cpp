#include <afxwin.h>
#include <gtest/gtest.h>

#include "TestMachine.h"

namespace {

class DrawingObjectsTest : public testing_support::MachineTest {};

TEST_F(DrawingObjectsTest, AMemoryDcDrawsIntoTheSelectedBitmapAndGivesTheOldOneBack)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(8, 4, 1, 32, nullptr));
    CGdiObject* previous = dc.SelectObject(&bitmap);
    ASSERT_NE(previous, nullptr);
    dc.FillSolidRect(2, 1, 3, 2, RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(10, 20, 30));
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(0, 0, 0));
    BITMAP info{};
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 8);
    dc.SelectObject(previous);
}

TEST_F(DrawingObjectsTest, RegionsCombineAndTellWhatTheyHold)
{
    CRgn left, right, both;
    left.CreateRectRgn(0, 0, 10, 10);
    right.CreateRectRgn(5, 0, 15, 10);
    both.CreateRectRgn(0, 0, 0, 0);
    EXPECT_NE(both.CombineRgn(&left, &right, RGN_XOR), ERROR);
    EXPECT_TRUE(both.PtInRegion(2, 5));
    EXPECT_FALSE(both.PtInRegion(7, 5));
    EXPECT_TRUE(both.PtInRegion(12, 5));
}

}  // namespace

namespace {

constexpr COLORREF kInk = RGB(200, 0, 0);
constexpr COLORREF kMark = RGB(0, 160, 0);

// Fills what it is asked to paint.
class CInkWnd : public CWnd {
public:
    int paints = 0;

protected:
    afx_msg void OnPaint()
    {
        ++paints;
        CPaintDC dc(this);
        dc.FillSolidRect(&dc.m_ps.rcPaint, kInk);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInkWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(DrawingObjectsTest, WindowDcsPaintAndReadTheWindowAndInvalidateAsksForAnotherPaint)
{
    CInkWnd window;
    ASSERT_TRUE(window.CreateEx(0, AfxRegisterWndClass(0), "Ink", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr));
    window.UpdateWindow();
    EXPECT_EQ(window.paints, 1);
    {
        CClientDC dc(&window);
        EXPECT_EQ(dc.GetPixel(39, 29), kInk);
        dc.SetPixel(5, 5, kMark);
        dc.SetPixel(30, 20, kMark);
    }
    CDC* dc = window.GetDC();
    EXPECT_EQ(dc->GetPixel(5, 5), kMark);
    window.ReleaseDC(dc);
    EXPECT_EQ(dc->GetSafeHdc(), nullptr) << "given back";

    CRect part(0, 0, 10, 10);
    window.InvalidateRect(&part, FALSE);
    window.UpdateWindow();
    EXPECT_EQ(window.paints, 2);
    CWindowDC whole(&window);
    EXPECT_EQ(whole.GetPixel(5, 5), kInk);
    EXPECT_EQ(whole.GetPixel(30, 20), kMark) << "outside the invalid part";
    window.Invalidate();
    window.UpdateWindow();
    EXPECT_EQ(whole.GetPixel(30, 20), kInk);
    window.DestroyWindow();
    CWnd::DeleteTempMap();
}

// Which pixels of a black 32 x 32 picture a drawing has turned white, as rows
// of '#' and '.'.
std::vector<std::string> WhitePixels(CDC& dc)
{
    std::vector<std::string> rows;
    for (int y = 0; y < 32; ++y) {
        std::string& row = rows.emplace_back();
        for (int x = 0; x < 32; ++x) row += dc.GetPixel(x, y) == RGB(255, 255, 255) ? '#' : '.';
    }
    return rows;
}

// The frame `size` thick inside `rect`, drawn the same way.
std::vector<std::string> Frame(CRect rect, CSize size)
{
    std::vector<std::string> rows(32, std::string(32, '.'));
    CRect inside = rect;
    inside.DeflateRect(size.cx, size.cy);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            if (!inside.PtInRect(CPoint(x, y))) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = '#';
    return rows;
}

TEST_F(DrawingObjectsTest, ADragRectangleMovesItsInvertedFrameAndLeavesNothingBehind)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmap(32, 32, 1, 32, nullptr));
    CGdiObject* previous = dc.SelectObject(&bitmap);
    CBrush white(RGB(255, 255, 255));  // inverts every pixel it covers
    const CRect first(4, 4, 20, 16), second(8, 6, 26, 20);
    const CSize thick(3, 2), none(0, 0);

    dc.DrawDragRect(&first, thick, nullptr, none, &white, &white);
    EXPECT_EQ(WhitePixels(dc), Frame(first, thick));
    dc.DrawDragRect(&second, thick, &first, thick, &white, &white);
    EXPECT_EQ(WhitePixels(dc), Frame(second, thick)) << "moved, the overlap included";
    const CRect nothing(0, 0, 0, 0);
    dc.DrawDragRect(&nothing, none, &second, thick, &white, &white);
    EXPECT_EQ(WhitePixels(dc), Frame(nothing, none)) << "taken away";

    // The default brush inverts every other pixel, so two draws undo each other.
    dc.DrawDragRect(&first, thick, nullptr, none);
    const std::vector<std::string> halftone = WhitePixels(dc);
    EXPECT_EQ(halftone[4].substr(4, 16), "#.#.#.#.#.#.#.#.");
    EXPECT_EQ(halftone[5].substr(4, 16), ".#.#.#.#.#.#.#.#");
    EXPECT_EQ(halftone[10].substr(4, 16), "#.#...........#.") << "the sides, three pixels each";
    dc.DrawDragRect(&nothing, none, &first, thick);
    EXPECT_EQ(WhitePixels(dc), Frame(nothing, none));
    dc.SelectObject(previous);
}

}  // namespace

