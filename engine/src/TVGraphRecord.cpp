// The recording graphs: the box encodes, the graph multiplexes and writes what
// it delivers, and shows the recorded stream decoded again.
#include <uuids.h>

#include <iterator>

#include "CaptureDevice.h"
#include "Crossbar.h"
#include "VMRRendererWrapper.h"
#include "DSoundRendererWrapper.h"
#include "DeinterlaceWrapper.h"
#include "DumpWrapper.h"
#include "FileWriterWrapper.h"
#include "G729EncoderWrapper.h"
#include "ImageFile.h"
#include "MCAudioEncoderWrapper.h"
#include "MCMuxWrapper.h"
#include "BoxEncoder.h"
#include "TVGraph.h"
#include "TVManager.h"
#include "Trace.h"
#include "platform/outside/DivXDecoder.h"
#include "platform/outside/G729Encoder.h"
#include "platform/outside/MainConceptFilters.h"
#include "platform/outside/OrvaneFilters.h"

namespace {

// Compared with m_nRecordFormat, which holds the m_nId of a format row, not the row's index or the
// preset's.
const int kMpeg4FormatId = 3;
const int kG729BitRate = 44100;
const char kAdpcmName[] = "IMA ADPCM";

// The multiplexer's and audio encoder's stream types.
const LONG kStreamMpeg1 = 0;
// The values are handed unchanged to both the audio encoder and the multiplexer. They are not
// consecutive, so they can't be used as a running index.
const LONG kStreamVcd = 1;
const LONG kStreamMpeg2 = 2;
const LONG kStreamDvd = 4;

}  // namespace

// Only stores the path. It reaches the writer filter in the pre-set step of RunRecord, so it has
// to be set before a recording is started.
void CTVGraph::SetRecordFile(LPCTSTR lpszPath)
{
    m_strCaptureFile = lpszPath;
    TraceMessage("SetRecordFile : %s", lpszPath);
}

// Works as a toggle. While a recording runs, the call stops it and returns StopRecord's result, so
// a nonzero value alone doesn't tell that a recording has begun. Otherwise the preset picks a
// format row, the row's id picks a handler, and the handler's steps build and configure the graph.
int CTVGraph::RunRecord()
{
    if (m_bRecordRunning) return StopRecord();
    // The checks come before the graph is taken apart, so that a refused
    // start leaves the preview running.
    if (m_nPresetInd < 0 || m_nPresetInd >= static_cast<int>(m_arrPresets.size())) return 0;
    // Taken as a copy, so every step below works with the same values even if the preset list
    // changes meanwhile.
    const CRecordPreset preset = *m_arrPresets[m_nPresetInd];
    TraceMessage("uRFInd: %d", preset.m_nFormatInd);
    if (preset.m_nFormatInd < 0 || preset.m_nFormatInd >= static_cast<int>(m_arrRecordFormats.size())) return 0;
    const int nId = m_arrRecordFormats[preset.m_nFormatInd].m_nId;
    const FormatHandlerEntry* pHandler = nullptr;
    // The first entry with the id wins; the null test keeps later duplicates from replacing it.
    for (const FormatHandlerEntry& entry : m_arrFormatHandlers)
        if (pHandler == nullptr && entry.m_nId == nId) pHandler = &entry;
    if (pHandler == nullptr) {
        TraceMessage("Error Record format");
        return 0;
    }

    // The record graph replaces a running time-shift: its pause and seek
    // would otherwise reach a filter that no longer plays.
    ForgetTimeShift();
    m_saRootGraph.DisconnectAll();
    SetAdpcmAudio(preset.m_bAdpcm);
    TraceMessage("RunRecord");
    SetVideoStandard();
    SelectVideoStandard(m_nTunerStandard);
    // Must be set before the Create step, because CreateRecordFilter reads it to choose between
    // the AVI and the MPEG filters.
    m_nRecordFormat = nId;

    // From here each step runs only if the one before it succeeded. The order matters: the card
    // settings need the capture device, the pre-set step needs the writer filter to exist, and
    // linking comes after both.
    BOOL bResult = (this->*pHandler->Create)();
    TraceMessage("Create Step : %d", bResult);
    if (bResult) {
        bResult = SetVideoCardProp(preset.m_nFormatInd, preset.m_nReserved, preset.m_nSizeInd, preset.m_nBitrateInd,
                                   preset.m_bMpeg4VBR, preset.m_nMpeg4PeakBitrate, preset.m_byMpeg4Q);
        TraceMessage("SetVideoCardProp : %d,%d,%d,%d,%d", preset.m_nFormatInd, preset.m_nReserved, preset.m_nSizeInd,
                     preset.m_nBitrateInd, bResult);
    }
    if (bResult) {
        bResult = (this->*pHandler->PreSetFilter)();
        TraceMessage("PreSetFilter : %d", bResult);
    }
    if (bResult) {
        bResult = (this->*pHandler->BuildGraph)();
        TraceMessage("BuildGraph : %d", bResult);
    }
    if (bResult) {
        bResult = (this->*pHandler->SetFilter)();
        TraceMessage("SetFilter : %d", bResult);
    }
    if (bResult) {
        ApplyOverlayColors();
        // Set before Run is called. If Run then fails, StopRecord below clears it again.
        m_bRecordRunning = TRUE;
        SetAspectRatio(FALSE);
        bResult = m_saRootGraph.Run();
        TraceMessage("Run : %d", bResult);
    }
    // A failure in any step ends here: the half-built graph is thrown away and the preview is
    // started again. The caller still gets the failed step's result, not that of the preview.
    if (!bResult) StopRecord();
    g_tvManager.SetCurTVChannel();
    return bResult;
}

