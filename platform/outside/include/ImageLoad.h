// The picture-file library "ImageLoad.dll": loads picture files of six kinds
// into a BMP file image in global memory, saves such an image as a file of any
// of the six kinds, and tells a file's size and depth from its header. It
// also chooses the colours of a reduced palette for an image.
//
// An image is a whole BMP file in one block: the 14-byte file header, the
// 40-byte information header, the colour table (pictures of 8 bits a pixel or
// fewer: always the depth's full 2, 16 or 256 entries) and the pixel rows
// from the bottom, each padded to four bytes. A BMP file keeps its bits a
// pixel (1, 4, 8, 16, 24 or 32, uncompressed); every
// other kind is loaded as 24 bits a pixel. The caller owns a returned block
// and frees it with GlobalFree.
//
// Every load or save that fails sets the library's last error; one that
// succeeds clears it.
#pragma once

#include "windef.h"
#include "wingdi.h"

// File types, as FileType gives them; 0 for a file of none of them.
#define PIC_TYPE_BMP 1
#define PIC_TYPE_GIF 2
#define PIC_TYPE_PCX 3
#define PIC_TYPE_TGA 4
#define PIC_TYPE_JPG 5
#define PIC_TYPE_TIF 6

// The library's last errors.
#define PIC_ERR_NONE 0
#define PIC_ERR_OPEN (-1)     // the file cannot be opened or read
#define PIC_ERR_FORMAT (-2)   // not a picture of the kind asked for, damaged, or too large
#define PIC_ERR_MEMORY (-3)   // no global memory for the picture
#define PIC_ERR_WRITE (-4)    // the file cannot be written
#define PIC_ERR_PICTURE (-5)  // the handle holds no BMP file image

// Pictures wider or taller than this are refused, and pictures of more pixels
// than a 4096 x 4096 one; so are files that declare more pixels than their
// bytes can hold.
#define PIC_MAX_SIDE 8192
#define PIC_MAX_PIXELS (4096 * 4096)

// The type of a file, told from its content (a Targa file, which has no
// signature, from its ".tga" name and a plausible header); 0 for an unknown
// or unreadable file.
int FileType(LPCSTR path);

// Null on failure.
HGLOBAL LoadBMP(LPCSTR path);
HGLOBAL LoadGIF(LPCSTR path);  // the first picture of the file
HGLOBAL LoadPCX(LPCSTR path);
HGLOBAL LoadTGA(LPCSTR path);
HGLOBAL LoadJPG(LPCSTR path);  // grey or colour
HGLOBAL LoadTIF(LPCSTR path);  // the first picture of the file

int GetLastPicLibError();

// Writes the image as a baseline JPEG file of `quality` (1 to 100; values
// outside are taken as the nearest). A file that cannot be written whole is
// removed. TRUE when written.
BOOL SaveJPG(LPCSTR path, HGLOBAL picture, int quality);

// Writes the image as an uncompressed BMP file of its own bits a pixel. A file
// that cannot be written whole is removed. TRUE when written.
BOOL SaveBMP(LPCSTR path, HGLOBAL picture);

// Writes the image as a file of the kind; a file that cannot be written whole
// is removed. TRUE when written. A picture of 8 bits a pixel or fewer keeps
// its colour table and indexes (as 8 bits a pixel); any other is written at
// 24 bits a pixel, except in a GIF, which holds only colour indexes: there it
// gets the 256 colours MedianCut chooses, each pixel the nearest of them, so
// that a picture of no more colours keeps them all.
BOOL SaveGIF(LPCSTR path, HGLOBAL picture);
BOOL SavePCX(LPCSTR path, HGLOBAL picture);  // run-length coded
BOOL SaveTGA(LPCSTR path, HGLOBAL picture);  // run-length coded
BOOL SaveTIF(LPCSTR path, HGLOBAL picture);  // PackBits coded

// What a picture file's header tells. The bits a pixel are the file's own:
// a colour-table or grey picture's index or grey bits (1 to 8), a colour
// picture's bits (24 mostly; 15, 16 or 32 where the kind keeps those).
struct PICINFO {
    int width;
    int height;
    int bitsPerPixel;
};

// Fills `info` from the header of a file of the kind; FALSE, with the last
// error, for a file that cannot be read or is no file of the kind.
BOOL GetBMPInfo(LPCSTR path, PICINFO* info);
BOOL GetGIFInfo(LPCSTR path, PICINFO* info);  // the whole screen; its table, or the first picture's
BOOL GetPCXInfo(LPCSTR path, PICINFO* info);
BOOL GetTGAInfo(LPCSTR path, PICINFO* info);
BOOL GetJPGInfo(LPCSTR path, PICINFO* info);
BOOL GetTIFInfo(LPCSTR path, PICINFO* info);  // the first picture of the file

// A colour table of at most `colours` entries for the image, written to
// `table` (blue, green, red, 0); the number of entries, 0 for no image.
// Popularity keeps the colours the most pixels have; MedianCut splits the
// image's colours into boxes at their medians and takes each box's mean.
int Popularity(HGLOBAL picture, int colours, RGBQUAD* table);
int MedianCut(HGLOBAL picture, int colours, RGBQUAD* table);
