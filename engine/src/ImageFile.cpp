/*
 * Keeps one picture in global memory as a whole BMP file image (headers, colour table, rows) and
 * loads, saves, draws and edits it there. Loading picks a reader by type code, then TakeShape
 * turns the headers into the size members that the other methods use to find the table and the
 * rows. Crops, canvas changes, flips and turns go through Remap and depth changes through
 * ConvertDepth; both build a new block and swap it in, so the size members must change together
 * with m_hDib. Saves write to a temporary name and commit it once the writer succeeds. Failures
 * leave their code in m_nLastError.
 */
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
// And its header reader for each.
BOOL (*const kInfoReaders[])(LPCSTR, PICINFO*) = {GetBMPInfo, GetGIFInfo, GetPCXInfo,
                                                  GetTGAInfo, GetJPGInfo, GetTIFInfo};

// Where the information header of a BMP file image keeps its values.
constexpr size_t kWidthOffset = 18;
constexpr size_t kHeightOffset = 22;
constexpr size_t kPlanesOffset = 26;
constexpr size_t kBitsOffset = 28;
// The 14-byte file header and the 40-byte information header. The colour table starts here, and
// the pixel rows follow it, or start here when there is no table.
constexpr size_t kHeadersBytes = 14 + 40;
// The information header follows the file header, and GDI wants a pointer to it and not to the
// start of the file image.
constexpr size_t kInfoOffset = 14;
// Below this many bits a pixel a screen shows colours through a palette.
constexpr int kTrueColourBits = 16;
constexpr WORD kPaletteVersion = 0x300;

// Copies bytes because the header values need not be aligned in memory. The zero start clears the
// upper half of a 2-byte read, so such a value comes out unsigned: bytes 18 00 give 24. nBytes
// must not exceed 4.
int ReadInt(const BYTE* pImage, size_t nOffset, size_t nBytes)
{
    int32_t nValue = 0;
    std::memcpy(&nValue, pImage + nOffset, nBytes);
    return nValue;
}

// Counts the colours a table must hold; 0 means the depth has none. Extra planes double the count:
// 1 bit in 4 planes gives 2 << 3 = 16. The clamp holds the result to 32768 at most, whatever plane
// count the header claims, so it still fits the WORD that BuildPalette stores.
int ColourCount(int nBitsPerPixel, int nPlanes)
{
    if (nBitsPerPixel < 1 || nBitsPerPixel > 15) return 0;
    return (1 << nBitsPerPixel) << std::clamp(nPlanes - 1, 0, 15 - nBitsPerPixel);
}

// Bytes of one pixel row: whole 32-bit words.
size_t RowBytes(int nWidth, int nBitsPerPixel)
{
    // Rounds the bits up to the next 32: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
    // words, so 32 bytes for 30 bytes of pixels. A negative width would turn into a huge size
    // here, so callers test the width before they trust the result.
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
        // The unlock must match a lock that succeeded, since global memory counts its locks.
        if (m_pBytes) GlobalUnlock(m_hImage);
    }
    // A copy would unlock the same lock twice.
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

// A constructor has no result to return, so a failed load shows in the error code and the empty
// picture. Load begins with Free, which reads the handles, so they must be null before this body
// runs.
CImageFile::CImageFile(LPCTSTR lpszPath, HDC hDC, int x, int y) { Load(lpszPath, hDC, x, y); }

CImageFile::~CImageFile() { Free(); }

// Drops the old picture first, so a failed load leaves the object without one. A picture that
// loads but cannot get its palette or be drawn still returns TRUE, with the trouble noted in
// m_nLastError. Pass a null hDC to load without drawing.
BOOL CImageFile::Load(LPCTSTR lpszPath, HDC hDC, int x, int y)
{
    Free();
    int nType = FileType(lpszPath);
    // This range check also keeps nType - 1 inside the loader table.
    if (nType < PIC_TYPE_BMP || nType > PIC_TYPE_TIF) return Fail(IMAGE_ERR_UNKNOWN_TYPE);
    m_strFileName = lpszPath;
    HGLOBAL hDib = kLoaders[nType - 1](lpszPath);
    if (!hDib) return Fail(GetLastPicLibError());
    m_hDib = hDib;
    m_nFileType = nType;
    if (!TakeShape()) {
        Free();
        return Fail(IMAGE_ERR_LOCK);
    }
    if (hDC && !Paint(hDC, x, y)) m_nLastError = IMAGE_ERR_DRAW;
    return TRUE;
}

