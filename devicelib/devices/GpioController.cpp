#include "GpioController.h"

#include "BusAccess.h"
#include "NamedMutex.h"

namespace {

constexpr DWORD kStateMask = 0xE00;
constexpr DWORD kKeyState = 0x600;
constexpr DWORD kHighState = 0x400;
constexpr DWORD kLowState = 0x200;
constexpr DWORD kControllerStrobe = 0x800;
constexpr DWORD kIdleFrame = 0x8600;
constexpr DWORD kInputLines = 0x3000;
constexpr int kCommandPauseMs = 10;
constexpr int kAttempts = 5;
constexpr BYTE kQueryHigh = 0x01;
constexpr BYTE kQueryLow = 0x10;

DWORD HighByteToGpio(BYTE byte) { return static_cast<DWORD>(byte) << 16; }
BYTE HighByteFromGpio(DWORD word) { return static_cast<BYTE>(word >> 16); }
DWORD LanesToGpio(BYTE byte) { return ((static_cast<DWORD>(byte & 0xE0) << 1) | (byte & 0x1F)) << 19; }
BYTE LanesFromGpio(DWORD word) { return static_cast<BYTE>(((word >> 19) & 0x1F) | (((word >> 25) & 7) << 5)); }

DWORD Elapsed(DWORD started)
{
    const DWORD now = GetTickCount();
    return now >= started ? now - started : started - now;
}

// Holds "Mutex_Remote_Control" for an exchange when the card asks for it;
// the exchange goes ahead whether or not it was obtained.
class OptionalRemoteLock {
public:
    explicit OptionalRemoteLock(bool wanted) : m_mutex("Mutex_Remote_Control", FALSE)
    {
        m_held = wanted && m_mutex.Lock();
    }
    ~OptionalRemoteLock()
    {
        if (m_held) m_mutex.Unlock();
    }
    OptionalRemoteLock(const OptionalRemoteLock&) = delete;
    OptionalRemoteLock& operator=(const OptionalRemoteLock&) = delete;

private:
    CNamedMutex m_mutex;
    bool m_held = false;
};

}  // namespace

const GpioControllerWiring kHighByteWiring = {HighByteToGpio, HighByteFromGpio, 0xFF8600, 0xFF0C00, true, 0};
const GpioControllerWiring kLaneWiring = {LanesToGpio, LanesFromGpio, 0x0EF88600, 0x0EF80600, false, 0};
const GpioControllerWiring kLaneWiringNoBusOk = {LanesToGpio, LanesFromGpio, 0x0EF88600, 0x0EF80600, false, 1};

CGpioControllerCard::CGpioControllerCard(CRootGraph* graph, const CLSID* clsid, const GpioControllerWiring& wiring)
    : CCaptureDevice(graph, clsid), m_wiring(wiring)
{
}

CGpioControllerCard::CGpioControllerCard(CRootGraph* graph, const GUID* category, const char* name, int mode,
                                         const GpioControllerWiring& wiring)
    : CCaptureDevice(graph, category, name, mode), m_wiring(wiring)
{
}

DWORD CGpioControllerCard::GpioDataByte(DWORD x, int toGpio) const
{
    return toGpio ? m_wiring.toGpio(static_cast<BYTE>(x)) : m_wiring.fromGpio(x);
}

int CGpioControllerCard::ReadRemoteKey(BYTE* key)
{
    if (!m_pBus || !key) return 0;
    DWORD word = 0;
    if (m_pBus->GPIO_Read(&word) != S_OK || (word & kStateMask) != kKeyState) return 0;
    const DWORD started = GetTickCount();
    DWORD candidate = word;
    for (;;) {
        candidate = word;
        Sleep(1);
        if (m_pBus->GPIO_Read(&word) != S_OK || (word & kStateMask) != kKeyState) break;
        if (Elapsed(started) > KeyTimeoutMs()) break;
    }
    *key = static_cast<BYTE>(~m_wiring.fromGpio(candidate));
    return 1;
}

