/*
 * Works a DVB-C capture card by three routes: the capture filter's private control interface, the
 * process-wide calls of the DM1105 library, and a channel table kept in memory. Init has to obtain
 * the control interface before it lets the base class open the device. A remote key travels from
 * the library to DvbcIrKeyCallback, through g_dvbcKeyDevice to PostKey, and from there as a
 * message to the window given to SetNotifyTarget. The device pointer, the window and the posted
 * flag are atomic because keys arrive on the library's thread.
 */
#include "DvbcCard.h"

#include <DM1105.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "DvbcBusAccess.h"
#include "InterfaceCall.h"
#include "RemoteKeyThread.h"

std::atomic<CDvbcCapture*> g_dvbcKeyDevice{nullptr};

namespace {

constexpr int kDvbcBus = 16;
// The limit holds for the start only. A start of 0x70 with a count of 0x20 runs on to 0x8F, and
// addresses past 0xFF wrap to 0.
constexpr BYTE kLastEepromStart = 0x7F;
constexpr int kPort = 0x18;
constexpr int kPortOn = 0x90;
constexpr int kTableSlack = 10;
// The low seed lies above the high one, so that table entries can pull both inwards;
// GetFrequencyRange puts them in order at the end.
constexpr DWORD kRangeLow = 900000;
constexpr DWORD kRangeHigh = 100000;

}  // namespace

void DvbcIrKeyCallback(int event, int key)
{
    if (CDvbcCapture* device = g_dvbcKeyDevice.load()) device->PostKey(event, key);
}

CDvbcCapture::~CDvbcCapture()
{
    UnregisterIrKeys();
    delete[] m_pChannelTable;
    ReleaseInterface(m_pFilterControl);
}

BOOL CDvbcCapture::Init()
{
    m_pChannelTable = nullptr;
    m_nChannelCount = 0;
    m_nSymbolRate = 6875;
    m_nMode = 2;
    m_hKeyWnd = nullptr;
    m_nNotifyValue2 = 0;
    m_nNotifyValue3 = 0;
    m_bKeyPosted = 0;
    m_aAuxPair[0] = m_aAuxPair[1] = 0;
    if (!CFilterWrapper::Init()) return 0;
    // Drops the reference of an earlier Init before QueryInterface writes over the pointer.
    ReleaseInterface(m_pFilterControl);
    if (FAILED(m_pFilter->QueryInterface(IID_IDvbcFilterControl, reinterpret_cast<void**>(&m_pFilterControl))) ||
        !m_pFilterControl) {
        m_pFilterControl = nullptr;
        return 0;
    }
    return CCaptureDevice::Init();
}

HRESULT CDvbcCapture::OpenBus()
{
    m_nBusKind = kDvbcBus;
    m_pBus = new (std::nothrow) CDvbcBusAccess;
    if (!m_pBus) return E_OUTOFMEMORY;
    m_pBus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this));
    return S_OK;
}

HRESULT CDvbcCapture::WriteEeprom(const BYTE* data, BYTE offset, int* count, int pauseMs)
{
    if (!data || !count || *count <= 0 || offset > kLastEepromStart) return S_OK;
    int written = 0;
    for (int i = 0; i < *count; ++i) {
        written = ::WriteEEPROM((offset + i) % 256, data + i, 1);
        // A negative pause is raised to 0, since -1 cast to DWORD would be INFINITE and the call
        // would never return.
        Sleep(static_cast<DWORD>(std::max(pauseMs, 0)));
    }
    return written ? S_OK : E_FAIL;
}

HRESULT CDvbcCapture::ReadEeprom(BYTE* buffer, BYTE offset, int* count)
{
    if (!buffer || !count || *count <= 0 || offset > kLastEepromStart) return S_OK;
    int read = 0;
    for (int j = 0; j < *count; ++j) {
        BYTE byte = 0;
        // A byte that fails leaves its place in the buffer as it was. The others keep their own
        // index, and the count becomes the number of bytes read.
        if (!::ReadEEPROM((offset + j) % 256, &byte, 1)) continue;
        buffer[j] = byte;
        ++read;
    }
    *count = read;
    return read ? S_OK : E_FAIL;
}

void CDvbcCapture::SetNotifyTarget(HWND window, int value2, int value3)
{
    m_hKeyWnd = window;
    m_nNotifyValue2 = value2;
    m_nNotifyValue3 = value3;
}

// Clearing the flag comes before the test for a registered device, so calling this again while
// registered lets one more key through.
int CDvbcCapture::RegisterIrKeys()
{
    m_bKeyPosted = 0;
    if (g_dvbcKeyDevice.load()) return 1;
    const int registered = RegIRkeyCallback(&DvbcIrKeyCallback, 0, this);
    // A key that comes in before this store finds no device and is dropped.
    g_dvbcKeyDevice = registered ? this : nullptr;
    return registered;
}