// Derives the members that depend on m_hDib, in an order that matters: sizes and colour count,
// then the table's byte count, then the screen depth that decides whether a palette is needed. An
// 8-bit picture of one plane gets 256 * 4 = 1024 palette bytes. Expects m_hPalette to be null, as
// Free leaves it.
BOOL CImageFile::TakeShape()
{
    if (!ReadDimensions()) return FALSE;
    m_nPaletteBytes = m_nBitsPerPixel <= 8 ? m_nNumColors * 4 : 0;
    ReadScreenDepth();
    if (m_nScreenBitsPerPixel < kTrueColourBits && m_nPaletteBytes > 0 && !BuildPalette())
        m_nLastError = IMAGE_ERR_PALETTE;
    return TRUE;
}

// Can be called repeatedly, because the handles are set to null once released. The error code,
// draw position, screen depth and palette method survive, so Load can call this without losing the
// caller's settings; Reset clears those too.
void CImageFile::Free()
{
    if (m_hDib) GlobalFree(m_hDib);
    m_hDib = nullptr;
    if (m_hPalette) DeleteObject(m_hPalette);
    m_hPalette = nullptr;
    m_nPaletteBytes = m_nWidth = m_nHeight = m_nPlanes = m_nBitsPerPixel = m_nNumColors = m_nFileType = 0;
    m_strFileName.Empty();
    m_paletteData.clear();
}

void CImageFile::Reset()
{
    Free();
    m_nLastError = 0;
    m_nScreenBitsPerPixel = 0;
    m_nDrawX = m_nDrawY = 0;
    m_nPaletteMethod = IMAGE_PALETTE_FIXED;
}

// Builds the whole duplicate before Free, so a failure up to that point leaves the present picture
// as it was. The GDI palette is not shared: TakeShape makes a new one when the screen needs it,
// and each object deletes its own.
BOOL CImageFile::Copy(const CImageFile& source)
{
    // Without this test Free would release the very picture that is being copied.
    if (&source == this) return TRUE;
    if (!source.m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    CLockedImage image(source.m_hDib);
    const size_t nSize = image.BytesFrom(0);
    if (nSize == 0) return Fail(IMAGE_ERR_LOCK);
    HGLOBAL hCopy = GlobalAlloc(GMEM_MOVEABLE, nSize);
    void* pCopy = hCopy ? GlobalLock(hCopy) : nullptr;
    if (!pCopy) {
        if (hCopy) GlobalFree(hCopy);
        return Fail(IMAGE_ERR_MEMORY);
    }
    std::memcpy(pCopy, image.Bytes(), nSize);
    GlobalUnlock(hCopy);
    Free();
    m_hDib = hCopy;
    m_nFileType = source.m_nFileType;
    m_strFileName = source.m_strFileName;
    m_paletteData = source.m_paletteData;
    // Cleared before TakeShape, so that a palette error it reports is not wiped out.
    m_nLastError = 0;
    TakeShape();
    return TRUE;
}

// Reads the file's header through the reader for its type; the loaded picture stays as it is, and
// just the error code changes.
BOOL CImageFile::GetInfo(LPCTSTR lpszPath, PICINFO* pInfo)
{
    const int nType = FileType(lpszPath);
    if (nType < PIC_TYPE_BMP || nType > PIC_TYPE_TIF) return Fail(IMAGE_ERR_UNKNOWN_TYPE);
    if (!kInfoReaders[nType - 1](lpszPath, pInfo)) return Fail(GetLastPicLibError());
    m_nLastError = 0;
    return TRUE;
}

// Writes the picture to a temporary name and commits after SaveJPG succeeds. Unlike SaveAs, it
// leaves m_strFileName alone and lets the caller choose the quality.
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

namespace {

// Fits SaveJPG, which takes a quality as well, to the two-argument form that the save table calls.
BOOL SaveBestJpeg(LPCSTR lpszPath, HGLOBAL hDib)
{
    // Every JPEG this class writes by kind has the best quality.
    constexpr int kJpegQuality = 100;
    return SaveJPG(lpszPath, hDib, kJpegQuality);
}

// Ties a file extension to a kind code and its writer. KindOfName searches by extension and
// FindKind by code, so a further format needs just one more row.
struct SaveKind {
    const char* extension;
    int kind;
    BOOL (*save)(LPCSTR, HGLOBAL);
};
constexpr SaveKind kSaveKinds[] = {
    {".JPG", IMAGE_KIND_JPEG, SaveBestJpeg}, {".BMP", IMAGE_KIND_BMP, SaveBMP}, {".GIF", IMAGE_KIND_GIF, SaveGIF},
    {".PCX", IMAGE_KIND_PCX, SavePCX},       {".TGA", IMAGE_KIND_TGA, SaveTGA}, {".TIF", IMAGE_KIND_TIFF, SaveTIF}};

const SaveKind* FindKind(int nKind)
{
    for (const SaveKind& entry : kSaveKinds)
        if (entry.kind == nKind) return &entry;
    return nullptr;
}

// Compares the end of the path without regard to case, so "a.Jpg" is a JPEG. The dot is part of
// the match. A spelling that is not in the table, such as "a.jpeg", gives 0.
int KindOfName(const CString& strPath)
{
    for (const SaveKind& entry : kSaveKinds) {
        const int nLength = static_cast<int>(std::strlen(entry.extension));
        if (strPath.GetLength() >= nLength && strPath.Right(nLength).CompareNoCase(entry.extension) == 0)
            return entry.kind;
    }
    return 0;
}

}  // namespace

BOOL CImageFile::SaveAs(LPCTSTR lpszPath, int nKind)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    // A null path becomes an empty one, so the steps below need no null test of their own.
    const CString strPath = lpszPath ? lpszPath : "";
    if (nKind == IMAGE_KIND_BY_NAME) nKind = KindOfName(strPath);
    const SaveKind* pKind = FindKind(nKind);
    if (!pKind) return Fail(IMAGE_ERR_UNKNOWN_TYPE);
    CSafeSave save(strPath);
    if (save.GetTempName().IsEmpty()) return Fail(PIC_ERR_WRITE);
    if (!pKind->save(save.GetTempName(), m_hDib)) return Fail(GetLastPicLibError());
    if (!save.Commit()) return Fail(PIC_ERR_WRITE);
    // The name changes after the commit, so a failed save keeps the name the picture had.
    m_strFileName = strPath;
    m_nLastError = 0;
    return TRUE;
}

