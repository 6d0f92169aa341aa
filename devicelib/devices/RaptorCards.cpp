#include "RaptorCards.h"

#include <new>

#include "BusAccess.h"
#include "CaptureFilterAccess.h"
#include "InterfaceCall.h"
#include "RaptorAccess.h"
#include "RootGraph.h"
#include "TextConversion.h"

namespace {

constexpr int kRaptorBus = 13;
constexpr BYTE kKeyReceiver = 0xBA;
constexpr int kKeyWaiting = 0xAA;
constexpr int kKeyRegister = 0xAB;
constexpr size_t kLongestFilterName = 260;

}  // namespace

CRaptorCapture::~CRaptorCapture()
{
    ReleaseInterface(m_pTVTuner);
    RemoveCompanion(m_pTunerFilter);
    RemoveCompanion(m_pTVAudioFilter);
    RemoveCompanion(m_pCrossbarFilter);
    ReleaseInterface(m_pCrossbar);
}

template <typename Face>
void CRaptorCapture::RemoveCompanion(Face*& filter)
{
    IBaseFilter* base = nullptr;
    if (filter && m_pGraph && m_pGraph->m_pFilterGraph &&
        SUCCEEDED(filter->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)))) {
        m_pGraph->m_pFilterGraph->RemoveFilter(base);
        base->Release();
    }
    ReleaseInterface(filter);
}

void CRaptorCapture::SetDefaults()
{
    m_byMakerOffset = 160;
    m_byTypeOffset = 161;
    m_byEepromAddr = 0xA0;
    m_nRemotePollMs = 100;
    m_strName = "Conexant Raptor Tuner";
    m_pCrossbar = nullptr;
    m_pTVTuner = nullptr;
    ReleaseInterface(m_pCrossbarFilter);
    ReleaseInterface(m_pTVAudioFilter);
}

int CRaptorCapture::SetVideoInput(int kind, int enable) { return E_NOTIMPL; }

int CRaptorCapture::ReadRemoteKey(BYTE* key)
{
    if (!m_pBus || !key) return 0;
    BYTE waiting = 0;
    if (m_pBus->I2C_ReadByte(kKeyReceiver, kKeyWaiting, &waiting) != S_OK || waiting != 1) return 0;
    BYTE pressed = 0;
    if (m_pBus->I2C_ReadByte(kKeyReceiver, kKeyRegister, &pressed) != S_OK) return 0;
    *key = pressed;
    return 1;
}

int CRaptorCapture::ReadEepromByte7() { return 0; }

HRESULT CRaptorCapture::OpenBus()
{
    m_nBusKind = kRaptorBus;
    m_pBus = new (std::nothrow) CRaptorAccess;
    if (!m_pBus) return E_OUTOFMEMORY;

    // The builder searches upstream only of a filter in its graph.
    IGraphBuilder* graph = m_pGraph ? m_pGraph->m_pFilterGraph : nullptr;
    if (graph && m_pFilter) {
        WCHAR name[kLongestFilterName];
        AnsiToWide(m_szName, name, kLongestFilterName);
        graph->AddFilter(m_pFilter, name);
    }
    FindTVTuner();
    FindCrossbar();
    FindTVAudio();
    if (graph && m_pFilter) graph->RemoveFilter(m_pFilter);

    if (!m_pTunerFilter) return m_pBus->Attach(m_pFilter, 0);
    const HRESULT result = m_pBus->Attach(m_pFilter, reinterpret_cast<ULONG_PTR>(this));
    if (FAILED(result)) {
        delete m_pBus;
        m_pBus = nullptr;
    }
    IAMTVTuner* tuner = nullptr;
    if (SUCCEEDED(m_pTunerFilter->QueryInterface(IID_IAMTVTuner, reinterpret_cast<void**>(&tuner))) && tuner) {
        tuner->put_Mode(AMTUNER_MODE_TV);
        tuner->Release();
    }
    return result;
}

