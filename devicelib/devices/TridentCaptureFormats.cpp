#include <amvideo.h>
#include <mtype.h>
#include <uuids.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "CaptureFilterAccess.h"
#include "RootGraph.h"
#include "TridentCards.h"

namespace {

// Indices 0-4 as the base's; the chip's own UYVY for any other.
constexpr StreamSubtype kTridentSubtypeEntries[] = {{&MEDIASUBTYPE_RGB555, true}, {&MEDIASUBTYPE_RGB24, true},
                                                    {&MEDIASUBTYPE_YUY2, true},   {&MEDIASUBTYPE_YVU9, true},
                                                    {&MEDIASUBTYPE_YV12, true},   {&MEDIASUBTYPE_UYVY, true}};
constexpr int kUyvy = 5;
constexpr StreamSubtypeTable kTridentSubtypes = {kTridentSubtypeEntries,
                                                 static_cast<int>(std::size(kTridentSubtypeEntries)), kUyvy};

bool IsUyvyPicture(const AM_MEDIA_TYPE& type)
{
    return IsEqualGUID(type.formattype, FORMAT_VideoInfo) && IsEqualGUID(type.subtype, MEDIASUBTYPE_UYVY);
}

}  // namespace

int FindLargestUyvyCaptureSize(IAMStreamConfig* config, int out[2])
{
    if (!config || !out) return 0;
    int count = 0;
    int size = 0;
    if (FAILED(config->GetNumberOfCapabilities(&count, &size))) return 0;
    // Room for the record the driver says it writes, never less than ours.
    std::vector<BYTE> caps(std::max<size_t>(static_cast<size_t>(std::max(size, 0)), sizeof(VIDEO_STREAM_CONFIG_CAPS)));
    long long largest = 0;
    bool found = false;
    // S_FALSE too ends the walk: past its last capability a driver has no type to give.
    AM_MEDIA_TYPE* type = nullptr;
    for (int index = 0; config->GetStreamCaps(index, &type, caps.data()) == S_OK; ++index) {
        if (!type) break;
        VIDEO_STREAM_CONFIG_CAPS offer{};
        std::copy_n(caps.begin(), sizeof offer, reinterpret_cast<BYTE*>(&offer));
        const long long area = static_cast<long long>(offer.MaxCroppingSize.cx) * offer.MaxCroppingSize.cy;
        if (IsUyvyPicture(*type) && offer.VideoStandard != 0 && area > largest) {
            largest = area;
            out[0] = offer.MaxCroppingSize.cx;
            out[1] = offer.MaxCroppingSize.cy;
            found = true;
        }
        DeleteMediaType(type);
        type = nullptr;
    }
    return found ? 1 : 0;
}

int CTridentDevice::GetLargestCaptureSize(int out[2])
{
    IAMStreamConfig* config = FindPinStreamConfig(m_pGraph, m_pFilter, 1);
    if (!config) return 0;
    const int found = FindLargestUyvyCaptureSize(config, out);
    config->Release();
    return found;
}

HRESULT CTridentDevice::SetStreamFormat(const VideoStreamFormat& format)
{
    if (!m_pFilter || !m_pGraph) return S_FALSE;
    return WriteFilterStreamFormat(m_pGraph, m_pFilter, kTridentSubtypes, format);
}