// Returns FALSE so that a caller can record the error and leave in one statement. Methods that
// return a pointer or an index set m_nLastError themselves.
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
    // A negative height marks rows stored from the top down. The sign is kept here, and users of
    // the height take its absolute value as the line count.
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

// Makes a GDI palette from the picture's colour table and stores it in m_hPalette without deleting
// what was there, so callers must release an old one first. m_nNumColors and m_nPaletteBytes must
// already fit the picture.
BOOL CImageFile::BuildPalette()
{
    CLockedImage image(m_hDib);
    if (image.BytesFrom(kHeadersBytes) < static_cast<size_t>(m_nPaletteBytes)) return FALSE;
    const BYTE* pTable = image.Bytes() + kHeadersBytes;
    // LOGPALETTE declares a single entry, so the block is sized by hand: the 4 bytes before the
    // entries plus 4 a colour, or 1028 bytes for 256 colours.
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
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    if (!Paint(hDC, x, y)) return Fail(IMAGE_ERR_DRAW);
    m_nLastError = 0;
    return TRUE;
}

// Returns the palette that was selected before, which the caller must select back into hDC before
// this picture's palette is deleted. Null means failure. A palette built here on demand stays in
// m_hPalette, so later draws use it as well.
HPALETTE CImageFile::SelectPaletteInto(HDC hDC, BOOL bBackground)
{
    if (!m_hDib) {
        m_nLastError = IMAGE_ERR_NO_PICTURE;
        return nullptr;
    }
    // A true-colour screen draws without one; a caller that asks gets it.
    if (!m_hPalette && (m_nPaletteBytes == 0 || !BuildPalette())) {
        m_nLastError = IMAGE_ERR_PALETTE;
        return nullptr;
    }
    HPALETTE hOldPalette = SelectPalette(hDC, m_hPalette, bBackground);
    if (!hOldPalette) {
        m_nLastError = IMAGE_ERR_PALETTE;
        return nullptr;
    }
    RealizePalette(hDC);
    m_nLastError = 0;
    return hOldPalette;
}