// Tears the record graph down completely and goes back to the preview. The graph is disconnected
// and uninitialized before the filter members are cleared, and it must be initialized anew before
// RunPreview can fill it. If that fails, FALSE is returned and no preview is started.
BOOL CTVGraph::StopRecord()
{
    TraceMessage("Stop Record");
    m_bRecordRunning = FALSE;
    TraceMessage("Stop::DisConnect");
    m_saRootGraph.DisconnectAll();
    TraceMessage("Stop:: Uninitialize");
    m_saRootGraph.Uninit();
    ClearFilters();
    m_bAdpcmAudio = TRUE;
    if (!m_saRootGraph.Init()) return FALSE;
    return RunPreview(FALSE);
}

// The pointer is taken by reference so that the caller's member becomes null together with the
// removal and doesn't go on naming a filter that has left the graph. A null pointer is accepted
// and does nothing.
void CTVGraph::RemoveFilter(CFilterWrapper*& pFilter)
{
    if (pFilter == nullptr) return;
    m_saRootGraph.Remove(pFilter);
    pFilter = nullptr;
}

// Starts from the preview's filters, then swaps and adds what recording needs. The first required
// filter that can't be made ends the method with FALSE, and RunRecord then cleans up through
// StopRecord.
BOOL CTVGraph::CreateRecordFilter()
{
    const BOOL bMpeg4 = m_nRecordFormat == kMpeg4FormatId;
    if (!CreatePreviewFilters()) return FALSE;
    RemoveFilter(m_pMpeg4DecFilter);
    // RemoveFilter wants a reference to a base class pointer, which the member of the derived type
    // can't bind to. So a copy goes in, and since only the copy is set to null, the member has to
    // be cleared by hand.
    CFilterWrapper* pSound = m_pDSoundRenderer;
    RemoveFilter(pSound);
    m_pDSoundRenderer = nullptr;
    if (!CreateSoundRenderer()) return FALSE;
    if (!bMpeg4) {
        TraceMessage("Create m_pIVStillCapFilter");
        if (!EnsureFilter(m_pIVStillCapFilter, CLSID_OrvaneDeinterlace, "Deinterlace Capture")) return FALSE;
        TraceMessage("Create m_pIVAuEncFilter");
        if (!EnsureFilter(m_pIVAuEncFilter, CLSID_MCAudioEncoder, "MainConcept Demo MPEG Audio Encoder"))
            return FALSE;
    }
    // Both kinds of recording need this tee: one branch of the sound goes to the speakers, the
    // other towards the file.
    TraceMessage("Create Audio InfTee");
    if (!EnsureFilter(m_pAudioInfTee, CLSID_InfTee, "Audio InfTee Filter")) return FALSE;
    if (bMpeg4) {
        CreateMpeg4AudioFilters();
        TraceMessage("Create m_pDivxDecFilter");
        if (!EnsureFilter(m_pDivxDecFilter, platform::outside::CLSID_DivXDecoder, "Divx Video Decoder")) return FALSE;
        TraceMessage("Create m_pAVIMuxFilter");
        if (!EnsureFilter(m_pAVIMuxFilter, CLSID_AviDest, "AVI Mux")) return FALSE;
        TraceMessage("Create m_pAVIWriterFilter");
        if (!EnsureFilter(m_pAVIWriterFilter, CLSID_FileWriter, "AVI Writer")) return FALSE;
    } else {
        TraceMessage("Create Video InfTee");
        if (!EnsureFilter(m_pVideoInfTee, CLSID_InfTee, "Video InfTee Filter")) return FALSE;
        TraceMessage("Create m_pIVMuxFilter");
        if (!EnsureFilter(m_pIVMuxFilter, CLSID_MCMultiplexer, "MainConcept Demo MPEG Multiplexer")) return FALSE;
        TraceMessage("Create m_pIVWriteFilter");
        if (!EnsureFilter(m_pIVWriteFilter, CLSID_Dump, "MainConcept Writer")) return FALSE;
        TraceMessage("Create Video Decoder");
        if (!EnsureFilter(m_pIVVideoDecFilter, CLSID_MCVideoDecoder, "MainConcept Demo MPEG Video Decoder"))
            return FALSE;
    }
    TraceMessage("CreateRecordFilter Over");
    return TRUE;
}

