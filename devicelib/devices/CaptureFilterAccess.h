// What every wrapper of a video capture filter asks of the filter itself:
// the proc-amp, the analog video decoder's standard and the media type of the
// capture or preview pin. Shared by the card devices and the plain video
// capture wrapper, which differ in everything else.
#pragma once

#include <dshow.h>

class CRootGraph;

// The proc-amp values of one property, in this order.
struct ProcAmpRecord {
    LONG value;
    LONG minimum;
    LONG maximum;
    LONG step;
    LONG defaultValue;
    LONG flags;
};

// One interface of the filter, with a reference, or null.
template <typename Interface>
Interface* QueryFilter(IBaseFilter* filter, REFIID iid)
{
    Interface* face = nullptr;
    if (!filter || FAILED(filter->QueryInterface(iid, reinterpret_cast<void**>(&face)))) return nullptr;
    return face;
}

// E_FAIL without IAMVideoProcAmp.
HRESULT SetFilterProcAmp(IBaseFilter* filter, int property, int value);
HRESULT GetFilterProcAmp(IBaseFilter* filter, int property, ProcAmpRecord* record);
// Through IAMAnalogVideoDecoder (E_FAIL without it); with both pointers the
// available standards are read first, and their failure is the result.
HRESULT GetFilterTVFormat(IBaseFilter* filter, LONG* current, LONG* available);
HRESULT PutFilterTVFormat(IBaseFilter* filter, LONG standard);
// Pin 1 the capture pin, any other the preview pin: the format its
// IAMStreamConfig reports, else the first type the pin offers.
HRESULT GetFilterPinMediaType(CRootGraph* graph, IBaseFilter* filter, AM_MEDIA_TYPE** type, int pin);
// The pin's IAMStreamConfig, with a reference, or null.
IAMStreamConfig* FindPinStreamConfig(CRootGraph* graph, IBaseFilter* filter, int pin);

// One stream format as its callers fill it: the subtype as an index into the
// caller's table, the rectangles, rates, frame time and bitmap header of the
// VIDEOINFOHEADER, and the pin (1 the capture pin, any other the preview pin).
struct VideoStreamFormat {
    int subtype = 2;
    RECT source = {};
    RECT target = {};
    DWORD bitRate = 0;
    DWORD bitErrorRate = 0;
    DWORD reserved = 0;
    REFERENCE_TIME averageTimePerFrame = 0;
    BITMAPINFOHEADER header = {};
    int pin = 1;
};

// What each subtype index of a stream-format record stands for. Reading
// reports -1 for a subtype without a readable entry; writing uses the
// fallback entry for an index without a subtype.
struct StreamSubtype {
    const GUID* subtype;
    bool readable;
};
struct StreamSubtypeTable {
    const StreamSubtype* entries;
    int count;
    int fallback;
};

// The capture pin's format; E_FAIL unless it carries a VIDEOINFOHEADER.
HRESULT ReadFilterStreamFormat(CRootGraph* graph, IBaseFilter* filter, const StreamSubtypeTable& subtypes,
                               VideoStreamFormat* format);
// The pin's current type must carry a VIDEOINFOHEADER; the image size
// follows the header's size and depth. E_INVALIDARG without the pin's
// stream configuration.
HRESULT WriteFilterStreamFormat(CRootGraph* graph, IBaseFilter* filter, const StreamSubtypeTable& subtypes,
                                const VideoStreamFormat& format);
