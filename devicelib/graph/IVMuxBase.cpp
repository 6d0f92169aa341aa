/*
 * Moves the multiplexer settings through one table that serves both directions, so a write and a
 * read cover the same properties.
 */
#include "IVMuxBase.h"

#include "IVProperties.h"

namespace {

// The row order is the order of the calls: 515 goes first although packSize heads the record.
constexpr IVPropertyField<IVMuxSettings> kMuxFields[] = {
    {515, &IVMuxSettings::type},        {513, &IVMuxSettings::packSize},    {514, &IVMuxSettings::property514},
    {517, &IVMuxSettings::property517}, {516, &IVMuxSettings::property516}, {518, &IVMuxSettings::property518},
};

}  // namespace

BOOL CIVMuxBase::Init()
{
    m_bRefreshPins = 1;
    return CFilterWrapper::Init();
}

BOOL CIVMuxBase::SetMuxSettings(const IVMuxSettings* settings)
{
    return WriteIVProperties<IIVMuxParams>(m_pFilter, settings, kMuxFields);
}

BOOL CIVMuxBase::GetMuxSettings(IVMuxSettings* settings)
{
    return ReadIVProperties<IIVMuxParams>(m_pFilter, settings, kMuxFields);
}
