// The time-shift graph: the box's preview stream and MPEG sound multiplexed
// into the time-shift filter, which writes its buffer file and plays it back
// through the demultiplexer, the decoders and the renderers.
#include <uuids.h>

#include <iterator>

#include "CaptureDevice.h"
#include "Crossbar.h"
#include "DSoundRendererWrapper.h"
#include "DeinterlaceWrapper.h"
#include "Mpeg2DemuxWrapper.h"
#include "TVGraph.h"
#include "TimeShiftWrapper.h"
#include "Trace.h"
#include "VMRRendererWrapper.h"
#include "platform/outside/MainConceptFilters.h"
#include "platform/outside/OrvaneFilters.h"

namespace {

const LONG kTimeShiftStreamType = 2;  // MPEG-2 program stream
const int kSoundKbit = 224;
const int kTimeShiftStream = 4;  // the "Mpeg2 IPB" stream setting
const int kTFWidth = 720;
const int kTFHeightNtsc = 480;
const int kTFHeightOther = 576;

}  // namespace

// Kilobits the buffer holds: the stream's bit rate plus 224 for sound, times TFTime. The sum is
// widened before the multiplication so that a long buffer does not overflow. SetFilterTF turns the
// result into bytes and CTVManager::ChooseTimeShiftDisk into megabytes, so a change of unit here
// has to reach both.
LONGLONG CTVGraph::GetTFBufferSize() const { return static_cast<LONGLONG>(m_nTFBitRate + kSoundKbit) * TFTime; }

// Gives null both when there is no filter and when the wrapper is of another class, so callers
// test the result before use.
CTimeShiftWrapper* CTVGraph::TimeShiftFilter() const { return dynamic_cast<CTimeShiftWrapper*>(m_pTimeShiftFilter); }

// Replaces whatever graph is there with the time-shift graph and returns nonzero once it runs. The
// results of CreateTFFilter and PreSetFilterTF are only traced; success rests on BuildTFGraph,
// SetFilterTF and Run, each tried only if the one before it worked.
int CTVGraph::RunTimeShift()
{
    if (m_bRecordRunning) return 0;
    // From here on the former graph is given up: it is stopped and released before its filters are
    // cleared, and a failed Init returns with nothing running.
    m_saRootGraph.Stop();
    m_saRootGraph.Uninit();
    ClearFilters();
    if (!m_saRootGraph.Init()) return 0;
    // A new filter plays; a pause left from the last time-shift is gone.
    m_bTFPaused = FALSE;
    BOOL bCreated = CreateTFFilter();
    if (m_nVideoSource == 0) SelectVideoStandard(m_nTunerStandard);
    SetVideoSrc(m_nVideoSource, TRUE);
    BOOL bPreset = PreSetFilterTF();
    TraceMessage("CreateTFFilter : %d, PreSetFilterTF : %d", bCreated, bPreset);
    BOOL bResult = BuildTFGraph();
    if (bResult) {
        TraceMessage("BuildTFGraph");
        bResult = SetFilterTF();
    }
    if (bResult) {
        TraceMessage("SetFilterTF");
        SelectDeviceInput(m_nVideoSource, TRUE);
        SetNotifyWindow(m_hNotifyWnd);
        StartRemoteKeys();
        ApplyProcAmp();
        ApplyOverlayColors();
        SetAspectRatio(FALSE);
        bResult = m_saRootGraph.Run();
        TraceMessage("TF Run : %d", bResult);
    }
    m_bTimeShifting = bResult;
    // A failed start leaves by the same path as an ordinary stop.
    if (!bResult) StopTimeShift();
    return bResult;
}

