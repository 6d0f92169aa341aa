// One picture from a picture file, held as a whole BMP file image in global
// memory and read and written through the picture-file library. The snapshot
// path uses the one instance, g_imageFile, to turn a still into a JPEG of the
// user's quality; it holds a picture only from that load to its Free.
//
// Every operation reports 0 and keeps the reason in the last error: one of the
// codes below, or the library's own code (negative, above -50).
#pragma once

#include <afx.h>

#include <vector>

struct PICINFO;

#define IMAGE_ERR_MEMORY (-50)        // no memory for the picture
#define IMAGE_ERR_LOCK (-51)          // the picture memory cannot be locked
#define IMAGE_ERR_UNKNOWN_TYPE (-200) // a file of no kind the library reads
#define IMAGE_ERR_NO_PICTURE (-201)   // nothing is loaded
#define IMAGE_ERR_PALETTE (-202)      // a palette cannot be built
#define IMAGE_ERR_COLOURS (-203)      // a colour count outside 1..256
#define IMAGE_ERR_DRAW (-204)         // the picture could not be drawn whole
#define IMAGE_ERR_ANGLE (-207)        // a rotation other than 90, 180 or 270 degrees
#define IMAGE_ERR_ROTATE (-208)       // the turned, cut or converted picture could not be made

// The kinds of file SaveAs writes; IMAGE_KIND_BY_NAME takes the kind from the
// path's extension.
#define IMAGE_KIND_BY_NAME (-1)
#define IMAGE_KIND_JPEG 1
#define IMAGE_KIND_BMP 2
#define IMAGE_KIND_GIF 3
#define IMAGE_KIND_PCX 4
#define IMAGE_KIND_TGA 5
#define IMAGE_KIND_TIFF 6

// How ConvertDepth chooses the colours of a picture of 8 bits a pixel or fewer.
#define IMAGE_PALETTE_POPULARITY 0  // the colours the picture uses most
#define IMAGE_PALETTE_MEDIAN_CUT 1  // boxes of the picture's colours split at their medians
#define IMAGE_PALETTE_FIXED 2       // a table of evenly spread colours

class CImageFile {
public:
    CImageFile() = default;
    // Loads at once, as Load does; a failed load leaves the object empty
    // with the reason in the last error.
    explicit CImageFile(LPCTSTR lpszPath, HDC hDC = nullptr, int x = 0, int y = 0);
    ~CImageFile();
    CImageFile(const CImageFile&) = delete;
    CImageFile& operator=(const CImageFile&) = delete;

    // Loads the picture of a file of any kind the library reads, told from
    // the file's content; 1 when loaded. A failed load leaves the object
    // empty. On a screen of fewer than 16 bits a pixel a picture with a
    // colour table gets a palette of its colours. With a device context the
    // picture is drawn at (x, y) at its own size (-1 keeps the last place);
    // a drawing that fails sets IMAGE_ERR_DRAW, and the load still counts.
    BOOL Load(LPCTSTR lpszPath, HDC hDC, int x, int y);
    // The BMP file image; null when nothing is loaded. It stays the object's.
    HGLOBAL GetDIB() const { return m_hDib; }
    // Releases the picture; the object is empty again.
    void Free();
    // Releases the picture and returns every setting (last error, drawing
    // place, palette method) to that of a new object.
    void Reset();
    // Copies another object's picture, its shape, file type and file name,
    // and the colour table its last conversion built.
    BOOL Copy(const CImageFile& source);

    // The size and the file's own bits a pixel of a picture file, read from
    // its header by the library, whatever the kind; IMAGE_ERR_UNKNOWN_TYPE
    // for a file of no kind the library reads. Nothing loaded changes.
    BOOL GetInfo(LPCTSTR lpszPath, PICINFO* pInfo);

    // Draws the picture at (x, y) at its own size; an x or y of -1 keeps the
    // place of the last drawing. IMAGE_ERR_DRAW when not every row was drawn.
    BOOL Draw(HDC hDC, int x, int y);
    // Selects the picture's palette into the device context and realises it
    // (in the background when bBackground). The palette it replaced, which
    // the caller selects again before the picture is freed; null, with
    // IMAGE_ERR_PALETTE, for a picture without a colour table.
    HPALETTE SelectPaletteInto(HDC hDC, BOOL bBackground);

    // The pixel rows, bottom row first, locked until UnlockBits, and in
    // *pnRowBytes the bytes of each row: the row's pixels (width / 8 bytes at
    // 1 bit a pixel, / 2 at 4, x 1 at 8, x 2 at 16, x 3 at 24, x 4 at 32,
    // counting a part-filled byte) rounded up to a multiple of 4. Null, with
    // the last error, when nothing is loaded or the memory cannot be locked.
    BYTE* LockBits(int* pnRowBytes);
    void UnlockBits();

