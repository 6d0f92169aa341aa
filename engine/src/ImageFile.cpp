#include "ImageFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ImageLoad.h"
#include "SafeSave.h"

CImageFile g_imageFile;

namespace {

// The library's loader for each of its type codes, in code order from 1.
HGLOBAL (*const kLoaders[])(LPCSTR) = {LoadBMP, LoadGIF, LoadPCX, LoadTGA, LoadJPG, LoadTIF};

// Where the information header of a BMP file image keeps its values.
constexpr size_t kWidthOffset = 18;
constexpr size_t kHeightOffset = 22;
constexpr size_t kPlanesOffset = 26;
constexpr size_t kBitsOffset = 28;
constexpr size_t kHeadersBytes = 14 + 40;
constexpr size_t kInfoOffset = 14;
// Below this many bits a pixel a screen shows colours through a palette.
constexpr int kTrueColourBits = 16;
constexpr WORD kPaletteVersion = 0x300;

int ReadInt(const BYTE* pImage, size_t nOffset, size_t nBytes)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, pImage + nOffset, nBytes);
    return nValue;
}

int ColourCount(int nBitsPerPixel, int nPlanes)
{
    if (nBitsPerPixel < 1 || nBitsPerPixel > 15) return 0;
    return (1 << nBitsPerPixel) << std::clamp(nPlanes - 1, 0, 15 - nBitsPerPixel);
}

// Bytes of one pixel row: whole 32-bit words.
size_t RowBytes(int nWidth, int nBitsPerPixel)
{
    return (static_cast<size_t>(nWidth) * static_cast<size_t>(nBitsPerPixel) + 31) / 32 * 4;
}

// Holds the picture memory locked for as long as it lives.
class CLockedImage {
public:
    explicit CLockedImage(HGLOBAL hImage)
        : m_hImage(hImage), m_pBytes(static_cast<const BYTE*>(GlobalLock(hImage))), m_nSize(GlobalSize(hImage))
    {
    }
    ~CLockedImage()
    {
        if (m_pBytes) GlobalUnlock(m_hImage);
    }
    CLockedImage(const CLockedImage&) = delete;
    CLockedImage& operator=(const CLockedImage&) = delete;

    // Null when the memory cannot be locked.
    const BYTE* Bytes() const { return m_pBytes; }
    // The bytes from nOffset to the end; 0 when the memory ends before it.
    size_t BytesFrom(size_t nOffset) const { return m_pBytes && m_nSize > nOffset ? m_nSize - nOffset : 0; }

private:
    HGLOBAL m_hImage;
    const BYTE* m_pBytes;
    size_t m_nSize;
};

}  // namespace

CImageFile::~CImageFile() { Free(); }

BOOL CImageFile::Load(LPCTSTR lpszPath, HDC hDC, int x, int y)
{
    Free();
    int nType = FileType(lpszPath);
    if (nType < PIC_TYPE_BMP || nType > PIC_TYPE_TIF) return Fail(IMAGE_ERR_UNKNOWN_TYPE);
    m_strFileName = lpszPath;
    HGLOBAL hDib = kLoaders[nType - 1](lpszPath);
    if (!hDib) return Fail(GetLastPicLibError());
    m_hDib = hDib;
    m_nFileType = nType;
    if (!ReadDimensions()) {
        Free();
        return Fail(IMAGE_ERR_LOCK);
    }
    m_nPaletteBytes = m_nBitsPerPixel <= 8 ? m_nNumColors * 4 : 0;
    ReadScreenDepth();
    if (m_nScreenBitsPerPixel < kTrueColourBits && m_nPaletteBytes > 0 && !BuildPalette())
        m_nLastError = IMAGE_ERR_PALETTE;
    if (hDC && !Draw(hDC, x, y)) m_nLastError = IMAGE_ERR_DRAW;
    return TRUE;
}

void CImageFile::Free()
{
    if (m_hDib) GlobalFree(m_hDib);
    m_hDib = nullptr;
    if (m_hPalette) DeleteObject(m_hPalette);
    m_hPalette = nullptr;
    m_nPaletteBytes = m_nWidth = m_nHeight = m_nPlanes = m_nBitsPerPixel = m_nNumColors = m_nFileType = 0;
    m_strFileName.Empty();
}

BOOL CImageFile::ReplaceFileWithJpeg(LPCTSTR lpszPath, int nQuality)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    CSafeSave save(lpszPath);
    if (save.GetTempName().IsEmpty()) return Fail(PIC_ERR_WRITE);
    if (!SaveJPG(save.GetTempName(), m_hDib, nQuality)) return Fail(GetLastPicLibError());
    if (!save.Commit()) return Fail(PIC_ERR_WRITE);
    m_nLastError = 0;
    return TRUE;
}

