#include "TVGraph.h"

#include <ksproxy.h>
#include <uuids.h>

#include "CaptureDevice.h"
#include "Crossbar.h"
#include "DSoundRendererWrapper.h"
#include "DeinterlaceWrapper.h"
#include "BoxEncoder.h"
#include "TVManager.h"
#include "Trace.h"
#include "Tuner.h"
#include "VMRRendererWrapper.h"
#include "platform/outside/OrvaneFilters.h"

namespace {

const char kCaptureName[] = "Tavrin A/V Capture";
const char kCrossbarName[] = "Tavrin CrossBar";
const CLSID kClsidMpeg4Decoder = {0x82CCD3E0, 0xF71A, 0x11D0, {0x9F, 0xE5, 0x00, 0x60, 0x97, 0x78, 0xEA, 0x66}};
const int kPresetPeakBitrate = 4000000;
const BYTE kPresetQuantizer = 5;
const DWORD kInputSettleMs = 800;
const int kPreviewStream = 2;     // the encoder's stream setting for the preview
const int kPreviewQuantizer = 4;

// Box input switch kinds.
enum BoxInput { kBoxTuner = 0, kBoxRadio = 1, kBoxExternal = 2 };

struct InputRoute {
    int crossbarInput;
    int boxInput;
};

// The system's inputs 0 TV, 1 AV, 2 SV; any other value takes the last row.
const InputRoute kInputRoutes[] = {
    {.crossbarInput = 0, .boxInput = kBoxTuner},
    {.crossbarInput = 1, .boxInput = kBoxExternal},
    {.crossbarInput = 2, .boxInput = kBoxExternal},
    {.crossbarInput = 2, .boxInput = kBoxTuner},
};
const int kSourceFM = 3;

InputRoute RouteOf(int nSource)
{
    return nSource >= 0 && nSource < kSourceFM ? kInputRoutes[nSource] : kInputRoutes[kSourceFM];
}

int BoxInputOf(int nSource)
{
    if (nSource == kSourceFM) return kBoxRadio;
    return nSource != 0 ? kBoxExternal : kBoxTuner;
}

template <class Row>
CString NameAt(const std::vector<Row>& rows, int nIndex)
{
    return nIndex >= 0 && nIndex < static_cast<int>(rows.size()) ? rows[nIndex].m_strName : CString();
}

}  // namespace

VideoSizeEntry::VideoSizeEntry(int nWidth, int nHeight, int emStandard, LPCTSTR lpszName)
    : m_nWidth(nWidth), m_nHeight(nHeight), m_emStandard(emStandard), m_strName(lpszName)
{
    if (m_strName.IsEmpty()) m_strName.Format("%d * %d", nWidth, nHeight);
}

CRecordPreset::CRecordPreset(int nFormatInd, int nReserved, int nSizeInd, int nBitrateInd, LPCTSTR lpszName,
                             BOOL bBuiltIn, BOOL bMpeg4VBR, int nMpeg4PeakBitrate, BYTE byMpeg4Q, BOOL bAdpcm)
    : m_nFormatInd(nFormatInd), m_nReserved(nReserved), m_nSizeInd(nSizeInd), m_nBitrateInd(nBitrateInd),
      m_bMpeg4VBR(bMpeg4VBR), m_bAdpcm(bAdpcm), m_nMpeg4PeakBitrate(nMpeg4PeakBitrate), m_byMpeg4Q(byMpeg4Q),
      m_strName(lpszName), m_bBuiltIn(bBuiltIn)
{
}

CTVGraph::CTVGraph()
{
    BuildTables();
    auto builtIn = [](int nFormat, int nSize, int nRate, LPCTSTR lpszName) {
        return new CRecordPreset(nFormat, 0, nSize, nRate, lpszName, TRUE, FALSE, kPresetPeakBitrate, kPresetQuantizer,
                                 TRUE);
    };
    m_arrPresets = {builtIn(4, 0, 1, "DVD"), builtIn(5, 0, 0, "HIDVD"), builtIn(1, 2, 4, "VCD"),
                    builtIn(7, 0, 2, "MPEG4")};
}

CTVGraph::~CTVGraph() { DeletePresets(); }