    // A canvas of nWidth x nHeight (each 1 to the library's largest side)
    // with the picture in its top left corner, cut where the canvas is
    // smaller; the new area is black, or colour 0 of the table.
    BOOL ResizeCanvas(int nWidth, int nHeight);
    // The path of the picture loaded, kept from the moment its kind was
    // known; empty after Free.
    const CString& GetFileName() const { return m_strFileName; }

    // The picture mirrored top to bottom, or left to right.
    BOOL FlipVertical();
    BOOL FlipHorizontal();
    // The picture turned clockwise by 90, 180 or 270 degrees (its width and
    // height swap for 90 and 270); any other angle sets IMAGE_ERR_ANGLE.
    BOOL Rotate(int nDegrees);

    // Writes the picture as a JPEG of nQuality in place of the file at
    // lpszPath: into a temporary file beside it first, which replaces the
    // file only when it was written whole. A failed save leaves the file as
    // it was. 1 when the file now holds the JPEG.
    BOOL ReplaceFileWithJpeg(LPCTSTR lpszPath, int nQuality);

    // Writes the picture as a file of nKind (a JPEG of quality 100), in place
    // of any file at the path only once written whole; the path becomes the
    // file name. Another kind, or a name of none of the six extensions, sets
    // IMAGE_ERR_UNKNOWN_TYPE.
    BOOL SaveAs(LPCTSTR lpszPath, int nKind);

    // Keeps the part from (left, top) up to, not including, (right, bottom),
    // counted from the top left. A corner of -1 is the picture's edge, reversed
    // corners are swapped and the rectangle is cut to the picture; an empty
    // one sets IMAGE_ERR_ROTATE.
    BOOL Crop(int nLeft, int nTop, int nRight, int nBottom);

    // The picture at 1, 4, 8, 16 (5-5-5), 24 or 32 bits a pixel; at 8 bits or
    // fewer with a colour table chosen by the palette method, each pixel the
    // nearest colour of that table.
    BOOL ConvertDepth(int nBitsPerPixel);
    void SetPaletteMethod(int nMethod) { m_nPaletteMethod = nMethod; }
    int GetPaletteMethod() const { return m_nPaletteMethod; }
    // The colour table the last conversion to a palette built; null before one.
    const RGBQUAD* GetPaletteData() const { return m_paletteData.empty() ? nullptr : m_paletteData.data(); }

    // Copies up to nCount entries of the picture's colour table; the number
    // copied, 0 when it has none.
    int CopyColourTable(RGBQUAD* pTable, int nCount);
    // Replaces the first nCount entries of the colour table (1 to 256, and no
    // more than the table holds: IMAGE_ERR_COLOURS otherwise).
    BOOL SetColourTable(const RGBQUAD* pTable, int nCount);
    // The index of the table colour nearest to crColour by squared distance;
    // -1 when the picture has no colour table.
    int NearestColour(COLORREF crColour);

    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    // 2 to the power of the bits a pixel (per plane); 0 above 15 bits a pixel.
    int GetNumColors() const { return m_nNumColors; }
    // The colour table's bytes: four a colour up to 8 bits a pixel, else 0.
    int GetPaletteBytes() const { return m_nPaletteBytes; }
    // The library's type code of the last file loaded.
    int GetFileType() const { return m_nFileType; }
    int GetLastError() const { return m_nLastError; }

private:
    BOOL Fail(int nError);
    BOOL ReadDimensions();
    void ReadScreenDepth();
    // A palette of the picture's colour table, for screens that show colours
    // through one.
    BOOL BuildPalette();
    // Draws the whole picture; FALSE when not every row was drawn.
    BOOL Paint(HDC hDC, int x, int y);
    // The shape, the screen's depth and the palette, for a new picture.
    BOOL TakeShape();
    // A new picture of nWidth x nHeight whose pixel (x, y), counted from the
    // top left, is the old picture's pixel source(x, y); the headers and the
    // colour table are kept. A source x of -1 leaves the pixel 0.
    template <typename Source>
    BOOL Remap(int nWidth, int nHeight, Source source);
    // The colour table ConvertDepth gives a picture of nColours colours.
    BOOL ChoosePalette(int nColours);
    // Takes a new picture image in place of the old one and its shape from it.
    void Replace(HGLOBAL hDib);

    int m_nLastError = 0;
    int m_nScreenBitsPerPixel = 0;
    int m_nPaletteBytes = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nPlanes = 0;
    int m_nBitsPerPixel = 0;
    int m_nNumColors = 0;
    int m_nFileType = 0;
    int m_nDrawX = 0;
    int m_nDrawY = 0;
    HPALETTE m_hPalette = nullptr;
    HGLOBAL m_hDib = nullptr;
    CString m_strFileName;
    int m_nPaletteMethod = IMAGE_PALETTE_FIXED;
    std::vector<RGBQUAD> m_paletteData;
};

extern CImageFile g_imageFile;