// Starts from the preview's filters, takes out those time-shift does not use and adds the encoder,
// multiplexer, buffer, demultiplexer and decoders. The first required filter that fails ends the
// work, and those already made stay for the caller to clear.
BOOL CTVGraph::CreateTFFilter()
{
    if (!CreatePreviewFilters()) return FALSE;
    RemoveFilter(m_pMpeg4DecFilter);
    // RemoveFilter is given a base-class copy of the pointer, so the member has to be cleared by
    // hand; otherwise it would still point at the removed renderer.
    CFilterWrapper* pSound = m_pDSoundRenderer;
    RemoveFilter(pSound);
    m_pDSoundRenderer = nullptr;
    TraceMessage("Create Audio Render Filter");
    if (!CreateSoundRenderer()) return FALSE;
    if (!EnsureFilter(m_pIVAuEncFilter, CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder")) return FALSE;
    if (!EnsureFilter(m_pIVMuxFilter, CLSID_MCMultiplexer, "MainConcept Demo MPEG Multiplexer")) return FALSE;
    if (!EnsureFilter(m_pTimeShiftFilter, CLSID_OrvaneTimeShift, "Orvane Time Shift")) return FALSE;
    // Output pins are made only together with a new demultiplexer. BuildTFGraph finds them by
    // these same two names, both to map the streams and to link the decoders.
    if (m_pMpeg2DemuxFilter == nullptr) {
        if (!EnsureFilter(m_pMpeg2DemuxFilter, CLSID_MPEG2Demultiplexer, "Mpeg2 Demux Filter")) return FALSE;
        auto* pDemux = dynamic_cast<CMpeg2DemuxWrapper*>(m_pMpeg2DemuxFilter);
        if (pDemux != nullptr) {
            pDemux->CreateOutputPin("Video", FALSE);
            pDemux->CreateOutputPin("Audio", TRUE);
        }
    }
    if (!EnsureFilter(m_pIVVideoDecFilter, CLSID_MCVideoDecoder, "MainConcept Demo MPEG Video Decoder")) return FALSE;
    if (!EnsureFilter(m_pIVAuDecFilter, CLSID_MCAudioDecoder, "MainConcept Demo MPEG Audio Decoder")) return FALSE;
    if (!EnsureFilter(m_pIVStillCapFilter, CLSID_OrvaneDeinterlace, "Orvane Deinterlace Capture")) return FALSE;
    // Without this renderer the result is still TRUE and m_pVideoRenderer stays; it is removed
    // only once its replacement exists.
    if (!EnsureFilter(m_pVMRFilter, CLSID_VideoRendererDefault, "Video Default Video Render")) return TRUE;
    RemoveFilter(m_pVideoRenderer);
    return TRUE;
}

// Sets 720x480 for NTSC and 720x576 otherwise, then picture values and sound. The sound is
// configured even if the size was refused, but both must succeed for TRUE.
BOOL CTVGraph::PreSetFilterTF()
{
    BOOL bSize = SetCardTFSize(kTFWidth, IsNTSC() ? kTFHeightNtsc : kTFHeightOther, TRUE);
    if (m_pCaptureDevice == nullptr) return FALSE;
    for (int i = 0; i < 5; i++) m_pCaptureDevice->SetVideoProcAmp(i, m_nProcAmp[i]);
    EnableStillDisplay(FALSE);
    TraceMessage("Before PreSetFilterTF: %d", bSize);
    BOOL bAudio = SetAudioConfig();
    return bSize && bAudio;
}

BOOL CTVGraph::SetCardTFSize(int nWidth, int nHeight, BOOL bTimeShiftRate)
{
    TraceMessage("TFSize: (%d, %d)", nWidth, nHeight);
    return ConfigureEncoder(nWidth, nHeight, bTimeShiftRate, kTimeShiftStream);
}

// Connects the graph in stages: a first pass, the chain that fills the buffer, then the chain that
// plays it. A failure in any stage makes the result FALSE, yet the later stages are still
// attempted.
BOOL CTVGraph::BuildTFGraph()
{
    const GraphLink firstPass[] = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Audio Capture", m_pIVAuEncFilter},
        {m_pCaptureDevice, "Video Preview", m_pIVVideoDecFilter, "Video In"},
    };
    BOOL bResult = ConnectLinks(firstPass, std::size(firstPass), FALSE);
    // A pin holds one connection at a time, so the first pass must be undone before the capture
    // pins can feed the multiplexer and the sound encoder.
    m_saRootGraph.DisconnectAll();
    const GraphLink toDemux[] = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Video Preview", m_pIVMuxFilter},
        {m_pCaptureDevice, "Audio Capture", m_pIVAuEncFilter},
        {m_pIVAuEncFilter, "", m_pIVMuxFilter},
        {m_pIVMuxFilter, "", m_pTimeShiftFilter},
        {m_pTimeShiftFilter, "", m_pMpeg2DemuxFilter},
    };
    if (!ConnectLinks(toDemux, std::size(toDemux), FALSE)) bResult = FALSE;
    // The streams are mapped after the demultiplexer has its input and before its output pins are
    // linked to the decoders.
    if (auto* pDemux = dynamic_cast<CMpeg2DemuxWrapper*>(m_pMpeg2DemuxFilter)) {
        pDemux->MapStreamId("Video", FALSE);
        pDemux->MapStreamId("Audio", TRUE);
    }
    const GraphLink playback[] = {
        {m_pMpeg2DemuxFilter, "Video", m_pIVVideoDecFilter, "Video In"},
        {m_pIVVideoDecFilter, "Video Out", m_pIVStillCapFilter},
        {m_pIVStillCapFilter, "", m_pVMRFilter},
        {m_pMpeg2DemuxFilter, "Audio", m_pIVAuDecFilter, "Audio In"},
        {m_pIVAuDecFilter, "", m_pDSoundRenderer},
    };
    if (!ConnectLinks(playback, std::size(playback), FALSE)) bResult = FALSE;
    if (m_pDSoundRenderer != nullptr) m_pDSoundRenderer->SetGraphClock();
    PlaceVideoWindow();
    TraceMessage("BuildTFGraph: %d", bResult);
    return bResult;
}

