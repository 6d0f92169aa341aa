/*
 * Defines the program-wide manager object, which turns requests for tuning, inputs and scans into
 * calls on m_tvGraph and keeps the channel lists, schedule and name tables beside it.
 * InitTVManager loads the lists and tables first and opens the device afterwards. The scan methods
 * share m_hScan: StartChannelScan sets it, StopChannelScan or OnScanFinished clears it, and while
 * it is set SetCurTVChannel leaves the tuner alone. Frequency tables pass through
 * SetFrequencyTable, which sorts them before the graph sees them; InstallFrequencyTable adds
 * ownership of the array.
 */
#include "TVManager.h"

#include <algorithm>

#include "CaptureDevice.h"
#include "CountryList.h"
#include "EngineWindows.h"
#include "FileUtils.h"
#include "Trace.h"
#include "Tuner.h"

CTVManager g_tvManager;

namespace {

const int kInputTV = 0;
const int kInputFM = 3;
const int kSweepInput = 2;  // TVInput 2: the tuner sweeps its band, no table
const UINT kDefaultSkinNameId = 33857;

}  // namespace

CTVManager::CTVManager()
{
    // The program folder comes first because ProgramFile builds its paths on it.
    GetProgramFolder(m_strAppFolder);
    m_strRecordFolder = m_strRecordPath;
    m_tmShutTime = CTime::GetCurrentTime();
}

CTVManager::~CTVManager()
{
    m_tvChannels.RemoveAll();
    m_fmChannels.RemoveAll();
    delete m_pIni;
    // This pointer is only cleared, not deleted, unlike the two allocations around it.
    m_pEditRec = nullptr;
    delete[] m_pFreqTable;
}

CString CTVManager::ProgramFile(LPCTSTR lpszName) const
{
    CString strPath;
    JoinPath(strPath, m_strAppFolder, lpszName);
    return strPath;
}

// Fills the lookup tables. The arrays are emptied first so that a second call does not double
// their rows; the maps are replaced whole.
void CTVManager::BuildNameTables()
{
    // The keys are the DirectShow AnalogVideoStandard bits, which is why they double instead of
    // counting up.
    static const IdName standards[] = {
        {0, "None"},         {0x1, "NTSC_M"},       {0x2, "NTSC_M_J"},     {0x4, "NTSC_433"},    {0x10, "PAL_B"},
        {0x20, "PAL_D"},     {0x80, "PAL_H"},       {0x100, "PAL_I"},      {0x200, "PAL_M"},     {0x400, "PAL_N"},
        {0x800, "PAL_60"},   {0x1000, "SECAM_B"},   {0x2000, "SECAM_D"},   {0x4000, "SECAM_G"},  {0x8000, "SECAM_H"},
        {0x10000, "SECAM_K"}, {0x20000, "SECAM_K1"}, {0x40000, "SECAM_L"}, {0x80000, "SECAM_L1"},
    };
    static const IdName inputs[] = {{0, "TV"}, {1, "AV"}, {2, "SV"}, {3, "FM"}};
    static const IdName formats[] = {{1, "Mpeg1"}, {2, "Mpeg2"}, {3, "Mpeg4"}, {4, "VCD"}, {6, "DVD"}, {7, "HIDVD"}};
    m_arrStandardNames.RemoveAll();
    m_arrInputNames.RemoveAll();
    m_arrFormatNames.RemoveAll();
    for (const IdName& row : standards) m_arrStandardNames.Add(row);
    for (const IdName& row : inputs) m_arrInputNames.Add(row);
    for (const IdName& row : formats) m_arrFormatNames.Add(row);
    // Each triple is minimum, maximum and default: index 2 here runs from -50 to 50 and falls back
    // to 0. SetCheckedProcAmp and GetProcAmpValue read these.
    m_mapProcAmpRanges = {{0, {0, 100, 50}}, {1, {0, 100, 50}}, {2, {-50, 50, 0}}, {3, {0, 100, 50}}, {4, {-8, 7, -6}}};
    m_mapOverlayRanges = {{0, {0, 10000, 750}}, {1, {0, 20000, 10000}}, {2, {-180, 180, 0}},
                          {3, {0, 20000, 10000}}, {4, {0, 10, 5}}};
}

void CTVManager::BuildStringIdMaps()
{
    m_mapProcAmpNameIds = {{0, 33783}, {1, 33784}, {2, 33785}, {3, 33786}, {4, 33791}};
    m_mapPropNameIds = {{0, 33783}, {1, 33784}, {2, 33785}, {3, 33786}, {4, 33791},
                        {5, 33787}, {6, 33788}, {7, 33789}, {8, 33790}, {9, 33792}};
    // Sunday is 1; the eighth entry skips 33855.
    m_mapWeekdayNameIds = {{1, 33848}, {2, 33849}, {3, 33850}, {4, 33851},
                           {5, 33852}, {6, 33853}, {7, 33854}, {8, 33856}};
    m_strDefaultSkin.LoadString(kDefaultSkinNameId);
}

