// Picture, sound and display controls: each value is kept as a setting,
// checked against its range and passed to the graph controller.
#include "CaptureDevice.h"
#include "TVManager.h"

namespace {

constexpr int kPictureValues = 5;
// Both rows follow the index order used throughout: brightness, contrast, hue, saturation,
// sharpness.
constexpr int kProcAmpDefaults[kPictureValues] = {50, 50, 0, 50, 0};
constexpr int kOverlayDefaults[kPictureValues] = {750, 10000, 0, 10000, 5};
constexpr int kMaxReduceValue = 10;

bool IsPictureIndex(int nIndex) { return nIndex >= 0 && nIndex < kPictureValues; }

// A map without the index gains {0, 100, 0} at the look-up.
bool InRange(std::map<int, CPropRange>& ranges, int nIndex, int nValue)
{
    const CPropRange& range = ranges[nIndex];
    return nValue >= range.min && nValue <= range.max;
}

}  // namespace

// Returns the former value whether or not the new one was taken, so the result does not tell
// success. With the range -50 to 50 for index 2, a value of 60 changes nothing. nIndex must be 0
// to 4, because the array is read before any check.
int CTVManager::SetCheckedProcAmp(int nIndex, int nValue)
{
    const int nOld = m_nProcAmp[nIndex];
    if (InRange(m_mapProcAmpRanges, nIndex, nValue)) {
        m_nProcAmp[nIndex] = nValue;
        m_tvGraph.SetProcAmp(nIndex, nValue);
    }
    return nOld;
}

// Checks the index but not the value; SetCheckedProcAmp is the one that applies the ranges.
void CTVManager::SetProcAmp(int nIndex, int nValue)
{
    if (!IsPictureIndex(nIndex)) return;
    m_tvGraph.SetProcAmp(nIndex, nValue);
    m_nProcAmp[nIndex] = nValue;
}

// Asks the device first and falls back to the range's default, not to the saved setting.
int CTVManager::GetProcAmpValue(int nIndex)
{
    ProcAmpRecord record{};
    if (m_tvGraph.GetProcAmp(nIndex, &record)) return record.value;
    return m_mapProcAmpRanges[nIndex].def;
}

void CTVManager::ResetProcAmp()
{
    for (int i = 0; i < kPictureValues; ++i) SetProcAmp(i, kProcAmpDefaults[i]);
}

// The setting is stored before the graph is asked, so it is kept even if the graph returns FALSE.
// FALSE can thus mean a value out of range or one the graph did not take.
BOOL CTVManager::SetCheckedOverlayColor(int nIndex, int nValue)
{
    if (!InRange(m_mapOverlayRanges, nIndex, nValue)) return FALSE;
    m_nOverlayColor[nIndex] = nValue;
    return m_tvGraph.SetOverlayColor(nIndex, nValue);
}

void CTVManager::ResetOverlayColors()
{
    for (int i = 0; i < kPictureValues; ++i) {
        m_nOverlayColor[i] = kOverlayDefaults[i];
        m_tvGraph.SetOverlayColor(i, kOverlayDefaults[i]);
    }
}

// Only a range the renderer reports replaces the one built at start, so that
// without an overlay mixer the saved values stay inside their ranges.
void CTVManager::ReadOverlayRanges()
{
    for (int i = 0; i < kPictureValues; ++i) {
        CPropRange range;
        if (m_tvGraph.GetOverlayColorRange(i, &range.min, &range.max, &range.def)) m_mapOverlayRanges[i] = range;
    }
    ReadOverlayValues();
}

// A value the renderer does not report keeps its saved setting. TRUE requires all five.
BOOL CTVManager::ReadOverlayValues()
{
    int nReported = 0;
    for (int i = 0; i < kPictureValues; ++i) {
        int nValue = 0;
        if (!m_tvGraph.GetOverlayColor(i, &nValue)) continue;
        m_nOverlayColor[i] = nValue;
        ++nReported;
    }
    return nReported == kPictureValues;
}

// Sends the stored settings out again. InitTVManager calls this after OpenDevice, when there is a
// device to receive them.
void CTVManager::ApplyVideoSettings()
{
    SetBrightness(m_nProcAmp[0]);
    SetContrast(m_nProcAmp[1]);
    SetHue(m_nProcAmp[2]);
    SetSaturation(m_nProcAmp[3]);
    SetSharpness(m_nProcAmp[4]);
    SetOverlayBrightness(m_nOverlayColor[0]);
    SetOverlayContrast(m_nOverlayColor[1]);
    SetOverlayHue(m_nOverlayColor[2]);
    SetOverlaySaturation(m_nOverlayColor[3]);
    SetOverlaySharpness(m_nOverlayColor[4]);
}

// Returns the former state, not success. The flag follows only if the graph made the change, so a
// refused request can be repeated.
BOOL CTVManager::SetHalfRate(BOOL bOn)
{
    const BOOL bOld = m_bHalfRate;
    if (bOn != bOld && m_tvGraph.SetHalfRate(bOn)) m_bHalfRate = bOn;
    return bOld;
}

BOOL CTVManager::SetNoiseReduce(BOOL bOn)
{
    const BOOL bOld = m_bNoiseReduce;
    if (bOn != bOld && m_tvGraph.SetNoiseReduce(bOn)) m_bNoiseReduce = bOn;
    return bOld;
}

// Accepts 0 to 10 and returns the former value; as with the switches above, a refusal leaves the
// setting alone.
int CTVManager::SetReduceValue(int nValue)
{
    const int nOld = m_nReduceValue;
    if (nValue >= 0 && nValue <= kMaxReduceValue && m_tvGraph.SetReduceValue(nValue)) m_nReduceValue = nValue;
    return nOld;
}

void CTVManager::SetHighQuality(BOOL bOn)
{
    if (bOn == m_bHighQuality) return;
    m_bHighQuality = bOn;
    m_tvGraph.SetHighQuality(bOn);
}

// The choice is kept whatever the graph answers, whereas SetOverlayDesktop keeps its flag only on
// success.
BOOL CTVManager::SetUseOverlay(BOOL bUse)
{
    if (bUse == m_bUseOverlay) return TRUE;
    m_bUseOverlay = bUse;
    return m_tvGraph.SetUseOverlay(bUse);
}

BOOL CTVManager::SetOverlayDesktop(BOOL bOn)
{
    if (bOn == m_bOverlayDesktop) return TRUE;
    const BOOL bResult = bOn ? m_tvGraph.EnableOverlayDesktop() : m_tvGraph.DisableOverlayDesktop();
    if (bResult) m_bOverlayDesktop = bOn;
    return bResult;
}

// The desktop can carry the picture only outside a scan, with overlay pins present and the
// desktop's colour key on.
BOOL CTVManager::CanOverlayDesktop()
{
    if (m_hScan != nullptr || !m_tvGraph.HasOverlayPins()) return FALSE;
    return m_tvGraph.IsDesktopColorKeyOn();
}

BOOL CTVManager::HideWallpaper() { return CanOverlayDesktop() ? m_tvGraph.HideWallpaper() : FALSE; }

// 0 stands both for output 0 and for a failed query.
int CTVManager::GetVideoOutput()
{
    int nOutput = 0;
    return m_tvGraph.GetVideoOutput(&nOutput) ? nOutput : 0;
}

// A failed query counts as not muted.
BOOL CTVManager::GetMute()
{
    int bMute = 0;
    return m_tvGraph.GetMute(bMute) ? bMute : FALSE;
}