// All three audio filters are removed first, so a change between ADPCM and G729 leaves nothing of
// the other path in the graph.
BOOL CTVGraph::CreateMpeg4AudioFilters()
{
    RemoveFilter(m_pAcmWrapperFilter);
    RemoveFilter(m_pG729Filter);
    RemoveFilter(m_pAdpcmFilter);
    // Presets below kBuiltInPresets use ADPCM whatever m_bAdpcmAudio says; the flag decides only
    // for the later ones. BuildMpeg4Graph tests the same condition, and the two must stay alike,
    // or it would link filters that were not created here.
    if (m_nPresetInd < kBuiltInPresets || m_bAdpcmAudio) {
        TraceMessage("Create IMA ADPCM Filter");
        m_pAdpcmFilter = m_saRootGraph.AddByName(&CLSID_AudioCompressorCategory, kAdpcmName, kAdpcmName, 0, 0);
        return m_pAdpcmFilter != nullptr;
    }
    TraceMessage("Create G729");
    if (!EnsureFilter(m_pG729Filter, CLSID_G729AudioEncoder, "G729 Encoder")) return FALSE;
    if (auto* pG729 = dynamic_cast<CG729EncoderWrapper*>(m_pG729Filter)) pG729->SetBitRate(kG729BitRate);
    TraceMessage("Create AcmWrapper Filter");
    return EnsureFilter(m_pAcmWrapperFilter, CLSID_ACMWrapper, "Acm Wrapper Filter");
}