void CTVGraph::BuildTables()
{
    m_arrFormatHandlers = {
        {1, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropMPG1, &CTVGraph::BuildMpegGraph,
         &CTVGraph::SetFilterMPG1},
        {2, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropMPG2, &CTVGraph::BuildMpegGraph,
         &CTVGraph::SetFilterMPG2},
        {3, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropMPEG4, &CTVGraph::BuildGraphMPEG4,
         &CTVGraph::SetFilterMPEG4},
        {4, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropVCD, &CTVGraph::BuildMpegGraph,
         &CTVGraph::SetFilterVCD},
        {6, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropDVD, &CTVGraph::BuildMpegGraph,
         &CTVGraph::SetFilterDVD},
        {7, &CTVGraph::CreateRecordFilter, &CTVGraph::PreSetFilterPropHIDVD, &CTVGraph::BuildMpegGraph,
         &CTVGraph::SetFilterHIDVD},
    };
    m_arrRecordFormats = {
        {1, 7, 1, "Mpeg1"}, {4, 6, 1, "VCD"}, {2, 4, 1, "Mpeg2 IPB"}, {2, 5, 0, "Mpeg2 ONLYIP"},
        {6, 3, 1, "DVD"},   {7, 3, 1, "HIDVD"}, {3, 0, 1, "Mpeg4 IPB"}, {3, 1, 0, "Mpeg4 ONLYIP"},
    };
    m_arrVideoStandards = {
        {kPalStandards, 25025, "PAL 25 fps"},
        {kNtscStandards, 30000, "NTSC 29.97 fps"},
        {kSecamStandards, 25025, "SECAM 25 fps"},
    };
    m_arrBitratesMap = {
        {6000000, "6Mbps"},    {4000000, "4Mbps"}, {2000000, "2Mbps"},  {1500000, "1.5Mbps"},
        {1120000, "1.12Mbps"}, {1000000, "1Mbps"}, {750000, "750Kbps"}, {500000, "500Kbps"},
    };
    // Rows 7 to 9 carry no standard: presets naming them are fitted to the
    // current standard's row.
    m_arrVideoSizes = {
        {720, 576, kPalStandards},  {352, 576, kPalStandards},  {352, 288, kPalStandards},  {720, 480, kNtscStandards},
        {352, 480, kNtscStandards}, {352, 240, kNtscStandards}, {720, 576, kSecamStandards}, {720, 576, 0},
        {352, 576, 0},           {352, 288, 0},
    };
}

void CTVGraph::DeletePresets()
{
    for (CRecordPreset* pPreset : m_arrPresets) delete pPreset;
    m_arrPresets.clear();
}

void CTVGraph::GetPresets(std::vector<CRecordPreset>& presets) const
{
    presets.clear();
    for (const CRecordPreset* pPreset : m_arrPresets) presets.push_back(*pPreset);
}

void CTVGraph::SetPresets(const std::vector<CRecordPreset>& presets)
{
    if (presets.empty()) return;
    DeletePresets();
    for (size_t i = 0; i < presets.size() && i < kMaxPresets; i++) m_arrPresets.push_back(new CRecordPreset(presets[i]));
}

BOOL CTVGraph::SetCurrentPreset(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_arrPresets.size())) return FALSE;
    m_nPresetInd = nIndex;
    return TRUE;
}

CString CTVGraph::GetCurrentPresetName() const
{
    if (m_nPresetInd < 0 || m_nPresetInd >= static_cast<int>(m_arrPresets.size())) return CString();
    return m_arrPresets[m_nPresetInd]->m_strName;
}

int CTVGraph::GetCurrentFormatId() const
{
    if (m_nPresetInd < 0 || m_nPresetInd >= static_cast<int>(m_arrPresets.size())) return 0;
    int nFormat = m_arrPresets[m_nPresetInd]->m_nFormatInd;
    if (nFormat < 0 || nFormat >= static_cast<int>(m_arrRecordFormats.size())) return 0;
    return m_arrRecordFormats[nFormat].m_nId;
}

CString CTVGraph::GetRecordFormatName(int nIndex) const { return NameAt(m_arrRecordFormats, nIndex); }

CString CTVGraph::GetVideoSizeName(int nIndex) const { return NameAt(m_arrVideoSizes, nIndex); }

CString CTVGraph::GetBitrateName(int nIndex) const { return NameAt(m_arrBitratesMap, nIndex); }

int CTVGraph::SetAdpcmAudio(int bAdpcm)
{
    int bPrevious = m_bAdpcmAudio;
    m_bAdpcmAudio = bAdpcm;
    return bPrevious;
}

BOOL CTVGraph::SetUseOverlayFlag(BOOL bUse)
{
    m_bUseOverlay = bUse;
    return TRUE;
}

// These four are kept only; the manager keeps a setting when the graph
// reports success, and no graph reads them, so they report 0.
BOOL CTVGraph::SetHighQuality(BOOL bOn)
{
    m_bHighQuality = bOn;
    return FALSE;
}

