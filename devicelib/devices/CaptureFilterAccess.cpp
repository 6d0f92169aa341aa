#include "CaptureFilterAccess.h"

#include <amvideo.h>
#include <mtype.h>

#include "RootGraph.h"

HRESULT SetFilterProcAmp(IBaseFilter* filter, int property, int value)
{
    IAMVideoProcAmp* procAmp = QueryFilter<IAMVideoProcAmp>(filter, IID_IAMVideoProcAmp);
    if (!procAmp) return E_FAIL;
    HRESULT result = procAmp->Set(property, value, VideoProcAmp_Flags_Manual);
    procAmp->Release();
    return result;
}

HRESULT GetFilterProcAmp(IBaseFilter* filter, int property, ProcAmpRecord* record)
{
    IAMVideoProcAmp* procAmp = QueryFilter<IAMVideoProcAmp>(filter, IID_IAMVideoProcAmp);
    if (!procAmp) return E_FAIL;
    HRESULT result = E_INVALIDARG;
    if (record) {
        result = procAmp->GetRange(property, &record->minimum, &record->maximum, &record->step,
                                   &record->defaultValue, &record->flags);
        if (result == S_OK) {
            LONG flags = 0;
            result = procAmp->Get(property, &record->value, &flags);
        }
    }
    procAmp->Release();
    return result;
}

HRESULT GetFilterTVFormat(IBaseFilter* filter, LONG* current, LONG* available)
{
    IAMAnalogVideoDecoder* decoder = QueryFilter<IAMAnalogVideoDecoder>(filter, IID_IAMAnalogVideoDecoder);
    if (!decoder) return E_FAIL;
    HRESULT result = S_OK;
    if (available) result = decoder->get_AvailableTVFormats(available);
    if (SUCCEEDED(result) && current) result = decoder->get_TVFormat(current);
    decoder->Release();
    return result;
}

HRESULT PutFilterTVFormat(IBaseFilter* filter, LONG standard)
{
    IAMAnalogVideoDecoder* decoder = QueryFilter<IAMAnalogVideoDecoder>(filter, IID_IAMAnalogVideoDecoder);
    if (!decoder) return E_FAIL;
    HRESULT result = decoder->put_TVFormat(standard);
    decoder->Release();
    return result;
}

IAMStreamConfig* FindPinStreamConfig(CRootGraph* graph, IBaseFilter* filter, int pin)
{
    if (!graph || !filter || !graph->m_pBuilder) return nullptr;
    const GUID* category = pin == 1 ? &PIN_CATEGORY_CAPTURE : &PIN_CATEGORY_PREVIEW;
    IAMStreamConfig* config = nullptr;
    if (FAILED(graph->m_pBuilder->FindInterface(category, &MEDIATYPE_Video, filter, IID_IAMStreamConfig,
                                                 reinterpret_cast<void**>(&config))))
        return nullptr;
    return config;
}

HRESULT GetFilterPinMediaType(CRootGraph* graph, IBaseFilter* filter, AM_MEDIA_TYPE** type, int pin)
{
    if (!type || !graph || !filter || !graph->m_pBuilder) return E_INVALIDARG;
    if (IAMStreamConfig* config = FindPinStreamConfig(graph, filter, pin)) {
        HRESULT result = config->GetFormat(type);
        config->Release();
        if (SUCCEEDED(result)) return result;
    }
    const GUID* category = pin == 1 ? &PIN_CATEGORY_CAPTURE : &PIN_CATEGORY_PREVIEW;
    IPin* found = nullptr;
    HRESULT result = graph->m_pBuilder->FindInterface(category, &MEDIATYPE_Video, filter, IID_IPin,
                                                      reinterpret_cast<void**>(&found));
    if (FAILED(result) || !found) return FAILED(result) ? result : E_FAIL;
    IEnumMediaTypes* types = nullptr;
    result = found->EnumMediaTypes(&types);
    found->Release();
    if (FAILED(result) || !types) return FAILED(result) ? result : E_FAIL;
    types->Reset();
    ULONG fetched = 0;
    result = types->Next(1, type, &fetched);
    types->Release();
    return result == S_OK && fetched == 1 ? S_OK : E_FAIL;
}

namespace {

int SubtypeIndex(const StreamSubtypeTable& table, const GUID& subtype)
{
    for (int index = 0; index < table.count; ++index) {
        const StreamSubtype& entry = table.entries[index];
        if (entry.subtype && entry.readable && IsEqualGUID(subtype, *entry.subtype)) return index;
    }
    return -1;
}

const GUID& SubtypeOf(const StreamSubtypeTable& table, int index)
{
    const bool listed = index >= 0 && index < table.count && table.entries[index].subtype;
    return *table.entries[listed ? index : table.fallback].subtype;
}

bool CarriesVideoInfo(const AM_MEDIA_TYPE* type)
{
    return IsEqualGUID(type->formattype, FORMAT_VideoInfo) && type->cbFormat >= sizeof(VIDEOINFOHEADER) &&
           type->pbFormat;
}

}  // namespace

HRESULT ReadFilterStreamFormat(CRootGraph* graph, IBaseFilter* filter, const StreamSubtypeTable& subtypes,
                               VideoStreamFormat* format)
{
    if (!format) return E_INVALIDARG;
    AM_MEDIA_TYPE* type = nullptr;
    HRESULT result = GetFilterPinMediaType(graph, filter, &type, 1);
    if (FAILED(result)) return result;
    if (!CarriesVideoInfo(type)) {
        DeleteMediaType(type);
        return E_FAIL;
    }
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(type->pbFormat);
    format->subtype = SubtypeIndex(subtypes, type->subtype);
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

HRESULT WriteFilterStreamFormat(CRootGraph* graph, IBaseFilter* filter, const StreamSubtypeTable& subtypes,
                                const VideoStreamFormat& format)
{
    IAMStreamConfig* config = FindPinStreamConfig(graph, filter, format.pin);
    if (!config) return E_INVALIDARG;
    AM_MEDIA_TYPE* type = nullptr;
    HRESULT result = GetFilterPinMediaType(graph, filter, &type, format.pin);
    if (SUCCEEDED(result) && !CarriesVideoInfo(type)) result = E_FAIL;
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
        type->subtype = SubtypeOf(subtypes, format.subtype);
        result = config->SetFormat(type);
    }
    if (type) DeleteMediaType(type);
    config->Release();
    return result;
}
