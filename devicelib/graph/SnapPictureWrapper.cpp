#include "SnapPictureWrapper.h"

#include <algorithm>
#include <cstring>

#include "InterfaceCall.h"

FilterDescriptor CSnapPictureWrapper::s_descriptor{74, &CLSID_OrvaneSnapPicture, nullptr, "Orvane Snap Picture Filter",
                                                   CreateFilterWrapper<CSnapPictureWrapper>};

CSnapPictureWrapper::~CSnapPictureWrapper() { ReleaseInterface(m_pControl); }

BOOL CSnapPictureWrapper::Init()
{
    ReleaseInterface(m_pControl);
    if (!CFilterWrapper::Init()) return 0;
    return SUCCEEDED(m_pFilter->QueryInterface(IID_PPV_ARGS(&m_pControl))) ? 1 : 0;
}

BOOL CSnapPictureWrapper::SnapPicture(LONG type, const char* path, LONG quality)
{
    if (type == 3 || !path || !m_pControl) return 0;
    SnapPictureRequest request{};
    size_t length = strnlen(path, sizeof request.path);
    // A path cut short would name another file.
    if (length == sizeof request.path) return 0;
    request.size = sizeof request;
    request.type = type == 1 || type == 2 ? static_cast<DWORD>(type) : 0;
    std::memcpy(request.path, path, length);
    request.quality = std::clamp<LONG>(quality, 0, 100);
    return CallSucceeded(m_pControl, &ISnapPictureControl::Command, SNAP_COMMAND_SAVE, &request);
}