BOOL CTVGraph::SetHalfRate(BOOL bOn)
{
    m_bHalfRate = bOn;
    return FALSE;
}

BOOL CTVGraph::SetNoiseReduce(BOOL bOn)
{
    m_bNoiseReduce = bOn;
    return FALSE;
}

BOOL CTVGraph::SetReduceValue(int nValue)
{
    m_nReduceValue = nValue;
    return FALSE;
}

void CTVGraph::SetTFTime(int nSeconds)
{
    if (nSeconds >= kTFTimeMin && nSeconds <= kTFTimeMax) TFTime = nSeconds;
}

// ---- device and preview graph ----

BOOL CTVGraph::FindDeviceFilters(void*)
{
    if (m_pCaptureDevice == nullptr) {
        m_pCaptureDevice = dynamic_cast<CCaptureDevice*>(
            m_saRootGraph.AddByName(&CLSID_VideoInputDeviceCategory, kCaptureName, kCaptureName, 0, 0));
        m_bDeviceLost = m_pCaptureDevice == nullptr;
        if (m_pCaptureDevice == nullptr) return FALSE;
    }
    if (m_pCrossBarFilter == nullptr) {
        m_pCrossBarFilter = dynamic_cast<CCrossbarWrapper*>(
            m_saRootGraph.AddByName(&AM_KSCATEGORY_CROSSBAR, kCrossbarName, kCrossbarName, 0, 0));
        if (m_pCrossBarFilter == nullptr) return FALSE;
    }
    return TRUE;
}

void CTVGraph::CheckTunerStandard()
{
    const std::vector<int>& standards = m_pCaptureDevice->GetTunerStandards();
    if (standards.empty()) return;
    for (int nStandard : standards)
        if (nStandard == m_nTunerStandard) return;
    m_nTunerStandard = standards.front();
}

BOOL CTVGraph::OpenDevice()
{
    if (m_nPresetInd < 0 || m_nPresetInd >= static_cast<int>(m_arrPresets.size())) m_nPresetInd = 0;
    if (!FindDeviceFilters()) return FALSE;
    return RefreshStandard();
}

BOOL CTVGraph::RefreshStandard()
{
    if (m_pCaptureDevice == nullptr) return FALSE;
    CheckTunerStandard();
    if (!CreatePreviewFilters()) return FALSE;
    SetVideoSrc(m_nVideoSource, FALSE);
    return TRUE;
}

BOOL CTVGraph::CreateSoundRenderer()
{
    if (m_pDSoundRenderer != nullptr) return TRUE;
    if (!EnsureFilter(m_pDSoundRenderer, CLSID_DSoundRender, "Direct Sound Render")) return FALSE;
    int nVolume = m_nVolume;
    m_pDSoundRenderer->SetVolume(&nVolume, TRUE);
    m_pDSoundRenderer->SetMute(m_bMute);
    return TRUE;
}

BOOL CTVGraph::ConnectLinks(const GraphLink* pLinks, size_t nCount, BOOL bStopAtFailure)
{
    BOOL bAll = TRUE;
    for (size_t i = 0; i < nCount; i++) {
        if (!bAll && bStopAtFailure) break;
        if (!ConnectFilters(pLinks[i].from, pLinks[i].to, pLinks[i].output, pLinks[i].input)) bAll = FALSE;
    }
    return bAll;
}

BOOL CTVGraph::CreatePreviewFilters(BOOL)
{
    if (!FindDeviceFilters()) return FALSE;
    TraceMessage("Create Video Render Filter");
    if (!EnsureFilter(m_pVideoRenderer, CLSID_VideoRenderer, "Video Render")) return FALSE;
    TraceMessage("Create Audio Render Filter");
    if (!CreateSoundRenderer()) return FALSE;
    TraceMessage("Create Still Capture Filter");
    if (!EnsureFilter(m_pIVStillCapFilter, CLSID_OrvaneDeinterlace, "Deinterlace Capture")) return FALSE;
    m_bUseOverlay = FALSE;
    TraceMessage("Create Mpeg4 Video Decoder Filter");
    if (!EnsureFilter(m_pMpeg4DecFilter, kClsidMpeg4Decoder, "Mpeg4 Video Decoder")) return FALSE;
    return EnsureFilter(m_pVMRFilter, CLSID_VideoRendererDefault, "Video Default Video Render");
}

