#include "CompanionCards.h"

#include "InterfaceCall.h"
#include "RootGraph.h"
#include "TextConversion.h"

namespace {

constexpr size_t kLongestFilterName = 260;

}  // namespace

CCompanionCardDevice::~CCompanionCardDevice()
{
    ReleaseInterface(m_pTVTuner);
    RemoveCompanion(m_pTunerFilter);
    RemoveCompanion(m_pTVAudioFilter);
    RemoveCompanion(m_pCrossbarFilter);
    ReleaseInterface(m_pCrossbar);
}

template <typename Face>
void CCompanionCardDevice::RemoveCompanion(Face*& filter)
{
    IBaseFilter* base = nullptr;
    if (filter && m_pGraph && m_pGraph->m_pFilterGraph &&
        SUCCEEDED(filter->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&base)))) {
        m_pGraph->m_pFilterGraph->RemoveFilter(base);
        base->Release();
    }
    ReleaseInterface(filter);
}

void CCompanionCardDevice::ForgetCompanions()
{
    m_pCrossbar = nullptr;
    m_pTVTuner = nullptr;
    ReleaseInterface(m_pCrossbarFilter);
    ReleaseInterface(m_pTVAudioFilter);
}

void CCompanionCardDevice::BringCompanions()
{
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
}

HRESULT CCompanionCardDevice::FindUpstream(REFIID iid, void** face)
{
    if (!m_pFilter || !m_pGraph || !m_pGraph->m_pBuilder) return E_FAIL;
    ICaptureGraphBuilder2* builder = m_pGraph->m_pBuilder;
    if (builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved, m_pFilter, iid, face) == S_OK)
        return S_OK;
    return builder->FindInterface(&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Video, m_pFilter, iid, face);
}

template <typename Face, typename Filter>
HRESULT CCompanionCardDevice::FindCompanion(REFIID iid, Face*& face, Filter*& filter)
{
    HRESULT result = FindUpstream(iid, reinterpret_cast<void**>(&face));
    if (FAILED(result) || !face) return FAILED(result) ? result : E_FAIL;
    ReleaseInterface(filter);
    face->QueryInterface(IID_IBaseFilter, reinterpret_cast<void**>(&filter));
    return result;
}

HRESULT CCompanionCardDevice::FindTVTuner()
{
    return m_pTVTuner ? S_OK : FindCompanion(IID_IAMTVTuner, m_pTVTuner, m_pTunerFilter);
}

HRESULT CCompanionCardDevice::FindCrossbar()
{
    return m_pCrossbar ? S_OK : FindCompanion(IID_IAMCrossbar, m_pCrossbar, m_pCrossbarFilter);
}

HRESULT CCompanionCardDevice::FindTVAudio()
{
    if (m_pTVAudioFilter) return S_OK;
    IAMTVAudio* tvAudio = nullptr;
    const HRESULT result = FindCompanion(IID_IAMTVAudio, tvAudio, m_pTVAudioFilter);
    ReleaseInterface(tvAudio);
    return result;
}

HRESULT CCompanionCardDevice::GetCrossbar(IAMCrossbar** crossbar)
{
    if (!crossbar || !m_pCrossbar) return E_POINTER;
    m_pCrossbar->AddRef();
    *crossbar = m_pCrossbar;
    return S_OK;
}

int CCompanionCardDevice::RouteCrossbar(int input, int output)
{
    if (FindCrossbar() != S_OK || !m_pCrossbar) return 0;
    return m_pCrossbar->Route(output, input) == S_OK ? 1 : 0;
}

HRESULT CCompanionCardDevice::QueryTVAudio(void** tvAudio)
{
    if (!tvAudio || !m_pTVAudioFilter) return E_POINTER;
    return m_pTVAudioFilter->QueryInterface(IID_IAMTVAudio, tvAudio);
}
