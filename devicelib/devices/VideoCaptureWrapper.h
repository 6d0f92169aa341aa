// The wrapper of a plain video capture filter (a USB camera): the proc-amp,
// the capture or preview pin's stream format with a size limit, the analog
// video decoder's standard and the property pages. It knows no card: it has
// no bus, tuner or keys.
#pragma once

#include <dshow.h>

#include "CaptureFilterAccess.h"
#include "FilterWrapper.h"

class CVideoCaptureWrapper : public CFilterWrapper {
public:
    using CFilterWrapper::CFilterWrapper;

    virtual int ReservedOp1(int, int, int) { return 0; }
    virtual int ReservedOp2(int, int, int) { return 0; }
    virtual HRESULT GetTVFormat(LONG* current, LONG* available);
    virtual HRESULT PutTVFormat(LONG standard);

    HRESULT SetProcAmp(int property, int value);
    HRESULT GetProcAmp(int property, ProcAmpRecord* record);
    HRESULT GetPinMediaType(AM_MEDIA_TYPE** type, int pin);
    // Always the capture pin's.
    HRESULT GetStreamFormat(VideoStreamFormat* format);
    // The pin's current type must carry a VIDEOINFOHEADER; the image size
    // follows the header's size and depth.
    HRESULT SetStreamFormat(const VideoStreamFormat& format);
    // Larger than 640 x 480 in either direction becomes 640 x 480. 1 on S_OK.
    int SetCaptureSize(int width, int height);
    // `what` 0: the filter's pages, 1: the pages of the pin's stream
    // configuration (`pin` 1 the capture pin). Refused while the graph runs.
    int ShowPropertyPages(int what, HWND parent, const char* caption, int pin);
    // Notes whether the first output pin offers I420, then the base test.
    BOOL InitWithI420Check();
    int OffersI420();

    int m_bOffersI420 = 0;
};