BOOL CImageFile::Fail(int nError)
{
    m_nLastError = nError;
    return FALSE;
}

// Takes the sizes from the image's information header.
BOOL CImageFile::ReadDimensions()
{
    CLockedImage image(m_hDib);
    if (image.BytesFrom(0) < kHeadersBytes) return FALSE;
    const BYTE* pImage = image.Bytes();
    m_nWidth = ReadInt(pImage, kWidthOffset, 4);
    m_nHeight = ReadInt(pImage, kHeightOffset, 4);
    m_nPlanes = ReadInt(pImage, kPlanesOffset, 2);
    m_nBitsPerPixel = ReadInt(pImage, kBitsOffset, 2);
    m_nNumColors = ColourCount(m_nBitsPerPixel, m_nPlanes);
    return TRUE;
}

void CImageFile::ReadScreenDepth()
{
    HDC hScreen = GetDC(nullptr);
    m_nScreenBitsPerPixel = GetDeviceCaps(hScreen, BITSPIXEL);
    ReleaseDC(nullptr, hScreen);
}

BOOL CImageFile::BuildPalette()
{
    CLockedImage image(m_hDib);
    if (image.BytesFrom(kHeadersBytes) < static_cast<size_t>(m_nPaletteBytes)) return FALSE;
    const BYTE* pTable = image.Bytes() + kHeadersBytes;
    std::vector<BYTE> block(offsetof(LOGPALETTE, palPalEntry) + static_cast<size_t>(m_nNumColors) * sizeof(PALETTEENTRY));
    auto* pPalette = reinterpret_cast<LOGPALETTE*>(block.data());
    auto* pEntries = reinterpret_cast<PALETTEENTRY*>(block.data() + offsetof(LOGPALETTE, palPalEntry));
    pPalette->palVersion = kPaletteVersion;
    pPalette->palNumEntries = static_cast<WORD>(m_nNumColors);
    // The table holds blue, green, red and a spare byte a colour.
    for (int i = 0; i < m_nNumColors; i++) {
        const BYTE* pEntry = pTable + i * 4;
        pEntries[i] = PALETTEENTRY{pEntry[2], pEntry[1], pEntry[0], 0};
    }
    m_hPalette = CreatePalette(pPalette);
    return m_hPalette != nullptr;
}

BOOL CImageFile::Draw(HDC hDC, int x, int y)
{
    if (x != -1) m_nDrawX = x;
    if (y != -1) m_nDrawY = y;
    const size_t nBitsOffset = kHeadersBytes + static_cast<size_t>(m_nPaletteBytes);
    const size_t nRowBytes = RowBytes(m_nWidth, m_nBitsPerPixel);
    const int nLines = std::abs(m_nHeight);
    CLockedImage image(m_hDib);
    // Rows are counted, not multiplied out, so that no header value can make
    // the drawing read past the picture.
    if (m_nWidth <= 0 || nRowBytes == 0 || image.BytesFrom(nBitsOffset) / nRowBytes < static_cast<size_t>(nLines))
        return FALSE;
    HPALETTE hOldPalette = m_hPalette ? SelectPalette(hDC, m_hPalette, FALSE) : nullptr;
    if (m_hPalette) RealizePalette(hDC);
    int nDrawn = SetDIBitsToDevice(hDC, m_nDrawX, m_nDrawY, m_nWidth, nLines, 0, 0, 0, nLines,
                                   image.Bytes() + nBitsOffset,
                                   reinterpret_cast<const BITMAPINFO*>(image.Bytes() + kInfoOffset), DIB_RGB_COLORS);
    // Ours goes back out before Free can delete it while it is selected.
    if (hOldPalette) SelectPalette(hDC, hOldPalette, FALSE);
    return nDrawn >= nLines;
}

namespace {

constexpr size_t kFileSizeOffset = 2;
constexpr size_t kImageSizeOffset = 34;

// One pixel of a row of nBits bits a pixel (1, 4, 8, 16, 24 or 32), its
// bytes little-endian, sub-byte pixels from the high bits down.
DWORD PixelAt(const BYTE* pRow, int x, int nBits)
{
    if (nBits >= 8) {
        DWORD value = 0;
        std::memcpy(&value, pRow + static_cast<size_t>(x) * (nBits / 8), static_cast<size_t>(nBits / 8));
        return value;
    }
    const size_t nBit = static_cast<size_t>(x) * static_cast<size_t>(nBits);
    const int nShift = 8 - nBits - static_cast<int>(nBit % 8);
    return (pRow[nBit / 8] >> nShift) & ((1u << nBits) - 1);
}

void PutPixel(BYTE* pRow, int x, int nBits, DWORD value)
{
    if (nBits >= 8) {
        std::memcpy(pRow + static_cast<size_t>(x) * (nBits / 8), &value, static_cast<size_t>(nBits / 8));
        return;
    }
    const size_t nBit = static_cast<size_t>(x) * static_cast<size_t>(nBits);
    const int nShift = 8 - nBits - static_cast<int>(nBit % 8);
    const BYTE mask = static_cast<BYTE>(((1u << nBits) - 1) << nShift);
    pRow[nBit / 8] = static_cast<BYTE>((pRow[nBit / 8] & ~mask) | ((value << nShift) & mask));
}

void PutInt(BYTE* pImage, size_t nOffset, int32_t nValue) { std::memcpy(pImage + nOffset, &nValue, sizeof nValue); }

}  // namespace

