#include "GoMotionTranscodeWrapper.h"

#include "SinkFileName.h"
#include "IVProperties.h"

FilterDescriptor CGoMotionTranscodeWrapper::s_descriptor{76, &CLSID_GoMotionTranscode, nullptr,
                                                         "Ligos GoMotion.MPG SDK Transcode Sample",
                                                         CreateFilterWrapper<CGoMotionTranscodeWrapper>};

CGoMotionTranscodeWrapper::~CGoMotionTranscodeWrapper() { ReleaseInterface(m_pTranscode); }

BOOL CGoMotionTranscodeWrapper::Init()
{
    ReleaseInterface(m_pTranscode);
    m_pTranscode = QueryExactly<IGoMotionTranscode>(m_pFilter);
    return m_pTranscode ? 1 : 0;
}

HRESULT CGoMotionTranscodeWrapper::GetSettings(GoMotionSettings* block)
{
    if (!m_pTranscode || !block) return E_POINTER;
    return m_pTranscode->GetSettings(block->settings, 0, &block->first, &block->second);
}

HRESULT CGoMotionTranscodeWrapper::SetSettings(GoMotionSettings* block)
{
    if (!m_pTranscode || !block) return E_POINTER;
    return m_pTranscode->SetSettings(block->settings, 0, &block->first, &block->second);
}

BOOL CGoMotionTranscodeWrapper::Call6(LONG value)
{
    return CallSucceeded(m_pTranscode, &IGoMotionTranscode::Method6, value);
}

IGoMotionTranscodeAux* CGoMotionTranscodeWrapper::QueryAux()
{
    IGoMotionTranscodeAux* aux = nullptr;
    if (m_pTranscode && FAILED(m_pTranscode->QueryInterface(IID_PPV_ARGS(&aux)))) ReleaseInterface(aux);
    return aux;
}

HRESULT CGoMotionTranscodeWrapper::SetAuxValue(LONG value)
{
    IGoMotionTranscodeAux* aux = QueryAux();
    if (!aux) return E_POINTER;
    HRESULT result = aux->SetValue(value);
    aux->Release();
    return result;
}

HRESULT CGoMotionTranscodeWrapper::GetAuxValues(LONGLONG* first, LONGLONG* second)
{
    IGoMotionTranscodeAux* aux = QueryAux();
    if (!aux) return E_POINTER;
    LONG one = 0, two = 0;
    HRESULT result = aux->GetValues(&one, &two);
    aux->Release();
    if (SUCCEEDED(result)) {
        if (first) *first = one;
        if (second) *second = two;
    }
    return result;
}

BOOL CGoMotionTranscodeWrapper::SetFileName(const char* name)
{
    IFileSinkFilter* sink = QueryFileSink(m_pTranscode);
    BOOL result = SetSinkFileNameExactly(sink, name);
    ReleaseInterface(sink);
    return result;
}

HRESULT CGoMotionTranscodeWrapper::GetFileName(char*) { return E_NOTIMPL; }