BOOL CTVGraph::SetVideoCardProp(int nFormatInd, int, int nSizeInd, int nBitrateInd, BOOL bVBR, int nPeakBitrate,
                                BYTE byQuantizer)
{
    // Valid indexes run from 0 to size - 1: with 4 rows, 3 passes while -1 and 4 are refused.
    auto outside = [](int nIndex, size_t nSize) { return nIndex < 0 || nIndex >= static_cast<int>(nSize); };
    if (outside(nFormatInd, m_arrRecordFormats.size()) || outside(nSizeInd, m_arrVideoSizes.size()) ||
        outside(nBitrateInd, m_arrBitratesMap.size()) || m_pCaptureDevice == nullptr)
        return FALSE;
    TraceMessage("bMpeg4VBR: %d, Mpeg4Peak_bitrate: %d, Mpeg4Q: %d", bVBR, nPeakBitrate, byQuantizer);
    // Row 0 serves as the fallback when no row matches, so the table must not be empty.
    const VideoStandardEntry* pStandard = &m_arrVideoStandards[0];
    for (const VideoStandardEntry& row : m_arrVideoStandards) {
        // The standards are bit masks, and one shared bit is enough: a row with mask 0x30 matches
        // a current standard of 0x10. The first such row supplies the frame rate.
        if ((row.m_emStandard & m_emVideoStandard) != 0) {
            pStandard = &row;
            break;
        }
    }
    const VideoSizeEntry& sizeRow = m_arrVideoSizes[nSizeInd];
    // The adjusted size, not the table row, goes to the encoder. It must itself be found in the
    // size table for the current standard, or the call fails before the box is touched.
    CSize size = AdjustVideoSize(CSize(sizeRow.m_nWidth, sizeRow.m_nHeight), IsNTSC());
    int nFound = FindVideoSizeIndex(size.cx, size.cy, m_emVideoStandard);
    if (nFound < 0) return FALSE;
    const RecordFormatEntry& format = m_arrRecordFormats[nFormatInd];
    TraceMessage("SetVideoConfig %d*%d", m_arrVideoSizes[nFound].m_nWidth, m_arrVideoSizes[nFound].m_nHeight);
    TraceMessage("emWSFFormat: %d", format.m_emWSFFormat);
    // Designated initializers have to follow the order in which the structure declares its
    // members.
    const BoxEncoderConfig config = {.standardMask = FamilyMask(),
                                     .stream = format.m_emWSFFormat,
                                     .frameRate = pStandard->m_nFrameRate,
                                     .width = static_cast<int>(size.cx),
                                     .height = static_cast<int>(size.cy),
                                     .bitrate = m_arrBitratesMap[nBitrateInd].m_lRate,
                                     .highest = 0,
                                     .vbr = bVBR,
                                     .peakBitrate = nPeakBitrate,
                                     .quantizer = byQuantizer};
    return BoxSelectEncoderConfig(m_pCaptureDevice, config);
}

// The quality argument has no influence, and the result is TRUE in every case, so this step can't
// make a pre-set step fail.
BOOL CTVGraph::SetGoodDispWhenRecord(int)
{
    EnableStillDisplay(TRUE);
    return TRUE;
}

// Shared by the MPEG formats, which differ in the stream type step they pass in. Each setting is
// tried even if an earlier one failed, so the trace shows all the results, and only the end
// combines them. The result of setFilter isn't part of that; RunRecord has a SetFilter step of its
// own after the graph is built, and that one counts. A null lpszStep switches off the traces here.
BOOL CTVGraph::PreSetMpegFilters(LPCTSTR lpszStep, GraphStep setFilter)
{
    if (lpszStep != nullptr) TraceMessage("%s", lpszStep);
    // The cast gives null both for a missing filter and for a wrapper of another type; either way
    // bFile becomes FALSE and the recording isn't started.
    auto* pWriter = dynamic_cast<CDumpWrapper*>(m_pIVWriteFilter);
    BOOL bFile = pWriter != nullptr && pWriter->SetFileName(m_strCaptureFile);
    BOOL bDisplay = SetGoodDispWhenRecord(m_nRecordDisplayQuality);
    BOOL bAudio = SetAudioConfig();
    if (lpszStep != nullptr) {
        TraceMessage("SetFileName : %d", bFile);
        TraceMessage("SetGoodDispWhenRecord : %d", bDisplay);
        TraceMessage("SetAudioCardProp : %d", bAudio);
    }
    (this->*setFilter)();
    return bFile && bDisplay && bAudio;
}