template <typename Source>
BOOL CImageFile::Remap(int nWidth, int nHeight, Source source)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    const int nBits = m_nBitsPerPixel;
    const bool bKnownDepth = nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32;
    const int nOldLines = std::abs(m_nHeight);
    const bool bTopDown = m_nHeight < 0;
    const size_t nBitsOffset = kHeadersBytes + static_cast<size_t>(m_nPaletteBytes);
    const size_t nOldRow = RowBytes(m_nWidth, nBits);
    const size_t nNewRow = RowBytes(nWidth, nBits);
    CLockedImage image(m_hDib);
    if (!bKnownDepth || m_nWidth <= 0 || nOldRow == 0 ||
        image.BytesFrom(nBitsOffset) / nOldRow < static_cast<size_t>(nOldLines))
        return Fail(IMAGE_ERR_ROTATE);
    const size_t nNewSize = nBitsOffset + nNewRow * static_cast<size_t>(nHeight);
    HGLOBAL hNew = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nNewSize);
    BYTE* pNew = hNew ? static_cast<BYTE*>(GlobalLock(hNew)) : nullptr;
    if (!pNew) {
        if (hNew) GlobalFree(hNew);
        return Fail(IMAGE_ERR_ROTATE);
    }
    const BYTE* pOld = image.Bytes();
    std::memcpy(pNew, pOld, nBitsOffset);
    PutInt(pNew, kFileSizeOffset, static_cast<int32_t>(nNewSize));
    PutInt(pNew, kWidthOffset, nWidth);
    PutInt(pNew, kHeightOffset, bTopDown ? -nHeight : nHeight);
    PutInt(pNew, kImageSizeOffset, static_cast<int32_t>(nNewRow * static_cast<size_t>(nHeight)));
    // Row y from the top, in storage order.
    auto oldRow = [&](int y) {
        return pOld + nBitsOffset + nOldRow * static_cast<size_t>(bTopDown ? y : nOldLines - 1 - y);
    };
    auto newRow = [&](int y) {
        return pNew + nBitsOffset + nNewRow * static_cast<size_t>(bTopDown ? y : nHeight - 1 - y);
    };
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const auto [nSourceX, nSourceY] = source(x, y);
            PutPixel(newRow(y), x, nBits, PixelAt(oldRow(nSourceY), nSourceX, nBits));
        }
    }
    GlobalUnlock(hNew);
    GlobalFree(m_hDib);
    m_hDib = hNew;
    m_nWidth = nWidth;
    m_nHeight = bTopDown ? -nHeight : nHeight;
    m_nLastError = 0;
    return TRUE;
}

BOOL CImageFile::FlipVertical()
{
    const int nLines = std::abs(m_nHeight);
    return Remap(m_nWidth, nLines, [nLines](int x, int y) { return std::pair{x, nLines - 1 - y}; });
}

BOOL CImageFile::FlipHorizontal()
{
    const int nWidth = m_nWidth;
    return Remap(nWidth, std::abs(m_nHeight), [nWidth](int x, int y) { return std::pair{nWidth - 1 - x, y}; });
}

BOOL CImageFile::Rotate(int nDegrees)
{
    const int nWidth = m_nWidth;
    const int nLines = std::abs(m_nHeight);
    switch (nDegrees) {
    // The new top row is the old left column, read from the bottom up.
    case 90: return Remap(nLines, nWidth, [nLines](int x, int y) { return std::pair{y, nLines - 1 - x}; });
    case 180:
        return Remap(nWidth, nLines,
                     [nWidth, nLines](int x, int y) { return std::pair{nWidth - 1 - x, nLines - 1 - y}; });
    case 270: return Remap(nLines, nWidth, [nWidth](int x, int y) { return std::pair{nWidth - 1 - y, x}; });
    default: return Fail(IMAGE_ERR_ANGLE);
    }
}
