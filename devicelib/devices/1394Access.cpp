/*
 * Queries and controls an external video device through three COM interfaces taken from its
 * capture filter, turning each HRESULT into 1 or 0. Timecode and track number both come from
 * ReadTimecode, which holds the lock while its callers only unpack the sample. The Poll methods
 * compare a fresh reading with the last one seen; those remembered values are used outside the
 * lock, so one thread should do the polling.
 */
#include "1394Access.h"

#include <cstdio>

#include "CritSecLock.h"
#include "DvCameraCapture.h"
#include "InterfaceCall.h"

C1394Access::C1394Access() { InitializeCriticalSection(&m_lock); }

// No operation may still be running on another thread, since the lock is deleted before the
// interfaces are released.
C1394Access::~C1394Access()
{
    DeleteCriticalSection(&m_lock);
    ReleaseInterface(m_pExtDevice);
    ReleaseInterface(m_pTransport);
    ReleaseInterface(m_pTimecodeReader);
}

// Meant to run once, before other threads use the object: it stores the pointers without taking
// the lock.
int C1394Access::Attach(CDvCameraCapture* device)
{
    if (!device || !device->m_pFilter) return 0;
    IBaseFilter* filter = device->m_pFilter;
    // Separate statements, because joining the queries with && would skip the later interfaces
    // after the first miss.
    bool extDevice = SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&m_pExtDevice)));
    bool transport = SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&m_pTransport)));
    bool reader = SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&m_pTimecodeReader)));
    return extDevice && transport && reader ? 1 : 0;
}

int C1394Access::GetDeviceType(int* type)
{
    CCritSecLock lock(&m_lock);
    if (!m_pExtDevice || !type) return 0;
    LONG value = 0;
    if (FAILED(m_pExtDevice->GetCapability(ED_DEVCAP_DEVICE_TYPE, &value, nullptr))) return 0;
    *type = value == 0 ? 1 : value == ED_DEVTYPE_VCR ? 2 : 3;
    return 1;
}

int C1394Access::GetTransportMode(LONG* mode)
{
    CCritSecLock lock(&m_lock);
    if (!m_pTransport || !mode) return 0;
    *mode = 0;
    return SUCCEEDED(m_pTransport->get_Mode(mode)) ? 1 : 0;
}

int C1394Access::SetTransportMode(LONG mode)
{
    CCritSecLock lock(&m_lock);
    return CallSucceeded(m_pTransport, &IAMExtTransport::put_Mode, mode);
}

int C1394Access::GetTransportStatus(LONG item, LONG* value)
{
    CCritSecLock lock(&m_lock);
    if (!value) return 0;
    return CallSucceeded(m_pTransport, &IAMExtTransport::GetStatus, item, value);
}

// Doubling keeps half steps in an integer: 0.5 gives 1, -1.0 gives -2, and 0.25 is cut to 0.
int C1394Access::GetRate(int* rate)
{
    CCritSecLock lock(&m_lock);
    if (!m_pTransport || !rate) return 0;
    double value = 0;
    if (FAILED(m_pTransport->get_Rate(&value))) return 0;
    *rate = static_cast<int>(value * 2);
    return 1;
}

// The flags choose between timecode and track number, and both arrive in dwFrames. Without a
// reader the sample is not even cleared, so callers must not look at it after a 0.
int C1394Access::ReadTimecode(DWORD flags, TIMECODE_SAMPLE* sample)
{
    CCritSecLock lock(&m_lock);
    if (!m_pTimecodeReader) return 0;
    *sample = {};
    sample->timecode.dwFrames = 0;
    sample->dwFlags = flags;
    return SUCCEEDED(m_pTimecodeReader->GetTimecode(sample)) ? 1 : 0;
}

int C1394Access::GetTimecode(BYTE out[4])
{
    int ignored = 0;
    return GetTimecodeEx(out, &ignored);
}

int C1394Access::GetTimecodeEx(BYTE out[4], int* userFlag)
{
    if (!out || !userFlag) return 0;
    out[0] = out[1] = out[2] = out[3] = 0;
    *userFlag = 0;
    TIMECODE_SAMPLE sample;
    if (!ReadTimecode(ED_DEVCAP_TIMECODE_READ, &sample)) return 0;
    DWORD t = sample.timecode.dwFrames;
    // The hours are in the top byte: 0x01234512 unpacks to 01, 23, 45 and 12.
    out[0] = static_cast<BYTE>(t >> 24);
    out[1] = static_cast<BYTE>(t >> 16);
    out[2] = static_cast<BYTE>(t >> 8);
    out[3] = static_cast<BYTE>(t);
    if (sample.dwUser == 1) *userFlag = 1;
    return 1;
}

int C1394Access::GetTimecodeText(char* hours, char* minutes, char* seconds, char* frames)
{
    if (!hours || !minutes || !seconds || !frames) return 0;
    BYTE parts[4];
    if (!GetTimecode(parts)) return 0;
    char* texts[] = {hours, minutes, seconds, frames};
    // Printing BCD as hexadecimal gives its decimal digits, so the byte 0x59 becomes "59".
    for (int i = 0; i < 4; ++i) std::snprintf(texts[i], 3, "%.2x", parts[i]);
    return 1;
}

int C1394Access::GetTrackNumber(LONG* number)
{
    if (!number) return 0;
    *number = 0;
    TIMECODE_SAMPLE sample;
    if (!ReadTimecode(ED_DEVCAP_ATN_READ, &sample)) return 0;
    *number = static_cast<LONG>(sample.timecode.dwFrames);
    return 1;
}

// A 0 means either no change or a failed reading. The remembered type starts at 0, which
// GetDeviceType never yields, so the first successful poll reports a change.
int C1394Access::PollDeviceType(int* type)
{
    if (!type || !GetDeviceType(type)) return 0;
    if (*type == m_nLastDeviceType) return 0;
    m_nLastDeviceType = *type;
    return 1;
}

int C1394Access::PollTransportMode(LONG* mode)
{
    if (!mode || !GetTransportMode(mode)) return 0;
    if (*mode == m_nLastTransportMode) return 0;
    // Updated only after a successful reading, so a failure between two equal modes reports no
    // change.
    m_nLastTransportMode = *mode;
    return 1;
}

void C1394Access::StoreValue(int value)
{
    m_nStoredValue = value;
    m_bStored = 1;
}