BOOL CTVGraph::PreSetFilterPropMPG1() { return PreSetMpegFilters("PreSetFilterPropMPG1", &CTVGraph::SetFilterMPG1); }
BOOL CTVGraph::PreSetFilterPropMPG2() { return PreSetMpegFilters(nullptr, &CTVGraph::SetFilterMPG2); }
BOOL CTVGraph::PreSetFilterPropVCD() { return PreSetMpegFilters(nullptr, &CTVGraph::SetFilterVCD); }
BOOL CTVGraph::PreSetFilterPropDVD() { return PreSetMpegFilters("PreSetFilterPropDVD", &CTVGraph::SetFilterDVD); }
BOOL CTVGraph::PreSetFilterPropHIDVD() { return PreSetMpegFilters(nullptr, &CTVGraph::SetFilterHIDVD); }

// The AVI path has its own writer type and sets no stream type, as neither the MPEG audio encoder
// nor the MPEG multiplexer takes part in it.
BOOL CTVGraph::PreSetFilterPropMPEG4()
{
    auto* pWriter = dynamic_cast<CFileWriterWrapper*>(m_pAVIWriterFilter);
    BOOL bFile = pWriter != nullptr && pWriter->SetFileName(m_strCaptureFile);
    TraceMessage("SetVideoCardProp MPEG4 Prev: %d", bFile);
    BOOL bDisplay = SetGoodDispWhenRecord(m_nRecordDisplayQuality);
    TraceMessage("SetGoodDispWhenRecord MPEG4 : %d", bDisplay);
    return bFile && bDisplay;
}

// Two tees split the box's output. Encoded video goes to the multiplexer and, through decoder and
// deinterlacer, to the screen; sound goes through the audio encoder to the multiplexer and also
// straight to the sound renderer. The picture on screen is thus the recorded stream decoded again.
BOOL CTVGraph::BuildMpegGraph()
{
    m_saRootGraph.DisconnectAll();
    RemoveFilter(m_pVideoRenderer);
    const GraphLink firstPass[] = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Video Capture", m_pIVVideoDecFilter, "Video In"},
        {m_pIVVideoDecFilter, "", m_pVMRFilter},
    };
    ConnectLinks(firstPass, std::size(firstPass), TRUE);
    // The first pass links the capture pin directly to the decoder. An output pin holds only one
    // connection, so it must be released before the video tee can take it.
    m_saRootGraph.DisconnectAll();
    const GraphLink links[] = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Audio Capture", m_pAudioInfTee},
        {m_pCaptureDevice, "Video Capture", m_pVideoInfTee},
        {m_pVideoInfTee, "", m_pIVMuxFilter},
        {m_pAudioInfTee, "", m_pIVAuEncFilter},
        {m_pIVAuEncFilter, "", m_pIVMuxFilter},
        {m_pIVMuxFilter, "", m_pIVWriteFilter},
        {m_pVideoInfTee, "", m_pIVVideoDecFilter},
        {m_pIVVideoDecFilter, "", m_pIVStillCapFilter},
        {m_pIVStillCapFilter, "", m_pVMRFilter},
        {m_pAudioInfTee, "", m_pDSoundRenderer},
    };
    BOOL bResult = ConnectLinks(links, std::size(links), FALSE);
    if (m_pDSoundRenderer != nullptr) m_pDSoundRenderer->SetGraphClock();
    return bResult;
}

BOOL CTVGraph::BuildGraphMPEG4() { return BuildMpeg4Graph(); }

