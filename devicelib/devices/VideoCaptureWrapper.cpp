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

// Indices 0-5 of the stream-format record.
const GUID* const kSubtypes[] = {&MEDIASUBTYPE_RGB555, &MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YUY2,
                                 &MEDIASUBTYPE_YVU9,   &MEDIASUBTYPE_YV12,  &MEDIASUBTYPE_I420};
constexpr int kReadableSubtypes = 5;  // I420 is only written
constexpr int kYuy2 = 2;
constexpr int kLargestWidth = 640;
constexpr int kLargestHeight = 480;

int SubtypeIndex(const GUID& subtype)
{
    for (int index = 0; index < kReadableSubtypes; ++index)
        if (IsEqualGUID(subtype, *kSubtypes[index])) return index;
    return -1;
}

const GUID& SubtypeOf(int index)
{
    const bool listed = index >= 0 && index < static_cast<int>(std::size(kSubtypes));
    return *kSubtypes[listed ? index : kYuy2];
}

bool IsOutput(IPin* pin)
{
    PIN_INFO info{};
    if (FAILED(pin->QueryPinInfo(&info))) return false;
    if (info.pFilter) info.pFilter->Release();
    return info.dir == PINDIR_OUTPUT;
}

bool PinOffers(IPin* pin, const GUID& subtype)
{
    IEnumMediaTypes* types = nullptr;
    if (FAILED(pin->EnumMediaTypes(&types)) || !types) return false;
    bool found = false;
    AM_MEDIA_TYPE* type = nullptr;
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
    if (!format) return E_INVALIDARG;
    AM_MEDIA_TYPE* type = nullptr;
    HRESULT result = GetPinMediaType(&type, 1);
    if (FAILED(result)) return result;
    if (!IsEqualGUID(type->formattype, FORMAT_VideoInfo) || type->cbFormat < sizeof(VIDEOINFOHEADER)) {
        DeleteMediaType(type);
        return E_FAIL;
    }
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    format->subtype = SubtypeIndex(type->subtype);
    format->source = info->rcSource;
    format->target = info->rcTarget;
    format->bitRate = info->dwBitRate;
    format->bitErrorRate = info->dwBitErrorRate;
    format->averageTimePerFrame = info->AvgTimePerFrame;
    format->header = info->bmiHeader;
    format->pin = 1;
    DeleteMediaType(type);
    return S_OK;
}

HRESULT CVideoCaptureWrapper::SetStreamFormat(const VideoStreamFormat& format)
{
    IAMStreamConfig* config = FindPinStreamConfig(m_pGraph, m_pFilter, format.pin);
    if (!config) return E_INVALIDARG;
    AM_MEDIA_TYPE* type = nullptr;
    HRESULT result = GetPinMediaType(&type, format.pin);
    if (SUCCEEDED(result) &&
        (!IsEqualGUID(type->formattype, FORMAT_VideoInfo) || type->cbFormat < sizeof(VIDEOINFOHEADER)))
        result = E_FAIL;
    if (SUCCEEDED(result)) {
        auto* info = reinterpret_cast<VIDEOINFOHEADER*>(type->pbFormat);
        info->rcSource = format.source;
        info->rcTarget = format.target;
        info->dwBitRate = format.bitRate;
        info->dwBitErrorRate = format.bitErrorRate;
        info->AvgTimePerFrame = format.averageTimePerFrame;
        info->bmiHeader = format.header;
        info->bmiHeader.biSizeImage =
            static_cast<DWORD>(info->bmiHeader.biBitCount / 8 * info->bmiHeader.biHeight * info->bmiHeader.biWidth);
        type->subtype = SubtypeOf(format.subtype);
        result = config->SetFormat(type);
    }
    if (type) DeleteMediaType(type);
    config->Release();
    return result;
}

int CVideoCaptureWrapper::SetCaptureSize(int width, int height)
{
    VideoStreamFormat format;
    if (GetStreamFormat(&format) != S_OK) return 0;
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
        if (output) offers = PinOffers(pin, MEDIASUBTYPE_I420) ? 1 : 0;
        pin->Release();
        if (output) break;
    }
    pins->Release();
    return offers;
}