// Gives direct access to the rows in storage order: bottom row first unless m_nHeight is negative.
// A successful call leaves the memory locked and needs one UnlockBits; after a null return there
// is nothing to unlock. Loading, turning or converting the picture replaces the memory, so the
// pointer must not be kept across those calls.
BYTE* CImageFile::LockBits(int* pnRowBytes)
{
    if (!m_hDib) {
        m_nLastError = IMAGE_ERR_NO_PICTURE;
        return nullptr;
    }
    const size_t nBitsOffset = kHeadersBytes + static_cast<size_t>(m_nPaletteBytes);
    auto* pImage = static_cast<BYTE*>(GlobalLock(m_hDib));
    if (!pImage || GlobalSize(m_hDib) < nBitsOffset) {
        if (pImage) GlobalUnlock(m_hDib);
        m_nLastError = IMAGE_ERR_LOCK;
        return nullptr;
    }
    if (pnRowBytes) *pnRowBytes = static_cast<int>(RowBytes(m_nWidth, m_nBitsPerPixel));
    m_nLastError = 0;
    return pImage + nBitsOffset;
}

void CImageFile::UnlockBits()
{
    if (m_hDib) GlobalUnlock(m_hDib);
}

BOOL CImageFile::Paint(HDC hDC, int x, int y)
{
    // A coordinate of -1 means the last one used, so the position is remembered between draws and
    // -1 itself cannot be drawn at.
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
    // The information header and the colour table lie next to each other in the file image, just
    // as BITMAPINFO expects, so GDI reads both from this one pointer.
    int nDrawn = SetDIBitsToDevice(hDC, m_nDrawX, m_nDrawY, m_nWidth, nLines, 0, 0, 0, nLines,
                                   image.Bytes() + nBitsOffset,
                                   reinterpret_cast<const BITMAPINFO*>(image.Bytes() + kInfoOffset), DIB_RGB_COLORS);
    // Ours goes back out before Free can delete it while it is selected.
    if (hOldPalette) SelectPalette(hDC, hOldPalette, FALSE);
    // GDI returns the number of lines it set, so a partly drawn picture counts as a failure.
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
    // With 4 bits a pixel, x = 3 starts at bit 12: byte 1, shift 8 - 4 - 4 = 0, the low half. x =
    // 2 starts at bit 8 and shifts by 4, the high half.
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
    // The mask covers this pixel alone, so its neighbours in the same byte survive and excess bits
    // of value are dropped. For 1 bit at x = 2 the shift is 5 and the mask 0x20.
    const BYTE mask = static_cast<BYTE>(((1u << nBits) - 1) << nShift);
    pRow[nBit / 8] = static_cast<BYTE>((pRow[nBit / 8] & ~mask) | ((value << nShift) & mask));
}

void PutInt(BYTE* pImage, size_t nOffset, int32_t nValue) { std::memcpy(pImage + nOffset, &nValue, sizeof nValue); }

}  // namespace

// Builds a picture of the new size by asking source, for each new pixel, which old pixel goes
// there. Both positions count from the top left, whatever the storage order. A negative x from
// source leaves the new pixel zero; other answers must lie inside the old picture, as they are not
// checked. Depth, colour table and row order stay the same, so the palette members remain valid.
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
    // PixelAt and PutPixel handle just these depths, and the division makes sure that every old
    // row is really in memory before one is read.
    if (!bKnownDepth || m_nWidth <= 0 || nOldRow == 0 ||
        image.BytesFrom(nBitsOffset) / nOldRow < static_cast<size_t>(nOldLines))
        return Fail(IMAGE_ERR_ROTATE);
    const size_t nNewSize = nBitsOffset + nNewRow * static_cast<size_t>(nHeight);
    // Zeroed memory gives the row padding and the pixels without a source a defined value.
    HGLOBAL hNew = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nNewSize);
    BYTE* pNew = hNew ? static_cast<BYTE*>(GlobalLock(hNew)) : nullptr;
    if (!pNew) {
        if (hNew) GlobalFree(hNew);
        return Fail(IMAGE_ERR_ROTATE);
    }
    const BYTE* pOld = image.Bytes();
    // Carries over both headers and the colour table; the four fields written next are the ones
    // that depend on the size.
    std::memcpy(pNew, pOld, nBitsOffset);
    PutInt(pNew, kFileSizeOffset, static_cast<int32_t>(nNewSize));
    PutInt(pNew, kWidthOffset, nWidth);
    PutInt(pNew, kHeightOffset, bTopDown ? -nHeight : nHeight);
    PutInt(pNew, kImageSizeOffset, static_cast<int32_t>(nNewRow * static_cast<size_t>(nHeight)));
    // Row y from the top, in storage order.
    auto oldRow = [&](int y) {
        // In a bottom-up picture of 3 lines, the top line y = 0 is stored row 3 - 1 - 0 = 2.
        return pOld + nBitsOffset + nOldRow * static_cast<size_t>(bTopDown ? y : nOldLines - 1 - y);
    };
    auto newRow = [&](int y) {
        return pNew + nBitsOffset + nNewRow * static_cast<size_t>(bTopDown ? y : nHeight - 1 - y);
    };
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const auto [nSourceX, nSourceY] = source(x, y);
            if (nSourceX < 0) continue;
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

