#include "GoMotionEncoderWrapper.h"

#include "SinkFileName.h"
#include "IVProperties.h"

FilterDescriptor CGoMotionEncoderWrapper::s_descriptor{77, &CLSID_GoMotionEncoder, nullptr,
                                                       "Ligos GoMotion Capture Encoder Filter (Orvane)",
                                                       CreateFilterWrapper<CGoMotionEncoderWrapper>};

CGoMotionEncoderWrapper::~CGoMotionEncoderWrapper() { ReleaseInterface(m_pSettings); }

BOOL CGoMotionEncoderWrapper::Init()
{
    ReleaseInterface(m_pSettings);
    m_pSettings = QueryExactly<IGoMotionSettings>(m_pFilter);
    return m_pSettings ? 1 : 0;
}

HRESULT CGoMotionEncoderWrapper::GetSettings(GoMotionSettings* block)
{
    if (!m_pSettings || !block) return E_POINTER;
    return m_pSettings->GetSettings(block->settings, &block->first, &block->second);
}

HRESULT CGoMotionEncoderWrapper::SetSettings(GoMotionSettings* block)
{
    if (!m_pSettings || !block) return E_POINTER;
    return m_pSettings->SetSettings(block->settings, &block->first, &block->second);
}

HRESULT CGoMotionEncoderWrapper::Call5(LONG first, LONG second)
{
    return m_pSettings ? m_pSettings->Method5(first, second) : E_POINTER;
}

HRESULT CGoMotionEncoderWrapper::Call6(LONG value) { return m_pSettings ? m_pSettings->Method6(value) : E_POINTER; }

HRESULT CGoMotionEncoderWrapper::Call7(const LONG* values)
{
    if (!m_pSettings || !values) return E_POINTER;
    return m_pSettings->Method7(values[0], values[1], values[2]);
}

HRESULT CGoMotionEncoderWrapper::Call8(LONG value) { return m_pSettings ? m_pSettings->Method8(value) : E_POINTER; }

HRESULT CGoMotionEncoderWrapper::ReapplySettings(LONG* first, LONG* second)
{
    if (!m_pSettings) return E_POINTER;
    // The whole block, so that the filter's copy of its settings lands in a
    // block of their size.
    GoMotionSettings block{};
    HRESULT result = m_pSettings->GetSettings(block.settings, &block.first, &block.second);
    if (FAILED(result)) return result;
    m_pSettings->SetSettings(block.settings, nullptr, nullptr);
    result = m_pSettings->GetSettings(block.settings, &block.first, &block.second);
    if (SUCCEEDED(result)) {
        if (first) *first = block.first;
        if (second) *second = block.second;
    }
    return result;
}

BOOL CGoMotionEncoderWrapper::SetFileName(const char* name)
{
    IFileSinkFilter* sink = QueryFileSink(m_pSettings);
    BOOL result = SetSinkFileNameExactly(sink, name);
    ReleaseInterface(sink);
    return result;
}

BOOL CGoMotionEncoderWrapper::GetFileName(char* out)
{
    IFileSinkFilter* sink = QueryFileSink(m_pSettings);
    BOOL result = GetSinkFileNameExactly(sink, out);
    ReleaseInterface(sink);
    return result;
}
