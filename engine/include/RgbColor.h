// A colour as three bytes, red, green and blue, convertible to and from a
// COLORREF (0x00BBGGRR).
#pragma once

#include <windows.h>

class CRgbColor {
public:
    CRgbColor() = default;
    CRgbColor(COLORREF color) { SetColorRef(color); }
    CRgbColor(BYTE red, BYTE green, BYTE blue) : m_red(red), m_green(green), m_blue(blue) {}

    COLORREF ToColorRef() const { return RGB(m_red, m_green, m_blue); }
    void SetColorRef(COLORREF color)
    {
        m_red = static_cast<BYTE>(color);
        m_green = static_cast<BYTE>(color >> 8);
        m_blue = static_cast<BYTE>(color >> 16);
    }

    bool operator==(const CRgbColor& other) const = default;

    BYTE m_red = 0;
    BYTE m_green = 0;
    BYTE m_blue = 0;
};

static_assert(sizeof(CRgbColor) == 3);