BOOL CImageFile::Crop(int nLeft, int nTop, int nRight, int nBottom)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    const int nLines = std::abs(m_nHeight);
    // The defaults must be filled in before the swaps, or a right edge of -1 would be taken for a
    // left one.
    if (nLeft == -1) nLeft = 0;
    if (nTop == -1) nTop = 0;
    if (nRight == -1) nRight = m_nWidth;
    if (nBottom == -1) nBottom = nLines;
    if (nLeft > nRight) std::swap(nLeft, nRight);
    if (nTop > nBottom) std::swap(nTop, nBottom);
    nLeft = std::clamp(nLeft, 0, m_nWidth);
    nRight = std::clamp(nRight, 0, m_nWidth);
    nTop = std::clamp(nTop, 0, nLines);
    nBottom = std::clamp(nBottom, 0, nLines);
    // Edges that meet after clamping, for example when the area lies wholly outside the picture,
    // leave nothing to keep.
    if (nLeft == nRight || nTop == nBottom) return Fail(IMAGE_ERR_ROTATE);
    return Remap(nRight - nLeft, nBottom - nTop,
                 [nLeft, nTop](int x, int y) { return std::pair{x + nLeft, y + nTop}; });
}

// Changes the area without scaling: the old picture stays at the top left, a smaller canvas cuts
// it off, and a larger one adds zero pixels, which means colour 0 where there is a table.
BOOL CImageFile::ResizeCanvas(int nWidth, int nHeight)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    if (nWidth < 1 || nHeight < 1 || nWidth > PIC_MAX_SIDE || nHeight > PIC_MAX_SIDE) return Fail(IMAGE_ERR_ROTATE);
    const int nOldWidth = m_nWidth;
    const int nOldLines = std::abs(m_nHeight);
    return Remap(nWidth, nHeight, [nOldWidth, nOldLines](int x, int y) {
        return x < nOldWidth && y < nOldLines ? std::pair{x, y} : std::pair{-1, -1};
    });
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

// Turns clockwise by quarter turns. For 90 and 270 the new width is the old line count. With 3
// columns and 2 lines, the new top-left pixel comes from old (0, 1), the bottom left, at 90
// degrees, and from old (2, 0), the top right, at 270.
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

namespace {

// Like the offsets further up, these count from the start of the file image, so they are 14 more
// than the field's place in the information header.
constexpr size_t kOffBitsOffset = 10;
constexpr size_t kCompressionOffset = 30;
constexpr size_t kColoursUsedOffset = 46;
constexpr size_t kColoursImportantOffset = 50;

bool IsKnownDepth(int nBits)
{
    return nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32;
}

// 5 bits of a 5-5-5 pixel widened to 8, so that 31 becomes 255.
BYTE Widen5(DWORD value) { return static_cast<BYTE>((value << 3) | (value >> 2)); }

// Brings a pixel of any handled depth to one colour form. Up to 8 bits the value is an index, and
// one beyond the table gives black. 16 bits are read as 5-5-5 with blue lowest. Above that the low
// three bytes are blue, green and red, and a fourth is ignored.
RGBQUAD ColourOfPixel(DWORD value, int nBits, const RGBQUAD* pTable, int nColours)
{
    if (nBits <= 8) return static_cast<int>(value) < nColours ? pTable[value] : RGBQUAD{0, 0, 0, 0};
    if (nBits == 16) return RGBQUAD{Widen5(value & 0x1F), Widen5(value >> 5 & 0x1F), Widen5(value >> 10 & 0x1F), 0};
    return RGBQUAD{static_cast<BYTE>(value), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value >> 16), 0};
}

