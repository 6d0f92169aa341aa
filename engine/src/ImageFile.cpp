#include "ImageFile.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

CImageFile::~CImageFile() { Free(); }

BOOL CImageFile::Load(LPCTSTR lpszPath, HDC hDC, int x, int y)
{
    Free();
    int nType = FileType(lpszPath);
    if (nType < PIC_TYPE_BMP || nType > PIC_TYPE_TIF) return Fail(IMAGE_ERR_UNKNOWN_TYPE);
    HGLOBAL hDib = kLoaders[nType - 1](lpszPath);
    if (!hDib) return Fail(GetLastPicLibError());
    m_hDib = hDib;
    m_nFileType = nType;
    if (!ReadDimensions()) {
        Free();
        return Fail(IMAGE_ERR_LOCK);
    }
    m_nPaletteBytes = m_nBitsPerPixel <= 8 ? m_nNumColors * 4 : 0;
    if (hDC) m_nLastError = IMAGE_ERR_DRAW;
    return TRUE;
}

void CImageFile::Free()
{
    if (m_hDib) GlobalFree(m_hDib);
    m_hDib = nullptr;
    m_nPaletteBytes = m_nWidth = m_nHeight = m_nPlanes = m_nBitsPerPixel = m_nNumColors = m_nFileType = 0;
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
    const auto* pImage = static_cast<const BYTE*>(GlobalLock(m_hDib));
    if (!pImage) return FALSE;
    BOOL bWhole = GlobalSize(m_hDib) >= kHeadersBytes;
    if (bWhole) {
        m_nWidth = ReadInt(pImage, kWidthOffset, 4);
        m_nHeight = ReadInt(pImage, kHeightOffset, 4);
        m_nPlanes = ReadInt(pImage, kPlanesOffset, 2);
        m_nBitsPerPixel = ReadInt(pImage, kBitsOffset, 2);
        m_nNumColors = ColourCount(m_nBitsPerPixel, m_nPlanes);
    }
    GlobalUnlock(m_hDib);
    return bWhole;
}
