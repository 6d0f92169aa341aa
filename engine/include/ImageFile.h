// One picture from a picture file, held as a whole BMP file image in global
// memory and read and written through the picture-file library. The snapshot
// path uses the one instance, g_imageFile, to turn a still into a JPEG of the
// user's quality; it holds a picture only from that load to its Free.
//
// Every operation reports 0 and keeps the reason in the last error: one of the
// codes below, or the library's own code (negative, above -50).
#pragma once

#include <afx.h>

#define IMAGE_ERR_LOCK (-51)          // the picture memory cannot be locked
#define IMAGE_ERR_UNKNOWN_TYPE (-200) // a file of no kind the library reads
#define IMAGE_ERR_NO_PICTURE (-201)   // nothing is loaded
#define IMAGE_ERR_PALETTE (-202)      // the screen palette cannot be built
#define IMAGE_ERR_DRAW (-204)         // the picture could not be drawn whole
#define IMAGE_ERR_ANGLE (-207)        // a rotation other than 90, 180 or 270 degrees
#define IMAGE_ERR_ROTATE (-208)       // the turned picture could not be made

class CImageFile {
public:
    CImageFile() = default;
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
    BOOL Draw(HDC hDC, int x, int y);
    // A new picture of nWidth x nHeight whose pixel (x, y), counted from the
    // top left, is the old picture's pixel source(x, y); the headers and the
    // colour table are kept.
    template <typename Source>
    BOOL Remap(int nWidth, int nHeight, Source source);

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
};

extern CImageFile g_imageFile;