BOOL CTVGraph::SetFilterTF()
{
    BOOL bTypes = SetMpegStreamType(kTimeShiftStreamType);
    TraceMessage("m_strCaptureFile = %s", static_cast<LPCTSTR>(m_strCaptureFile));
    CTimeShiftWrapper* pTimeShift = TimeShiftFilter();
    BOOL bFiles = pTimeShift != nullptr && pTimeShift->SetFiles(m_strCaptureFile);
    TraceMessage("TFTime = %d", TFTime);
    // The byte count passes 2^31 for long buffers: it is formed in 64 bits.
    const LONGLONG llBytes = GetTFBufferSize() * 128;
    BOOL bSize = pTimeShift != nullptr && pTimeShift->SetBufferSize(&llBytes, TFSave);
    return bTypes && bFiles && bSize;
}

// Rewinds and pauses the buffer filter, then stops the graph through StopRecord. The time-shift
// state is forgotten only when that succeeds.
BOOL CTVGraph::StopTimeShift()
{
    if (CTimeShiftWrapper* pTimeShift = TimeShiftFilter()) {
        const LONGLONG llStart = 0;
        pTimeShift->Seek(&llStart);
        // The filter offers just a toggle, so calling it while paused would start playback again.
        if (!m_bTFPaused) pTimeShift->TogglePause();
    }
    if (!StopRecord()) return FALSE;
    ForgetTimeShift();
    return TRUE;
}

// m_bTFPaused mirrors the filter's state and flips only after the filter accepted the toggle,
// which keeps the two in step.
BOOL CTVGraph::PauseTimeShift()
{
    CTimeShiftWrapper* pTimeShift = TimeShiftFilter();
    if (!m_bTimeShifting || pTimeShift == nullptr || !pTimeShift->TogglePause()) return FALSE;
    m_bTFPaused = !m_bTFPaused;
    return TRUE;
}

// Fetches all three positions in one call and hands out one. nWhich must be 0 to 2, as it is not
// checked; on FALSE *pPos is left untouched.
BOOL CTVGraph::GetTFPosition(int nWhich, LONGLONG* pPos)
{
    CTimeShiftWrapper* pTimeShift = TimeShiftFilter();
    if (!m_bTimeShifting || pTimeShift == nullptr) return FALSE;
    LONGLONG positions[3] = {};
    if (!pTimeShift->GetPositions(&positions[0], &positions[1], &positions[2])) return FALSE;
    *pPos = positions[nWhich];
    return TRUE;
}

BOOL CTVGraph::GetTFPosFirst(LONGLONG* pPos) { return GetTFPosition(0, pPos); }
BOOL CTVGraph::GetTFPosSecond(LONGLONG* pPos) { return GetTFPosition(1, pPos); }
BOOL CTVGraph::GetTFPosThird(LONGLONG* pPos) { return GetTFPosition(2, pPos); }

BOOL CTVGraph::SeekTimeShift(const LONGLONG* pPos)
{
    CTimeShiftWrapper* pTimeShift = TimeShiftFilter();
    return m_bTimeShifting && pTimeShift != nullptr && pTimeShift->Seek(pPos);
}