int CGpioControllerCard::WriteGpioSequence(DWORD value, DWORD mask, int pauseMs)
{
    if (!m_pBus) return m_wiring.noBusSequence;
    if (FAILED(m_pBus->GPIO_Write(kIdleFrame, kIdleFrame))) return 0;
    if (FAILED(m_pBus->GPIO_WriteWait(value, mask, static_cast<DWORD>(pauseMs > 0 ? pauseMs : 0)))) return 0;
    return FAILED(m_pBus->GPIO_Write(kIdleFrame, kIdleFrame)) ? 0 : 1;
}

int CGpioControllerCard::ReadGpioStrobed(DWORD* word) { return ReadGpioEdge(m_pBus, word, kControllerStrobe, 0); }

int CGpioControllerCard::ReadGpioMatch(DWORD* word, DWORD mask, DWORD value)
{
    return ReadGpioEdge(m_pBus, word, mask, value);
}

bool CGpioControllerCard::Exchange(DWORD command, DWORD* reply)
{
    return WriteGpioSequence(command, m_wiring.commandMask, kCommandPauseMs) && ReadGpioStrobed(reply);
}

int CGpioControllerCard::ReadControlWord(DWORD* word)
{
    if (!m_pBus || !word) return 0;
    *word = 0;
    DWORD reply = 0;
    if (!Exchange(m_wiring.toGpio(kQueryHigh) | kKeyState, &reply) || (reply & kStateMask) != kHighState) return 0;
    *word = static_cast<DWORD>(m_wiring.fromGpio(reply)) << 8;
    Sleep(100);
    if (!Exchange(m_wiring.toGpio(kQueryLow) | kKeyState, &reply) || (reply & kStateMask) != kLowState) return 0;
    *word += m_wiring.fromGpio(reply);
    return 1;
}

int CGpioControllerCard::SendControlWord(DWORD word)
{
    if (!m_pBus) return 0;
    OptionalRemoteLock lock(m_wiring.remoteLock);
    const DWORD high = m_wiring.toGpio(static_cast<BYTE>(word >> 8)) | kHighState;
    const DWORD low = m_wiring.toGpio(static_cast<BYTE>(word)) | kLowState;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (!WriteGpioSequence(high, m_wiring.commandMask, kCommandPauseMs)) {
            Sleep(100);
            continue;
        }
        Sleep(200);
        if (!WriteGpioSequence(low, m_wiring.commandMask, kCommandPauseMs)) {
            Sleep(100);
            continue;
        }
        Sleep(200);
        DWORD stored = 0;
        if (ReadControlWord(&stored) && (stored & 0xFFFF) == (word & 0xFFFF)) return 1;
    }
    return 0;
}

int CGpioControllerCard::WaitControlReady(int which)
{
    if (!m_pBus) return 0;
    OptionalRemoteLock lock(m_wiring.remoteLock);
    const ControllerQuery& query = kReadyQueries[which ? 1 : 0];
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        DWORD reply = 0;
        if (Exchange(m_wiring.toGpio(query.question) | kKeyState, &reply) &&
            m_wiring.fromGpio(reply & m_wiring.replyMask) == query.answer)
            return 1;
        Sleep(100);
    }
    return 0;
}

HRESULT SwitchInputLines(CCaptureDevice& device, int kind, int enable, DWORD mask)
{
    Sleep(300);
    CBusAccess* bus = device.GetBus();
    if (!bus) return E_FAIL;
    DWORD word = 0;
    const HRESULT read = bus->GPIO_Read(&word);
    if (read != S_OK) return read;
    if (!enable) {
        word |= kInputLines;
    } else if (kind >= 0 && kind <= 2) {
        word = (word & ~kInputLines) | (static_cast<DWORD>(kind) << 12);
    }
    return bus->GPIO_Write(word, mask);
}