BOOL CTVGraph::ConnectFilters(CFilterWrapper* pSrc, CFilterWrapper* pDest, LPCTSTR lpszSrcPin, LPCTSTR lpszDestPin)
{
    if (pSrc == nullptr || pDest == nullptr) {
        TraceMessage("pSrcFilter : %08x, pDestFilter : %08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pSrc)),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(pDest)));
        return FALSE;
    }
    CPinInfo* pOut = lpszSrcPin[0] != '\0' ? pSrc->FindPin(lpszSrcPin) : pSrc->FindFreePin(PINDIR_OUTPUT, TRUE);
    CPinInfo* pIn = lpszDestPin[0] != '\0' ? pDest->FindPin(lpszDestPin) : pDest->FindFreePin(PINDIR_INPUT, TRUE);
    if (pOut == nullptr || pIn == nullptr) {
        TraceMessage("ErrPin: %s-%08x >> %s-%08x", pSrc->GetName(),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(pOut)), pDest->GetName(),
                     static_cast<unsigned>(reinterpret_cast<uintptr_t>(pIn)));
        return FALSE;
    }
    BOOL bResult = m_saRootGraph.ConnectPins(pOut, pIn);
    TraceMessage("Connect: %s--%s >> %s--%s == %d", pSrc->GetName(), lpszSrcPin, pDest->GetName(), lpszDestPin,
                 bResult);
    return bResult;
}

BOOL CTVGraph::BuildPreviewGraph()
{
    const GraphLink links[] = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Video Preview", m_pMpeg4DecFilter},
        {m_pMpeg4DecFilter, "", m_pIVStillCapFilter},
        {m_pIVStillCapFilter, "", m_pVMRFilter},
        {m_pCaptureDevice, "Audio Capture", m_pDSoundRenderer},
    };
    // Two passes: the second connects with the formats the first settled.
    BOOL bResult = TRUE;
    for (int nPass = 0; nPass < 2; nPass++) {
        m_saRootGraph.DisconnectAll();
        if (bResult) bResult = ConnectLinks(links, std::size(links), TRUE);
    }
    if (!m_bUseOverlay && m_pVideoRenderer != nullptr) {
        m_saRootGraph.Remove(m_pVideoRenderer);
        m_pVideoRenderer = nullptr;
    }
    PlaceVideoWindow();
    if (bResult && m_pDSoundRenderer != nullptr) m_pDSoundRenderer->SetGraphClock();
    return bResult;
}

void CTVGraph::PlaceVideoWindow()
{
    if (m_hVideoWnd == nullptr) return;
    m_saRootGraph.SetVideoOwner(m_hVideoWnd);
    m_saRootGraph.SetMessageDrain(m_hVideoWnd);
    m_saRootGraph.SetVideoWindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
    RECT rc = {0, 0, 10, 10};
    if (!GetClientRect(m_hVideoWnd, &rc)) rc = {0, 0, 10, 10};
    m_saRootGraph.SetVideoWindowPosition(rc.left, rc.top, rc.right, rc.bottom);
}

BOOL CTVGraph::SetFilterPropPreview()
{
    if (m_pCaptureDevice == nullptr) return FALSE;
    BOOL bSize = SetCardPreviewSize(m_szVideo.cx, m_szVideo.cy, FALSE);
    TraceMessage("SetCardPreviewSize: %d", bSize);
    for (int i = 0; i < 5; i++) m_pCaptureDevice->SetVideoProcAmp(i, m_nProcAmp[i]);
    BOOL bStill = EnableStillDisplay(TRUE);
    BOOL bAudio = SetAudioConfig();
    return bSize && bStill && bAudio;
}

LONG CTVGraph::PickPreviewRate(DWORD dwMin, DWORD dwMax, BOOL bTimeShiftRate) const
{
    int nSkip = 2 - m_emDisplayQuality;
    for (const BitrateEntry& row : m_arrBitratesMap) {
        DWORD dwRate = static_cast<DWORD>(row.m_lRate);
        if (dwRate < dwMin || dwRate > dwMax) continue;
        if (bTimeShiftRate) {
            if (row.m_lRate == m_nTFBitRate * 1000) return row.m_lRate;
        } else if (nSkip-- == 0) {
            return row.m_lRate;
        }
    }
    return 0;
}

BOOL CTVGraph::SetCardPreviewSize(int nWidth, int nHeight, BOOL bTimeShiftRate)
{
    return ConfigureEncoder(nWidth, nHeight, bTimeShiftRate, kPreviewStream);
}