BOOL CTVManager::LoadSchedule()
{
    CString strPath = ProgramFile("Rec");
    return FileExists(strPath) && m_recList.Load(strPath);
}

BOOL CTVManager::SaveSchedule() { return m_recList.Save(ProgramFile("Rec")); }

void CTVManager::HideOsdMenu() { EngineWindows().HideOsdMenu(); }

// Loads settings-dependent tables, then finds and opens the device. FALSE means that no device was
// opened; the lists loaded up to then stay usable.
BOOL CTVManager::InitTVManager()
{
    LoadCountryList();
    if (m_nCountryCode == 0) m_nCountryCode = static_cast<LONG>(GetDefaultCountry());
    m_tvGraph.SetRecordDisplayQuality(m_nRecordDisplayQuality);
    m_tvGraph.StoreUseOverlay(m_bUseOverlay);
    m_tvChannels.SetKind(0);
    m_tvChannels.LoadText(ProgramFile("TVChannel.tvc"));
    m_channelTableDb.Load(ProgramFile("ChannelAddress.ini"));
    m_bHasFM = FALSE;
    ReadOverlayRanges();
    m_freqPoints.Load(ProgramFile("ChannelPoint.ini"));
    // Needs the country names and the point file loaded above, since both take part in choosing
    // the table.
    ApplyFrequencyTable();
    if (!m_tvGraph.FindDeviceFilters()) return FALSE;
    if (!m_tvGraph.OpenDevice()) return FALSE;
    ApplyVideoSettings();
    EngineWindows().SetStartCompanion(m_bStartTray);
    return TRUE;
}

void CTVManager::CloseDevice()
{
    m_tvGraph.SetDeviceInputMode(FALSE);
    m_tvGraph.UninitializeGraph();
}

int CTVManager::RunPreview(BOOL bRefresh) { return m_tvGraph.RunPreview(bRefresh); }

HRESULT CTVManager::SetVideoPosition(const RECT& rc)
{
    return m_tvGraph.m_saRootGraph.SetVideoWindowPosition(rc.left, rc.top, rc.right, rc.bottom);
}

// ---- channels, tuning, inputs and scans ----

int CTVManager::TuneFrequency(int nKind, LONG lKHz)
{
    // Kind 0 tunes television through the device, any other kind tunes radio through its tuner. A
    // missing device, or a missing tuner for radio, gives 0.
    CCaptureDevice* pDevice = m_tvGraph.m_pCaptureDevice;
    if (pDevice == nullptr) return 0;
    if (nKind == 0) return pDevice->TuneTV(static_cast<float>(lKHz));
    return pDevice->m_pTuner != nullptr ? pDevice->m_pTuner->SetRadioFrequency(static_cast<float>(lKHz)) : 0;
}

// Without a device or tuner both references keep what the caller put there, so the caller should
// set them beforehand.
void CTVManager::GetTunerRange(int nKind, LONG& lLow, LONG& lHigh)
{
    CCaptureDevice* pDevice = m_tvGraph.m_pCaptureDevice;
    if (pDevice == nullptr || pDevice->m_pTuner == nullptr) return;
    const TunerParameters& params = pDevice->m_pTuner->Parameters();
    lLow = nKind != 0 ? params.radio.start : params.bands.tvMinimum;
    lHigh = nKind != 0 ? params.radio.end : params.bands.tvMaximum;
}