// The reverse of ColourOfPixel for 16, 24 and 32 bits; lower depths need NearestIndex. At 16 bits
// the low 3 bits of each part are dropped, so pure red becomes 31 << 10 = 31744, and a widened
// 5-bit value returns unchanged.
DWORD PixelOfColour(const RGBQUAD& colour, int nBits)
{
    if (nBits == 16)
        return static_cast<DWORD>(colour.rgbRed >> 3) << 10 | static_cast<DWORD>(colour.rgbGreen >> 3) << 5 |
               static_cast<DWORD>(colour.rgbBlue >> 3);
    return DWORD{colour.rgbRed} << 16 | DWORD{colour.rgbGreen} << 8 | colour.rgbBlue;
}

int SquaredDistance(const RGBQUAD& a, const RGBQUAD& b)
{
    const int nBlue = a.rgbBlue - b.rgbBlue;
    const int nGreen = a.rgbGreen - b.rgbGreen;
    const int nRed = a.rgbRed - b.rgbRed;
    // The largest result is 3 * 255 * 255 = 195075, well within an int. The root is not needed,
    // since distances are just compared.
    return nBlue * nBlue + nGreen * nGreen + nRed * nRed;
}

// Tries the whole table. The strict comparison lets the lowest index win a tie, so repeated
// colours, such as black entries at the end, are not picked over an earlier equal one.
int NearestIndex(const RGBQUAD& colour, const RGBQUAD* pTable, int nColours)
{
    int nBest = 0;
    for (int i = 1; i < nColours; ++i)
        if (SquaredDistance(colour, pTable[i]) < SquaredDistance(colour, pTable[nBest])) nBest = i;
    return nBest;
}

// The fixed palettes: black and white; the sixteen colours of the standard
// VGA set; a 6 x 6 x 6 colour cube followed by 40 greys.
std::vector<RGBQUAD> FixedPalette(int nColours)
{
    auto entry = [](int red, int green, int blue) {
        return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
    };
    if (nColours == 2) return {entry(0, 0, 0), entry(255, 255, 255)};
    if (nColours == 16) {
        std::vector<RGBQUAD> table;
        for (int bright : {0, 1})
            for (int colour = 0; colour < 8; ++colour) {
                const int level = bright ? 255 : 128;
                // Bits 4, 2 and 1 of the colour number switch red, green and blue on, so 6 at the
                // darker level is (128, 128, 0).
                table.push_back(entry(colour & 4 ? level : 0, colour & 2 ? level : 0, colour & 1 ? level : 0));
            }
        table[8] = entry(192, 192, 192);  // light grey in place of a second black
        return table;
    }
    std::vector<RGBQUAD> table;
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue) table.push_back(entry(red * 51, green * 51, blue * 51));
    // The greys run from 255 / 41 = 6 to 40 * 255 / 41 = 248. Black and white are left out because
    // the cube has them. 216 + 40 makes the 256 entries.
    for (int grey = 1; grey <= 40; ++grey) table.push_back(entry(grey * 255 / 41, grey * 255 / 41, grey * 255 / 41));
    return table;
}

}  // namespace

// Fills m_paletteData with exactly nColours entries for ConvertDepth. The picture-based methods
// read m_hDib, so this must run while it still holds the old picture. When no colour is chosen,
// m_paletteData keeps its former value.
BOOL CImageFile::ChoosePalette(int nColours)
{
    std::vector<RGBQUAD> table(static_cast<size_t>(nColours), RGBQUAD{0, 0, 0, 0});
    int nChosen = 0;
    switch (m_nPaletteMethod) {
    case IMAGE_PALETTE_POPULARITY: nChosen = Popularity(m_hDib, nColours, table.data()); break;
    case IMAGE_PALETTE_MEDIAN_CUT: nChosen = MedianCut(m_hDib, nColours, table.data()); break;
    default: table = FixedPalette(nColours); nChosen = nColours;
    }
    // A picture of fewer colours than the table leaves its end black; no
    // pixel maps there unless it is black itself.
    if (nChosen == 0) return FALSE;
    m_paletteData = std::move(table);
    return TRUE;
}