BOOL CTVGraph::ConfigureEncoder(int nWidth, int nHeight, BOOL bTimeShiftRate, int nStream)
{
    if (m_pCaptureDevice == nullptr) return FALSE;
    DWORD dwMask = FamilyMask();
    const VideoStandardEntry& standard = m_arrVideoStandards[FindStandardIndex(static_cast<int>(dwMask))];
    DWORD dwMin = 0, dwMax = 0;
    if (!BoxGetBitrateRange(m_pCaptureDevice, dwMask, nWidth, nHeight, dwMin, dwMax)) return FALSE;
    LONG lRate = PickPreviewRate(dwMin, dwMax, bTimeShiftRate);
    if (lRate == 0) return FALSE;
    const BoxEncoderConfig config = {.standardMask = dwMask, .stream = nStream, .frameRate = standard.m_nFrameRate,
                                     .width = nWidth, .height = nHeight, .bitrate = lRate, .quantizer = kPreviewQuantizer};
    return BoxSelectEncoderConfig(m_pCaptureDevice, config);
}

BOOL CTVGraph::SetAudioConfig(int)
{
    WAVEFORMATEX format{};
    if (!BoxGetAudioFormat(m_pCaptureDevice, format)) return FALSE;
    const DWORD kSampleRate = 44100;
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nSamplesPerSec = kSampleRate;
    format.wBitsPerSample = 16;
    format.nChannels = m_nAudioChannel == 1 ? 1 : 2;
    TraceMessage("Audio Channel : %d", static_cast<int>(format.nChannels));
    format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = format.nBlockAlign * kSampleRate;
    format.cbSize = 0;
    BOOL bResult = BoxSetAudioFormat(m_pCaptureDevice, format);
    TraceMessage("SetAudioConfig : %d", bResult);
    return bResult;
}

BOOL CTVGraph::RebuildPreview(BOOL bAudioConfig)
{
    m_saRootGraph.Stop();
    m_saRootGraph.DisconnectAll();
    TraceMessage("SetCardPreviewSize------> %d", SetCardPreviewSize(m_szVideo.cx, m_szVideo.cy, FALSE));
    if (bAudioConfig) SetAudioConfig();
    if (!BuildPreviewGraph()) return FALSE;
    m_saRootGraph.Run();
    return TRUE;
}

void CTVGraph::SetDisplayQuality(int nQuality, BOOL bApply)
{
    m_emDisplayQuality = nQuality;
    if (m_pCaptureDevice != nullptr && bApply) RebuildPreview(FALSE);
}

BOOL CTVGraph::SetVideoSize(CSize size)
{
    m_szVideo = AdjustVideoSize(size, IsNTSC());
    if (m_pCaptureDevice == nullptr) return TRUE;
    if (!RebuildPreview(FALSE)) return FALSE;
    g_tvManager.SetCurTVChannel();
    return TRUE;
}

void CTVGraph::SetAudioChannel(int nMode, BOOL bApply)
{
    m_nAudioChannel = nMode == 1 ? 1 : 2;
    if (m_pCaptureDevice != nullptr && bApply) RebuildPreview(TRUE);
}

int CTVGraph::SetUseOverlay(BOOL bUse)
{
    m_bUseOverlay = bUse;
    return RunPreview(FALSE);
}

int CTVGraph::ReopenPreview()
{
    m_saRootGraph.Uninit();
    ForgetRecording();
    ForgetTimeShift();
    ClearFilters();
    if (!m_saRootGraph.Init()) return 0;
    int nResult = RunPreview(FALSE);
    if (nResult) {
        SetNotifyWindow(m_hNotifyWnd);
        StartRemoteKeys();
    }
    return nResult;
}

BOOL CTVGraph::GetBitrateRange(int nSizeIndex, DWORD& dwMin, DWORD& dwMax)
{
    if (nSizeIndex < 0 || nSizeIndex >= static_cast<int>(m_arrVideoSizes.size()) || m_pCaptureDevice == nullptr)
        return FALSE;
    const VideoSizeEntry& row = m_arrVideoSizes[nSizeIndex];
    CSize size = AdjustVideoSize(CSize(row.m_nWidth, row.m_nHeight), IsNTSC());
    if (FindVideoSizeIndex(size.cx, size.cy, m_emVideoStandard) < 0) return FALSE;
    return BoxGetBitrateRange(m_pCaptureDevice, FamilyMask(), size.cx, size.cy, dwMin, dwMax);
}

int CTVGraph::RunPreview(BOOL bRefresh)
{
    m_saRootGraph.DisconnectAll();
    CreatePreviewFilters();
    if (bRefresh) RefreshStandard();
    TraceMessage("SetFilterPropPreview : %d", SetFilterPropPreview());
    if (!BuildPreviewGraph()) return 0;
    SelectVideoStandard(m_nTunerStandard);
    SelectDeviceInput(m_nVideoSource, TRUE);
    SetNotifyWindow(m_hNotifyWnd);
    StartRemoteKeys();
    ApplyProcAmp();
    ApplyOverlayColors();
    SetAspectRatio(FALSE);
    BOOL bRunning = m_saRootGraph.Run();
    m_saRootGraph.SetNotifyWindow(m_hNotifyWnd, WM_GRAPH_NOTIFY, GRAPH_EVENTS_PENDING);
    TraceMessage("m_saRootGraph.Run : %d", bRunning);
    g_tvManager.SetCurTVChannel();
    return bRunning;
}

