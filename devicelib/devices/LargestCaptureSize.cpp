#include "LargestCaptureSize.h"

#include <amvideo.h>
#include <mtype.h>
#include <uuids.h>

#include <algorithm>
#include <vector>

#include "CaptureFilterAccess.h"

int FindLargestCaptureSize(IAMStreamConfig* config, const GUID& subtype, int out[2])
{
    if (!config || !out) return 0;
    int count = 0;
    int size = 0;
    if (FAILED(config->GetNumberOfCapabilities(&count, &size))) return 0;
    // Room for the record the driver says it writes, never less than ours.
    std::vector<BYTE> caps(std::max<size_t>(static_cast<size_t>(std::max(size, 0)), sizeof(VIDEO_STREAM_CONFIG_CAPS)));
    long long largest = 0;
    bool found = false;
    AM_MEDIA_TYPE* type = nullptr;
    // S_FALSE too ends the walk: past its last capability a driver has no type to give.
    for (int index = 0; index < count && config->GetStreamCaps(index, &type, caps.data()) == S_OK && type; ++index) {
        VIDEO_STREAM_CONFIG_CAPS offer{};
        std::copy_n(caps.begin(), sizeof offer, reinterpret_cast<BYTE*>(&offer));
        const long long area = static_cast<long long>(offer.MaxCroppingSize.cx) * offer.MaxCroppingSize.cy;
        if (IsEqualGUID(type->formattype, FORMAT_VideoInfo) && IsEqualGUID(type->subtype, subtype) &&
            offer.VideoStandard != 0 && area > largest) {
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

int FindLargestPinCaptureSize(CRootGraph* graph, IBaseFilter* filter, const GUID& subtype, int out[2])
{
    IAMStreamConfig* config = FindPinStreamConfig(graph, filter, 1);
    if (!config) return 0;
    const int found = FindLargestCaptureSize(config, subtype, out);
    config->Release();
    return found;
}
