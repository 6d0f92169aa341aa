#include "SoundRendererWrapper.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "RootGraph.h"
#include "Trace.h"

namespace {

constexpr LONG kSilent = -10000;
// The loudest user value maps to full volume, the quietest to 45 dB below it.
constexpr int kVolumeSpan = 4500;

unsigned TraceWord(const void* pointer) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer)); }

// Beyond the ints by so much that adding an int keeps a value beyond them.
constexpr int64_t kBeyondInts = int64_t{1} << 33;

// value x numerator / denominator (denominator > 0), truncated; results beyond
// the ints are held at +-kBeyondInts. Volumes and ranges come from a settings
// file a user may edit, so any int may reach the scaling: a far too loud
// value must stay far too loud (for the renderer to refuse), never wrap round
// into a quiet one.
int64_t MulDivHeld(int64_t value, int64_t numerator, int64_t denominator)
{
    int64_t product = 0;
    if (__builtin_mul_overflow(value, numerator, &product)) {
        return (value < 0) != (numerator < 0) ? -kBeyondInts : kBeyondInts;
    }
    return std::clamp(product / denominator, -kBeyondInts, kBeyondInts);
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

}  // namespace

CSoundRendererWrapper::~CSoundRendererWrapper()
{
    if (!m_pBasicAudio) return;
    SetMute(FALSE);
    m_pBasicAudio->Release();
    m_pBasicAudio = nullptr;
}

BOOL CSoundRendererWrapper::Init()
{
    if (!CFilterWrapper::Init()) return 0;
    m_nRangeMin = 0;
    m_nRangeMax = 100;
    m_nVolume = 0;
    m_bMuted = 0;
    if (m_pBasicAudio) m_pBasicAudio->Release();
    m_pBasicAudio = nullptr;
    HRESULT result = m_pFilter->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&m_pBasicAudio));
    if (FAILED(result) || !m_pBasicAudio) return 0;
    result = m_pBasicAudio->get_Volume(&m_nVolume);
    m_bMuted = IsMutedVolume(m_nVolume);
    return SUCCEEDED(result);
}

BOOL CSoundRendererWrapper::IsMutedVolume(LONG volume) { return volume < kSilent + 1; }

int CSoundRendererWrapper::ScaleVolume(int value, BOOL toFilter)
{
    int64_t span = int64_t{m_nRangeMax} - m_nRangeMin;
    if (toFilter) {
        int64_t aboveMin = int64_t{std::max(value, m_nRangeMin)} - m_nRangeMin;
        return ClampToInt(MulDivHeld(aboveMin, kVolumeSpan, span) - kVolumeSpan);
    }
    return ClampToInt(m_nRangeMin + MulDivHeld(span, int64_t{value} + kVolumeSpan, kVolumeSpan));
}

BOOL CSoundRendererWrapper::GetVolume(int* volume, BOOL scaled)
{
    *volume = scaled ? ScaleVolume(m_nVolume, FALSE) : m_nVolume;
    return 1;
}

BOOL CSoundRendererWrapper::SetVolume(int* volume, BOOL scaled)
{
    if (!m_pBasicAudio) return 0;
    LONG wanted = scaled ? ScaleVolume(*volume, TRUE) : *volume;
    if (!m_bMuted && FAILED(m_pBasicAudio->put_Volume(wanted))) return 0;
    m_nVolume = wanted;
    return 1;
}

BOOL CSoundRendererWrapper::SetMute(BOOL mute)
{
    if (!m_pBasicAudio) return 0;
    HRESULT result = m_pBasicAudio->put_Volume(mute ? kSilent : m_nVolume);
    if (SUCCEEDED(result)) m_bMuted = mute;
    return SUCCEEDED(result);
}

BOOL CSoundRendererWrapper::GetMute(int* muted)
{
    if (!m_pBasicAudio) return 0;
    LONG volume = 0;
    HRESULT result = m_pBasicAudio->get_Volume(&volume);
    if (SUCCEEDED(result)) *muted = IsMutedVolume(volume);
    return SUCCEEDED(result);
}

int CSoundRendererWrapper::SetVolumeRange(int min, int max)
{
    if (int64_t{max} - min > 10) {
        m_nRangeMin = min;
        m_nRangeMax = max;
    }
    return max;
}

BOOL CSoundRendererWrapper::SetGraphClock()
{
    if (!m_pGraph || !m_pGraph->m_pFilterGraph || !m_pFilter) return 0;
    IMediaFilter* graph = nullptr;
    IReferenceClock* clock = nullptr;
    HRESULT graphResult = m_pGraph->m_pFilterGraph->QueryInterface(IID_IMediaFilter, reinterpret_cast<void**>(&graph));
    HRESULT result = m_pFilter->QueryInterface(IID_IReferenceClock, reinterpret_cast<void**>(&clock));
    TraceMessage("pReferenceClock = %08x, hr = %08x", TraceWord(clock), static_cast<unsigned>(result));
    // Only a clock that the graph took counts as success.
    BOOL synced = 0;
    if (SUCCEEDED(graphResult) && graph && SUCCEEDED(result) && clock) {
        result = graph->SetSyncSource(clock);
        synced = SUCCEEDED(result);
    }
    if (clock) clock->Release();
    TraceMessage("hr = %08x", static_cast<unsigned>(result));
    if (graph) graph->Release();
    return synced;
}