int CTVGraph::ChangeVideoSource(int nSource)
{
    m_saRootGraph.DisconnectAll();
    int nResult = SetVideoSrc(nSource, TRUE);
    RunPreview(FALSE);
    return nResult;
}

BOOL CTVGraph::EnableStillDisplay(BOOL bOn)
{
    if (m_pIVStillCapFilter == nullptr) return FALSE;
    BOOL bOption = m_pIVStillCapFilter->SetOption(TRUE);
    BOOL bMode = m_pIVStillCapFilter->SetMode(bOn ? 1 : 0);
    BOOL bEnabled = m_pIVStillCapFilter->SetEnabled(TRUE);
    BOOL bLevel = m_pIVStillCapFilter->SetLevel(0);
    return bOption && bMode && bEnabled && bLevel;
}

void CTVGraph::UninitializeGraph()
{
    StopRemoteKeys();
    SetDeviceInputMode(FALSE);
    TraceMessage("m_saRootGraph UnInitialize");
    m_saRootGraph.Uninit();
    ClearFilters();
    // With every filter gone no recording, time-shift or its pause can be
    // running; leaving the flags set would send later calls through null
    // filters.
    ForgetRecording();
    ForgetTimeShift();
    m_bDeviceLost = TRUE;
}

void CTVGraph::ClearFilters()
{
    TraceMessage("SetDefault");
    for (CFilterWrapper** pp : std::initializer_list<CFilterWrapper**>{
             &m_pVideoRenderer, &m_pVideoInfTee, &m_pIVVideoDecFilter, &m_pMpeg4DecFilter, &m_pIVAuEncFilter,
             &m_pAudioInfTee, &m_pAdpcmFilter, &m_pIVMuxFilter, &m_pAVIMuxFilter, &m_pIVWriteFilter,
             &m_pAVIWriterFilter, &m_pDivxDecFilter, &m_pG729Filter, &m_pAcmWrapperFilter, &m_pTimeShiftFilter,
             &m_pMpeg2DemuxFilter, &m_pIVAuDecFilter})
        *pp = nullptr;
    m_pCaptureDevice = nullptr;
    m_pCrossBarFilter = nullptr;
    m_pIVStillCapFilter = nullptr;
    m_pDSoundRenderer = nullptr;
    m_pVMRFilter = nullptr;
}

BOOL CTVGraph::StopGraph()
{
    m_bRecordRunning = FALSE;
    return m_saRootGraph.Stop();
}

void CTVGraph::ForgetRecording()
{
    m_bRecordRunning = FALSE;
    // The manager would otherwise refuse every later start as a second one.
    g_tvManager.OnRecordingLost();
}

void CTVGraph::ForgetTimeShift()
{
    m_bTimeShifting = FALSE;
    m_bTFPaused = FALSE;
}

// ---- input, standard, picture and sound ----

int CTVGraph::SetVideoSrc(int nSource, BOOL bSwitch)
{
    m_nVideoSource = nSource;
    if (nSource == kSourceFM) return 0;
    InputRoute route = RouteOf(nSource);
    TraceMessage("SetVideoSrc: %d, m_pCrossBarFilter = %08x", route.crossbarInput,
                 static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pCrossBarFilter)));
    int nResult = m_pCrossBarFilter != nullptr ? m_pCrossBarFilter->RouteInput(route.crossbarInput, 0) : 0;
    if (m_pCaptureDevice != nullptr) m_pCaptureDevice->SetVideoInput(route.boxInput, bSwitch);
    Sleep(kInputSettleMs);
    SetVideoStandard();
    return nResult;
}

void CTVGraph::SelectDeviceInput(int nSource, BOOL bSwitch)
{
    if (nSource != kSourceFM) m_nVideoSource = nSource;
    if (m_pCaptureDevice != nullptr) m_pCaptureDevice->SetVideoInput(BoxInputOf(nSource), bSwitch);
}

int CTVGraph::SetDeviceInputMode(BOOL bSwitch)
{
    return m_pCaptureDevice != nullptr ? m_pCaptureDevice->SetVideoInput(BoxInputOf(m_nVideoSource), bSwitch) : 0;
}