HRESULT CRaptorCapture::FindUpstream(REFIID iid, void** face)
{
    if (!m_pFilter || !m_pGraph || !m_pGraph->m_pBuilder) return E_FAIL;
    ICaptureGraphBuilder2* builder = m_pGraph->m_pBuilder;
    if (builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pFilter, iid, face) == S_OK)
        return S_OK;
    return builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pFilter, iid, face);
}

template <typename Face, typename Filter>
HRESULT CRaptorCapture::FindCompanion(REFIID iid, Face*& face, Filter*& filter)
{
    HRESULT result = FindUpstream(iid, reinterpret_cast<void**>(&face));
    if (FAILED(result) || !face) return FAILED(result) ? result : E_FAIL;
    ReleaseInterface(filter);
    face->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return result;
}

HRESULT CRaptorCapture::FindTVTuner()
{
    return m_pTVTuner ? S_OK : FindCompanion(IID_IAMTVTuner, m_pTVTuner, m_pTunerFilter);
}

HRESULT CRaptorCapture::FindCrossbar()
{
    return m_pCrossbar ? S_OK : FindCompanion(IID_IAMCrossbar, m_pCrossbar, m_pCrossbarFilter);
}

HRESULT CRaptorCapture::FindTVAudio()
{
    if (m_pTVAudioFilter) return S_OK;
    IAMTVAudio* tvAudio = nullptr;
    const HRESULT result = FindCompanion(IID_IAMTVAudio, tvAudio, m_pTVAudioFilter);
    ReleaseInterface(tvAudio);
    return result;
}

HRESULT CRaptorCapture::GetCrossbar(IAMCrossbar** crossbar)
{
    if (!crossbar || !m_pCrossbar) return E_POINTER;
    m_pCrossbar->AddRef();
    *crossbar = m_pCrossbar;
    return S_OK;
}

int CRaptorCapture::RouteCrossbar(int input, int output)
{
    if (FindCrossbar() != S_OK || !m_pCrossbar) return 0;
    return m_pCrossbar->Route(output, input) == S_OK ? 1 : 0;
}

HRESULT CRaptorCapture::QueryTVAudio(void** tvAudio)
{
    if (!tvAudio || !m_pTVAudioFilter) return E_POINTER;
    return m_pTVAudioFilter->QueryInterface(IID_IAMTVAudio, tvAudio);
}

int CRaptorCrossbar::MapInputPins()
{
    for (int kind = 0; kind < 3; ++kind) {
        m_nVideoPins[kind] = kind;
        m_nAudioPins[kind] = 5 + kind;
    }
    return m_nAudioPins[2];
}

CRaptorEncoder::~CRaptorEncoder() { ReleaseInterface(m_pKsPropertySet); }

BOOL CRaptorEncoder::Init()
{
    if (!CFilterWrapper::Init()) return 0;
    ReleaseInterface(m_pKsPropertySet);
    m_pKsPropertySet = QueryFilter<IKsPropertySet>(m_pFilter, IID_IKsPropertySet);
    return m_pKsPropertySet ? 1 : 0;
}

int CRaptorEncoder::SetProperty(ULONG id, void* buffer, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    return SUCCEEDED(m_pKsPropertySet->Set(PROPSETID_RaptorEncoder, id, buffer, size, buffer, size)) ? 1 : 0;
}

int CRaptorEncoder::GetProperty(ULONG id, void* buffer, ULONG size)
{
    if (!m_pKsPropertySet) return 0;
    DWORD returned = 0;
    return SUCCEEDED(m_pKsPropertySet->Get(PROPSETID_RaptorEncoder, id, buffer, size, buffer, size, &returned)) ? 1
                                                                                                              : 0;
}

CAPTURE_CARD(CRaptorCapture, 380, "Conexant Raptor Video Capture");
CROSSBAR_CARD(CRaptorCrossbar, 381, "Conexant Raptor Crossbar");
FILTER_CARD(CRaptorEncoder, 382, KSCATEGORY_ENCODER, "Conexant Raptor Encoder");
