/*
 * Controls a video capture filter by handing its requests to shared filter helpers, together with
 * the inherited graph and filter pointers. Reading and writing a stream format go through one
 * subtype table, and a new capture size is set by reading the current format, changing it and
 * writing it back. The code also shows property dialogs while the graph is idle, and walks the
 * filter's pins to learn whether I420 is offered.
 */
#include "VideoCaptureWrapper.h"

#include <cstring>
#include <iterator>

#include <amvideo.h>
#include <olectl.h>
#include <mtype.h>
#include <uuids.h>

#include "RootGraph.h"
#include "TextConversion.h"

namespace {

// Indices 0-5 of the stream-format record; I420 is only written.
constexpr StreamSubtype kSubtypeEntries[] = {{&MEDIASUBTYPE_RGB555, true}, {&MEDIASUBTYPE_RGB24, true},
                                             {&MEDIASUBTYPE_YUY2, true},   {&MEDIASUBTYPE_YVU9, true},
                                             {&MEDIASUBTYPE_YV12, true},   {&MEDIASUBTYPE_I420, false}};
constexpr int kYuy2 = 2;
constexpr StreamSubtypeTable kSubtypes = {kSubtypeEntries, static_cast<int>(std::size(kSubtypeEntries)), kYuy2};
constexpr int kLargestWidth = 640;
constexpr int kLargestHeight = 480;

bool IsOutput(IPin* pin)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) return false;
    // QueryPinInfo hands back a counted reference to the filter, which has to be released here.
    if (info.pFilter) info.pFilter->Release();
    return info.dir == PINDIR_OUTPUT;
}

bool PinOffers(IPin* pin, const GUID& subtype)
{
    IEnumMediaTypes* types = nullptr;
    if (FAILED(pin->EnumMediaTypes(&types)) || !types) return false;
    bool found = false;
    AM_MEDIA_TYPE* type = nullptr;
    // The match is tested before Next, so no further type is fetched, and left unfreed, once one
    // is found.
    while (!found && types->Next(1, &type, nullptr) == S_OK) {
        found = IsEqualGUID(type->subtype, subtype);
        DeleteMediaType(type);
    }
    types->Release();
    return found;
}

}  // namespace

HRESULT CVideoCaptureWrapper::GetTVFormat(LONG* current, LONG* available)
{
    return GetFilterTVFormat(m_pFilter, current, available);
}

HRESULT CVideoCaptureWrapper::PutTVFormat(LONG standard) { return PutFilterTVFormat(m_pFilter, standard); }

HRESULT CVideoCaptureWrapper::SetProcAmp(int property, int value)
{
    return SetFilterProcAmp(m_pFilter, property, value);
}

HRESULT CVideoCaptureWrapper::GetProcAmp(int property, ProcAmpRecord* record)
{
    return GetFilterProcAmp(m_pFilter, property, record);
}

HRESULT CVideoCaptureWrapper::GetPinMediaType(AM_MEDIA_TYPE** type, int pin)
{
    return GetFilterPinMediaType(m_pGraph, m_pFilter, type, pin);
}

HRESULT CVideoCaptureWrapper::GetStreamFormat(VideoStreamFormat* format)
{
    return ReadFilterStreamFormat(m_pGraph, m_pFilter, kSubtypes, format);
}

HRESULT CVideoCaptureWrapper::SetStreamFormat(const VideoStreamFormat& format)
{
    return WriteFilterStreamFormat(m_pGraph, m_pFilter, kSubtypes, format);
}

int CVideoCaptureWrapper::SetCaptureSize(int width, int height)
{
    VideoStreamFormat format;
    if (GetStreamFormat(&format) != S_OK) return 0;
    // Both sides are replaced together, even if one was within its limit: 800 x 300 becomes 640 x
    // 480, while 320 x 240 passes unchanged.
    if (width > kLargestWidth || height > kLargestHeight) {
        width = kLargestWidth;
        height = kLargestHeight;
    }
    format.header.biWidth = width;
    format.header.biHeight = height;
    format.pin = 1;
    return SetStreamFormat(format) == S_OK ? 1 : 0;
}

int CVideoCaptureWrapper::ShowPropertyPages(int what, HWND parent, const char* caption, int pin)
{
    if (!m_pGraph || m_pGraph->GetState() != 0) return 0;
    if (what == 0) return CFilterWrapper::ShowPropertyPages(parent, caption) ? 1 : 0;
    if (what != 1) return 0;
    IAMStreamConfig* config = FindPinStreamConfig(m_pGraph, m_pFilter, pin);
    if (!config) return 0;
    ISpecifyPropertyPages* specify = nullptr;
    if (SUCCEEDED(config->QueryInterface(IID_ISpecifyPropertyPages, reinterpret_cast<void**>(&specify)))) {
        CAUUID pages{};
        if (SUCCEEDED(specify->GetPages(&pages))) {
            WCHAR wideCaption[260];
            AnsiToWide(caption ? caption : "", wideCaption, 260);
            IUnknown* object = config;
            // The property frame is modal, so the pages and interfaces are no longer needed once
            // it returns. The array that GetPages allocated belongs to the caller and is freed
            // with CoTaskMemFree.
            OleCreatePropertyFrame(parent, 30, 30, wideCaption, 1, &object, pages.cElems, pages.pElems, 0, 0,
                                   nullptr);
            CoTaskMemFree(pages.pElems);
        }
        specify->Release();
    }
    config->Release();
    return 0;
}

BOOL CVideoCaptureWrapper::InitWithI420Check()
{
    // Runs before the base test, so the flag is recorded even when that test fails.
    m_bOffersI420 = OffersI420();
    return CFilterWrapper::Init();
}

int CVideoCaptureWrapper::OffersI420()
{
    IEnumPins* pins = nullptr;
    if (!m_pFilter || FAILED(m_pFilter->EnumPins(&pins)) || !pins) return 0;
    int offers = 0;
    IPin* pin = nullptr;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        const bool output = IsOutput(pin);
        // The first output pin decides. Input pins ahead of it are skipped, the loop ends after
        // this pin is released, and a filter without an output pin leaves the answer at 0.
        if (output) offers = PinOffers(pin, MEDIASUBTYPE_I420) ? 1 : 0;
        pin->Release();
        if (output) break;
    }
    pins->Release();
    return offers;
}