BOOL CTVGraph::SelectVideoStandard(int nStandard)
{
    m_nTunerStandard = nStandard;
    if (m_pCaptureDevice == nullptr) return TRUE;
    m_pCaptureDevice->SetTunerStandard(nStandard);
    if (m_nVideoSource != 0) return TRUE;
    return SUCCEEDED(m_pCaptureDevice->PutTVFormat(nStandard));
}

void CTVGraph::SetVideoStandard()
{
    m_emVideoStandard = m_nTunerStandard;
    if (m_pCaptureDevice == nullptr) return;
    long lDetected = 0;
    if (m_nVideoSource != 0 && BoxDetectVideoStandard(m_pCaptureDevice, lDetected))
        m_emVideoStandard = static_cast<int>(lDetected);
    TraceMessage("m_emVideoStandard = %0x", m_emVideoStandard);
    HRESULT hr = m_pCaptureDevice->PutTVFormat(m_emVideoStandard);
    TraceMessage("SetVideoStandard : %d, %08x", m_emVideoStandard, static_cast<unsigned>(hr));
    m_szVideo = AdjustVideoSize(m_szVideo, IsNTSC());
}

BOOL CTVGraph::GetSupportedStandards(CDWordArray& standards)
{
    if (m_pCaptureDevice == nullptr) return FALSE;
    for (int nStandard : m_pCaptureDevice->GetTunerStandards()) standards.Add(static_cast<DWORD>(nStandard));
    return TRUE;
}

CSize CTVGraph::AdjustVideoSize(CSize size, BOOL bNTSC) const
{
    struct SizeRow {
        int width;
        CSize shortNtsc, shortOther, tallNtsc, tallOther;  // below 480 lines, and 480 or more
    };
    static const SizeRow rows[] = {
        {160, {160, 120}, {176, 144}, {160, 120}, {176, 144}}, {176, {160, 120}, {176, 144}, {160, 120}, {176, 144}},
        {320, {352, 240}, {352, 288}, {352, 480}, {352, 576}}, {352, {352, 240}, {352, 288}, {352, 480}, {352, 576}},
        {640, {640, 480}, {640, 480}, {640, 480}, {640, 480}}, {704, {720, 240}, {704, 352}, {720, 480}, {704, 576}},
        {720, {720, 240}, {720, 352}, {720, 480}, {720, 576}},
    };
    CSize result = size;
    for (const SizeRow& row : rows) {
        if (row.width != size.cx) continue;
        if (size.cy < 480) result = bNTSC ? row.shortNtsc : row.shortOther;
        else result = bNTSC ? row.tallNtsc : row.tallOther;
    }
    TraceMessage("Adjust VideoSize(%s): (%d X %d -> %d X %d)\n", bNTSC ? "NTSC" : "PAL", static_cast<int>(size.cx),
                 static_cast<int>(size.cy), static_cast<int>(result.cx), static_cast<int>(result.cy));
    return result;
}

int CTVGraph::FindVideoSizeIndex(int nWidth, int nHeight, int nStandard) const
{
    for (size_t i = 0; i < m_arrVideoSizes.size(); i++) {
        const VideoSizeEntry& row = m_arrVideoSizes[i];
        if (row.m_nWidth == nWidth && row.m_nHeight == nHeight && (row.m_emStandard & nStandard) != 0)
            return static_cast<int>(i);
    }
    return -1;
}

int CTVGraph::FindStandardIndex(int nStandard) const
{
    for (size_t i = 0; i < m_arrVideoStandards.size(); i++)
        if ((m_arrVideoStandards[i].m_emStandard & nStandard) != 0) return static_cast<int>(i);
    return 0;
}

BOOL CTVGraph::SetProcAmp(int nProperty, int nValue)
{
    HRESULT hr = m_pCaptureDevice != nullptr ? m_pCaptureDevice->SetVideoProcAmp(nProperty, nValue) : E_FAIL;
    if (nProperty >= 0 && nProperty < 5) m_nProcAmp[nProperty] = nValue;
    return hr == S_OK;
}

BOOL CTVGraph::GetProcAmp(int nProperty, ProcAmpRecord* pRecord)
{
    return m_pCaptureDevice != nullptr && m_pCaptureDevice->GetVideoProcAmp(nProperty, pRecord) == S_OK;
}

BOOL CTVGraph::ApplyProcAmp()
{
    if (m_pCaptureDevice == nullptr) return TRUE;
    for (int i = 0; i < 5; i++) m_pCaptureDevice->SetVideoProcAmp(i, m_nProcAmp[i]);
    return TRUE;
}