// Ends the registration for every device. The library's key thread is
// stopped before the device is forgotten, so that a key under way finishes
// before this returns and none comes after.
void CDvbcCapture::UnregisterIrKeys()
{
    m_bKeyPosted = 0;
    UnregIRkeyCallback();
    g_dvbcKeyDevice = nullptr;
}

void CDvbcCapture::PostKey(int event, int key)
{
    const HWND window = m_hKeyWnd.load();
    // The window is tested first, so that a key without a window does not use up the single post.
    // The exchange lets just one of two simultaneous keys through.
    if (!window || m_bKeyPosted.exchange(1)) return;
    PostMessage(window, WM_REMOTE_KEY, static_cast<WPARAM>(key & 0xFF), 0);
}

void CDvbcCapture::SetChannelTable(const DvbcChannelEntry* entries, int count)
{
    if (!entries || count < 0) return;
    delete[] m_pChannelTable;
    // The count falls to 0 before the allocation, so a failure leaves an empty table rather than a
    // count without entries. Pointers from GetChannelEntry are stale once the old table is
    // deleted.
    m_nChannelCount = 0;
    m_pChannelTable = new (std::nothrow) DvbcChannelEntry[static_cast<size_t>(count) + kTableSlack]();
    if (!m_pChannelTable) return;
    std::copy_n(entries, count, m_pChannelTable);
    m_nChannelCount = count;
}

const DvbcChannelEntry* CDvbcCapture::GetChannelEntry(int index) const
{
    if (!m_pChannelTable || index < 0 || index >= m_nChannelCount) return nullptr;
    return &m_pChannelTable[index];
}

// Without a table the seeds 900000 and 100000 come back swapped, as 100000 to 900000. A single
// entry of 474000 to 482000 gives just that range.
void CDvbcCapture::GetFrequencyRange(DWORD* low, DWORD* high) const
{
    DWORD lowest = kRangeLow;
    DWORD highest = kRangeHigh;
    for (int i = 0; m_pChannelTable && i < m_nChannelCount; ++i) {
        lowest = std::min(lowest, m_pChannelTable[i].lowKHz);
        highest = std::max(highest, m_pChannelTable[i].highKHz);
    }
    if (low) *low = std::min(lowest, highest);
    if (high) *high = std::max(lowest, highest);
}

void CDvbcCapture::GetAuxPair(int out[2]) const
{
    out[0] = m_aAuxPair[0];
    out[1] = m_aAuxPair[1];
}

void CDvbcCapture::SetAuxPair(const int in[2])
{
    m_aAuxPair[0] = in[0];
    m_aAuxPair[1] = in[1];
}

int CDvbcCapture::SetPortBits(int on) { return ::WritePortBYTE(kPort, on ? kPortOn : 0); }

int CDvbcCapture::IsValidBuffer(const void* p, int size, int writable)
{
    if (!p) return 0;
    // A negative size counts as 0, and with 0 bytes to test a non-null pointer passes.
    const auto bytes = static_cast<UINT_PTR>(size < 0 ? 0 : size);
    if (IsBadReadPtr(p, bytes)) return 0;
    if (writable && IsBadWritePtr(const_cast<void*>(p), bytes)) return 0;
    return 1;
}

// The two parameter packs are deduced separately, so the arguments need not have exactly the types
// that the interface method declares.
template <typename... Parameters, typename... Arguments>
int CDvbcCapture::CallFilter(HRESULT (STDMETHODCALLTYPE IDvbcFilterControl::*method)(Parameters...),
                             Arguments... arguments)
{
    return CallSucceeded(m_pFilterControl, method, arguments...);
}

int CDvbcCapture::CallFilterMethod1() { return CallFilter(&IDvbcFilterControl::Method1); }
int CDvbcCapture::CallFilterMethod2() { return CallFilter(&IDvbcFilterControl::Method2); }
int CDvbcCapture::CallFilterMethod3(int first, int second)
{
    return CallFilter(&IDvbcFilterControl::Method3, first, second);
}
int CDvbcCapture::CallFilterMethod5() { return CallFilter(&IDvbcFilterControl::Method5); }
int CDvbcCapture::CallFilterMethod6(int value) { return CallFilter(&IDvbcFilterControl::Method6, value); }
int CDvbcCapture::CallFilterMethod7(int value) { return CallFilter(&IDvbcFilterControl::Method7, value); }
int CDvbcCapture::CallFilterMethod8(int value) { return CallFilter(&IDvbcFilterControl::Method8, value); }
int CDvbcCapture::CallFilterMethod9(int value) { return CallFilter(&IDvbcFilterControl::Method9, value); }
int CDvbcCapture::CallFilterMethod10(int value) { return CallFilter(&IDvbcFilterControl::Method10, value); }
int CDvbcCapture::CallFilterMethod12(int value) { return CallFilter(&IDvbcFilterControl::Method12, value); }
int CDvbcCapture::CallFilterMethod18(int first, int second)
{
    return CallFilter(&IDvbcFilterControl::Method18, first, second);
}

CAPTURE_CARD(CDvbcCapture, 430, "DVBC TS Capture");
