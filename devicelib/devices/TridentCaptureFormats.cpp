#include "TridentCards.h"

#include <uuids.h>

#include <iterator>

#include "CaptureFilterAccess.h"
#include "LargestCaptureSize.h"

namespace {

// Indices 0-4 as the base's; the chip's own UYVY for any other.
constexpr StreamSubtype kTridentSubtypeEntries[] = {{&MEDIASUBTYPE_RGB555, true}, {&MEDIASUBTYPE_RGB24, true},
                                                    {&MEDIASUBTYPE_YUY2, true},   {&MEDIASUBTYPE_YVU9, true},
                                                    {&MEDIASUBTYPE_YV12, true},   {&MEDIASUBTYPE_UYVY, true}};
constexpr int kUyvy = 5;
constexpr StreamSubtypeTable kTridentSubtypes = {kTridentSubtypeEntries,
                                                 static_cast<int>(std::size(kTridentSubtypeEntries)), kUyvy};

}  // namespace

int CTridentDevice::GetLargestCaptureSize(int out[2])
{
    return FindLargestPinCaptureSize(m_pGraph, m_pFilter, MEDIASUBTYPE_UYVY, out);
}

HRESULT CTridentDevice::SetStreamFormat(const VideoStreamFormat& format)
{
    if (!m_pFilter || !m_pGraph) return S_FALSE;
    return WriteFilterStreamFormat(m_pGraph, m_pFilter, kTridentSubtypes, format);
}