BOOL CTVGraph::SetOverlayColor(int nType, int nValue)
{
    if (nType >= 0 && nType < 5) m_nOverlayColor[nType] = nValue;
    return m_pVMRFilter != nullptr ? m_pVMRFilter->SetColorControl(nType, nValue) : FALSE;
}

BOOL CTVGraph::ApplyOverlayColors()
{
    if (m_pVMRFilter != nullptr)
        for (int i = 0; i < 5; i++) m_pVMRFilter->SetColorControl(i, m_nOverlayColor[i]);
    return TRUE;
}

BOOL CTVGraph::SetAspectRatio(BOOL bKeep)
{
    return m_pVMRFilter != nullptr ? m_pVMRFilter->SetAspectRatio(bKeep) : FALSE;
}

BOOL CTVGraph::GetVolume(int& nVolume)
{
    if (m_pDSoundRenderer == nullptr || !m_pDSoundRenderer->GetVolume(&nVolume, TRUE)) return FALSE;
    m_nVolume = nVolume;
    return TRUE;
}

BOOL CTVGraph::SetVolume(int nVolume)
{
    if (m_pDSoundRenderer == nullptr) return FALSE;
    BOOL bResult = m_pDSoundRenderer->SetVolume(&nVolume, TRUE);
    if (bResult) m_nVolume = nVolume;
    return bResult;
}

BOOL CTVGraph::GetMute(int& bMute)
{
    if (m_pDSoundRenderer == nullptr || !m_pDSoundRenderer->GetMute(&bMute)) return FALSE;
    m_bMute = bMute;
    return TRUE;
}

BOOL CTVGraph::SetMute(BOOL bMute)
{
    if (m_pDSoundRenderer == nullptr) return FALSE;
    BOOL bResult = m_pDSoundRenderer->SetMute(bMute);
    if (bResult) m_bMute = bMute;
    return bResult;
}

BOOL CTVGraph::SetNotifyWindow(HWND hWnd)
{
    m_hNotifyWnd = hWnd;
    if (m_pCaptureDevice == nullptr) return FALSE;
    if (m_pCaptureDevice->m_pTuner != nullptr) m_pCaptureDevice->m_pTuner->SetNotifyWindow(hWnd);
    m_pCaptureDevice->m_hNotifyWnd = hWnd;
    return TRUE;
}

int CTVGraph::StartRemoteKeys() { return m_pCaptureDevice != nullptr ? m_pCaptureDevice->StartRemoteKeyThread() : 0; }

void CTVGraph::StopRemoteKeys()
{
    if (m_pCaptureDevice != nullptr) m_pCaptureDevice->StopRemoteKeyThread();
}

int CTVGraph::StartScan(int nTV, int nSweep)
{
    m_bScanning = TRUE;
    if (m_pCaptureDevice == nullptr || m_pCaptureDevice->m_pTuner == nullptr) return 0;
    return m_pCaptureDevice->m_pTuner->StartScan(nTV, nSweep);
}

void CTVGraph::StopScan()
{
    if (m_pCaptureDevice != nullptr && m_pCaptureDevice->m_pTuner != nullptr) m_pCaptureDevice->m_pTuner->StopScan();
    m_bScanning = FALSE;
}

BOOL CTVGraph::SetFrequencyTable(const float* pTableMHz, int nCount)
{
    if (m_pCaptureDevice == nullptr || m_pCaptureDevice->m_pTuner == nullptr) return FALSE;
    m_pCaptureDevice->m_pTuner->SetChannelTable(pTableMHz, nCount);
    return TRUE;
}

void CTVGraph::GetTVFrequencyRange(LONG& lMin, LONG& lMax)
{
    if (m_pCaptureDevice == nullptr || m_pCaptureDevice->m_pTuner == nullptr) return;
    lMin = m_pCaptureDevice->m_pTuner->Parameters().bands.tvMinimum;
    lMax = m_pCaptureDevice->m_pTuner->Parameters().bands.tvMaximum;
}

BOOL CTVGraph::IsCaptureDevicePresent()
{
    CStringArray names;
    GetDeviceNames(1, names);
    for (int i = 0; i < names.GetSize(); i++)
        if (names[i] == kCaptureName) return TRUE;
    return FALSE;
}

BOOL CTVGraph::GetDeviceNames(int nKind, CStringArray& names)
{
    int nCount = 0;
    char(*table)[128] = m_saRootGraph.EnumDeviceNames(nKind, &nCount);
    for (int i = 0; table != nullptr && i < nCount && i < 64; i++) names.Add(table[i]);
    return TRUE;
}
