// Small bitmaps in memory DCs for the drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "windows.h"

namespace gdi_test {

// A bitmap selected into a memory DC of its own, released at the end.
class MemoryBitmap {
public:
    MemoryBitmap(int width, int height, int bits) : m_dc(CreateCompatibleDC(nullptr))
    {
        m_bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
        m_old = SelectObject(m_dc, m_bitmap);
    }
    ~MemoryBitmap()
    {
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    MemoryBitmap(const MemoryBitmap&) = delete;
    MemoryBitmap& operator=(const MemoryBitmap&) = delete;

    HDC Dc() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }

    void Fill(COLORREF colour) const
    {
        BITMAP info{};
        GetObject(m_bitmap, sizeof(info), &info);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all{0, 0, info.bmWidth, info.bmHeight};
        FillRect(m_dc, &all, brush);
        DeleteObject(brush);
    }
    // Row by row, top row first.
    void Paint(const std::vector<std::vector<COLORREF>>& rows) const
    {
        for (size_t y = 0; y < rows.size(); ++y)
            for (size_t x = 0; x < rows[y].size(); ++x) SetPixel(m_dc, int(x), int(y), rows[y][x]);
    }
    std::vector<std::vector<COLORREF>> Pixels() const
    {
        BITMAP info{};
        GetObject(m_bitmap, sizeof(info), &info);
        std::vector<std::vector<COLORREF>> rows(info.bmHeight, std::vector<COLORREF>(info.bmWidth));
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) rows[y][x] = GetPixel(m_dc, x, y);
        return rows;
    }

private:
    HDC m_dc;
    HBITMAP m_bitmap;
    HGDIOBJ m_old;
};

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kRed = RGB(255, 0, 0);
inline constexpr COLORREF kGreen = RGB(0, 255, 0);
inline constexpr COLORREF kBlue = RGB(0, 0, 255);
inline constexpr COLORREF kYellow = RGB(255, 255, 0);
inline constexpr COLORREF kCyan = RGB(0, 255, 255);
inline constexpr COLORREF kMagenta = RGB(255, 0, 255);

}  // namespace gdi_test
