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

}  // namespace