// Reads the picture into full colours, picks a table if the new depth needs one, then writes a new
// block and hands it to Replace. Failures return before Replace, so the old picture stays. For 100
// x 10 pixels at 8 bits, the rows start at 54 + 1024 = 1078 and the block takes 2078 bytes.
BOOL CImageFile::ConvertDepth(int nBitsPerPixel)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    const int nOldBits = m_nBitsPerPixel;
    const int nLines = std::abs(m_nHeight);
    const size_t nOldBitsOffset = kHeadersBytes + static_cast<size_t>(m_nPaletteBytes);
    const size_t nOldRow = RowBytes(m_nWidth, nOldBits);
    std::vector<RGBQUAD> pixels;
    // A copy of the headers is kept because the lock on the old picture ends with the block below.
    // Width and height carry over from it unchanged.
    std::vector<BYTE> headers(kHeadersBytes);
    {
        CLockedImage image(m_hDib);
        if (!IsKnownDepth(nBitsPerPixel) || !IsKnownDepth(nOldBits) || m_nWidth <= 0 || nOldRow == 0 ||
            image.BytesFrom(nOldBitsOffset) / nOldRow < static_cast<size_t>(nLines))
            return Fail(IMAGE_ERR_ROTATE);
        const BYTE* pOld = image.Bytes();
        std::memcpy(headers.data(), pOld, kHeadersBytes);
        const auto* pTable = reinterpret_cast<const RGBQUAD*>(pOld + kHeadersBytes);
        // Pixels in storage order: the new picture keeps the row order.
        pixels.reserve(static_cast<size_t>(m_nWidth) * static_cast<size_t>(nLines));
        for (int nStored = 0; nStored < nLines; ++nStored) {
            const BYTE* pRow = pOld + nOldBitsOffset + nOldRow * static_cast<size_t>(nStored);
            for (int x = 0; x < m_nWidth; ++x)
                pixels.push_back(ColourOfPixel(PixelAt(pRow, x, nOldBits), nOldBits, pTable, m_nNumColors));
        }
    }
    const int nNewColours = nBitsPerPixel <= 8 ? 1 << nBitsPerPixel : 0;
    if (nNewColours && !ChoosePalette(nNewColours)) return Fail(IMAGE_ERR_PALETTE);

    const size_t nTableBytes = static_cast<size_t>(nNewColours) * sizeof(RGBQUAD);
    const size_t nNewRow = RowBytes(m_nWidth, nBitsPerPixel);
    const size_t nNewBitsOffset = kHeadersBytes + nTableBytes;
    const size_t nNewSize = nNewBitsOffset + nNewRow * static_cast<size_t>(nLines);
    HGLOBAL hNew = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nNewSize);
    BYTE* pNew = hNew ? static_cast<BYTE*>(GlobalLock(hNew)) : nullptr;
    if (!pNew) {
        if (hNew) GlobalFree(hNew);
        return Fail(IMAGE_ERR_ROTATE);
    }
    std::memcpy(pNew, headers.data(), kHeadersBytes);
    PutInt(pNew, kFileSizeOffset, static_cast<int32_t>(nNewSize));
    PutInt(pNew, kOffBitsOffset, static_cast<int32_t>(nNewBitsOffset));
    const WORD wBits = static_cast<WORD>(nBitsPerPixel);
    std::memcpy(pNew + kBitsOffset, &wBits, sizeof wBits);
    // The rows are written plain, so an old compression mark must not remain.
    PutInt(pNew, kCompressionOffset, 0);
    PutInt(pNew, kImageSizeOffset, static_cast<int32_t>(nNewRow * static_cast<size_t>(nLines)));
    // Zero means the full number of colours for the depth, which is what the table holds.
    PutInt(pNew, kColoursUsedOffset, 0);
    PutInt(pNew, kColoursImportantOffset, 0);
    if (nNewColours) std::memcpy(pNew + kHeadersBytes, m_paletteData.data(), nTableBytes);
    for (int nStored = 0; nStored < nLines; ++nStored) {
        BYTE* pRow = pNew + nNewBitsOffset + nNewRow * static_cast<size_t>(nStored);
        for (int x = 0; x < m_nWidth; ++x) {
            const RGBQUAD& colour = pixels[static_cast<size_t>(nStored) * static_cast<size_t>(m_nWidth) + x];
            // Up to 8 bits the nearest table entry is stored, without dithering; higher depths
            // store the colour itself.
            const DWORD value = nNewColours ? static_cast<DWORD>(NearestIndex(colour, m_paletteData.data(), nNewColours))
                                            : PixelOfColour(colour, nBitsPerPixel);
            PutPixel(pRow, x, nBitsPerPixel, value);
        }
    }
    GlobalUnlock(hNew);
    Replace(hNew);
    m_nLastError = 0;
    return TRUE;
}

