/*
 * Reads and writes the still-capture filter's numbered properties and saves its current picture as
 * a BMP file. No interface is kept between calls: each operation queries one and releases it
 * before returning, so there is nothing for Init or a destructor to manage. The numbered accessors
 * go through Get and Set, while SaveBitmap uses a single interface for both the size and the
 * picture.
 */
#include "IVStillCaptureWrapper.h"

#include <cstring>

#include "InterfaceCall.h"

FilterDescriptor CIVStillCaptureWrapper::s_descriptor{61, &CLSID_IVStillCapture, nullptr,
                                                      "InterVideo Still Capture for Orvane",
                                                      CreateFilterWrapper<CIVStillCaptureWrapper>};

namespace {

// The 14-byte BMP file header and a 40-byte BITMAPINFOHEADER together; the file header carries it
// as the offset of the pixels.
constexpr DWORD kBmpHeadersSize = 54;

// The global block of a picture, freed when it goes.
class GlobalBlock {
public:
    // A moveable block's handle is not its address, so it has to be locked before use. If either
    // step fails, Bytes() gives null.
    explicit GlobalBlock(SIZE_T bytes) : m_handle(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes))
    {
        if (m_handle) m_bytes = GlobalLock(m_handle);
    }
    // Unlocks before freeing. The two tests are separate because the allocation can succeed and
    // the lock still fail.
    ~GlobalBlock()
    {
        if (m_bytes) GlobalUnlock(m_handle);
        if (m_handle) GlobalFree(m_handle);
    }
    // A copy would free the same handle a second time.
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;
    void* Bytes() const { return m_bytes; }

private:
    HGLOBAL m_handle;
    void* m_bytes = nullptr;
};

// The interface, or null when the filter does not give it.
IIVStillCapture* QueryStillCapture(IBaseFilter* filter)
{
    IIVStillCapture* face = nullptr;
    if (filter && FAILED(filter->QueryInterface(IID_PPV_ARGS(&face)))) ReleaseInterface(face);
    return face;
}

// WriteFile can report success after writing fewer bytes than asked, so the count is compared as
// well.
bool WriteAll(HANDLE file, const void* bytes, DWORD count)
{
    DWORD written = 0;
    return WriteFile(file, bytes, count, &written, nullptr) && written == count;
}

}  // namespace

// A null interface needs no test here, since both CallSucceeded and ReleaseInterface accept one.
BOOL CIVStillCaptureWrapper::Get(LONG id, void* value)
{
    IIVStillCapture* face = QueryStillCapture(m_pFilter);
    BOOL result = CallSucceeded(face, &IIVStillCapture::GetProperty, id, value);
    ReleaseInterface(face);
    return result;
}

BOOL CIVStillCaptureWrapper::Set(LONG id, LONG value)
{
    IIVStillCapture* face = QueryStillCapture(m_pFilter);
    BOOL result = CallSucceeded(face, &IIVStillCapture::SetProperty, id, value);
    ReleaseInterface(face);
    return result;
}

BOOL CIVStillCaptureWrapper::GetParam1537(LONG* value) { return Get(1537, value); }
BOOL CIVStillCaptureWrapper::SetParam1537(LONG value) { return Set(1537, value); }
BOOL CIVStillCaptureWrapper::GetParam1538(LONG* value) { return Get(1538, value); }
BOOL CIVStillCaptureWrapper::SetParam1538(LONG value) { return Set(1538, value); }
BOOL CIVStillCaptureWrapper::GetParam1539(LONG* value) { return Get(1539, value); }
BOOL CIVStillCaptureWrapper::SetParam1539(LONG value) { return Set(1539, value); }
BOOL CIVStillCaptureWrapper::GetParam1540(LONG* value) { return Get(1540, value); }
BOOL CIVStillCaptureWrapper::SetParam1540(LONG value) { return Set(1540, value); }
BOOL CIVStillCaptureWrapper::GetParam1541(LONG* value) { return Get(1541, value); }
BOOL CIVStillCaptureWrapper::SetParam1541(LONG value) { return Set(1541, value); }
BOOL CIVStillCaptureWrapper::GetParam1543(LONG* value) { return Get(IV_STILL_PICTURE_SIZE, value); }
BOOL CIVStillCaptureWrapper::GetParam1544(void* picture) { return Get(IV_STILL_PICTURE, picture); }

BOOL CIVStillCaptureWrapper::SaveBitmap(const char* fileName)
{
    IIVStillCapture* face = QueryStillCapture(m_pFilter);
    if (!face) return 0;
    LONG size = 0;
    // The size counts only when answered with S_OK, whereas the picture below is accepted on any
    // answer that is not negative.
    HRESULT sized = face->GetProperty(IV_STILL_PICTURE_SIZE, &size);
    // A picture whose file size would not fit the header's field is refused.
    if (sized != S_OK || size <= 0 || static_cast<DWORD>(size) > 0xFFFFFFFFu - kBmpHeadersSize) {
        face->Release();
        return 0;
    }
    GlobalBlock picture(static_cast<SIZE_T>(size));
    // Without a locked block the filter is not asked; the substituted error takes the same path as
    // a failed read, so the interface is still released.
    HRESULT read = picture.Bytes() ? face->GetProperty(IV_STILL_PICTURE, picture.Bytes()) : E_OUTOFMEMORY;
    face->Release();
    if (FAILED(read)) return 0;

    // Opened only once the picture is in memory, because CREATE_ALWAYS empties an existing file; a
    // failed read leaves that file as it was.
    HANDLE file = CreateFileA(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    BYTE header[14] = {'B', 'M'};
    DWORD fileSize = static_cast<DWORD>(size) + kBmpHeadersSize;
    // The fields at bytes 2 and 10 are not aligned for a DWORD, hence the copies. The reserved
    // bytes 6 to 9 stay zero from the initializer.
    std::memcpy(header + 2, &fileSize, 4);
    std::memcpy(header + 10, &kBmpHeadersSize, 4);
    bool whole = WriteAll(file, header, sizeof header) && WriteAll(file, picture.Bytes(), static_cast<DWORD>(size));
    CloseHandle(file);
    // Has to follow CloseHandle: the file was opened without sharing, so it could not be deleted
    // while the handle was open.
    if (!whole) DeleteFileA(fileName);
    return whole ? 1 : 0;
}