// Needs no video tee: the box's preview pin feeds the decoder for the screen, while its capture
// pin feeds the AVI multiplexer. Only the sound is split.
BOOL CTVGraph::BuildMpeg4Graph()
{
    m_saRootGraph.DisconnectAll();
    RemoveFilter(m_pVideoRenderer);
    std::vector<GraphLink> links = {
        {m_pCrossBarFilter, "0: Video Decoder Out", m_pCaptureDevice},
        {m_pCaptureDevice, "Video Preview", m_pDivxDecFilter},
        {m_pDivxDecFilter, "", m_pVMRFilter},
        {m_pCaptureDevice, "Audio Capture", m_pAudioInfTee},
        {m_pAudioInfTee, "", m_pDSoundRenderer},
        {m_pCaptureDevice, "Video Capture", m_pAVIMuxFilter},
    };
    // Same choice as in CreateMpeg4AudioFilters. ADPCM adds one filter between tee and
    // multiplexer; G729 adds two, with the ACM wrapper in front of the encoder.
    if (m_nPresetInd < kBuiltInPresets || m_bAdpcmAudio) {
        links.push_back({m_pAudioInfTee, "", m_pAdpcmFilter});
        links.push_back({m_pAdpcmFilter, "", m_pAVIMuxFilter});
    } else {
        links.push_back({m_pAudioInfTee, "", m_pAcmWrapperFilter});
        links.push_back({m_pAcmWrapperFilter, "", m_pG729Filter});
        links.push_back({m_pG729Filter, "", m_pAVIMuxFilter});
    }
    links.push_back({m_pAVIMuxFilter, "", m_pAVIWriterFilter});
    BOOL bResult = ConnectLinks(links.data(), links.size(), TRUE);
    TraceMessage("DrawMpeg4Graph:  %d", bResult);
    if (bResult && m_pDSoundRenderer != nullptr) m_pDSoundRenderer->SetGraphClock();
    return bResult;
}

// Encoder and multiplexer must agree on the type, so both have to accept it. The multiplexer is
// told even if the encoder refused, and a missing filter counts as a refusal.
BOOL CTVGraph::SetMpegStreamType(LONG lType)
{
    auto* pEncoder = dynamic_cast<CMCAudioEncoderWrapper*>(m_pIVAuEncFilter);
    auto* pMux = dynamic_cast<CMCMuxWrapper*>(m_pIVMuxFilter);
    BOOL bEncoder = pEncoder != nullptr && pEncoder->SetStreamType(lType);
    BOOL bMux = pMux != nullptr && pMux->SetStreamType(lType);
    return bEncoder && bMux;
}

BOOL CTVGraph::SetFilterMPG1() { return SetMpegStreamType(kStreamMpeg1); }
// A refused stream type fails the step: the multiplexer would otherwise write
// a stream of another type than the file is named for.
BOOL CTVGraph::SetFilterMPG2() { return SetMpegStreamType(kStreamMpeg2); }
BOOL CTVGraph::SetFilterVCD() { return SetMpegStreamType(kStreamVcd); }
BOOL CTVGraph::SetFilterDVD() { return SetMpegStreamType(kStreamDvd); }
// Uses the same stream type as SetFilterDVD.
BOOL CTVGraph::SetFilterHIDVD() { return SetMpegStreamType(kStreamDvd); }
// Nothing to set for AVI. SetMpegStreamType would fail here, as it needs the MPEG filters.
BOOL CTVGraph::SetFilterMPEG4() { return TRUE; }

// Needs the deinterlace filter in the graph and returns FALSE without it. For a format other than
// 2 the filter's own result is final; for 2 a written picture is also loaded and saved again.
BOOL CTVGraph::CaptureStill(LPCTSTR lpszPath, int nFormat, int nQuality)
{
    const int kJpeg = 2;
    if (m_pIVStillCapFilter == nullptr) return FALSE;
    BOOL bWritten = m_pIVStillCapFilter->SnapPicture(lpszPath, nFormat, nQuality);
    if (nFormat != kJpeg || !bWritten) return bWritten;
    // The still filter's JPEG is saved again at the asked quality. The save
    // goes through a temporary file, so a failed one leaves the still
    // filter's picture in place: the snapshot is there all the same, and the
    // reload's result is the one that counts.
    const BOOL bLoaded = g_imageFile.Load(lpszPath, nullptr, 0, 0);
    if (bLoaded) g_imageFile.ReplaceFileWithJpeg(lpszPath, nQuality);
    // The image object is global, so it is emptied after a failed load as well as after a good
    // one.
    g_imageFile.Free();
    return bLoaded;
}
