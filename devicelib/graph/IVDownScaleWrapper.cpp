#include "IVDownScaleWrapper.h"

#include "IVProperties.h"

FilterDescriptor CIVDownScaleWrapper::s_descriptor{60, &CLSID_IVDownScale, nullptr,
                                                   "InterVideo Down Scale Filter for Orvane",
                                                   CreateFilterWrapper<CIVDownScaleWrapper>};

CIVDownScaleWrapper::~CIVDownScaleWrapper() { ReleaseInterface(m_pDownScale); }

BOOL CIVDownScaleWrapper::Init()
{
    ReleaseInterface(m_pDownScale);
    if (!CFilterWrapper::Init()) return 0;
    m_pDownScale = QueryExactly<IIVDownScale>(m_pFilter);
    return m_pDownScale ? 1 : 0;
}

BOOL CIVDownScaleWrapper::GetFlags(BOOL* first, BOOL* second)
{
    if (!m_pDownScale || !first || !second) return 0;
    LONG width = 0, height = 0;
    m_pDownScale->GetProperty(IV_DOWN_SCALE_WIDTH, &width);
    if (m_pDownScale->GetProperty(IV_DOWN_SCALE_HEIGHT, &height) != S_OK) return 0;
    *first = width > 0 ? 1 : 0;
    *second = height > 0 ? 1 : 0;
    return 1;
}

BOOL CIVDownScaleWrapper::SetFlags(BOOL first, BOOL second)
{
    if (!CallReturnsOk(m_pDownScale, &IIVDownScale::SetProperty, IV_DOWN_SCALE_WIDTH, first ? 1 : 0)) return 0;
    return CallReturnsOk(m_pDownScale, &IIVDownScale::SetProperty, IV_DOWN_SCALE_HEIGHT, second ? 1 : 0);
}