// Selects the list's current channel once more, so that the tuner follows it after the graph was
// rebuilt. Nothing happens on another input or when the list has no current channel.
void CTVManager::SetCurTVChannel()
{
    // The scan thread owns the tuner until the scan ends; a preview rebuilt
    // meanwhile (a window resize) must not tune under it.
    if (m_hScan != nullptr) return;
    CChannel* pChannel = m_tvChannels.GetCurrent();
    if (pChannel == nullptr || m_tvGraph.m_nVideoSource != kInputTV) return;
    TraceMessage("SetCurTVChannel : %08x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pChannel)));
    m_tvChannels.SetCurrent(pChannel);
}

int CTVManager::SetVideoSource(int nSource)
{
    // The cast turns a negative number into a huge one, so a single comparison catches both ends:
    // -1 becomes 4294967295 and ends up as TV. FM is also replaced by TV when the device has none.
    if (static_cast<unsigned>(nSource) > kInputFM || (nSource == kInputFM && !m_bHasFM)) nSource = kInputTV;
    return m_tvGraph.ChangeVideoSource(nSource);
}

int CTVManager::NextVideoSource()
{
    int nInputs = m_bHasFM ? 4 : 3;
    // FM has the highest number, so leaving it out just shortens the cycle: without FM, 2 leads to
    // 3 % 3 = 0. The 64-bit sum keeps a stored INT_MAX from overflowing.
    return SetVideoSource(static_cast<int>((static_cast<int64_t>(m_tvGraph.m_nVideoSource) + 1) % nInputs));
}

void* CTVManager::StartChannelScan(BOOL bTV)
{
    // A second scan would hand the tuner a new table under the running
    // thread; a scan during a recording would retune the recorded picture.
    if (m_hScan != nullptr || m_bRecording || m_tvGraph.m_bRecordRunning) return nullptr;
    if (m_nTVInput != kSweepInput) ApplyFrequencyTable();
    int nResult = m_tvGraph.StartScan(bTV, m_nTVInput == kSweepInput ? 1 : 0);
    // No handle in the system's sense: the integer result of StartScan is widened to a pointer,
    // and here it is only compared with null.
    m_hScan = reinterpret_cast<void*>(static_cast<intptr_t>(nResult));
    if (m_hScan != nullptr) EngineWindows().BeginChannelScan();
    return m_hScan;
}

void CTVManager::StopChannelScan()
{
    if (m_hScan == nullptr) return;
    // The mark is cleared only after StopScan returns, so no channel is tuned while the scan is
    // being ended.
    m_tvGraph.StopScan();
    m_hScan = nullptr;
}

// Takes over the end of a scan. Old entries are merged from the previous list first if the user
// keeps them, then names from the city's channel map are applied, so these act on the merged list.
// The modified mark lets SaveChannels write the result.
void CTVManager::OnScanFinished(const CChannelList& previous)
{
    m_hScan = nullptr;
    if (m_tvChannels.m_bKeepOldNames) m_tvChannels.Merge(previous);
    CFreqNameMap names;
    if (m_tvGraph.m_nVideoSource == kInputTV &&
        m_channelTableDb.GetChannelMap(static_cast<UINT>(m_nCountryCode), m_strCity, names))
        m_tvChannels.ApplyNames(names);
    m_tvChannels.m_bModified = TRUE;
}

BOOL CTVManager::FillChannelNames(CFreqNameMap& names)
{
    if (m_tvGraph.m_nVideoSource != kInputTV) return FALSE;
    return m_channelTableDb.GetChannelMap(static_cast<UINT>(m_nCountryCode), m_strCity, names);
}

// Replaces the channel list with the entries of a city's channel map.
BOOL CTVManager::RebuildChannelList(UINT nCountryCode, LPCTSTR lpszCity)
{
    CFreqNameMap names;
    // Without a channel map the user's list stays as it was.
    if (!m_channelTableDb.GetChannelMap(nCountryCode, lpszCity, names)) return FALSE;
    m_tvChannels.RemoveAll();
    LONG lKHz = 0;
    CString strName;
    for (POSITION pos = names.GetStartPosition(); pos != nullptr;) {
        names.GetNextAssoc(pos, lKHz, strName);
        m_tvChannels.Add(new CChannel(1, lKHz, strName, kChannelCreated));
    }
    // The map is walked in hash order, so the list is sorted by frequency afterwards. Only the
    // pointers inside the array move.
    std::stable_sort(m_tvChannels.GetData(), m_tvChannels.GetData() + m_tvChannels.GetSize(),
                     [](const CChannel* a, const CChannel* b) { return a->m_lFrequency < b->m_lFrequency; });
    return TRUE;
}

BOOL CTVManager::SaveChannels()
{
    // FALSE therefore means either that nothing had changed or that writing failed.
    if (!m_tvChannels.m_bModified) return FALSE;
    return m_tvChannels.SaveText(ProgramFile("TVChannel.tvc"));
}

// Sorts the caller's array in place and takes no ownership of it. m_nFreqCount changes only when
// the graph accepts the table.
BOOL CTVManager::SetFrequencyTable(float* pTableMHz, int nCount)
{
    // Ascending. Equal values are the same number, so any order among them
    // gives the same table; the sort takes n log n steps for a long file.
    if (nCount > 0) std::sort(pTableMHz, pTableMHz + nCount);
    if (!m_tvGraph.SetFrequencyTable(pTableMHz, nCount)) return FALSE;
    m_nFreqCount = nCount;
    return TRUE;
}

// Takes ownership of an array made with new[], whatever the outcome: a refused one is freed here,
// so the caller must not use or delete it afterwards.
BOOL CTVManager::InstallFrequencyTable(float* pOwnedMHz, int nCount)
{
    if (!SetFrequencyTable(pOwnedMHz, nCount)) {
        delete[] pOwnedMHz;
        return FALSE;
    }
    // The former table is freed only after the new one is accepted; a refusal leaves it and its
    // pointer as they were.
    delete[] m_pFreqTable;
    m_pFreqTable = pOwnedMHz;
    return TRUE;
}

// ---- graph events ----

void CTVManager::PumpGraphEvents() { DrainGraphEvents(m_tvGraph.m_saRootGraph, EngineWindows().GetVideoWindow()); }