// Takes ownership of hDib and brings the size and palette members in line with it. The old GDI
// palette is deleted because it belongs to the former colour table. On a screen of 16 bits or more
// none is built here, and SelectPaletteInto makes one when asked.
void CImageFile::Replace(HGLOBAL hDib)
{
    GlobalFree(m_hDib);
    m_hDib = hDib;
    ReadDimensions();
    m_nPaletteBytes = m_nBitsPerPixel <= 8 ? m_nNumColors * 4 : 0;
    if (m_hPalette) DeleteObject(m_hPalette);
    m_hPalette = nullptr;
    if (m_nScreenBitsPerPixel < kTrueColourBits && m_nPaletteBytes > 0) BuildPalette();
}

// Returns the number of entries copied; the FALSE from Fail reads as 0. pTable needs room for the
// smaller of nCount and the picture's colours: asking 300 of a 16-colour picture copies 16.
int CImageFile::CopyColourTable(RGBQUAD* pTable, int nCount)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    if (!pTable || m_nPaletteBytes == 0) return Fail(IMAGE_ERR_COLOURS);
    const int nCopied = std::clamp(nCount, 0, m_nNumColors);
    CLockedImage image(m_hDib);
    if (image.BytesFrom(kHeadersBytes) < static_cast<size_t>(m_nPaletteBytes)) return Fail(IMAGE_ERR_LOCK);
    std::memcpy(pTable, image.Bytes() + kHeadersBytes, static_cast<size_t>(nCopied) * sizeof(RGBQUAD));
    return nCopied;
}

// Overwrites the first nCount entries and leaves the rest. The pixels keep their indices, so they
// take on the new colours at once.
BOOL CImageFile::SetColourTable(const RGBQUAD* pTable, int nCount)
{
    if (!m_hDib) return Fail(IMAGE_ERR_NO_PICTURE);
    if (!pTable || nCount < 1 || nCount > 256 || nCount > m_nNumColors || m_nPaletteBytes == 0)
        return Fail(IMAGE_ERR_COLOURS);
    {
        BYTE* pImage = static_cast<BYTE*>(GlobalLock(m_hDib));
        if (!pImage || GlobalSize(m_hDib) < kHeadersBytes + static_cast<size_t>(m_nPaletteBytes)) {
            if (pImage) GlobalUnlock(m_hDib);
            return Fail(IMAGE_ERR_LOCK);
        }
        std::memcpy(pImage + kHeadersBytes, pTable, static_cast<size_t>(nCount) * sizeof(RGBQUAD));
        GlobalUnlock(m_hDib);
    }
    // A GDI palette holds its own copy of the colours, so one that exists must be rebuilt from the
    // changed table. If there was none, none is made here.
    if (m_hPalette) {
        DeleteObject(m_hPalette);
        m_hPalette = nullptr;
        if (!BuildPalette()) return Fail(IMAGE_ERR_PALETTE);
    }
    m_nLastError = 0;
    return TRUE;
}

// Returns an index into the picture's colour table. Failure is -1, since 0 is a valid index.
int CImageFile::NearestColour(COLORREF crColour)
{
    if (!m_hDib) {
        m_nLastError = IMAGE_ERR_NO_PICTURE;
        return -1;
    }
    CLockedImage image(m_hDib);
    if (m_nPaletteBytes == 0 || image.BytesFrom(kHeadersBytes) < static_cast<size_t>(m_nPaletteBytes)) {
        m_nLastError = IMAGE_ERR_COLOURS;
        return -1;
    }
    // COLORREF keeps red in its low byte while RGBQUAD starts with blue, so the parts are
    // reordered: 0x000000FF, pure red, becomes {0, 0, 255, 0}.
    const RGBQUAD colour{GetBValue(crColour), GetGValue(crColour), GetRValue(crColour), 0};
    return NearestIndex(colour, reinterpret_cast<const RGBQUAD*>(image.Bytes() + kHeadersBytes), m_nNumColors);
}
